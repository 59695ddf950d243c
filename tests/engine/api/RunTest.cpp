// What one run does beyond the depth table: geometry, JPEG coding, several inputs, the gray
// flag that a JPEG run leaves behind.
#include <gtest/gtest.h>

#include <cmath>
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

// Every pixel a colour of its own.
Picture DistinctPicture(int width, int height) {
    // Red depends on x alone and green on y alone. Because 9 and 11 are odd, the values repeat
    // modulo 256 only after 256 columns or rows, so within that size a pixel taken from the wrong
    // place cannot match by chance.
    return MakePicture(width, height, [](int x, int y) {
        return Rgb{uint8_t(x * 9 + 3), uint8_t(y * 11 + 5), uint8_t(200 - x - y)};
    });
}

// Each call overwrites in.bmp and out.bmp in the folder and uses a new engine, so no option
// carries over between calls. A failed conversion is recorded with EXPECT, because ASSERT cannot
// be used in a function that returns a value; the probe then still runs.
ImageFacts ConvertToBmp(const ScratchDir& ws, const Picture& picture, int angle, int width,
                        int height) {
    WriteBytes(ws.File("in.bmp"), Bmp24(picture));
    Engine engine;
    engine.Set(ICO_FORMAT, ICF_BMP);
    engine.Set(ICO_ANGLE, angle);
    engine.Set(ICO_WIDTH, width);
    engine.Set(ICO_HEIGHT, height);
    engine.SetText(ICO_OUTPUT_FILE, ws.File("out.bmp").c_str());
    engine.Add(ws.File("in.bmp"));
    EXPECT_EQ(engine.Convert(), 1);
    return ProbeFile(ws.File("out.bmp"));
}

// Nearest-neighbour source of output row/column `out` (top-down) when `from` becomes `to`;
// the picture is scaled in stored (bottom-up) order with a 32-bit float ratio.
int NearestSourceColumn(int out, int from, int to) {
    // The cast cuts the fraction off rather than rounding: going from 7 to 17 columns, output 16
    // gives 16 * 7/17 = 6.59 and so source 6. Keep the ratio in float, since double could land on
    // the other side of a whole number.
    return int(float(out) * (float(from) / float(to)));
}
// Both indexes are flipped because the scaling counts rows from the bottom. From 5 to 11 rows,
// output row 2 is stored row 8, which maps to 3.64, so stored row 3 and top-down row 1; scaling
// from the top would give row 0.
int NearestSourceRow(int out, int from, int to) {
    return from - 1 - NearestSourceColumn(to - 1 - out, from, to);
}

// Angle, width and height go to the engine, and outWidth and outHeight are what must come back.
// The expectation is a plain function pointer, so its lambdas can capture nothing and have to
// repeat the sizes of their case as literals.
struct GeometryCase {
    const char* name;
    int inWidth;
    int inHeight;
    int angle;
    int width;
    int height;
    int outWidth;
    int outHeight;
    // Source pixel (top-down) of output pixel (x, y), given the input size.
    Rgb (*expected)(const Picture& in, int x, int y);
};

// The first output pixel shows the direction of a turn: at 90 degrees (0, 0) comes from the bottom
// left source pixel, at 270 from the top right one. A width of 800 with height 0 has no effect, so
// resizing needs both.
const GeometryCase kGeometryCases[] = {
    {"no change", 7, 5, 0, 0, 0, 7, 5, [](const Picture& in, int x, int y) { return in.At(x, y); }},
    {"resample to the same size", 7, 5, 0, 7, 5, 7, 5,
     [](const Picture& in, int x, int y) { return in.At(x, y); }},
    {"90 turns clockwise", 7, 5, 90, 0, 0, 5, 7,
     [](const Picture& in, int x, int y) { return in.At(y, in.height - 1 - x); }},
    {"180", 7, 5, 180, 0, 0, 7, 5,
     [](const Picture& in, int x, int y) { return in.At(in.width - 1 - x, in.height - 1 - y); }},
    {"270 turns counter-clockwise", 7, 5, 270, 0, 0, 5, 7,
     [](const Picture& in, int x, int y) { return in.At(in.width - 1 - y, x); }},
    {"height 0 keeps the size", 7, 5, 0, 800, 0, 7, 5,
     [](const Picture& in, int x, int y) { return in.At(x, y); }},
    {"enlarged", 7, 5, 0, 17, 11, 17, 11,
     [](const Picture& in, int x, int y) {
         // These numbers repeat the input and output sizes of this case and must change with them.
         return in.At(NearestSourceColumn(x, 7, 17), NearestSourceRow(y, 5, 11));
     }},
    {"90 then resampled", 10, 5, 90, 8, 6, 8, 6,
     [](const Picture& in, int x, int y) {
         // The turned picture is 5 x 10; its pixel (tx, ty) is in(ty, 4 - tx).
         const int tx = NearestSourceColumn(x, 5, 8);
         // The steps are undone in reverse: first the resampling, then the turn. Output (7, 5)
         // gives tx = 4 and ty = 9, so source pixel (9, 0), the top right corner that a clockwise
         // turn moves to the bottom right.
         const int ty = NearestSourceRow(y, 10, 6);
         return in.At(ty, in.height - 1 - tx);
     }},
};

TEST(Geometry, RotationAndResizeTable) {
    for (const GeometryCase& c : kGeometryCases) {
        SCOPED_TRACE(c.name);
        ScratchDir ws;
        const Picture in = DistinctPicture(c.inWidth, c.inHeight);
        const ImageFacts facts = ConvertToBmp(ws, in, c.angle, c.width, c.height);
        ASSERT_EQ(facts.width, c.outWidth);
        ASSERT_EQ(facts.height, c.outHeight);
        // At() indexes without a range check, so the pixel count has to be right before the loops
        // read anything.
        ASSERT_EQ(facts.picture.pixels.size(), size_t(c.outWidth) * size_t(c.outHeight));
        for (int y = 0; y < c.outHeight; ++y) {
            for (int x = 0; x < c.outWidth; ++x) {
                const Rgb want = c.expected(in, x, y);
                const Rgb got = facts.picture.At(x, y);
                ASSERT_TRUE(got == want) << "pixel " << x << "," << y;
            }
        }
    }
}

// Only sizes are checked here. The turn makes the picture 500 x 1000, and the resize then meets
// 800 x 600 in both directions without keeping the proportions.
TEST(Geometry, LargeQuarterTurnThenResample) {
    ScratchDir ws;
    const Picture in = GradientPicture(1000, 500);
    EXPECT_EQ(ConvertToBmp(ws, in, 90, 0, 0).height, 1000);
    const ImageFacts resized = ConvertToBmp(ws, in, 90, 800, 600);
    EXPECT_EQ(resized.width, 800);
    EXPECT_EQ(resized.height, 600);
}

TEST(Geometry, OtherAnglesGrowTheCanvasFilledWithTheFirstStoredPixel) {
    ScratchDir ws;
    const Picture in = DistinctPicture(20, 10);
    const ImageFacts facts = ConvertToBmp(ws, in, 45, 0, 0);
    // Corners of a 20 x 10 picture turned by 45 degrees span 21.2 x 21.2.
    ASSERT_EQ(facts.width, 21);
    ASSERT_EQ(facts.height, 21);
    // BMP stores its rows from the bottom up, so the first stored pixel is the bottom left one.
    const Rgb firstStored = in.At(0, in.height - 1);
    EXPECT_TRUE(facts.picture.At(0, 0) == firstStored);
    EXPECT_TRUE(facts.picture.At(20, 0) == firstStored);
    EXPECT_TRUE(facts.picture.At(0, 20) == firstStored);
    EXPECT_TRUE(facts.picture.At(20, 20) == firstStored);
    // That colour occurs at a single pixel of the source, so finding it in the centre as well
    // would suggest that the canvas was filled but the picture not drawn.
    EXPECT_FALSE(facts.picture.At(10, 10) == firstStored);
}

// The caller must have written in.bmp to the folder. No format is set, so the output is a JPEG by
// the engine's default, and an option left out of the list keeps its default too.
ImageFacts ConvertToJpeg(const ScratchDir& ws, const std::string& name,
                         const std::vector<std::pair<int, int>>& options) {
    Engine engine;
    for (const auto& [code, value] : options) {
        engine.Set(code, value);
    }
    engine.SetText(ICO_OUTPUT_FILE, ws.File(name).c_str());
    engine.Add(ws.File("in.bmp"));
    EXPECT_EQ(engine.Convert(), 1);
    return ProbeFile(ws.File(name));
}

TEST(Jpeg, ModesSelectTheCodingProcess) {
    ScratchDir ws;
    WriteBytes(ws.File("in.bmp"), Bmp24(GradientPicture(61, 37)));
    struct ModeCase {
        int mode;
        int frameType;       // 0 baseline, 2 progressive
        int huffmanSymbols;  // -1: progressive, not checked; 0: fewer than the standard tables
    };
    // Modes 0, 1 and 4 give progressive files. Modes 2 and 3 are both baseline and differ only in
    // their Huffman tables, which is why the symbol count is needed to tell them apart.
    const ModeCase cases[] = {
        {0, 2, -1}, {1, 2, -1}, {2, 0, kStandardHuffmanSymbols}, {3, 0, 0}, {4, 2, -1},
    };
    for (const ModeCase& c : cases) {
        SCOPED_TRACE(c.mode);
        const ImageFacts facts =
            ConvertToJpeg(ws, "m" + std::to_string(c.mode) + ".jpg", {{ICO_JPEG_MODE, c.mode}});
        EXPECT_EQ(facts.frameType, c.frameType);
        EXPECT_EQ(facts.channels, 3);
        if (c.huffmanSymbols > 0) {
            EXPECT_EQ(facts.huffmanSymbols, c.huffmanSymbols);
        } else if (c.huffmanSymbols == 0) {
            // Tables built for one picture need codes only for the symbols that occur in it, hence
            // fewer than the standard set; a count of 0 would mean that no table was found.
            EXPECT_GT(facts.huffmanSymbols, 0);
            EXPECT_LT(facts.huffmanSymbols, kStandardHuffmanSymbols);
        }
    }
}

TEST(Jpeg, QualityUsesItsLowEightBits) {
    ScratchDir ws;
    WriteBytes(ws.File("in.bmp"), Bmp24(GradientPicture(61, 37)));
    // 300 is 256 + 44, so its low eight bits are 44 and both files must get the same quantisation
    // table.
    const ImageFacts q300 = ConvertToJpeg(ws, "q300.jpg", {{ICO_QUALITY, 300}});
    const ImageFacts q44 = ConvertToJpeg(ws, "q44.jpg", {{ICO_QUALITY, 44}});
    const ImageFacts q75 = ConvertToJpeg(ws, "q75.jpg", {});
    // Two empty tables would also compare equal, so the size is checked first.
    ASSERT_EQ(q300.lumaTable.size(), 64u);
    EXPECT_EQ(q300.lumaTable, q44.lumaTable);
    EXPECT_NE(q300.lumaTable, q75.lumaTable);
    // Quality 75 scales the standard luminance table's first entry, 16, to 8.
    EXPECT_EQ(q75.lumaTable[0], 8);
}

TEST(Jpeg, EightBitRunLeavesTheGrayFlagOnForLaterRuns) {
    ScratchDir ws;
    WriteBytes(ws.File("in.bmp"), Bmp24(GradientPicture(61, 37)));
    // The same engine has to serve both runs, since the test is about state that outlives the
    // first one. The gray flag is never set here.
    Engine engine;
    engine.Set(ICO_BPP, 8);
    engine.SetText(ICO_OUTPUT_FILE, ws.File("first.jpg").c_str());
    engine.Add(ws.File("in.bmp"));
    ASSERT_EQ(engine.Convert(), 1);
    EXPECT_EQ(Kind(ProbeFile(ws.File("first.jpg"))), "gray");

    // Only the format and the output name change; the input and the depth of 8 remain. Without the
    // leftover flag an 8-bit BMP would come out as 256 colours, as the depth table shows.
    engine.Set(ICO_FORMAT, ICF_BMP);
    engine.SetText(ICO_OUTPUT_FILE, ws.File("second.bmp").c_str());
    ASSERT_EQ(engine.Convert(), 1);
    EXPECT_EQ(Kind(ProbeFile(ws.File("second.bmp"))), "128 grays");
}

TEST(Colour, BlackAndWhiteThresholdsColoursWithoutGrayConversion) {
    ScratchDir ws;
    // Pure green is dark by its channel sum but light as a gray value; (255, 0, 128) the
    // reverse. The threshold is r + g + b >= 383.
    const std::vector<Rgb> colours = {{0, 255, 0},     {255, 0, 128}, {128, 128, 127},
                                      {128, 127, 127}, {0, 0, 0},     {255, 255, 255}};
    // The sums are 255, 383, 383, 382, 0 and 765, so the third and fourth colours sit on either
    // side of the threshold.
    const std::vector<Rgb> expected = {{0, 0, 0}, {255, 255, 255}, {255, 255, 255},
                                       {0, 0, 0}, {0, 0, 0},       {255, 255, 255}};
    const Picture in =
        MakePicture(int(colours.size()), 3, [&](int x, int) { return colours[size_t(x)]; });
    WriteBytes(ws.File("in.bmp"), Bmp24(in));
    Engine engine;
    engine.Set(ICO_FORMAT, ICF_BMP);
    engine.Set(ICO_BPP, 1);
    // With the gray flag on, the first two columns would come out swapped if the picture were
    // turned to gray before the threshold.
    engine.Set(ICO_GRAYSCALE, 1);
    engine.SetText(ICO_OUTPUT_FILE, ws.File("out.bmp").c_str());
    engine.Add(ws.File("in.bmp"));
    ASSERT_EQ(engine.Convert(), 1);
    const ImageFacts facts = ProbeFile(ws.File("out.bmp"));
    ASSERT_EQ(facts.bits, 1);
    ASSERT_EQ(facts.picture.pixels.size(), colours.size() * 3);
    for (size_t x = 0; x < colours.size(); ++x) {
        EXPECT_TRUE(facts.picture.At(int(x), 1) == expected[x]) << "column " << x;
    }
}

TEST(Inputs, OnlyTheFirstInputIsConverted) {
    for (const int format : {ICF_BMP, ICF_PNG, ICF_JPG}) {
        SCOPED_TRACE(format);
        ScratchDir ws;
        WriteBytes(ws.File("a.bmp"), Bmp24(GradientPicture(23, 11)));
        WriteBytes(ws.File("b.bmp"), Bmp24(GradientPicture(40, 30)));
        Engine engine;
        engine.Set(ICO_FORMAT, format);
        engine.Add(ws.File("a.bmp"));
        engine.Add(ws.File("b.bmp"), 0);
        // This file does not exist, yet the run must succeed: an input after the first need not be
        // readable.
        engine.Add(ws.File("missing.bmp"));
        engine.SetText(ICO_OUTPUT_FILE, ws.File("out").c_str());
        ASSERT_EQ(engine.Convert(), 1);
        const ImageFacts facts = ProbeFile(ws.File("out"));
        EXPECT_EQ(facts.width, 23);
        EXPECT_EQ(facts.height, 11);
        // The listing shows that the second input left no output of its own under another name.
        EXPECT_EQ(ws.List(), (std::vector<std::string>{"a.bmp", "b.bmp", "out"}));
    }
}

TEST(Inputs, RunWithoutInputsWritesNothingAndSucceeds) {
    ScratchDir ws;
    for (const int format : {ICF_BMP, ICF_TIF, ICF_EMF}) {
        Engine engine;
        engine.Set(ICO_FORMAT, format);
        // Multipage and a TIFF name are set so that a merged file would have somewhere to go if an
        // empty run wrote one.
        engine.Set(ICO_MULTIPAGE, 1);
        engine.SetText(ICO_OUTPUT_FILE, ws.File("out").c_str());
        engine.SetText(ICO_TIFF_FILE, ws.File("merged.tif").c_str());
        EXPECT_EQ(engine.Convert(), 1) << format;
    }
    // All three runs share the folder, so one look at the end covers them.
    EXPECT_TRUE(ws.List().empty());
}

TEST(Inputs, AFurtherRunConvertsTheSameInputAgain) {
    ScratchDir ws;
    WriteBytes(ws.File("in.bmp"), Bmp24(GradientPicture(23, 11)));
    Engine engine;
    engine.Set(ICO_FORMAT, ICF_PNG);
    engine.Add(ws.File("in.bmp"));
    engine.SetText(ICO_OUTPUT_FILE, ws.File("one.png").c_str());
    ASSERT_EQ(engine.Convert(), 1);
    engine.SetText(ICO_OUTPUT_FILE, ws.File("two.png").c_str());
    ASSERT_EQ(engine.Convert(), 1);
    // Equal bytes also require that the PNG holds nothing that varies from run to run, such as a
    // time stamp.
    EXPECT_EQ(ReadBytes(ws.File("one.png")), ReadBytes(ws.File("two.png")));
}

}  // namespace
}  // namespace apitest
