// Pages written into a merged file that another instance (the job, in another process) keeps:
// each page by an instance of its own at its place, the file's pages the same as those one
// instance appends, in every colour mode and compression; a wrong place or a missing file is
// refused, and the file is never renamed or removed by the instances that write into it.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "tests/engine/tiff/TestPictures.h"
#include "tests/engine/tiff/TiffReadBack.h"
#include "tests/support/Engine.h"
#include "tests/support/ScratchDir.h"
#include "tests/support/Tools.h"

namespace writertest {
namespace {

using testsupport::ScratchDir;

// Hands out a picture's rows from the top, as the renderer does.
int SupplyRows(void* context, int firstRow, int rowCount, unsigned char* rows, ptrdiff_t stride) {
    const auto& picture = *static_cast<const engine::kit::Image*>(context);
    for (int i = 0; i < rowCount; ++i) {
        const int top = firstRow + i;
        std::memcpy(rows + i * stride, picture.Row(picture.Height() - 1 - top),
                    size_t(picture.Width()) * 3);
    }
    return 1;
}

struct Mode {
    const char* name;
    int compression;  // the engine's code
    int bpp;
    int angle;
};

const Mode kModes[] = {
    {"true colour, none", 0, 24, 0},       {"true colour, LZW", 1, 24, 0},
    {"true colour, JPEG", 2, 24, 0},       {"true colour, turned", 3, 24, 90},
    {"256 colours, LZW", 1, 8, 0},         {"16 colours, PackBits", 3, 4, 0},
    {"black and white, Group 4", 4, 1, 0},
};

void SetMode(testsupport::Engine& engine, const Mode& mode) {
    engine.Set(ICO_FORMAT, ICF_TIF);
    engine.Set(ICO_MULTIPAGE, 1);
    engine.Set(ICO_COMPRESSION, mode.compression);
    engine.Set(ICO_BPP, mode.bpp);
    engine.Set(ICO_ANGLE, mode.angle);
    engine.Set(ICO_XDPI, 200);
    engine.Set(ICO_YDPI, 200);
    engine.Set(ICO_PAGE_TOTAL, 3);
}

// Three pages of distinct sizes; heights around the strips libtiff cuts.
std::vector<engine::kit::Image> Pages() {
    return {GradientPicture(37, 70), QuadrantPicture(64, 1), GradientPicture(300, 129)};
}

// An empty file, as the job makes it before the first page.
std::string EmptyFile(const ScratchDir& folder, const std::string& name) {
    const std::string path = folder.File(name);
    const int fd = ::open(path.c_str(), O_CREAT | O_WRONLY | O_TRUNC, 0644);
    EXPECT_GE(fd, 0);
    ::close(fd);
    return path;
}

// Page `place` of `path`, by an instance of its own that is given the picture's rows.
int WriteInPlace(const std::string& path, const Mode& mode, engine::kit::Image& page, int place) {
    testsupport::Engine engine;
    SetMode(engine, mode);
    engine.SetText(ICO_TIFF_FILE, path);
    engine.Set(ICO_MERGED_PLACE, place);
    ImgConv_AddImageRows(engine.Handle(), page.Width(), page.Height(), ICP_BGR24, 200, 200,
                         SupplyRows, &page);
    const int converted = engine.Convert();
    EXPECT_EQ(engine.Destroy(), 1);
    return converted;
}

TEST(MergedInPlaceTest, PagesWrittenInPlaceAreThePagesOneInstanceAppends) {
    ScratchDir folder;
    std::vector<engine::kit::Image> pages = Pages();
    for (const Mode& mode : kModes) {
        SCOPED_TRACE(mode.name);
        const std::string reference = folder.File("reference.tif");
        {
            testsupport::Engine engine;
            SetMode(engine, mode);
            engine.SetText(ICO_TIFF_FILE, reference);
            for (size_t i = 0; i < pages.size(); ++i) {
                const std::string input = folder.File("in" + std::to_string(i) + ".bmp");
                ASSERT_TRUE(WriteBmp(pages[i], input));
                engine.Add(input);
            }
            ASSERT_EQ(engine.Convert(), 1);
        }
        const std::string hidden = EmptyFile(folder, ".kept.part");
        for (size_t i = 0; i < pages.size(); ++i) {
            ASSERT_EQ(WriteInPlace(hidden, mode, pages[i], int(i) + 1), 1);
        }
        std::vector<TiffPage> written;
        ASSERT_TRUE(ReadTiff(hidden, written));
        ASSERT_EQ(written.size(), 3u);
        EXPECT_EQ(written[2].pageName, "Page 3");
        EXPECT_EQ(written[2].pageNumber, 2);
        EXPECT_EQ(written[2].pageTotal, 3);
        if (!testsupport::FindTool("tiffcmp").empty()) {
            // Every tag and every strip's decoded bytes, page by page.
            std::string differences;
            EXPECT_EQ(testsupport::RunTool({"tiffcmp", reference, hidden}, &differences), 0)
                << differences;
        }
    }
}

TEST(MergedInPlaceTest, AWrongPlaceOrAMissingFileIsRefusedAndNothingIsRenamed) {
    ScratchDir folder;
    const Mode& plain = kModes[0];
    engine::kit::Image page = QuadrantPicture(20, 10);
    const std::string hidden = EmptyFile(folder, ".kept.part");
    struct Case {
        const char* what;
        std::string path;
        int place;
        const char* reason;
    };
    const Case cases[] = {
        {"a later page first", hidden, 2, "does not hold the pages before page 2"},
        {"no such file", folder.File("gone.part"), 1, "No such file or directory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testsupport::Engine engine;
        SetMode(engine, plain);
        engine.SetText(ICO_TIFF_FILE, c.path);
        engine.Set(ICO_MERGED_PLACE, c.place);
        ImgConv_AddImageRows(engine.Handle(), page.Width(), page.Height(), ICP_BGR24, 200, 200,
                             SupplyRows, &page);
        EXPECT_NE(engine.Convert(), 1);
        EXPECT_NE(std::string(ImgConv_GetLastError(engine.Handle())).find(c.reason),
                  std::string::npos)
            << ImgConv_GetLastError(engine.Handle());
    }
    ASSERT_EQ(WriteInPlace(hidden, plain, page, 1), 1);
    EXPECT_NE(WriteInPlace(hidden, plain, page, 1), 1) << "page 1 again over a begun file";
    EXPECT_EQ(folder.List(), std::vector<std::string>{".kept.part"})
        << "the file stays where its owner made it";
    testsupport::Engine engine;
    EXPECT_EQ(engine.Set(ICO_MERGED_PLACE, -1), -1);
}

}  // namespace
}  // namespace writertest
