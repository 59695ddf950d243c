// Requested depth and gray flag against the file each raster format actually writes.
#include <gtest/gtest.h>

#include <array>
#include <sstream>
#include <string>
#include <vector>

#include "common/OutputFormats.h"
#include "engine/imgconv.h"
#include "tests/engine/api/OutputProbe.h"
#include "tests/engine/api/TestBitmaps.h"
#include "tests/support/Engine.h"
#include "tests/support/Files.h"
#include "tests/support/ScratchDir.h"
#include "tests/support/Tools.h"

namespace apitest {
namespace {

using testsupport::Engine;
using testsupport::ScratchDir;

// The code selects the writer, the extension only builds the file name, and probeName is what the
// probe has to report; the last two differ for JPEG alone (jpg against jpeg).
struct Format {
    int code;
    const char* extension;
    const char* probeName;
};

// A position in this table is also the column index into DepthRow::kinds, so adding or moving an
// entry needs the same change in each row of kRows and in both array sizes.
constexpr std::array<Format, 9> kFormats = {{
    {ICF_BMP, "bmp", "bmp"},
    {ICF_PNG, "png", "png"},
    {ICF_PCX, "pcx", "pcx"},
    {ICF_GIF, "gif", "gif"},
    {ICF_TGA, "tga", "tga"},
    {ICF_JPG, "jpg", "jpeg"},
    {ICF_JP2, "jp2", "jp2"},
    {ICF_JPC, "jpc", "jpc"},
    {ICF_RAS, "ras", "ras"},
}};

struct DepthRow {
    int depth;
    int gray;
    // Expected kind per format, in the order of kFormats.
    std::array<const char*, 9> kinds;
};

// These texts are compared with what Kind() returns, so they have to match its wording exactly.
constexpr const char* C256 = "256 colours";
constexpr const char* G128 = "128 grays";
constexpr const char* C16 = "16 colours";
constexpr const char* G16 = "16 grays";

// clang-format off
const DepthRow kRows[] = {
    //          BMP    PNG    PCX    GIF    TGA    JPEG    JP2     JPC     RAS
    {24, 0, {{"rgb", "rgb", "rgb", C256,  "rgb", "rgb",  "rgb",  "rgb",  "rgb"}}},
    {8,  0, {{C256,  C256,  C256,  C256,  C256,  "gray", "rgb",  "rgb",  "rgb"}}},
    {8,  1, {{G128,  G128,  G128,  G128,  "gray","gray", "gray", "gray", "gray"}}},
    {4,  0, {{C16,   C16,   C16,   C16,   "rgb", "rgb",  "rgb",  "rgb",  "rgb"}}},
    {4,  1, {{G16,   G16,   G16,   G16,   "rgb", "gray", "gray", "gray", "gray"}}},
    {1,  0, {{"bw",  "bw",  "bw",  "bw",  "rgb", "rgb",  "rgb",  "rgb",  "rgb"}}},
    // Not sent by the job, but reachable through the API.
    {1,  1, {{"bw",  "bw",  "bw",  "bw",  "rgb", "gray", "gray", "gray", "gray"}}},
    {24, 1, {{"rgb", "rgb", "rgb", G128,  "rgb", "gray", "gray", "gray", "gray"}}},
    {16, 0, {{"rgb", "rgb", "rgb", C256,  "rgb", "rgb",  "rgb",  "rgb",  "rgb"}}},
    {32, 0, {{"rgb", "rgb", "rgb", C256,  "rgb", "rgb",  "rgb",  "rgb",  "rgb"}}},
};
// clang-format on

TEST(ResultingOutput, DepthAndGrayAgainstEveryRasterFormat) {
    // One source picture serves all 90 conversions. Its 61 x 37 size is a multiple of neither 4
    // nor 8, so row padding and partly filled JPEG blocks are exercised too.
    ScratchDir ws;
    const std::string input = ws.File("in.bmp");
    WriteBytes(input, Bmp24(GradientPicture(61, 37)));
    std::vector<std::string> outputs;
    for (const DepthRow& row : kRows) {
        for (size_t i = 0; i < kFormats.size(); ++i) {
            const Format& format = kFormats[i];
            std::ostringstream label;
            label << format.extension << " depth " << row.depth << " gray " << row.gray;
            SCOPED_TRACE(label.str());
            // Depth, gray flag and extension together make the name unique, for example d8g1.png,
            // so no output overwrites another before identify reads them all at the end.
            const std::string output = ws.File("d" + std::to_string(row.depth) + "g" +
                                               std::to_string(row.gray) + "." + format.extension);
            // An engine keeps its options between runs, and an 8-bit JPEG run even leaves the gray
            // flag on, so each combination starts with a new one.
            Engine engine;
            engine.Set(ICO_FORMAT, format.code);
            engine.Set(ICO_BPP, row.depth);
            engine.Set(ICO_GRAYSCALE, row.gray);
            engine.SetText(ICO_OUTPUT_FILE, output.c_str());
            engine.Add(input);
            ASSERT_EQ(engine.Convert(), 1);
            const ImageFacts facts = ProbeFile(output);
            EXPECT_EQ(facts.format, format.probeName);
            EXPECT_EQ(facts.width, 61);
            EXPECT_EQ(facts.height, 37);
            EXPECT_EQ(Kind(facts), row.kinds[i]);
            // The colour space recorded in a JP2 has to agree with its pixels: 17 goes with a gray
            // picture and 16 with a colour one.
            if (format.code == ICF_JP2) {
                EXPECT_EQ(facts.jp2ColourSpace, Kind(facts) == "gray" ? 17u : 16u);
            }
            outputs.push_back(output);
        }
    }

    // Every file opens in an independent reader with the size it declares.
    if (testsupport::FindTool("identify").empty()) {
        // This comes after the loop so that the engine's results are checked even without the
        // tool; failures already recorded still fail the test.
        GTEST_SKIP() << "ImageMagick identify not installed";
    }
    // The doubled backslash hands identify a literal \n, which it expands itself, giving one line
    // of width and height per image.
    std::vector<std::string> command = {"identify", "-format", "%w %h\\n"};
    command.insert(command.end(), outputs.begin(), outputs.end());
    std::string output;
    EXPECT_EQ(testsupport::RunTool(command, &output), 0) << output;
    std::istringstream lines(output);
    std::string line;
    size_t count = 0;
    while (std::getline(lines, line)) {
        // If identify prints more lines than there are files, the index falls back to 0 so that
        // the failure message does not read past the end of outputs.
        EXPECT_EQ(line, "61 37") << outputs[count < outputs.size() ? count : 0];
        ++count;
    }
    // Too few lines would pass the loop unnoticed, so the count is compared as well.
    EXPECT_EQ(count, outputs.size());
}

// The format table's engine code (and, behind it, the kit's writer) of every row writes the
// format its extension names.
TEST(ResultingOutput, EveryFormatRowWritesItsOwnFormat) {
    ScratchDir ws;
    const std::string input = ws.File("in.bmp");
    WriteBytes(input, Bmp24(GradientPicture(61, 37)));
    for (const common::formats::FormatRow& row : common::formats::kRows) {
        if (row.kind == common::formats::Kind::Document) {
            continue;  // written by the renderer, not the engine
        }
        const std::string extension(row.extension);
        SCOPED_TRACE(extension);
        const std::string output = ws.File("row." + extension);
        Engine engine;
        engine.Set(ICO_FORMAT, row.engineCode);
        engine.SetText(ICO_OUTPUT_FILE, output.c_str());
        engine.Add(input);
        ASSERT_EQ(engine.Convert(), 1);
        const std::string probed = ProbeFile(output).format;
        // Two extensions differ from the probe's name for the format, jpg and tif; a new row with
        // another such alias needs its own case here.
        EXPECT_EQ(probed, extension == "jpg" ? "jpeg" : extension == "tif" ? "tiff" : extension);
        // Comparing the two conditions checks both directions: a vector row must probe as wmf or
        // emf, and a raster row must not.
        EXPECT_EQ(row.kind == common::formats::Kind::Vector, probed == "wmf" || probed == "emf");
    }
}

}  // namespace
}  // namespace apitest
