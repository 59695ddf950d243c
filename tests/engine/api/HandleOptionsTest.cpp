// The handle rules and the option table, observed through the files a run writes.
#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/imgconv.h"
#include "tests/engine/api/OutputProbe.h"
#include "tests/engine/api/TestBitmaps.h"
#include "tests/support/Engine.h"
#include "tests/support/Files.h"
#include "tests/support/ScratchDir.h"

namespace apitest {
namespace {

using testsupport::Engine;
using testsupport::ScratchDir;

// A refused handle answers 0, which callers can tell from the -1 of a run that failed. The values
// cover zero, the nearest negative number and the lowest one the type can hold.
TEST(Handle, CallsRefuseHandlesNotAboveZero) {
    for (ImgConvHandle handle : {ImgConvHandle{0}, ImgConvHandle{-1}, ImgConvHandle{INTPTR_MIN}}) {
        SCOPED_TRACE(handle);
        EXPECT_EQ(ImgConv_AddFile(handle, "/tmp/in.bmp", 1), 0);
        EXPECT_EQ(ImgConv_SetOption(handle, ICO_FORMAT, nullptr, ICF_PNG, nullptr), 0);
        EXPECT_EQ(ImgConv_SetOption(handle, ICO_OUTPUT_FILE, "/tmp/x.png", 0, nullptr), 0);
        EXPECT_EQ(ImgConv_Convert(handle), 0);
        EXPECT_EQ(ImgConv_Destroy(handle), 0);
    }
}

// Both handles are alive at the same time, so they have to differ. Each is destroyed once and
// reports 1.
TEST(Handle, CreateGivesAPositiveHandleThatDestroyReleases) {
    const ImgConvHandle first = ImgConv_Create();
    const ImgConvHandle second = ImgConv_Create();
    EXPECT_GT(first, 0);
    EXPECT_GT(second, 0);
    EXPECT_NE(first, second);
    EXPECT_EQ(ImgConv_Destroy(first), 1);
    EXPECT_EQ(ImgConv_Destroy(second), 1);
}

// One call of ImgConv_SetOption. A null text is handed over as a null pointer, which is a
// different case from the empty string.
struct Op {
    int code;
    int value;
    const char* text = nullptr;  // a file name in the workspace; "" is passed as it stands
};

// What the written file must look like. The defaults describe the 61 by 37 input left at its size
// and written to "out", so a row names just what its options change.
struct Expect {
    const char* file = "out";
    const char* format = "";
    int width = 61;
    int height = 37;
    int32_t xPelsPerMeter = 0;  // 0: not checked
    int32_t yPelsPerMeter = 0;
    const char* kind = "";  // "": not checked
    // The sentinel is -1 because 0 is a real answer here: it stands for a baseline JPEG frame,
    // whose marker is 0xC0.
    int frameType = -1;     // -1: not checked
};

// The operations run in order on a fresh engine, after the default output path has been set. A row
// can therefore set a value and then try to replace it.
struct OptionCase {
    const char* name;
    std::vector<Op> ops;
    Expect expect;
};

// Spells out a deliberate null text in rows whose point is that null keeps the earlier path.
const char* const kSkip = nullptr;

// Resolutions are given in dots per inch but stored in a BMP as pixels per metre, that is dpi /
// 0.0254 rounded: 150 gives 5906, 72 gives 2835, 300 gives 11811 and 600 gives 23622. So a request
// for 50 shows up as 2835 and one for 1200 as 23622. A turn by 90 degrees swaps 61 by 37 into 37
// by 61.
const OptionCase kOptionCases[] = {
    {"format defaults to JPEG", {}, {.format = "jpeg"}},
    {"format 0 gives JPEG", {{ICO_FORMAT, 0}}, {.format = "jpeg"}},
    {"format 99 gives JPEG", {{ICO_FORMAT, 99}}, {.format = "jpeg"}},
    {"format -1 gives JPEG", {{ICO_FORMAT, -1}}, {.format = "jpeg"}},
    {"format BMP", {{ICO_FORMAT, ICF_BMP}}, {.format = "bmp"}},
    {"format TIFF reaches the TIFF writer", {{ICO_FORMAT, ICF_TIF}}, {.format = "tiff"}},
    {"format EMF reaches the metafile writer", {{ICO_FORMAT, ICF_EMF}}, {.format = "emf"}},
    {"format WMF reaches the metafile writer", {{ICO_FORMAT, ICF_WMF}}, {.format = "wmf"}},
    {"resolution defaults to 150 dpi",
     {{ICO_FORMAT, ICF_BMP}},
     {.format = "bmp", .xPelsPerMeter = 5906, .yPelsPerMeter = 5906}},
    {"resolution clamped to 72..600",
     {{ICO_FORMAT, ICF_BMP}, {ICO_XDPI, 50}, {ICO_YDPI, 1200}},
     {.format = "bmp", .xPelsPerMeter = 2835, .yPelsPerMeter = 23622}},
    {"resolution inside the range kept",
     {{ICO_FORMAT, ICF_BMP}, {ICO_XDPI, 300}, {ICO_YDPI, 72}},
     {.format = "bmp", .xPelsPerMeter = 11811, .yPelsPerMeter = 2835}},
    {"width 0 after 80 keeps 80",
     {{ICO_FORMAT, ICF_BMP}, {ICO_WIDTH, 80}, {ICO_HEIGHT, 50}, {ICO_WIDTH, 0}},
     {.format = "bmp", .width = 80, .height = 50}},
    {"height below 0 after 50 keeps 50",
     {{ICO_FORMAT, ICF_BMP}, {ICO_WIDTH, 80}, {ICO_HEIGHT, 50}, {ICO_HEIGHT, -1}},
     {.format = "bmp", .width = 80, .height = 50}},
    {"width without height keeps the size",
     {{ICO_FORMAT, ICF_BMP}, {ICO_WIDTH, 800}},
     {.format = "bmp"}},
    {"angle 0 after 90 keeps 90",
     {{ICO_FORMAT, ICF_BMP}, {ICO_ANGLE, 90}, {ICO_ANGLE, 0}},
     {.format = "bmp", .width = 37, .height = 61}},
    {"negative angle ignored", {{ICO_FORMAT, ICF_BMP}, {ICO_ANGLE, -90}}, {.format = "bmp"}},
    {"empty output text keeps the path",
     {{ICO_FORMAT, ICF_BMP}, {ICO_OUTPUT_FILE, 0, "first"}, {ICO_OUTPUT_FILE, 0, ""}},
     {.file = "first", .format = "bmp"}},
    {"null output text keeps the path",
     {{ICO_FORMAT, ICF_BMP}, {ICO_OUTPUT_FILE, 0, "first"}, {ICO_OUTPUT_FILE, 0, kSkip}},
     {.file = "first", .format = "bmp"}},
    {"later output path wins",
     {{ICO_FORMAT, ICF_BMP}, {ICO_OUTPUT_FILE, 0, "first"}, {ICO_OUTPUT_FILE, 0, "second"}},
     {.file = "second", .format = "bmp"}},
    {"unknown codes change nothing",
     {{ICO_FORMAT, ICF_BMP}, {3, 7, "other"}, {4, ICF_PNG}, {0, 1}, {31, 2}, {-5, 9}},
     {.format = "bmp", .xPelsPerMeter = 5906}},
    {"bits per pixel stored as given",
     {{ICO_FORMAT, ICF_BMP}, {ICO_BPP, 4}},
     {.format = "bmp", .kind = "16 colours"}},
    {"gray flag set by any value but 0", {{ICO_GRAYSCALE, 7}}, {.format = "jpeg", .kind = "gray"}},
    {"gray flag cleared by 0",
     {{ICO_GRAYSCALE, 7}, {ICO_GRAYSCALE, 0}},
     {.format = "jpeg", .kind = "rgb"}},
    {"JPEG mode 0 after 2 keeps 2",
     {{ICO_JPEG_MODE, 2}, {ICO_JPEG_MODE, 0}},
     {.format = "jpeg", .frameType = 0}},
};

// Feeds the same input through a new engine for each row and then reads the result back with
// ProbeFile. Options have no effect that could be seen directly, so the written file is the
// evidence.
TEST(Options, TableOfCases) {
    ScratchDir ws;
    const std::string input = ws.File("in.bmp");
    WriteBytes(input, Bmp24(GradientPicture(61, 37)));
    int index = 0;
    for (const OptionCase& c : kOptionCases) {
        SCOPED_TRACE(c.name);
        // A folder of its own for each row lets the listing below prove that one file was written
        // and under which name.
        const std::string dir = ws.File("case" + std::to_string(index++));
        std::filesystem::create_directory(dir);
        Engine engine;
        // Set before the row's own operations, so a row that names another path has to override
        // it. If it failed to, "out" would appear in the listing instead.
        EXPECT_EQ(engine.SetText(ICO_OUTPUT_FILE, (dir + "/out").c_str()), 1);
        for (const Op& op : c.ops) {
            // Declared outside the branch so that the characters are still there when text.c_str()
            // is passed on below.
            std::string text;
            if (op.text != nullptr) {
                // An empty text must not get the folder in front of it: the engine would then see
                // a real path instead of the empty string under test.
                text = *op.text == '\0' ? "" : dir + "/" + op.text;
            }
            const int result =
                ImgConv_SetOption(engine.Handle(), op.code,
                                  op.text == nullptr ? nullptr : text.c_str(), op.value, nullptr);
            // Ignored values and unknown codes also answer 1. The result says that the handle was
            // accepted, not that something changed.
            EXPECT_EQ(result, 1) << "code " << op.code;
        }
        EXPECT_EQ(engine.Add(input), 1);
        // Stops the whole test when a run fails, since there would be no file to probe; later rows
        // are then not reached.
        ASSERT_EQ(engine.Convert(), 1);
        ImgConv_Destroy(0);  // a refused handle does not disturb the instance

        const std::vector<std::string> written = testsupport::ListFolder(dir);
        EXPECT_EQ(written, std::vector<std::string>{c.expect.file});
        const std::string format = c.expect.format;
        // ProbeFile recognises these three by their first bytes and reads no size or colours from
        // them, so the comparisons further down would meet default values.
        if (format == "emf" || format == "wmf" || format == "tiff") {
            EXPECT_EQ(ProbeFile(dir + "/" + c.expect.file).format, format);
            continue;
        }
        const ImageFacts facts = ProbeFile(dir + "/" + c.expect.file);
        EXPECT_EQ(facts.format, format);
        EXPECT_EQ(facts.width, c.expect.width);
        EXPECT_EQ(facts.height, c.expect.height);
        // Rows that leave a resolution at 0 did not ask for this check; it is skipped, not
        // compared with 0.
        if (c.expect.xPelsPerMeter != 0) {
            EXPECT_EQ(facts.xPelsPerMeter, c.expect.xPelsPerMeter);
        }
        if (c.expect.yPelsPerMeter != 0) {
            EXPECT_EQ(facts.yPelsPerMeter, c.expect.yPelsPerMeter);
        }
        if (*c.expect.kind != '\0') {
            EXPECT_EQ(Kind(facts), c.expect.kind);
        }
        if (c.expect.frameType >= 0) {
            EXPECT_EQ(facts.frameType, c.expect.frameType);
        }
    }
}

// The merged TIFF appears when the instance is destroyed, so these rows look after that.
TEST(Options, MergedTiffPathAndMergeFlag) {
    // The file field is the single name expected in the folder, which tells a merged run
    // ("merged") from a plain one ("out").
    struct MergeCase {
        const char* name;
        std::vector<Op> ops;
        const char* file;
    };
    const MergeCase cases[] = {
        {"merge flag set by any value but 0",
         {{ICO_MULTIPAGE, 5}, {ICO_TIFF_FILE, 0, "merged"}},
         "merged"},
        {"merge flag cleared by 0",
         {{ICO_MULTIPAGE, 1}, {ICO_TIFF_FILE, 0, "merged"}, {ICO_MULTIPAGE, 0}},
         "out"},
        {"empty merged path text keeps the path",
         {{ICO_MULTIPAGE, 1}, {ICO_TIFF_FILE, 0, "merged"}, {ICO_TIFF_FILE, 0, ""}},
         "merged"},
        {"null merged path text keeps the path",
         {{ICO_MULTIPAGE, 1}, {ICO_TIFF_FILE, 0, "merged"}, {ICO_TIFF_FILE, 0, kSkip}},
         "merged"},
    };
    ScratchDir ws;
    const std::string input = ws.File("in.bmp");
    WriteBytes(input, Bmp24(GradientPicture(61, 37)));
    int index = 0;
    for (const MergeCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string dir = ws.File("merge" + std::to_string(index++));
        std::filesystem::create_directory(dir);
        {
            Engine engine;
            engine.Set(ICO_FORMAT, ICF_TIF);
            // The plain path is set in each row beside the merged one, so the file that appears
            // shows which of the two the merge flag selected.
            engine.SetText(ICO_OUTPUT_FILE, (dir + "/out").c_str());
            for (const Op& op : c.ops) {
                // Null and empty text both become an empty string here. The call below looks at
                // op.text again to pass null as null.
                const std::string text =
                    op.text == nullptr || *op.text == '\0' ? std::string() : dir + "/" + op.text;
                EXPECT_EQ(ImgConv_SetOption(engine.Handle(), op.code,
                                            op.text == nullptr ? nullptr : text.c_str(), op.value,
                                            nullptr),
                          1);
            }
            engine.Add(input);
            ASSERT_EQ(engine.Convert(), 1);
        }
        // A list of one name also proves that a merged run writes no separate page file next to
        // the merged one.
        EXPECT_EQ(testsupport::ListFolder(dir), std::vector<std::string>{c.file});
        EXPECT_EQ(ProbeFile(dir + "/" + c.file).format, "tiff");
    }
}

// Restores the current directory when it goes out of scope.
class DirectoryChange {
public:
    // The old directory is saved in the initializer, before the body changes it. If the change
    // throws, the object was never built and there is nothing to restore.
    explicit DirectoryChange(const std::string& dir) : previous_(std::filesystem::current_path()) {
        std::filesystem::current_path(dir);
    }
    // Uses the overload that reports through an error code, because an exception leaving a
    // destructor would end the program.
    ~DirectoryChange() {
        std::error_code error;
        std::filesystem::current_path(previous_, error);
    }
    // A copy would restore the directory a second time, possibly after a later change.
    DirectoryChange(const DirectoryChange&) = delete;
    DirectoryChange& operator=(const DirectoryChange&) = delete;

private:
    std::filesystem::path previous_;
};

// The paths are given while the current directory is ws, but the run happens in another one. It
// can succeed only if the engine turned them into absolute paths when they were given.
TEST(Paths, RelativePathsAreFixedWhenGiven) {
    ScratchDir ws;
    ScratchDir elsewhere;
    WriteBytes(ws.File("in.bmp"), Bmp24(GradientPicture(9, 7)));
    Engine engine;
    {
        DirectoryChange change(ws.Path());
        EXPECT_EQ(engine.Add("in.bmp"), 1);
        EXPECT_EQ(engine.SetText(ICO_OUTPUT_FILE, "out.png"), 1);
    }
    // Declared after both scratch folders and therefore destroyed before them, so the process has
    // left the folder by the time elsewhere goes away.
    DirectoryChange change(elsewhere.Path());
    EXPECT_EQ(engine.Set(ICO_FORMAT, ICF_PNG), 1);
    ASSERT_EQ(engine.Convert(), 1);
    EXPECT_EQ(ProbeFile(ws.File("out.png")).format, "png");
    // A path resolved at the time of the run would have put out.png here.
    EXPECT_TRUE(elsewhere.List().empty());
}

// Paths far beyond 255 and 511 characters, through nested folders, absolute and relative.
TEST(Paths, LongPathsAreNeverCut) {
    ScratchDir ws;
    // The total length is what is being tested, so single names stay below the usual limit of 255
    // characters: folders have 120 or 121 and the files 154.
    const std::string level(120, 'd');
    std::string relative = level;
    for (int i = 0; i < 5; ++i) {
        // Each round adds a slash, 120 letters and a digit. The relative folder path ends up 120 +
        // 5 * 122 = 730 characters long.
        relative += "/" + level + std::to_string(i);
    }
    const std::string deep = ws.File(relative);
    std::filesystem::create_directories(deep);
    const std::string input = deep + "/" + std::string(150, 'i') + ".bmp";
    const std::string output = deep + "/" + std::string(150, 'o') + ".png";
    // Checks the premise: folder path, slash and file name come to 885 characters, and the
    // workspace path in front has to lift that above 900.
    ASSERT_GT(output.size(), 900u);
    WriteBytes(input, Bmp24(GradientPicture(9, 7)));

    {
        Engine engine;
        engine.Set(ICO_FORMAT, ICF_PNG);
        engine.Add(input);
        engine.SetText(ICO_OUTPUT_FILE, output.c_str());
        ASSERT_EQ(engine.Convert(), 1);
        const ImageFacts facts = ProbeFile(output);
        EXPECT_EQ(facts.format, "png");
        EXPECT_EQ(facts.width, 9);
    }
    // Without this the second run could seem to succeed on the file left by the first, as both
    // write to the same place.
    std::filesystem::remove(output);
    {
        // From inside the workspace the relative paths name the same files as the absolute ones,
        // so the result can be probed through output.
        DirectoryChange change(ws.Path());
        Engine engine;
        engine.Set(ICO_FORMAT, ICF_PNG);
        engine.Add(relative + "/" + std::string(150, 'i') + ".bmp");
        engine.SetText(ICO_OUTPUT_FILE, (relative + "/" + std::string(150, 'o') + ".png").c_str());
        ASSERT_EQ(engine.Convert(), 1);
        EXPECT_EQ(ProbeFile(output).format, "png");
    }
}

}  // namespace
}  // namespace apitest
