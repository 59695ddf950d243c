// Markup that MuPDF's readers would loop on forever (found by fuzzing the renderer): path
// geometry with a command repeated for trailing numbers too few for it, segment points with a
// character no number starts with, glyph indices with a character no part of them takes or a
// cluster of two billion glyphs. Each page must render, in bounded time, with what comes
// before the faulty part drawn.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "render/pagerip/MarkupGuard.h"
#include "tests/render/PageRipRunner.h"
#include "tests/support/ScratchDir.h"
#include "tests/support/TestDocuments.h"

namespace {

using testsupport::ScratchDir;

// Runs the render in a child process, so that a render that never ends fails the test.
// Returns the render's code, or a message when it had to be stopped.
std::string RenderWithin(const std::string& document, const std::string& pages,
                         std::chrono::seconds limit) {
    const pid_t child = ::fork();
    if (child == 0) {
        const int code = pageriptest::Render(document, pages, "-r96");
        ::_exit(code == 0 ? 0 : 100 - code);
    }
    const auto deadline = std::chrono::steady_clock::now() + limit;
    int status = 0;
    while (::waitpid(child, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(child, SIGKILL);
            ::waitpid(child, &status, 0);
            return "still rendering after " + std::to_string(limit.count()) + " s";
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (!WIFEXITED(status)) {
        return "the render crashed";
    }
    return WEXITSTATUS(status) == 0 ? "0" : std::to_string(100 - WEXITSTATUS(status));
}

// Renders a one-page package whose page is `markup`, within 30 s; the page's bitmap is read
// into `bmp`.
void RenderOnePage(const std::string& markup, testsupport::BmpImage* bmp) {
    ScratchDir dir;
    auto entries = testsupport::XpsPackageEntries(testsupport::StandardPages(1));
    entries.back().data = markup;
    const std::string document = dir.File("doc.xps");
    ASSERT_TRUE(testsupport::WriteZip(document, entries));
    ASSERT_EQ(RenderWithin(document, dir.File("page_%03d.bmp"), std::chrono::seconds(30)), "0");
    ASSERT_TRUE(testsupport::ReadBmp(dir.File("page_001.bmp"), bmp));
}

std::string Page(const std::string& body) {
    return "<FixedPage xmlns=\"http://schemas.microsoft.com/xps/2005/06\" Width=\"96\" "
           "Height=\"96\">" +
           body + "</FixedPage>";
}

// A black square as one figure of `segments`, which start at the top-left corner.
std::string Figure(const std::string& segments) {
    return "<Path Fill=\"#FF000000\"><Path.Data><PathGeometry><PathFigure StartPoint=\"0,0\" "
           "IsClosed=\"true\">" +
           segments + "</PathFigure></PathGeometry></Path.Data></Path>";
}

TEST(HostileMarkup, PagesThatWouldHangRenderWhatComesBeforeTheFault) {
    const std::string text = "<Glyphs FontUri=\"../Resources/none.ttf\" FontRenderingEmSize=\"12\" "
                             "OriginX=\"4\" OriginY=\"20\" Fill=\"#FF000000\" UnicodeString=\"AB\" ";
    const std::string square = "<Path Fill=\"#FF000000\" Data=\"M 0,0 L 96,0 96,96 0,96 Z\"/>";
    const struct {
        const char* name;
        std::string body;
        std::string before = "";  // text ahead of the page's first tag
    } cases[] = {
        {"line with one number left",
         "<Path Fill=\"#FF000000\" Data=\"M 0,0 L 96,0 96,96 0,96 5\"/>"},
        {"move with one number",
         "<Path Fill=\"#FF000000\" Data=\"M 0,0 L 96,0 96,96 0,96 Z M 5\"/>"},
        {"number after a close",
         "<Path Fill=\"#FF000000\" Data=\"M 0,0 L 96,0 96,96 0,96 Z 5 L 1,1\"/>"},
        {"curve short of its numbers",
         "<Path Fill=\"#FF000000\" Data=\"M 0,0 H 96 V 96 H 0 C 1 2 3 4 5\"/>"},
        {"clip", "<Path Fill=\"#FF000000\" Clip=\"M 0,0 L 96,0 96,96 0,96 7\" "
                 "Data=\"M 0,0 L 96,0 96,96 0,96 Z\"/>"},
        {"geometry resource",
         "<Path Fill=\"#FF000000\"><Path.Data><PathGeometry Figures=\"M 0,0 L 96,0 96,96 0,96 "
         "Z 1\"/></Path.Data></Path>"},
        {"entity in the numbers",
         "<Path Fill=\"#FF000000\" Data=\"M 0,0 L 96,0 96,96 0,96 L &#x35;\"/>"},
        {"zero byte after the markup",
         "<Path Fill=\"#FF000000\" Data=\"M 0,0 L 96,0 96,96 0,96 5\"/>" + std::string(1, '\0') +
             "<Glyphs/>"},
        {"text before the first tag",
         "<Path Fill=\"#FF000000\" Data=\"M 0,0 L 96,0 96,96 0,96 5\"/>", "f?xml version=\"1.0\"?>"},
        {"line points with a stray character",
         Figure("<PolyLineSegment Points=\"96,0 96,96 0,96 x 5,5\"/>")},
        {"line points with a character outside ASCII",
         Figure("<PolyLineSegment Points=\"96,0 96,96 0,96\xC3\x88 5,5\"/>")},
        {"line point short of its second number",
         Figure("<PolyLineSegment Points=\"96,0 96,96 0,96 5,-\"/>")},
        {"curve points with a stray character",
         Figure("<PolyBezierSegment Points=\"96,0 96,0 96,0 96,96 96,96 96,96 *\"/>"
                "<PolyLineSegment Points=\"0,96\"/>")},
        {"quadratic points with a stray character",
         Figure("<PolyQuadraticBezierSegment Points=\"96,0 96,0 96,96 96,96 0,96 0,96 #\"/>")},
        {"entity in the points",
         Figure("<PolyLineSegment Points=\"96,0 96,96 0,96 &#xE9;\"/>")},
        {"points of blanks only",
         Figure("<PolyLineSegment Points=\"96,0 96,96 0,96\"/><PolyLineSegment Points=\"  \"/>")},
        {"glyph index with a stray character", square + text + "Indices=\"1;\xC3\x88,80\"/>"},
        {"glyph cluster of two billion glyphs", square + text + "Indices=\"(1:2000000000)3\"/>"},
        {"glyph advance cut short by a sign", square + text + "Indices=\"1,58.+91;2\"/>"},
        {"glyph advance of exponent letters", square + text + "Indices=\"1,EEEE;2\"/>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::BmpImage bmp;
        ASSERT_NO_FATAL_FAILURE(RenderOnePage(c.before + Page(c.body), &bmp));
        // A value with entities in it is dropped whole, so nothing of it is drawn.
        if (std::string(c.name).rfind("entity", 0) != 0) {
            EXPECT_EQ(bmp.Pixel(48, 48), 0x000000u) << "the geometry before the numbers is drawn";
        }
    }
}

// Pages the fuzzer found, each rendering for minutes before: sample markup whose line points
// hold a run of bytes that are no text at all, and geometry MuPDF loops on ahead of a zero
// byte (MuPDF's XML reader ends the page there; what follows is not markup). Now what comes
// before the fault is drawn.
TEST(HostileMarkup, FuzzedPagesRender) {
    for (const char* name : {"polyline-stray-bytes.fpage", "geometry-before-zero-byte.fpage"}) {
        SCOPED_TRACE(name);
        std::ifstream file(std::string(VELLORA_RENDER_TEST_DATA) + "/" + name, std::ios::binary);
        std::stringstream page;
        page << file.rdbuf();
        ASSERT_FALSE(page.str().empty());
        testsupport::BmpImage bmp;
        ASSERT_NO_FATAL_FAILURE(RenderOnePage(page.str(), &bmp));
        EXPECT_EQ(bmp.width, 816);
    }
}

// A fuzzed package libzip will not open, so MuPDF's own zip reader reads it; one of its pages
// holds geometry MuPDF would loop on. Its parts are mended all the same.
TEST(HostileMarkup, PackagesOnlyMuPdfCanOpenAreMendedToo) {
    ScratchDir dir;
    const std::string code =
        RenderWithin(std::string(VELLORA_RENDER_TEST_DATA) + "/damaged-zip-hostile-geometry.xps",
                     dir.File("page_%03d.bmp"), std::chrono::seconds(30));
    EXPECT_EQ(code.find("still rendering"), std::string::npos) << code;
}

// The glyph reader's loop as MuPDF runs it: where it would stand still, and where a count asks
// for more than real text holds, the value is cut at the mapping that does it.
TEST(HostileMarkup, GlyphIndicesAreCutWhereMuPdfsReaderStallsOrRunsAway) {
    const struct {
        std::string indices;
        size_t cut;
    } cases[] = {
        {"1;x", 2},
        {",58.391;,58.+91;,29.126", 12},  // MuPDF's number reader ends at "58."
        {",54.092;,EEEEEEEE;,1", 9},      // and reads no number from "EEEEEEEE"
        {"1,5;,-.;2", 5},
        {",1e;2", 2},  // an exponent with no digits is not read
        {"1;(1:2000000000)3", 2},
        {"1;(4097)3", 2},
        {"(99999999999999999999:1)", 0},
        {"(1:4096)1;(1:4096)2;", 10},  // 8192 glyphs asked for by 20 characters
    };
    for (const auto& [indices, cut] : cases) {
        EXPECT_EQ(render::pagerip::IndicesStall(indices), cut) << indices;
    }
}

TEST(HostileMarkup, MarkupMuPdfReadsToTheEndIsLeftAsItIs) {
    for (const std::string geometry :
         {"", "M 0,0 L 96,0 96,96 0,96 Z", "F1 M 0,0 C 1,2 3,4 5,6 7,8 9,10 11,12 Z",
          "m 1e2,2E-1 l 3,4 h 5 v 6 z", "M 0,0 A 5,5 0 1 0 10,10 Q 1 2 3 4 S 1 2 3 4",
          "M 1 2 X 3 3"}) {
        EXPECT_EQ(render::pagerip::GeometryStall(geometry), std::string_view::npos) << geometry;
    }
    for (const std::string points : {"", "1,2 3,4", "1 2 3 4", " 1,2", "1,,2,3", "1,2 3",
                                     "1e2,-3E-1 +4,.5", "1,2\t3,4\r\n5,6 ", "inf,NaN 1,2"}) {
        EXPECT_EQ(render::pagerip::PointsStall(points), std::string_view::npos) << points;
    }
    for (const std::string& indices : std::vector<std::string>{
             "", "12;13;14", ";;,80", "(2:1)40,55.5,+1,-2e1;(1:3)1;2;3", "7,,;8", "1, 58.5;2,\t7",
             ",58.;,inf;,1;,.5e+2", "(1:4096)" + std::string(4096, ';') + "(4096:1)"}) {
        EXPECT_EQ(render::pagerip::IndicesStall(indices), std::string_view::npos) << indices;
    }
    std::string part =
        "<Path Data=\"M 0,0 L 5\" Clip='Z 1 2' Other=\"M 5\"/><Glyphs Indices=\"1;2;x3\"/>"
        "<PolyLineSegment Points=\"1,2 3,4 x\"/><PolyLineSegment Points=\"1,2 3,x\"/>"
        "<PolyBezierSegment Points=\"  \"/>";
    EXPECT_EQ(render::pagerip::MendMarkup(part), 6);
    EXPECT_EQ(part, "<Path Data=\"M 0,0 L \" Clip='Z ' Other=\"M 5\"/><Glyphs Indices=\"1;2;\"/>"
                    "<PolyLineSegment Points=\"1,2 3,4 \"/><PolyLineSegment Points=\"1,2 \"/>"
                    "<PolyBezierSegment Points=\"\"/>");
}

}  // namespace
