// A page's rows into the caller's memory (PageRip_PageSize, PageRip_RenderRows): the same
// pixels as the page's file however they are asked for (whole, bottom-up, in bands of the
// caller's that cut across the renderer's own), failures as values, and the page's warnings
// once its last row is drawn.

#include <gtest/gtest.h>

#include <cstring>

#include <algorithm>
#include <cstdio>
#include <sstream>
#include <cstdint>
#include <string>
#include <vector>

#include "render/pagerip/pagerip.h"
#include "tests/render/pagerip/PageRipInstance.h"
#include "tests/support/Corpus.h"
#include "tests/support/Files.h"
#include "tests/support/ScratchDir.h"
#include "tests/support/TestDocuments.h"

namespace {

using testsupport::ScratchDir;

// The page's rows top-down as the renderer's file holds them, without the rows' padding.
std::vector<uint8_t> FileRows(const std::string& path, int* width, int* height) {
    testsupport::BmpImage image;
    EXPECT_TRUE(testsupport::ReadBmp(path, &image));
    *width = image.width;
    *height = image.height;
    std::vector<uint8_t> rows;
    const size_t rowBytes = size_t(image.width) * 3;
    for (int y = image.height - 1; y >= 0; --y) {
        const uint8_t* row = image.rows.data() + size_t(y) * image.stride;
        rows.insert(rows.end(), row, row + rowBytes);
    }
    return rows;
}

// Compares row by row, naming the first row that differs.
void ExpectSameRows(const std::vector<uint8_t>& got, const std::vector<uint8_t>& want,
                    size_t rowBytes, const char* how) {
    SCOPED_TRACE(how);
    ASSERT_EQ(got.size(), want.size());
    for (size_t row = 0; row * rowBytes < want.size(); ++row) {
        if (!std::equal(got.begin() + ptrdiff_t(row * rowBytes),
                        got.begin() + ptrdiff_t((row + 1) * rowBytes),
                        want.begin() + ptrdiff_t(row * rowBytes))) {
            ADD_FAILURE() << "row " << row << " differs";
            return;
        }
    }
}

// Page `page` of `document` three ways against its file: whole, bottom-up with a padded
// stride, and in bands of `bandRows` from the last band up.
void CheckPage(const std::string& document, int page, int dpi, int bandRows) {
    SCOPED_TRACE(document + " page " + std::to_string(page) + " at " + std::to_string(dpi));
    ScratchDir scratch;
    pageriptest::Instance files("-r" + std::to_string(dpi));
    ASSERT_EQ(files.Render(document, scratch.File("p_%d.bmp"),
                           {"-dFirstPage=" + std::to_string(page),
                            "-dLastPage=" + std::to_string(page)}),
              PAGERIP_OK);
    int width = 0;
    int height = 0;
    const std::vector<uint8_t> want =
        FileRows(scratch.File("p_" + std::to_string(page) + ".bmp"), &width, &height);

    pageriptest::Instance rows("-r72");
    void* h = rows.Handle();
    const char* path = document.c_str();
    int w = 0;
    int ht = 0;
    ASSERT_EQ(PageRip_PageSize(h, path, page, dpi, dpi, &w, &ht), PAGERIP_OK) << rows.Error();
    ASSERT_EQ(w, width);
    ASSERT_EQ(ht, height);
    const size_t rowBytes = size_t(width) * 3;

    std::vector<uint8_t> whole(want.size(), 0x5A);
    ASSERT_EQ(PageRip_RenderRows(h, path, page, dpi, dpi, 0, height, whole.data(),
                                 ptrdiff_t(rowBytes)),
              PAGERIP_OK);
    ExpectSameRows(whole, want, rowBytes, "whole");

    const size_t padded = rowBytes + 5;
    std::vector<uint8_t> upwards(padded * size_t(height), 0x5A);
    ASSERT_EQ(PageRip_RenderRows(h, path, page, dpi, dpi, 0, height,
                                 upwards.data() + padded * size_t(height - 1), -ptrdiff_t(padded)),
              PAGERIP_OK);
    std::vector<uint8_t> unpadded;
    for (int y = height - 1; y >= 0; --y) {
        unpadded.insert(unpadded.end(), upwards.begin() + ptrdiff_t(size_t(y) * padded),
                        upwards.begin() + ptrdiff_t(size_t(y) * padded + rowBytes));
    }
    ExpectSameRows(unpadded, want, rowBytes, "bottom-up");

    std::vector<uint8_t> banded(want.size(), 0x5A);
    for (int first = (height - 1) / bandRows * bandRows; first >= 0; first -= bandRows) {
        const int count = std::min(bandRows, height - first);
        ASSERT_EQ(PageRip_RenderRows(h, path, page, dpi, dpi, first, count,
                                     banded.data() + size_t(first) * rowBytes,
                                     ptrdiff_t(rowBytes)),
                  PAGERIP_OK);
    }
    ExpectSameRows(banded, want, rowBytes, "in bands from the bottom");

    // The page's words asked for first: the rows are drawn from the display list the words
    // were read from, and are the same.
    pageriptest::Instance worded("-r72");
    const char* text = nullptr;
    ASSERT_EQ(PageRip_PageText(worded.Handle(), path, page, dpi, dpi, &text), PAGERIP_OK)
        << worded.Error();
    ASSERT_NE(text, nullptr);
    std::vector<uint8_t> afterText(want.size(), 0x5A);
    ASSERT_EQ(PageRip_RenderRows(worded.Handle(), path, page, dpi, dpi, 0, height,
                                 afterText.data(), ptrdiff_t(rowBytes)),
              PAGERIP_OK);
    ExpectSameRows(afterText, want, rowBytes, "after the page's text");
}

TEST(PageRows, RowsAreThoseOfThePageFileHoweverTheyAreAskedFor) {
    ScratchDir scratch;
    const std::string made = scratch.File("made.xps");
    ASSERT_TRUE(testsupport::WriteXpsDocument(made, testsupport::StandardPages(3)));
    CheckPage(made, 2, 150, 7);
    const std::vector<std::string> documents = testsupport::XpsCorpusFiles("minbar");
    if (documents.empty()) {
        GTEST_SKIP() << "sample documents not found";
    }
    for (const std::string& document : documents) {
        CheckPage(document, 1, 100, 97);
    }
    // Several of the renderer's own bands: 400 dpi of a letter page is over 16 MiB.
    CheckPage(documents.back(), 1, 400, 1000);
}

TEST(PageRows, APagesTextGivesItsWordsInsideThePage) {
    ScratchDir scratch;
    const std::string made = scratch.File("made.xps");
    ASSERT_TRUE(testsupport::WriteXpsDocument(made, testsupport::StandardPages(2)));
    pageriptest::Instance instance("-r72");
    const char* text = nullptr;
    ASSERT_EQ(PageRip_PageText(instance.Handle(), made.c_str(), 2, 72, 72, &text), PAGERIP_OK);
    EXPECT_STREQ(text, "") << "a page of rectangles has no words";
    EXPECT_EQ(PageRip_PageText(instance.Handle(), made.c_str(), 3, 72, 72, &text),
              PAGERIP_E_ARGUMENTS);
    EXPECT_STREQ(text, "");
    EXPECT_EQ(PageRip_PageText(instance.Handle(), made.c_str(), 1, 72, 72, nullptr),
              PAGERIP_E_ARGUMENTS);

    std::string sample;
    for (const std::string& document : testsupport::XpsCorpusFiles("minbar")) {
        if (document.find("mb09") != std::string::npos) {
            sample = document;
        }
    }
    if (sample.empty()) {
        GTEST_SKIP() << "sample documents not found";
    }
    int width = 0;
    int height = 0;
    ASSERT_EQ(PageRip_PageSize(instance.Handle(), sample.c_str(), 1, 144, 144, &width, &height),
              PAGERIP_OK);
    ASSERT_EQ(PageRip_PageText(instance.Handle(), sample.c_str(), 1, 144, 144, &text),
              PAGERIP_OK);
    // Every line is a block, line or word with its box inside the page; the title's words
    // come once although the slide draws them twice (a shadow).
    int titles = 0;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        char kind = 0;
        double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        ASSERT_EQ(std::sscanf(line.c_str(), "%c %lf %lf %lf %lf", &kind, &x0, &y0, &x1, &y1), 5)
            << line;
        EXPECT_TRUE(kind == 'B' || kind == 'L' || kind == 'W') << line;
        EXPECT_TRUE(0 <= x0 && x0 < x1 && x1 <= width && 0 <= y0 && y0 < y1 && y1 <= height)
            << line;
        titles += line.size() > 7 && line.compare(line.size() - 7, 7, " Suzuki") == 0 ? 1 : 0;
    }
    EXPECT_EQ(titles, 1) << text;
}

TEST(PageRows, FailuresComeBackAsValuesWithAReason) {
    ScratchDir scratch;
    const std::string good = scratch.File("good.xps");
    ASSERT_TRUE(testsupport::WriteXpsDocument(good, testsupport::StandardPages(2)));
    const std::string damaged = scratch.File("damaged.xps");
    ASSERT_TRUE(testsupport::WriteFile(damaged, "PK\x03\x04 this is no package at all"));
    pageriptest::Instance renderer("-r72");
    void* h = renderer.Handle();
    int width = 0;
    int height = 0;
    ASSERT_EQ(PageRip_PageSize(h, good.c_str(), 1, 96, 96, &width, &height), PAGERIP_OK);
    std::vector<uint8_t> buffer(size_t(width) * 3 * size_t(height));
    const auto rowBytes = ptrdiff_t(width) * 3;
    struct Case {
        const char* name;
        const char* document;
        int page;
        double dpi;
        int first;
        int count;
        uint8_t* buffer;
        ptrdiff_t stride;
        int code;
    };
    const std::string missing = scratch.File("missing.xps");
    const Case cases[] = {
        {"no document", nullptr, 1, 96, 0, 1, buffer.data(), rowBytes, PAGERIP_E_ARGUMENTS},
        {"null buffer", good.c_str(), 1, 96, 0, 1, nullptr, rowBytes, PAGERIP_E_ARGUMENTS},
        {"stride short of a row", good.c_str(), 1, 96, 0, 2, buffer.data(), rowBytes - 1,
         PAGERIP_E_ARGUMENTS},
        {"upward stride short of a row", good.c_str(), 1, 96, 0, 2, buffer.data() + rowBytes,
         -(rowBytes - 1), PAGERIP_E_ARGUMENTS},
        {"page 0", good.c_str(), 0, 96, 0, 1, buffer.data(), rowBytes, PAGERIP_E_ARGUMENTS},
        {"page past the end", good.c_str(), 3, 96, 0, 1, buffer.data(), rowBytes,
         PAGERIP_E_ARGUMENTS},
        {"rows before the page", good.c_str(), 1, 96, -1, 1, buffer.data(), rowBytes,
         PAGERIP_E_ARGUMENTS},
        {"no rows", good.c_str(), 1, 96, 0, 0, buffer.data(), rowBytes, PAGERIP_E_ARGUMENTS},
        {"rows past the page", good.c_str(), 1, 96, height - 1, 2, buffer.data(), rowBytes,
         PAGERIP_E_ARGUMENTS},
        {"no resolution", good.c_str(), 1, 0, 0, 1, buffer.data(), rowBytes,
         PAGERIP_E_ARGUMENTS},
        {"damaged document", damaged.c_str(), 1, 96, 0, 1, buffer.data(), rowBytes,
         PAGERIP_E_OPEN},
        {"missing document", missing.c_str(), 1, 96, 0, 1, buffer.data(), rowBytes,
         PAGERIP_E_OPEN},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::fill(buffer.begin(), buffer.end(), 0x33);
        EXPECT_EQ(PageRip_RenderRows(h, c.document, c.page, c.dpi, c.dpi, c.first, c.count,
                                     c.buffer, c.stride),
                  c.code);
        EXPECT_NE(renderer.Error(), "");
        // Nothing was drawn into the caller's memory.
        EXPECT_TRUE(std::all_of(buffer.begin(), buffer.end(), [](uint8_t b) { return b == 0x33; }));
        if (c.buffer != nullptr) {
            int w = -1;
            int ht = -1;
            const int sized = PageRip_PageSize(h, c.document, c.page, c.dpi, c.dpi, &w, &ht);
            EXPECT_EQ(sized < 0, c.page < 1 || c.page > 2 || c.dpi <= 0 || c.document != good.c_str());
            if (sized < 0) {
                EXPECT_EQ(w, 0);
                EXPECT_EQ(ht, 0);
            }
        }
    }
    EXPECT_EQ(PageRip_PageSize(h, good.c_str(), 1, 96, 96, nullptr, &height), PAGERIP_E_ARGUMENTS);
    EXPECT_EQ(PageRip_RenderRows(nullptr, good.c_str(), 1, 96, 96, 0, 1, buffer.data(), rowBytes),
              PAGERIP_E_INSTANCE);
    EXPECT_EQ(PageRip_PageSize(nullptr, good.c_str(), 1, 96, 96, &width, &height),
              PAGERIP_E_INSTANCE);
    // The instance goes on after its failures.
    EXPECT_EQ(PageRip_RenderRows(h, good.c_str(), 1, 96, 96, 0, height, buffer.data(), rowBytes),
              PAGERIP_OK);
    EXPECT_EQ(renderer.Error(), "");
}

TEST(PageRows, APagesWarningsAreKnownOnceItsLastRowIsDrawn) {
    ScratchDir scratch;
    const std::string document = scratch.File("doc.xps");
    const std::string damagedPng = std::string("\x89PNG\r\n\x1a\n", 8) + "\0\0\0\x0dIHDR-x";
    ASSERT_TRUE(testsupport::WriteImageXpsDocument(document, {{}, {"bad.png", damagedPng}}));
    pageriptest::Instance renderer("-r72");
    void* h = renderer.Handle();
    int width = 0;
    int height = 0;
    ASSERT_EQ(PageRip_PageSize(h, document.c_str(), 2, 96, 96, &width, &height), PAGERIP_OK);
    std::vector<uint8_t> buffer(size_t(width) * 3 * size_t(height));
    const auto rowBytes = ptrdiff_t(width) * 3;
    ASSERT_EQ(PageRip_RenderRows(h, document.c_str(), 2, 96, 96, 0, height, buffer.data(),
                                 rowBytes),
              PAGERIP_OK);
    EXPECT_NE(renderer.Warnings().find("page 2: an image could not be drawn"), std::string::npos)
        << renderer.Warnings();
    // Another page starts with none of them.
    ASSERT_EQ(PageRip_PageSize(h, document.c_str(), 1, 96, 96, &width, &height), PAGERIP_OK);
    EXPECT_EQ(renderer.Warnings(), "");
    ASSERT_EQ(PageRip_RenderRows(h, document.c_str(), 1, 96, 96, 0, height, buffer.data(),
                                 rowBytes),
              PAGERIP_OK);
    EXPECT_EQ(renderer.Warnings(), "");
}

}  // namespace

namespace {

// The distinct colours of a page's rows.
size_t DistinctColours(const std::vector<uint8_t>& rows) {
    std::vector<uint32_t> colours;
    for (size_t i = 0; i + 2 < rows.size(); i += 3) {
        colours.push_back(uint32_t(rows[i]) << 16 | uint32_t(rows[i + 1]) << 8 | rows[i + 2]);
    }
    std::sort(colours.begin(), colours.end());
    return size_t(std::unique(colours.begin(), colours.end()) - colours.begin());
}

// The anti-aliasing chosen holds for the page already loaded too, and a level MuPDF does not
// take is refused without changing the one in force.
TEST(PageRows, AntiAliasingLevelsChangeTheRowsDrawnFromThenOn) {
    ScratchDir scratch;
    const std::string document = scratch.File("doc.xps");
    testsupport::TestPage page;
    page.rects.push_back({10.5, 10.25, 50.5, 30.75, 0x336699});
    ASSERT_TRUE(testsupport::WriteXpsDocument(document, {page}));
    pageriptest::Instance renderer("-r72");
    void* h = renderer.Handle();
    int width = 0;
    int height = 0;
    ASSERT_EQ(PageRip_PageSize(h, document.c_str(), 1, 96, 96, &width, &height), PAGERIP_OK);
    std::vector<uint8_t> rows(size_t(width) * 3 * size_t(height));
    const auto draw = [&] {
        EXPECT_EQ(PageRip_RenderRows(h, document.c_str(), 1, 96, 96, 0, height, rows.data(),
                                     ptrdiff_t(width) * 3),
                  PAGERIP_OK);
        return DistinctColours(rows);
    };
    EXPECT_GT(draw(), 2u);
    ASSERT_EQ(PageRip_SetAntiAlias(h, 0, 0), PAGERIP_OK);
    EXPECT_EQ(draw(), 2u);
    for (const auto& [graphics, text] : {std::pair{3, 8}, std::pair{8, -1}, std::pair{16, 0}}) {
        EXPECT_EQ(PageRip_SetAntiAlias(h, graphics, text), PAGERIP_E_ARGUMENTS);
        EXPECT_NE(renderer.Error().find("anti-aliasing"), std::string::npos) << renderer.Error();
    }
    EXPECT_EQ(draw(), 2u);
    ASSERT_EQ(PageRip_SetAntiAlias(h, 8, 8), PAGERIP_OK);
    EXPECT_GT(draw(), 2u);
    EXPECT_EQ(PageRip_SetAntiAlias(nullptr, 8, 8), PAGERIP_E_INSTANCE);
}

// A stamp changes the rows of its corner alone, on the page already loaded and on the next
// ones, in every band however the rows are asked for; set to nothing, the rows are the page's
// own again. Bad corners, turns and lengths are refused and leave the stamp in force.
TEST(PageRows, AStampChangesItsCornerAloneUntilItIsTakenAway) {
    ScratchDir scratch;
    const std::string document = scratch.File("doc.xps");
    ASSERT_TRUE(testsupport::WriteXpsDocument(document, testsupport::StandardPages(2, 816, 1056)));
    pageriptest::Instance renderer("-r72");
    void* h = renderer.Handle();
    int width = 0;
    int height = 0;
    ASSERT_EQ(PageRip_PageSize(h, document.c_str(), 1, 72, 72, &width, &height), PAGERIP_OK);
    const ptrdiff_t stride = ptrdiff_t(width) * 3;
    // The rows of a page, asked for seven at a time so that a stamp crosses calls.
    const auto draw = [&](int page) {
        std::vector<uint8_t> rows(size_t(stride) * size_t(height));
        for (int first = 0; first < height; first += 7) {
            const int count = std::min(7, height - first);
            EXPECT_EQ(PageRip_RenderRows(h, document.c_str(), page, 72, 72, first, count,
                                         rows.data() + first * stride, stride),
                      PAGERIP_OK);
        }
        return rows;
    };
    // The pixels that differ, all of them in the top right corner (a fifth of the height, the
    // right half).
    const auto changes = [&](const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
        int changed = 0;
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                const size_t at = size_t(y) * size_t(stride) + size_t(x) * 3;
                if (std::memcmp(&a[at], &b[at], 3) != 0) {
                    ++changed;
                    EXPECT_TRUE(y < height / 5 && x >= width / 2) << x << "," << y;
                }
            }
        }
        return changed;
    };
    const std::vector<uint8_t> plain = draw(1);
    const std::vector<uint8_t> plain2 = draw(2);
    ASSERT_EQ(PageRip_SetStamp(h, "ABC0000001", 1, 0), PAGERIP_OK);
    EXPECT_GT(changes(plain, draw(1)), 100);
    for (const auto& [corner, turns] : {std::pair{4, 0}, std::pair{-1, 0}, std::pair{0, 4}}) {
        EXPECT_EQ(PageRip_SetStamp(h, "x", corner, turns), PAGERIP_E_ARGUMENTS);
    }
    const std::string tooLong(PAGERIP_MOST_STAMP_BYTES + 1, 'x');
    EXPECT_EQ(PageRip_SetStamp(h, tooLong.c_str(), 0, 0), PAGERIP_E_ARGUMENTS);
    EXPECT_NE(renderer.Error().find("stamp"), std::string::npos) << renderer.Error();
    EXPECT_GT(changes(plain2, draw(2)), 100);  // still in force, on the next page too
    ASSERT_EQ(PageRip_SetStamp(h, nullptr, 0, 0), PAGERIP_OK);
    EXPECT_EQ(draw(1), plain);
    EXPECT_EQ(PageRip_SetStamp(nullptr, "x", 0, 0), PAGERIP_E_INSTANCE);
}

}  // namespace

namespace {

// What a page is drawn on: a transparent page's rows carry alpha, 0 off the page's paint and
// 255 under it, with the colours of the page on white wherever the paint covers a pixel whole
// and colours not darkened by partial coverage at the edges; a colour fills the blank pixels;
// white again gives the first rows back; values that are no background are refused.
TEST(PageRows, BackgroundsTransparentColouredAndWhite) {
    ScratchDir scratch;
    const std::string document = scratch.File("doc.xps");
    testsupport::TestPage page;
    page.rects.push_back({10.5, 10.25, 50.5, 30.75, 0x336699});
    ASSERT_TRUE(testsupport::WriteXpsDocument(document, {page}));
    pageriptest::Instance renderer("-r72");
    void* h = renderer.Handle();
    int width = 0;
    int height = 0;
    ASSERT_EQ(PageRip_PageSize(h, document.c_str(), 1, 96, 96, &width, &height), PAGERIP_OK);
    const auto draw = [&](int bytes) {
        std::vector<uint8_t> rows(size_t(width) * size_t(bytes) * size_t(height));
        EXPECT_EQ(PageRip_RenderRows(h, document.c_str(), 1, 96, 96, 0, height, rows.data(),
                                     ptrdiff_t(width) * bytes),
                  PAGERIP_OK);
        return rows;
    };
    const std::vector<uint8_t> white = draw(3);

    ASSERT_EQ(PageRip_SetBackground(h, -1), PAGERIP_OK);
    // A row of three bytes a pixel is too short now.
    std::vector<uint8_t> short_(size_t(width) * 3 * size_t(height));
    EXPECT_EQ(PageRip_RenderRows(h, document.c_str(), 1, 96, 96, 0, height, short_.data(),
                                 ptrdiff_t(width) * 3),
              PAGERIP_E_ARGUMENTS);
    const std::vector<uint8_t> clear = draw(4);
    const auto at = [&](int x, int y) { return &clear[(size_t(y) * size_t(width) + size_t(x)) * 4]; };
    EXPECT_EQ(at(width - 1, height - 1)[3], 0);
    EXPECT_EQ(at(0, 0)[3], 0);
    const uint8_t* inside = at(30, 20);
    EXPECT_EQ(inside[3], 255);
    EXPECT_EQ(inside[0], 0x99);
    EXPECT_EQ(inside[1], 0x66);
    EXPECT_EQ(inside[2], 0x33);
    size_t edges = 0;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const uint8_t* pixel = at(x, y);
            const uint8_t* onWhite = &white[(size_t(y) * size_t(width) + size_t(x)) * 3];
            if (pixel[3] == 255) {
                EXPECT_TRUE(std::equal(pixel, pixel + 3, onWhite)) << x << "," << y;
            } else if (pixel[3] > 0) {
                ++edges;
                // The paint's own colour, not the colour times the coverage.
                EXPECT_NEAR(pixel[0], 0x99, 3) << x << "," << y;
                EXPECT_NEAR(pixel[2], 0x33, 3) << x << "," << y;
            }
        }
    }
    EXPECT_GT(edges, 0u) << "the rectangle's fractional edges are partly covered";

    ASSERT_EQ(PageRip_SetBackground(h, 0x102030), PAGERIP_OK);
    const std::vector<uint8_t> coloured = draw(3);
    const uint8_t* corner = &coloured[coloured.size() - 3];
    EXPECT_EQ(corner[0], 0x30);
    EXPECT_EQ(corner[1], 0x20);
    EXPECT_EQ(corner[2], 0x10);
    const size_t middle = (size_t(20) * size_t(width) + 30) * 3;
    EXPECT_TRUE(std::equal(&coloured[middle], &coloured[middle + 3], &white[middle]));

    for (const int bad : {-2, 0x1000000, INT32_MIN}) {
        EXPECT_EQ(PageRip_SetBackground(h, bad), PAGERIP_E_ARGUMENTS) << bad;
        EXPECT_NE(renderer.Error().find("background"), std::string::npos) << renderer.Error();
    }
    ASSERT_EQ(PageRip_SetBackground(h, 0xFFFFFF), PAGERIP_OK);
    EXPECT_EQ(draw(3), white);
    EXPECT_EQ(PageRip_SetBackground(nullptr, 0xFFFFFF), PAGERIP_E_INSTANCE);
}

}  // namespace
