/*
 * Pins down how pictures are reduced to fewer colours: an octree builds a palette, and
 * DecreaseBpp() maps each pixel to an entry of a given table. Most pictures are a single row of
 * listed colours, so that palette order, averages and indices can be worked out by hand.
 * ReduceColours() is tested as the way through both steps, and OctreeQuantize() and DecreaseBpp()
 * also on their own. The last test compares the mapping with a plain scan on many colours.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <random>

#include "tests/engine/kit/KitTestPictures.h"
#include "engine/kit/ColourReduction.h"
#include "engine/kit/DecreaseBpp.h"
#include "engine/kit/Gray.h"
#include "engine/kit/Octree.h"

namespace {

using engine::kit::Image;
using engine::kit::Rgbq;
using kittest::Rgb;

// Pixel i gets colours[i], so an index in the picture is also an index in the list.
Image OneRow(const std::vector<Rgb>& colours) {
    Image image = kittest::Make(int(colours.size()), 1, 24);
    for (size_t i = 0; i < colours.size(); ++i) {
        kittest::SetRgb(image, int(i), 0, colours[i]);
    }
    return image;
}

std::vector<Rgb> PaletteColours(const Image& image) {
    std::vector<Rgb> colours;
    for (const Rgbq& e : image.Palette()) {
        colours.push_back(kittest::ToRgb(e));
    }
    return colours;
}

TEST(ColourReduction, TenColoursIntoSixteenKeepThemInTreeOrder) {
    // In tree order: the top bits of red, green, blue pick the first branch, and so on down.
    const std::vector<Rgb> treeOrder = {0x000000, 0x400000, 0x000080, 0x008000, 0x008080,
                                        0x800000, 0x800080, 0x808000, 0x808080, 0xFFFFFF};
    const std::vector<Rgb> pixels = {0xFFFFFF, 0x008000, 0x000000, 0x808080, 0x400000,
                                     0x800080, 0x000080, 0x008080, 0x808000, 0x800000,
                                     0x400000, 0xFFFFFF, 0x008000};
    Image image = OneRow(pixels);

    std::array<Rgbq, 16> table{};
    // Quantises directly while the picture still has 24 bits; ReduceColours() below replaces the
    // pixels with indices.
    ASSERT_EQ(engine::kit::OctreeQuantize(image, 16, 8, table.data()), 10);

    engine::kit::ReduceColours(image, 4);
    ASSERT_EQ(image.Bpp(), 4);
    // The six black fillers count as important too, so the figure is the table size and not the 10
    // colours found.
    EXPECT_EQ(image.ImportantColours(), 16u);
    std::vector<Rgb> expected = treeOrder;
    expected.resize(16, 0x000000);
    EXPECT_EQ(PaletteColours(image), expected);
    for (size_t i = 0; i < pixels.size(); ++i) {
        EXPECT_EQ(kittest::ToRgb(image.PixelColor(int(i), 0)), pixels[i]);
    }
    EXPECT_EQ(image.PixelIndex(2, 0), 0);  // black is entry 0, not one of the black fillers
}

TEST(ColourReduction, WhitePageGivesOneWhiteEntryAndBlackFillers) {
    Image image = kittest::Make(7, 3, 24);
    // Filling each byte with 0xFF makes all pixels white without regard to channel order or row
    // padding.
    std::fill(image.Bits(), image.Bits() + image.BitsSize(), 0xFF);
    std::array<Rgbq, 256> table{};
    EXPECT_EQ(engine::kit::OctreeQuantize(image, 256, 7, table.data()), 1);

    engine::kit::ReduceColours(image, 8);
    ASSERT_EQ(image.Bpp(), 8);
    std::vector<Rgb> expected(256, 0x000000);
    expected[0] = 0xFFFFFF;
    EXPECT_EQ(PaletteColours(image), expected);
    for (uint32_t v : kittest::StoredValues(image)) {
        ASSERT_EQ(v, 0u);
    }
}

TEST(ColourReduction, AllGraysIntoTwoHundredFiftySixGiveMeansOfPairs) {
    // Gray v appears 1 + v % 3 times, so that each pair's mean depends on both members.
    std::vector<Rgb> pixels;
    for (uint32_t v = 0; v < 256; ++v) {
        // The counts run 1, 2, 3, 1, 2, 3 and so on, which gives the two grays of a pair different
        // weights.
        pixels.insert(pixels.end(), 1 + v % 3, v * 0x010101);
    }
    Image image = OneRow(pixels);
    ASSERT_TRUE(engine::kit::GrayScale(image));
    engine::kit::ReduceColours(image, 8);
    ASSERT_EQ(image.Bpp(), 8);
    // Entry 1 holds gray 2, so index and gray level no longer agree.
    EXPECT_FALSE(image.IsGrayRamp());
    for (uint32_t k = 0; k < 256; ++k) {
        uint32_t mean = 0;
        // Grays 2k and 2k + 1 differ in the lowest bit alone and share a leaf, which makes 128
        // leaves; the other entries stay black. For k = 1, gray 2 occurs three times and gray 3
        // once: (6 + 3) / 4 = 2 in whole numbers.
        if (k < 128) {
            const uint32_t n0 = 1 + (2 * k) % 3;
            const uint32_t n1 = 1 + (2 * k + 1) % 3;
            mean = (2 * k * n0 + (2 * k + 1) * n1) / (n0 + n1);
        }
        EXPECT_EQ(kittest::ToRgb(image.Palette()[k]), mean * 0x010101) << k;
    }
    for (size_t i = 0; i < pixels.size(); ++i) {
        ASSERT_EQ(image.PixelIndex(int(i), 0), (pixels[i] & 0xFF) / 2) << i;
    }
}

TEST(ColourReduction, SixteenGraysStayGrayAndKeepTheirOrder) {
    std::vector<Rgb> pixels;
    // 86 grays from 0 to 255, far more than 16 entries, so leaves have to merge.
    for (uint32_t v = 0; v < 256; v += 3) {
        pixels.push_back(v * 0x010101);
    }
    Image image = OneRow(pixels);
    ASSERT_TRUE(engine::kit::GrayScale(image));
    engine::kit::ReduceColours(image, 4);
    ASSERT_EQ(image.Bpp(), 4);
    for (const Rgbq& e : image.Palette()) {
        EXPECT_TRUE(e.red == e.green && e.green == e.blue);
    }
    // Gray leaves come out darkest first, so brighter pixels never get a lower entry.
    for (size_t i = 1; i < pixels.size(); ++i) {
        EXPECT_LE(image.PixelIndex(int(i) - 1, 0), image.PixelIndex(int(i), 0)) << i;
    }
    EXPECT_EQ(image.PixelIndex(0, 0), 0);
    // With index 0 at the dark end, 15 here shows that the grays spread over the table up to its
    // last entry.
    EXPECT_EQ(image.PixelIndex(int(pixels.size()) - 1, 0), 15);
}

TEST(ColourReduction, ReductionFoldsTheNewestNodeOfTheDeepestLevel) {
    // Two pairs of near colours, each pair under one deepest node; the later pair's node is
    // the newer one. The last colour makes 17 leaves: its own lone parent folds first (no
    // gain), then the later pair merges; the earlier pair survives.
    std::vector<Rgb> pixels = {0x101010, 0x111111};
    for (int i = 0; i < 12; ++i) {
        // Twelve reds from 0x280000 in steps of 16. None is close enough to another to share a
        // deepest node, so they add leaves without offering a pair to merge.
        pixels.push_back(Rgb(40 + 16 * i) << 16);
    }
    pixels.insert(pixels.end(), {0xC8C8C8, 0xC9C9C9, 0x640000});
    const Image image = OneRow(pixels);
    std::array<Rgbq, 16> table{};
    ASSERT_EQ(engine::kit::OctreeQuantize(image, 16, 8, table.data()), 16);
    std::vector<Rgb> got;
    for (const Rgbq& e : table) {
        got.push_back(kittest::ToRgb(e));
    }
    EXPECT_NE(std::find(got.begin(), got.end(), 0x101010u), got.end());
    EXPECT_NE(std::find(got.begin(), got.end(), 0x111111u), got.end());
    EXPECT_NE(std::find(got.begin(), got.end(), 0xC8C8C8u), got.end());
    // The merged pair averages to (200 + 201) / 2 = 200, which is 0xC8. Finding 0xC8C8C8 alone
    // would not prove a merge; the absence of 0xC9C9C9 does.
    EXPECT_EQ(std::find(got.begin(), got.end(), 0xC9C9C9u), got.end());
    EXPECT_NE(std::find(got.begin(), got.end(), 0x640000u), got.end());
}

TEST(ColourReduction, QuantiserAveragesTheFourthByteOfPaletteEntries) {
    Image image = kittest::Make(3, 1, 8);
    // The quantiser must look pixels up in the palette. Blue 10 and 11 differ in the lowest bit
    // alone, which a tree of depth 7 does not separate, so both entries fall into one leaf. The
    // second entry weighs double because two pixels use it.
    image.Palette()[0] = Rgbq{10, 20, 30, 7};
    image.Palette()[1] = Rgbq{11, 20, 30, 8};
    image.SetPixelIndex(1, 0, 1);
    image.SetPixelIndex(2, 0, 1);
    std::array<Rgbq, 16> table{};
    ASSERT_EQ(engine::kit::OctreeQuantize(image, 16, 7, table.data()), 1);
    EXPECT_EQ(table[0], (Rgbq{10, 20, 30, 7}));  // blue (10+11+11)/3, fourth (7+8+8)/3
}

TEST(ColourReduction, QuantiserNeverWritesPastASmallTable) {
    std::vector<Rgb> pixels;
    for (uint32_t i = 0; i < 16; ++i) {
        pixels.push_back(i * 0x101010);
    }
    std::array<Rgbq, 4> table{};  // the tree keeps up to 16 leaves, the table holds 4
    // The array has exactly the four entries announced, so a fifth would be written outside it.
    // The returned count has to be capped as well.
    EXPECT_EQ(engine::kit::OctreeQuantize(OneRow(pixels), 4, 8, table.data()), 4);
}

TEST(ColourReduction, BlackAndWhiteIsAThresholdAt383) {
    // The sum of the three channels decides: 0x80807F gives 128 + 128 + 127 = 383 and turns white,
    // 0x807F7F gives 382 and turns black. The last two colours, 200 + 100 + 83 and 200 + 100 + 82,
    // show that the channels weigh the same.
    const std::vector<Rgb> pixels = {0x000000, 0x80807F, 0x807F7F, 0xFFFFFF, 0xC86453, 0xC86452};
    const std::vector<uint32_t> expected = {0, 1, 0, 1, 1, 0};
    Image image = OneRow(pixels);
    engine::kit::ReduceColours(image, 1);
    ASSERT_EQ(image.Bpp(), 1);
    EXPECT_EQ(image.ImportantColours(), 2u);
    EXPECT_EQ(PaletteColours(image), (std::vector<Rgb>{0x000000, 0xFFFFFF}));
    EXPECT_EQ(kittest::StoredValues(image), expected);
}

TEST(ColourReduction, SameDepthIsRecodedUnlessFewerColoursAreImportant) {
    // An important count of 0 means the whole palette is in use and allows recoding, while 8 or 15
    // of 16 prevents it. An empty table prevents it too. The call reports success in each case.
    const struct {
        uint32_t important;
        int entryCount;
        bool recoded;
    } cases[] = {{16, 16, true}, {0, 16, true}, {8, 16, false}, {16, 0, false}, {15, 16, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.important << " important, " << c.entryCount);
        Image image = kittest::Numbered(5, 3, 4);
        image.SetImportantColours(c.important);
        std::array<Rgbq, 16> reversed{};
        // In the reversed table the colour of entry v stands at 15 - v, so a recoded picture shows
        // mirrored indices and an untouched one its old values.
        std::reverse_copy(image.Palette().begin(), image.Palette().end(), reversed.begin());
        const std::vector<uint32_t> before = kittest::StoredValues(image);
        ASSERT_TRUE(engine::kit::DecreaseBpp(image, 4, reversed.data(), c.entryCount));
        std::vector<uint32_t> expected = before;
        if (c.recoded) {
            for (uint32_t& v : expected) {
                v = 15 - v;
            }
        }
        EXPECT_EQ(kittest::StoredValues(image), expected);
        EXPECT_EQ(image.ImportantColours(), c.recoded ? 16u : c.important);
    }
}

TEST(ColourReduction, DecreaseBppRefusesAGreaterTargetDepth) {
    Image image = kittest::Numbered(3, 3, 4);
    const std::vector<uint32_t> before = kittest::StoredValues(image);
    // The table is null, so the depths have to be compared before the table is read.
    const engine::kit::Status s = engine::kit::DecreaseBpp(image, 8, nullptr, 256);
    EXPECT_FALSE(s);
    EXPECT_EQ(s.error(), "DecreaseBpp: target BPP greater than source BPP");
    EXPECT_EQ(image.Bpp(), 4);
    EXPECT_EQ(kittest::StoredValues(image), before);
}

TEST(ColourReduction, NearestEntryTiesGoToTheLowestIndexAmongImportantColours) {
    const std::array<Rgbq, 4> table = {kittest::ToRgbq(0x0A0A0A), kittest::ToRgbq(0x000000),
                                       kittest::ToRgbq(0x141414), kittest::ToRgbq(0x0A0A0A)};
    // Gray 5 is equally far from entries 0 and 1, gray 15 from entries 0 and 2, and gray 10
    // matches entries 0 and 3 exactly; index 0 wins each time. Gray 16 is 6 away from entry 0 but
    // 4 from entry 2.
    const std::vector<Rgb> pixels = {0x0A0A0A, 0x050505, 0x0F0F0F, 0x101010, 0x141414};
    Image all = OneRow(pixels);
    ASSERT_TRUE(engine::kit::DecreaseBpp(all, 8, table.data(), 4));
    EXPECT_EQ(kittest::StoredValues(all), (std::vector<uint32_t>{0, 0, 0, 2, 2}));
    Image firstTwo = OneRow(pixels);
    // With a count of 2, entry 2 may not be chosen although the array holds it, so even 0x141414
    // goes to entry 0.
    ASSERT_TRUE(engine::kit::DecreaseBpp(firstTwo, 8, table.data(), 2));
    EXPECT_EQ(kittest::StoredValues(firstTwo), (std::vector<uint32_t>{0, 0, 0, 0, 0}));
}

// The nearest entry by a plain scan of all 256 entries, lowest index on ties.
uint32_t NearestByScan(const std::vector<Rgbq>& palette, Rgb c) {
    int best = INT32_MAX;
    uint32_t bestIndex = 0;
    for (uint32_t i = 0; i < 256; ++i) {
        const int dr = int(palette[i].red) - int(c >> 16);
        const int dg = int(palette[i].green) - int((c >> 8) & 0xFF);
        const int db = int(palette[i].blue) - int(c & 0xFF);
        const int d = dr * dr + dg * dg + db * db;
        // The strict comparison keeps the first of several equal entries. The largest distance, 3
        // x 255 x 255 = 195075, fits an int easily.
        if (d < best) {
            best = d;
            bestIndex = i;
        }
    }
    return bestIndex;
}

TEST(ColourReduction, ManyColoursMapToExactlyTheNearestEntry) {
    // A photographic picture against its own octree palette, and uniform noise against a
    // random palette full of duplicate entries (ties everywhere).
    const int width = 301;
    const int height = 201;
    std::mt19937 random(7);
    for (bool randomPalette : {false, true}) {
        SCOPED_TRACE(randomPalette ? "random palette" : "octree palette");
        Image image = kittest::Make(width, height, 24);
        std::vector<Rgb> original;
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                // Red grows with x and green with y. The random bits OR-ed in below touch the low
                // six bits of each channel, which gives gradual colours with many distinct values.
                const Rgb smooth = Rgb(x * 255 / width) << 16 | Rgb(y * 255 / height) << 8;
                const Rgb c =
                    randomPalette ? Rgb(random() & 0xFFFFFF) : smooth | (random() & 0x3F3F3F);
                kittest::SetRgb(image, x, y, c);
                // Kept aside because DecreaseBpp() replaces the pixels with indices.
                original.push_back(c);
            }
        }
        std::array<Rgbq, 256> table{};
        if (randomPalette) {
            for (size_t i = 0; i < 128; ++i) {
                table[i] = kittest::ToRgbq(Rgb(random() & 0xFFFFFF));
                // Mirroring gives each entry a twin, so the exact nearest colour always occurs
                // twice and the expected index is below 128. A search that visits entries in
                // another order must still settle ties this way.
                table[255 - i] = table[i];
            }
        } else {
            engine::kit::OctreeQuantize(image, 256, 7, table.data());
        }
        ASSERT_TRUE(engine::kit::DecreaseBpp(image, 8, table.data(), 256));
        const std::vector<uint32_t> mapped = kittest::StoredValues(image);
        for (size_t i = 0; i < original.size(); ++i) {
            ASSERT_EQ(mapped[i], NearestByScan(image.Palette(), original[i])) << i;
        }
    }
}

}  // namespace
