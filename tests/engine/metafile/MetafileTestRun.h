#pragma once

#include <string>
#include <vector>

#include "tests/engine/tiff/TestPictures.h"
#include "tests/support/Engine.h"
#include "tests/support/ScratchDir.h"

namespace writertest {

using testsupport::ScratchDir;

struct MetafileRun {
    int format = ICF_EMF;
    int width = 0;
    int height = 0;
    int angle = 0;
    int bpp = 24;
    int gray = 0;
};

// Writes a quadrant picture of `pictureWidth` x `pictureHeight` as the only input (plus a
// second, different input that must be ignored) and converts it; returns the engine's result.
inline int ConvertMetafile(const ScratchDir& folder, const MetafileRun& run,
                           const std::string& outputName, int pictureWidth = 40,
                           int pictureHeight = 20) {
    const std::string first = folder.File("first.bmp");
    const std::string second = folder.File("second.bmp");
    if (!WriteBmp(QuadrantPicture(pictureWidth, pictureHeight), first) ||
        !WriteBmp(GradientPicture(13, 11), second)) {
        return 0;
    }
    testsupport::Engine engine;
    engine.Set(ICO_FORMAT, run.format);
    engine.Set(ICO_WIDTH, run.width);
    engine.Set(ICO_HEIGHT, run.height);
    engine.Set(ICO_ANGLE, run.angle);
    engine.Set(ICO_BPP, run.bpp);
    engine.Set(ICO_GRAYSCALE, run.gray);
    engine.SetText(ICO_OUTPUT_FILE, folder.File(outputName));
    engine.Add(first);
    engine.Add(second);
    return engine.Convert();
}

}  // namespace writertest
