// Runs that cannot produce their output: the result says so, nothing partial is left behind,
// and a file already at the output path keeps every byte.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/imgconv.h"
#include "tests/engine/api/TestBitmaps.h"
#include "tests/support/Engine.h"
#include "tests/support/Files.h"
#include "tests/support/ScratchDir.h"

namespace apitest {
namespace {

using testsupport::Engine;
using testsupport::ScratchDir;

// One row of the table below. prepareInput is called once for each pass, since the two passes of a
// row use separate workspaces and neither may find files of the other.
struct FailingRun {
    const char* name;
    int format;
    int depth;
    // Writes the input into the workspace and returns the path handed to the engine.
    std::string (*prepareInput)(const ScratchDir& ws);
    // A row that leaves these at 0 still sends them to the engine, where a size of 0 changes
    // nothing.
    int width = 0;
    int height = 0;
};

// Creates nothing, so the path names a file that does not exist in the fresh workspace.
std::string Missing(const ScratchDir& ws) {
    return ws.File("missing.bmp");
}
// A 24-bit picture 61 pixels wide needs 54 bytes of headers and 184 bytes a row. Cutting at 200
// keeps the headers and 146 bytes of the first row, so the failure comes from the pixel data and
// not from an unreadable header.
std::string Truncated(const ScratchDir& ws) {
    std::vector<uint8_t> bytes = Bmp24(GradientPicture(61, 37));
    bytes.resize(200);
    WriteBytes(ws.File("cut.bmp"), bytes);
    return ws.File("cut.bmp");
}
// Six bytes of plain text under a .bmp name: the extension must not be enough to pass for an
// image.
std::string NotAnImage(const ScratchDir& ws) {
    WriteBytes(ws.File("notes.bmp"), {'h', 'e', 'l', 'l', 'o', '\n'});
    return ws.File("notes.bmp");
}
std::string EmptyPath(const ScratchDir&) {
    return "";
}
// The folder is made before the workspace is listed, so it belongs to the state that must stay
// unchanged.
std::string Folder(const ScratchDir& ws) {
    std::filesystem::create_directory(ws.File("folder.bmp"));
    return ws.File("folder.bmp");
}
std::string OneBit(const ScratchDir& ws) {
    WriteBytes(ws.File("bw.bmp"), Bmp1(GradientPicture(61, 37)));
    return ws.File("bw.bmp");
}
std::string Good(const ScratchDir& ws) {
    WriteBytes(ws.File("in.bmp"), Bmp24(GradientPicture(61, 37)));
    return ws.File("in.bmp");
}

// The first seven rows fail on the input, the last two on a good input that the requested output
// cannot take.
const FailingRun kFailingRuns[] = {
    {"missing input", ICF_PNG, 24, Missing},
    {"truncated input", ICF_PNG, 24, Truncated},
    {"input is not an image", ICF_JPG, 24, NotAnImage},
    {"empty input path", ICF_GIF, 8, EmptyPath},
    {"input is a folder", ICF_BMP, 24, Folder},
    {"missing input for TIFF", ICF_TIF, 24, Missing},
    {"missing input for EMF", ICF_EMF, 24, Missing},
    // The TGA encoder takes 8 or 24 bits only; a 1-bit input asked for 4 bits stays 1-bit.
    {"TGA refuses a 1-bit picture", ICF_TGA, 4, OneBit},
    // Over the kit's size limit: the resize fails instead of writing an empty picture.
    {"resize beyond the size limit", ICF_BMP, 24, Good, 100000, 100000},
};

// Runs each row twice, first with a free output path and then with a file already there.
TEST(Failure, FailedRunsLeaveNothingAndKeepExistingFiles) {
    // Includes 0 bytes, so a comparison that stopped at the end of a C string would miss the tail.
    const std::vector<uint8_t> precious = {'k', 'e', 'e', 'p', ' ', 'm', 'e', 0, 1, 2};
    for (const FailingRun& run : kFailingRuns) {
        for (const bool existing : {false, true}) {
            SCOPED_TRACE(std::string(run.name) + (existing ? ", existing output" : ""));
            ScratchDir ws;
            const std::string input = run.prepareInput(ws);
            const std::string output = ws.File("out");
            if (existing) {
                WriteBytes(output, precious);
            }
            // Taken once input and old output are in place, so a partial or temporary file left by
            // the run shows up as an extra entry.
            const std::vector<std::string> before = ws.List();

            Engine engine;
            engine.Set(ICO_FORMAT, run.format);
            engine.Set(ICO_BPP, run.depth);
            engine.Set(ICO_WIDTH, run.width);
            engine.Set(ICO_HEIGHT, run.height);
            engine.SetText(ICO_OUTPUT_FILE, output.c_str());
            engine.Add(input);
            // Convert answers -1 for a run that failed, 1 for a file written and 0 for a refused
            // handle.
            EXPECT_EQ(engine.Convert(), -1);

            EXPECT_EQ(ws.List(), before);
            // The listing has the same names even if the old file was overwritten, so its bytes
            // are compared as well.
            if (existing) {
                EXPECT_EQ(ReadBytes(output), precious);
            }
        }
    }
}

TEST(Failure, OutputsThatCannotBeWritten) {
    ScratchDir ws;
    const std::string input = Good(ws);
    // Serves as a parent that is not a folder for the second path below.
    WriteBytes(ws.File("plain"), {'x'});
    const std::string outputs[] = {
        ws.File("no/such/folder/out.png"),
        ws.File("plain/out.png"),  // the parent is a file
        ws.File(""),               // the workspace folder itself
    };
    // One listing serves the whole loop, because each failed run has to leave the workspace as it
    // found it.
    const std::vector<std::string> before = ws.List();
    for (const std::string& output : outputs) {
        SCOPED_TRACE(output);
        Engine engine;
        engine.Set(ICO_FORMAT, ICF_PNG);
        engine.SetText(ICO_OUTPUT_FILE, output.c_str());
        engine.Add(input);
        EXPECT_EQ(engine.Convert(), -1);
        EXPECT_EQ(ws.List(), before);
    }
}

TEST(Failure, NoOutputPathSet) {
    ScratchDir ws;
    const std::string input = Good(ws);
    Engine engine;
    engine.Set(ICO_FORMAT, ICF_BMP);
    engine.Add(input);
    EXPECT_EQ(engine.Convert(), -1);
    EXPECT_EQ(ws.List(), std::vector<std::string>{"in.bmp"});
}

TEST(Failure, ASuccessfulRunReplacesAnExistingFileWhole) {
    ScratchDir ws;
    const std::string input = Good(ws);
    // The old file is far longer than the 6862 bytes of the new one. Writing over it without
    // cutting it would leave 100000 bytes and fail the size check.
    WriteBytes(ws.File("out.bmp"), std::vector<uint8_t>(100000, 0xAB));
    Engine engine;
    engine.Set(ICO_FORMAT, ICF_BMP);
    engine.SetText(ICO_OUTPUT_FILE, ws.File("out.bmp").c_str());
    engine.Add(input);
    ASSERT_EQ(engine.Convert(), 1);
    // 61 pixels of 3 bytes, padded to 184 bytes a row.
    EXPECT_EQ(std::filesystem::file_size(ws.File("out.bmp")), 14u + 40u + 184u * 37u);
    // Exactly two names: a temporary file used for the replacement must be gone too.
    EXPECT_EQ(ws.List(), (std::vector<std::string>{"in.bmp", "out.bmp"}));
}

}  // namespace
}  // namespace apitest
