// Runs that cannot produce their output: the result says so, nothing partial is left behind,
// and a file already at the output path keeps every byte.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/engine/api/TestBitmaps.h"
#include "tests/engine/api/Workspace.h"
#include "engine/imgconv.h"

namespace apitest {
namespace {

struct FailingRun {
    const char* name;
    int format;
    int depth;
    // Writes the input into the workspace and returns the path handed to the engine.
    std::string (*prepareInput)(const Workspace& ws);
    int width = 0;
    int height = 0;
};

std::string Missing(const Workspace& ws) {
    return ws.Path("missing.bmp");
}
std::string Truncated(const Workspace& ws) {
    std::vector<uint8_t> bytes = Bmp24(GradientPicture(61, 37));
    bytes.resize(200);
    WriteFile(ws.Path("cut.bmp"), bytes);
    return ws.Path("cut.bmp");
}
std::string NotAnImage(const Workspace& ws) {
    WriteFile(ws.Path("notes.bmp"), {'h', 'e', 'l', 'l', 'o', '\n'});
    return ws.Path("notes.bmp");
}
std::string EmptyPath(const Workspace&) {
    return "";
}
std::string Folder(const Workspace& ws) {
    std::filesystem::create_directory(ws.Path("folder.bmp"));
    return ws.Path("folder.bmp");
}
std::string OneBit(const Workspace& ws) {
    WriteFile(ws.Path("bw.bmp"), Bmp1(GradientPicture(61, 37)));
    return ws.Path("bw.bmp");
}
std::string Good(const Workspace& ws) {
    WriteFile(ws.Path("in.bmp"), Bmp24(GradientPicture(61, 37)));
    return ws.Path("in.bmp");
}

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

TEST(Failure, FailedRunsLeaveNothingAndKeepExistingFiles) {
    const std::vector<uint8_t> precious = {'k', 'e', 'e', 'p', ' ', 'm', 'e', 0, 1, 2};
    for (const FailingRun& run : kFailingRuns) {
        for (const bool existing : {false, true}) {
            SCOPED_TRACE(std::string(run.name) + (existing ? ", existing output" : ""));
            Workspace ws;
            const std::string input = run.prepareInput(ws);
            const std::string output = ws.Path("out");
            if (existing) {
                WriteFile(output, precious);
            }
            const std::vector<std::string> before = ws.Entries();

            Engine engine;
            engine.Set(ICO_FORMAT, run.format);
            engine.Set(ICO_BPP, run.depth);
            engine.Set(ICO_WIDTH, run.width);
            engine.Set(ICO_HEIGHT, run.height);
            engine.SetText(ICO_OUTPUT_FILE, output.c_str());
            engine.Add(input);
            EXPECT_EQ(engine.Convert(), -1);

            EXPECT_EQ(ws.Entries(), before);
            if (existing) {
                EXPECT_EQ(ReadFile(output), precious);
            }
        }
    }
}

TEST(Failure, OutputsThatCannotBeWritten) {
    Workspace ws;
    const std::string input = Good(ws);
    WriteFile(ws.Path("plain"), {'x'});
    const std::string outputs[] = {
        ws.Path("no/such/folder/out.png"),
        ws.Path("plain/out.png"),  // the parent is a file
        ws.Path(""),               // the workspace folder itself
    };
    const std::vector<std::string> before = ws.Entries();
    for (const std::string& output : outputs) {
        SCOPED_TRACE(output);
        Engine engine;
        engine.Set(ICO_FORMAT, ICF_PNG);
        engine.SetText(ICO_OUTPUT_FILE, output.c_str());
        engine.Add(input);
        EXPECT_EQ(engine.Convert(), -1);
        EXPECT_EQ(ws.Entries(), before);
    }
}

TEST(Failure, NoOutputPathSet) {
    Workspace ws;
    const std::string input = Good(ws);
    Engine engine;
    engine.Set(ICO_FORMAT, ICF_BMP);
    engine.Add(input);
    EXPECT_EQ(engine.Convert(), -1);
    EXPECT_EQ(ws.Entries(), std::vector<std::string>{"in.bmp"});
}

TEST(Failure, ASuccessfulRunReplacesAnExistingFileWhole) {
    Workspace ws;
    const std::string input = Good(ws);
    WriteFile(ws.Path("out.bmp"), std::vector<uint8_t>(100000, 0xAB));
    Engine engine;
    engine.Set(ICO_FORMAT, ICF_BMP);
    engine.SetText(ICO_OUTPUT_FILE, ws.Path("out.bmp").c_str());
    engine.Add(input);
    ASSERT_EQ(engine.Convert(), 1);
    // 61 pixels of 3 bytes, padded to 184 bytes a row.
    EXPECT_EQ(std::filesystem::file_size(ws.Path("out.bmp")), 14u + 40u + 184u * 37u);
    EXPECT_EQ(ws.Entries(), (std::vector<std::string>{"in.bmp", "out.bmp"}));
}

}  // namespace
}  // namespace apitest
