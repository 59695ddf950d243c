// Markup that MuPDF's readers would loop on forever or for minutes (found by fuzzing the
// renderer): path geometry with a command repeated for trailing numbers too few for it, segment
// points with a character no number starts with, glyph indices with a character no part of them
// takes or a cluster of two billion glyphs, and numbers too large to draw (a 64-digit
// coordinate, a rotation of 1e30 degrees, a dashed line reaching 1e10). Each page must render,
// in bounded time, with what comes before the faulty part drawn and a warning saying so.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <mupdf/fitz.h>

#include "render/pagerip/MarkupGuard.h"
#include "render/pagerip/XmlAttributes.h"
#include "tests/render/pagerip/PageRipInstance.h"
#include "tests/support/Corpus.h"
#include "tests/support/Files.h"
#include "tests/support/ScratchDir.h"
#include "tests/support/TestDocuments.h"

// MuPDF's own zip reader, which the renderer's parts reach only through the guard.
extern "C" fz_archive* __real_fz_open_zip_archive_with_stream(fz_context* ctx, fz_stream* file);

namespace {

using testsupport::ScratchDir;

// How a render in a child process ended: the render's code, or a message when it had to be
// stopped; the page warnings it gave, and how long it took.
struct Outcome {
    std::string code;
    std::string warnings;
    double seconds = 0;
};

// Runs the render in a child process, so that a render that never ends fails the test.
Outcome RenderWithin(const std::string& document, const std::string& pages,
                     std::chrono::seconds limit) {
    ScratchDir said;
    const std::string warnings = said.File("warnings.txt");
    const auto started = std::chrono::steady_clock::now();
    const pid_t child = ::fork();
    if (child == 0) {
        int code = 0;
        {
            pageriptest::Instance renderer("-r96");
            code = renderer.Render(document, pages);
            std::ofstream(warnings) << renderer.Warnings();
        }
        ::_exit(code == 0 ? 0 : 100 - code);
    }
    const auto deadline = started + limit;
    int status = 0;
    Outcome outcome;
    while (::waitpid(child, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(child, SIGKILL);
            ::waitpid(child, &status, 0);
            outcome.code = "still rendering after " + std::to_string(limit.count()) + " s";
            return outcome;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    outcome.seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    if (!WIFEXITED(status)) {
        outcome.code = "the render crashed";
        return outcome;
    }
    outcome.code = WEXITSTATUS(status) == 0 ? "0" : std::to_string(100 - WEXITSTATUS(status));
    outcome.warnings = testsupport::ReadFile(warnings);
    return outcome;
}

// Renders a one-page package whose page is `markup`, within 30 s; the page's bitmap is read
// into `bmp`, its warnings into `warnings`.
void RenderOnePage(const std::string& markup, testsupport::BmpImage* bmp,
                   std::string* warnings = nullptr) {
    ScratchDir dir;
    auto entries = testsupport::XpsPackageEntries(testsupport::StandardPages(1));
    entries.back().data = markup;
    const std::string document = dir.File("doc.xps");
    ASSERT_TRUE(testsupport::WriteZip(document, entries));
    const Outcome outcome =
        RenderWithin(document, dir.File("page_%03d.bmp"), std::chrono::seconds(30));
    ASSERT_EQ(outcome.code, "0");
    ASSERT_TRUE(testsupport::ReadBmp(dir.File("page_001.bmp"), bmp));
    if (warnings != nullptr) {
        *warnings = outcome.warnings;
    }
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

// A stroked arc from the top-left corner to the bottom-left one with the given size and
// rotation.
std::string Arc(const std::string& shape) {
    return "<Path Stroke=\"#FF000000\"><Path.Data><PathGeometry><PathFigure StartPoint=\"0,0\">"
           "<ArcSegment Point=\"0,96\" " +
           shape +
           " IsLargeArc=\"true\" SweepDirection=\"Clockwise\"/></PathFigure></PathGeometry>"
           "</Path.Data></Path>";
}

// The value `marked` without its '|', and where the '|' stood (npos without one).
std::pair<std::string, size_t> Marked(const std::string& marked) {
    const size_t at = marked.find('|');
    if (at == std::string::npos) {
        return {marked, std::string::npos};
    }
    return {marked.substr(0, at) + marked.substr(at + 1), at};
}

// Most of these held MuPDF for ever (or for minutes); the others have numbers beyond what the
// guard lets through (relative lines adding up past it, an infinite arc or transform).
TEST(HostileMarkup, PagesThatWouldHangRenderWhatComesBeforeTheFault) {
    const std::string text = "<Glyphs FontUri=\"../Resources/none.ttf\" FontRenderingEmSize=\"12\" "
                             "OriginX=\"4\" OriginY=\"20\" Fill=\"#FF000000\" UnicodeString=\"AB\" ";
    const std::string square = "<Path Fill=\"#FF000000\" Data=\"M 0,0 L 96,0 96,96 0,96 Z\"/>";
    const std::string huge = std::string(64, '1');
    const std::string dashes = [] {
        std::string many;
        for (int k = 0; k < 100000; ++k) {
            many += "2 1 ";
        }
        return many;
    }();
    const char* const kGeometry = "path data cut short where it cannot be drawn (1 value)";
    const char* const kPoints = "segment points cut short where they cannot be drawn (1 list)";
    const char* const kIndices = "glyph indices cut short where they cannot be read (1 run)";
    const struct {
        const char* name;
        std::string body;
        std::string warning;      // the page warning the guard gives, or "" for none
        std::string before = "";  // text ahead of the page's first tag
    } cases[] = {
        {"line with one number left",
         "<Path Fill=\"#FF000000\" Data=\"M 0,0 L 96,0 96,96 0,96 5\"/>", kGeometry},
        {"move with one number",
         "<Path Fill=\"#FF000000\" Data=\"M 0,0 L 96,0 96,96 0,96 Z M 5\"/>", kGeometry},
        {"number after a close",
         "<Path Fill=\"#FF000000\" Data=\"M 0,0 L 96,0 96,96 0,96 Z 5 L 1,1\"/>", kGeometry},
        {"curve short of its numbers",
         "<Path Fill=\"#FF000000\" Data=\"M 0,0 H 96 V 96 H 0 C 1 2 3 4 5\"/>", kGeometry},
        {"clip", "<Path Fill=\"#FF000000\" Clip=\"M 0,0 L 96,0 96,96 0,96 7\" "
                 "Data=\"M 0,0 L 96,0 96,96 0,96 Z\"/>", kGeometry},
        {"geometry resource",
         "<Path Fill=\"#FF000000\"><Path.Data><PathGeometry Figures=\"M 0,0 L 96,0 96,96 0,96 "
         "Z 1\"/></Path.Data></Path>", kGeometry},
        {"geometry in the page's resource dictionary",
         "<FixedPage.Resources><ResourceDictionary><PathGeometry x:Key=\"g\" Figures=\"M 0,0 "
         "L 96,0 96,96 0,96 Z 1\"/></ResourceDictionary></FixedPage.Resources><Path "
         "Fill=\"#FF000000\" Data=\"{StaticResource g}\"/>", kGeometry},
        {"path data naming no resource",  // read as path data, the name's letters too
         square + "<Path Stroke=\"#FF000000\" Data=\"{StaticResource  6.9 M 0,0 L 96,0 96,96 5\"/>",
         kGeometry},
        {"path data right after the quote before it",
         "<Path Stroke=\"#FF000000\" Fill=\"#FF000000\"Data=\"M 0,0 L 96,0 96,96 0,96 C 1 2 3 "
         "10Points4.14\"/>", kGeometry},
        {"entity in the numbers",
         "<Path Fill=\"#FF000000\" Data=\"M 0,0 L 96,0 96,96 0,96 L &#x35;\"/>", kGeometry},
        {"zero byte after the markup",
         "<Path Fill=\"#FF000000\" Data=\"M 0,0 L 96,0 96,96 0,96 5\"/>" + std::string(1, '\0') +
             "<Glyphs/>", kGeometry},
        {"text before the first tag",
         "<Path Fill=\"#FF000000\" Data=\"M 0,0 L 96,0 96,96 0,96 5\"/>", kGeometry,
         "f?xml version=\"1.0\"?>"},
        {"stroked curve through a 64-digit coordinate",
         "<Path Fill=\"#FF000000\" Stroke=\"#FF000000\" StrokeLineJoin=\"Round\" Data=\"M 0,0 "
         "L 96,0 96,96 0,96 C 40,50 50," + huge + " 0,0 Z\"/>", kGeometry},
        {"dashed line reaching 1e10",
         "<Path Fill=\"#FF000000\" Stroke=\"#FF000000\" StrokeDashArray=\"1 1\" Data=\"M 0,0 "
         "L 96,0 96,96 0,96 Z M -1e10,10 L 1e10,50\"/>", kGeometry},
        {"relative lines adding up past the limit",
         "<Path Fill=\"#FF000000\" Stroke=\"#FF000000\" StrokeDashArray=\"1 1\" Data=\"M 0,0 "
         "L 96,0 96,96 0,96 Z m 0,0 l 900000,0 900000,0 900000,0\"/>", kGeometry},
        {"arc rotated 1e30 degrees in path data",
         "<Path Fill=\"#FF000000\" Data=\"M 0,0 L 96,0 96,96 0,96 Z A 5,9 1e30 1 1 30,30\"/>",
         kGeometry},
        {"line points with a stray character",
         Figure("<PolyLineSegment Points=\"96,0 96,96 0,96 x 5,5\"/>"), kPoints},
        {"line points with a character outside ASCII",
         Figure("<PolyLineSegment Points=\"96,0 96,96 0,96\xC3\x88 5,5\"/>"), kPoints},
        {"line point short of its second number",
         Figure("<PolyLineSegment Points=\"96,0 96,96 0,96 5,-\"/>"), kPoints},
        {"curve points with a stray character",
         Figure("<PolyBezierSegment Points=\"96,0 96,0 96,0 96,96 96,96 96,96 *\"/>"
                "<PolyLineSegment Points=\"0,96\"/>"), kPoints},
        {"quadratic points with a stray character",
         Figure("<PolyQuadraticBezierSegment Points=\"96,0 96,0 96,96 96,96 0,96 0,96 #\"/>"),
         kPoints},
        {"entity in the points",
         Figure("<PolyLineSegment Points=\"96,0 96,96 0,96 &#xE9;\"/>"), kPoints},
        {"points of blanks only",
         Figure("<PolyLineSegment Points=\"96,0 96,96 0,96\"/><PolyLineSegment Points=\"  \"/>"),
         kPoints},
        {"stroked curve points through infinity",
         "<Path Fill=\"#FF000000\" Stroke=\"#FF000000\" StrokeLineJoin=\"Round\"><Path.Data>"
         "<PathGeometry><PathFigure StartPoint=\"0,0\" IsClosed=\"true\"><PolyBezierSegment "
         "Points=\"96,0 96,96 0,96 50,INF 0,0 0,0\"/></PathFigure></PathGeometry></Path.Data></Path>",
         kPoints},
        {"arc segment rotated 1e30 degrees",
         square + Arc("Size=\"5,9\" RotationAngle=\"1e30\""),
         "numbers too large to draw brought within range (1 number)"},
        {"arc segment of infinite size", square + Arc("Size=\"inf,9\" RotationAngle=\"0\""),
         "numbers too large to draw brought within range (1 number)"},
        {"round stroke 1e20 wide",
         "<Path Fill=\"#FF000000\" Stroke=\"#FF000000\" StrokeThickness=\"1e20\" "
         "StrokeLineJoin=\"Round\" StrokeStartLineCap=\"Round\" Data=\"M 10,10 L 50,50 10,90\"/>",
         "numbers too large to draw brought within range (1 number)"},
        {"transform of infinite scale",
         "<Canvas RenderTransform=\"inf,0,0,-1e300,0,0\"><Path Stroke=\"#FF000000\" "
         "Data=\"M 0,0 C 0,1 1,1 1,0\"/></Canvas>" + square,
         "numbers too large to draw brought within range (2 numbers)"},
        {"path scaled to dash a line 1e10 long",
         square + "<Path Stroke=\"#FF000000\" StrokeDashArray=\"1 1\"><Path.Data><PathGeometry "
                  "Transform=\"1e4,0,0,1e4,0,0\" Figures=\"M -1e6,0.001 L 1e6,0.005\"/>"
                  "</Path.Data></Path>",
         "numbers too large to draw brought within range (2 numbers)"},
        {"a hundred thousand dashes", square + "<Path Stroke=\"#FF0000FF\" StrokeDashArray=\"" +
                                          dashes + "\" Data=\"M 0,10 L 96,10 M 0,90 L 96,90\"/>",
         ""},
        {"glyph index with a stray character", square + text + "Indices=\"1;\xC3\x88,80\"/>",
         kIndices},
        {"glyph cluster of two billion glyphs", square + text + "Indices=\"(1:2000000000)3\"/>",
         kIndices},
        {"glyph advance cut short by a sign", square + text + "Indices=\"1,58.+91;2\"/>",
         kIndices},
        {"glyph advance of exponent letters", square + text + "Indices=\"1,EEEE;2\"/>", kIndices},
        {"glyph run of 200,000 glyphs", square + text + "Indices=\"" + std::string(200000, ';') +
                                            "\"/>",
         kIndices},
        {"text of 200,000 characters",
         square + "<Glyphs FontUri=\"../Resources/none.ttf\" FontRenderingEmSize=\"12\" "
                  "OriginX=\"4\" OriginY=\"20\" Fill=\"#FF000000\" UnicodeString=\"" +
             std::string(200000, 'a') + "\"/>",
         "text cut short after 65536 characters (1 run)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::BmpImage bmp;
        std::string warnings;
        ASSERT_NO_FATAL_FAILURE(RenderOnePage(c.before + Page(c.body), &bmp, &warnings));
        // A value with entities in it is dropped whole, so nothing of it is drawn.
        if (std::string(c.name).rfind("entity", 0) != 0) {
            EXPECT_EQ(bmp.Pixel(48, 48), 0x000000u) << "the geometry before the fault is drawn";
        }
        if (c.warning.empty()) {
            EXPECT_EQ(warnings.find("cut short"), std::string::npos) << warnings;
            EXPECT_EQ(warnings.find("brought within"), std::string::npos) << warnings;
        } else {
            EXPECT_NE(warnings.find("page 1: " + c.warning), std::string::npos) << warnings;
        }
    }
}

// The two pages a fuzzer found that held MuPDF for minutes in path data: sample markup with
// stray tokens in its path data (one value following the quote before it with no blank), and
// with a 64-digit coordinate in a stroked path. Like the samples they are not ours to
// publish; the cases above hold the same faults in pages of our own.
TEST(HostileMarkup, FoundPathDataPagesRenderInAMomentWithTheValuesCut) {
    for (const std::string name : {"path-data-stall.xps", "path-huge-number.xps"}) {
        SCOPED_TRACE(name);
        const std::string finding = testsupport::FindingsFile(name);
        if (finding.empty()) {
            GTEST_SKIP() << "the findings folder beside the sample documents is not here";
        }
        ScratchDir dir;
        // Minutes before; well under a second now. The bound is loose for a sanitizer build on
        // a busy machine: that the guard cut the values is what shows it worked.
        const Outcome outcome =
            RenderWithin(finding, dir.File("page_%03d.bmp"), std::chrono::seconds(30));
        ASSERT_EQ(outcome.code, "0");
        EXPECT_NE(outcome.warnings.find("page 1: path data cut short where it cannot be drawn"),
                  std::string::npos)
            << outcome.warnings;
        RecordProperty("seconds", std::to_string(outcome.seconds));
        testsupport::BmpImage bmp;
        ASSERT_TRUE(testsupport::ReadBmp(dir.File("page_001.bmp"), &bmp));
        EXPECT_EQ(bmp.width, 816);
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
    const Outcome outcome =
        RenderWithin(std::string(VELLORA_RENDER_TEST_DATA) + "/damaged-zip-hostile-geometry.xps",
                     dir.File("page_%03d.bmp"), std::chrono::seconds(30));
    EXPECT_EQ(outcome.code.find("still rendering"), std::string::npos) << outcome.code;
}

// The glyph reader's loop as MuPDF runs it: where it would stand still, and where a count asks
// for more than real text holds, the value is cut at the mapping that does it; a text, after
// as many characters.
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
        {std::string(70000, ';'), 65536},  // more glyphs than any line of text has
    };
    for (const auto& [indices, cut] : cases) {
        EXPECT_EQ(render::pagerip::IndicesCut(indices), cut) << indices.substr(0, 40);
    }
    // And so many characters in the text, in UTF-8.
    EXPECT_EQ(render::pagerip::TextCut(std::string(65536, 'a')), std::string_view::npos);
    EXPECT_EQ(render::pagerip::TextCut(std::string(65537, 'a')), 65536u);
    std::string accented;
    for (int k = 0; k < 65537; ++k) {
        accented += "\xC3\xA9";
    }
    EXPECT_EQ(render::pagerip::TextCut(accented), 2u * 65536u);
}

// MuPDF's command loop over path data, in every command: a '|' marks where the value is cut
// (the start of the turn that stands still, or that reaches a number too large to draw), and
// values without one are read to their end.
TEST(HostileMarkup, PathDataIsCutAtTheTurnThatStandsStillOrCannotBeDrawn) {
    const std::string huge = std::string(64, '9');
    for (const std::string& marked : std::vector<std::string>{
             // Numbers too few for the command they repeat.
             "M 0,0 |5", "m 0,0 |5", "M 0,0 L 10,10 |5", "M 0,0 l 10,10 |5",
             "M 0,0 C 1,2 3,4 5,6 |7,8 9", "M 0,0 c 1,2 3,4 5,6 |7", "M 0,0 S 1,2 3,4 |5,6 7",
             "M 0,0 s 1,2 3,4 |5", "M 0,0 Q 1,2 3,4 |5", "M 0,0 q 1,2 3,4 |5,6,7",
             "M 0,0 A 5,5 0 1 1 10,10 |5 5 0 1 1 10", "M 0,0 a 5,5 0 1 1 10,10 |5",
             "M 0,0 L 10,10 Z |1 L 5,5", "M 0,0 L 10,10 z |1",
             // Stray tokens: a letter is a command of its own, and numbers after it repeat it.
             "M 0,0 C 1,2 3,4 5,6 10Points|4.14", "M 0,0 L 7\b\b\b.36 |2.89",
             "M 0,0 L 10,10 x 5 5", "M 0,0 L 29.3,) 11.3", "M 0,0 H 10 ) 20 V 5 # 6 h 1 v 1",
             "M 0,0 L 1,1 F", "M 0,0 L 1 2 X 3 3",
             // Numbers too large to draw, or not finite, and points that add up past the limit.
             "M 0,0 L 10,10 |L 1e7,0", "M 0,0 L 10,10 |20," + huge,
             "M 0,0 C 1,2 3,4 5,6 |C 1,2 3,1e39 5,6", "M 0,0 |L Infinity,5", "M 0,0 |L -inf,5",
             "M 0,0 l 600000,0 |l 600000,0", "M 999999,0 |h 2", "M 0,-999999 |v -2",
             "M 0,0 |A 5,5 1e30 0 1 10,10", "M 0,0 |a 2e6,5 0 0 1 10,10", "|M 1e6,1000001",
             "M 0,0 L 1e6,-1e6 -1e6,1e6", "M 0,0 L nan,5", "|L 5e6,0", "L 5,0 Z |1"}) {
        const auto [geometry, cut] = Marked(marked);
        EXPECT_EQ(render::pagerip::GeometryCut(geometry), cut) << marked;
    }
}

// MuPDF's loop over segment points: cut before the point where it stands still (and before a
// point it left a number short just before that), or before a point with a number too large
// to draw or not finite; values without a '|' are read to their end.
TEST(HostileMarkup, SegmentPointsAreCutBeforeThePointThatStallsOrCannotBeDrawn) {
    for (const std::string& marked : std::vector<std::string>{
             "0,0 10,10 |x 5,5", "0,0 |5,x", "0,0|\xC3\x88", "|  ",
             "0,0 10,10 |1e7,5", "0,0 |inf,5", "0,0 |5,-INF", "0,0 |nan,1", "|1e39,0 5,5",
             "", "1,2 3,4", "1 2 3 4", " 1,2", "1,,2,3", "1,2 3", "1e2,-3E-1 +4,.5",
             "1,2\t3,4\r\n5,6 ", "1e6,-1e6"}) {
        const auto [points, cut] = Marked(marked);
        EXPECT_EQ(render::pagerip::PointsCut(points), cut) << marked;
    }
}

// Attributes as MuPDF's XML reader finds them, with numbers too large to draw brought within the
// limit, and what it does not read as attributes left alone.
TEST(HostileMarkup, MarkupIsMendedWhereMuPdfsXmlReaderFindsTheValues) {
    const struct {
        std::string before;
        std::string after;
        int mended;
    } cases[] = {
        {"<Path Fill='#F00'Data=\"M 0,0 5\"/>", "<Path Fill='#F00'Data=\"M 0,0 \"/>", 1},
        {"<Path\nData = 'M 0,0 5'\tClip=\"Z 1\"/>", "<Path\nData = 'M 0,0 '\tClip=\"Z \"/>", 2},
        {"<!-- <Path Data='M 5'/> --><Canvas>Data=\"M 5\"<![CDATA[<Path Data='M 5'/>]]>"
         "<?pi <Path Data='M 5'/> ?></Canvas>",
         "<!-- <Path Data='M 5'/> --><Canvas>Data=\"M 5\"<![CDATA[<Path Data='M 5'/>]]>"
         "<?pi <Path Data='M 5'/> ?></Canvas>",
         0},
        {"<Path OtherData='M 5' Data.x='M 5' x:Data='M 5'/>",
         "<Path OtherData='M 5' Data.x='M 5' x:Data='M 5'/>", 0},
        {"<Path Data='M 5' <Path Data='M 5'/>", "<Path Data='M ' <Path Data='M 5'/>", 1},
        {"<Canvas RenderTransform=\"1e30,0,0,1, -1e400,NaN\"/>",
         "<Canvas RenderTransform=\"1000,0,0,1, -1000000,1\"/>", 3},
        {"<Canvas RenderTransform=\"1,-2000,0,1,0,0,9e99\"/>",  // MuPDF reads six numbers
         "<Canvas RenderTransform=\"1,-1000,0,1,0,0,9e99\"/>", 1},
        {"<MatrixTransform Matrix='1,0,0,1,0,1&#101;9'/>",
         "<MatrixTransform Matrix='1,0,0,1,0,1000000'/>", 1},
        {"<Path StrokeThickness='1e15' StrokeDashArray='1 1e39 3' StrokeDashOffset='-inf'/>",
         "<Path StrokeThickness='1000000' StrokeDashArray='1 1000000 3' "
         "StrokeDashOffset='-1000000'/>",
         3},
        {"<ArcSegment Point='1e9,5' Size='5,1e9' RotationAngle='1000090'/>",
         "<ArcSegment Point='1000000,5' Size='5,1000000' RotationAngle='10'/>", 3},
        {"<PathGeometry x:Key='Z1'/><Path Data='{StaticResource Z1}' Clip='{StaticResource "
         "Z1}'/><Path Data='{StaticResource Z2}'/><Canvas RenderTransform='{StaticResource "
         "Z1}'/><Canvas RenderTransform='{StaticResource 1e9,2,3,4,5,1e9}'/>",
         "<PathGeometry x:Key='Z1'/><Path Data='{StaticResource Z1}' Clip='{StaticResource "
         "Z1}'/><Path Data='{StaticResource Z'/><Canvas RenderTransform='{StaticResource "
         "Z1}'/><Canvas RenderTransform='{StaticResource 1e9,2,3,4,5,1000000}'/>",
         2},  // a reference to no resource is read as the value it is (no number at the brace)
        {"<PathGeometry Transform='2,0,0,2,1e6,-1e6' Figures='M 1e6,1e6 Z'/>",
         "<PathGeometry Transform='2,0,0,2,1e6,-1e6' Figures='M 1e6,1e6 Z'/>", 0},
    };
    for (const auto& [before, after, mended] : cases) {
        std::string part = before;
        EXPECT_EQ(render::pagerip::MendMarkup(part).Total(), mended) << before;
        EXPECT_EQ(part, after);
    }
    std::string part =
        "<Path Data=\"M 0,0 L 5\" Clip='Z 1 2' Other=\"M 5\"/><Glyphs Indices=\"1;2;x3\"/>"
        "<PolyLineSegment Points=\"1,2 3,4 x\"/><PolyLineSegment Points=\"1,2 3,x\"/>"
        "<PolyBezierSegment Points=\"  \"/><Path StrokeThickness='inf'/>";
    const render::pagerip::MarkupMends mends = render::pagerip::MendMarkup(part);
    EXPECT_EQ(mends.geometry, 2);
    EXPECT_EQ(mends.points, 3);
    EXPECT_EQ(mends.indices, 1);
    EXPECT_EQ(mends.numbers, 1);
    EXPECT_EQ(part, "<Path Data=\"M 0,0 L \" Clip='Z ' Other=\"M 5\"/><Glyphs Indices=\"1;2;\"/>"
                    "<PolyLineSegment Points=\"1,2 3,4 \"/><PolyLineSegment Points=\"1,2 \"/>"
                    "<PolyBezierSegment Points=\"\"/><Path StrokeThickness='1000000'/>");
}

TEST(HostileMarkup, GlyphIndicesMuPdfReadsToTheEndAreLeftAsTheyAre) {
    for (const std::string& indices : std::vector<std::string>{
             "", "12;13;14", ";;,80", "(2:1)40,55.5,+1,-2e1;(1:3)1;2;3", "7,,;8", "1, 58.5;2,\t7",
             ",58.;,inf;,1;,.5e+2", "(1:4096)" + std::string(4096, ';') + "(4096:1)"}) {
        EXPECT_EQ(render::pagerip::IndicesCut(indices), std::string_view::npos) << indices;
    }
}

// One part of a package as MuPDF's own zip reader reads it, up to its first zero byte; false
// when it cannot be read.
bool RawPart(fz_context* ctx, fz_archive* archive, int index, std::string* name,
             std::string* text) {
    fz_buffer* volatile buffer = nullptr;
    fz_try(ctx) {
        *name = fz_list_archive_entry(ctx, archive, index);
        buffer = fz_read_archive_entry(ctx, archive, name->c_str());
    }
    fz_catch(ctx) {
        return false;
    }
    text->assign(reinterpret_cast<const char*>(buffer->data), buffer->len);
    fz_drop_buffer(ctx, buffer);
    *text = text->substr(0, text->find('\0'));
    return true;
}

// The parts of `document`, by name, as MuPDF's own zip reader reads them (the renderer reads
// them only through the guard); none when it cannot open the package.
std::vector<std::pair<std::string, std::string>> RawParts(fz_context* ctx,
                                                          const std::string& document) {
    fz_stream* volatile file = nullptr;
    fz_archive* volatile archive = nullptr;
    fz_try(ctx) {
        file = fz_open_file(ctx, document.c_str());
        archive = __real_fz_open_zip_archive_with_stream(ctx, file);
    }
    fz_always(ctx) {
        fz_drop_stream(ctx, file);
    }
    fz_catch(ctx) {
        return {};
    }
    std::vector<std::pair<std::string, std::string>> parts;
    const int count = fz_count_archive_entries(ctx, archive);
    for (int k = 0; k < count; ++k) {
        std::string name;
        std::string text;
        const char* listed = fz_list_archive_entry(ctx, archive, k);
        if (listed == nullptr || std::string_view(listed).ends_with('/')) {
            continue;  // a folder
        }
        if (RawPart(ctx, archive, k, &name, &text)) {
            parts.emplace_back(std::move(name), std::move(text));
        }
    }
    fz_drop_archive(ctx, archive);
    return parts;
}

// Every part of every sample document, read as MuPDF reads it, is left as it is: none of the
// values the guard looks at is cut or limited. The counts show that there were values to look
// at: 303 path geometry values, 99 lists of segment points, 22 of glyph indices and 274
// transforms in 385 parts.
TEST(HostileMarkup, SampleDocumentsAreLeftAsTheyAre) {
    std::vector<std::string> documents = testsupport::XpsCorpusFiles("minbar");
    const std::vector<std::string> malformed = testsupport::XpsCorpusFiles("malformed");
    documents.insert(documents.end(), malformed.begin(), malformed.end());
    if (documents.empty()) {
        GTEST_SKIP() << "the sample documents are not here";
    }
    fz_context* ctx = fz_new_context(nullptr, nullptr, FZ_STORE_DEFAULT);
    ASSERT_NE(ctx, nullptr);
    // What MuPDF says of the broken packages is no matter here.
    fz_set_error_callback(ctx, [](void*, const char*) {}, nullptr);
    fz_set_warning_callback(ctx, [](void*, const char*) {}, nullptr);
    std::map<std::string, int> seen;  // values looked at, by attribute
    int parts = 0;
    for (const std::string& document : documents) {
        SCOPED_TRACE(document);
        for (const auto& [name, read] : RawParts(ctx, document)) {
            std::string text = read;
            const render::pagerip::MarkupMends mends = render::pagerip::MendMarkup(text);
            EXPECT_EQ(mends.Total(), 0) << name;
            EXPECT_EQ(text, read) << name;
            for (const auto& attribute : render::pagerip::XmlAttributes(read)) {
                ++seen[std::string(attribute.name)];
            }
            ++parts;
        }
    }
    fz_drop_context(ctx);
    const int geometry = seen["Data"] + seen["Clip"] + seen["Figures"];
    RecordProperty("geometry values", geometry);
    RecordProperty("segment point lists", seen["Points"]);
    RecordProperty("glyph index lists", seen["Indices"]);
    RecordProperty("transforms", seen["RenderTransform"] + seen["Matrix"] + seen["Transform"]);
    RecordProperty("parts", parts);
    EXPECT_GE(geometry, 300);
    EXPECT_GE(seen["Points"], 90);
    EXPECT_GE(seen["Indices"], 20);
    EXPECT_GE(seen["RenderTransform"] + seen["Matrix"] + seen["Transform"], 270);
}

}  // namespace
