/*
 * Checks how conversion settings become the ordered list of option and value pairs that
 * EngineOptionsFor builds. The tests of that list start from Defaults, change the fields they are
 * about, and compare the whole list or the part concerned. Order counts: fit and size lead, then
 * angle, resolution and format, then what the format needs, with the depth last. CompressionCode,
 * which turns the compression index of the settings into the engine's code, is checked by itself
 * at the end.
 */
#include "common/OutputFormats.h"
#include "job/EngineOptions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "settings/ProfileSettings.h"

namespace {

using job::EngineOption;

// The two resolutions differ, and so do the two qualities, so an option filled from the wrong
// field shows up in the comparison.
settings::ConvertSettings Defaults() {
    settings::ConvertSettings s;
    s.xdpi = 150;
    s.ydpi = 200;
    s.JQu = 80;
    s.TJQu = 60;
    s.compress = 3;
    return s;
}

TEST(EngineOptions, ColourNamesGiveDepthAndGray) {
    struct Case {
        const char* colour;
        std::vector<EngineOption> tail;
    };
    // Names match whatever their case, as "16 COLOR" and "b&w" show. The gray names put
    // ICO_GRAYSCALE before the depth. A name has to match as a whole: "256" alone is not taken for
    // 8 bits but gets the fallback of 24.
    for (const Case& c :
         {Case{"True Color", {{ICO_BPP, 24}}}, Case{"256 Color", {{ICO_BPP, 8}}},
          Case{"256 grays", {{ICO_GRAYSCALE, 1}, {ICO_BPP, 8}}}, Case{"16 COLOR", {{ICO_BPP, 4}}},
          Case{"16 Grays", {{ICO_GRAYSCALE, 1}, {ICO_BPP, 4}}}, Case{"b&w", {{ICO_BPP, 1}}},
          Case{"256", {{ICO_BPP, 24}}}, Case{"", {{ICO_BPP, 24}}}}) {
        settings::ConvertSettings s = Defaults();
        s.Colour(common::formats::Format::Png) = c.colour;
        // PNG adds neither compression nor quality here, so the colour options follow the format
        // directly.
        std::vector<EngineOption> expected = {
            {ICO_XDPI, 150}, {ICO_YDPI, 200}, {ICO_FORMAT, ICF_PNG}};
        expected.insert(expected.end(), c.tail.begin(), c.tail.end());
        EXPECT_EQ(job::EngineOptionsFor(ICF_PNG, s), expected) << c.colour;
    }
}

TEST(EngineOptions, EachFormatReadsItsOwnColourField) {
    settings::ConvertSettings s = Defaults();
    s.Colour(common::formats::Format::Bmp) = "B&W";
    s.Colour(common::formats::Format::Gif) = "16 Color";
    s.Colour(common::formats::Format::Jpg) = "256 Grays";
    s.Colour(common::formats::Format::Pcx) = "256 Color";
    s.Colour(common::formats::Format::Tga) = "256 Color";
    s.Colour(common::formats::Format::Jp2) = "256 Grays";
    s.Colour(common::formats::Format::Ras) = "256 Grays";
    s.Colour(common::formats::Format::Jpc) = "256 Grays";
    s.Colour(common::formats::Format::Png) = "B&W";
    s.Colour(common::formats::Format::Tif) = "16 Grays";
    struct Case {
        int format;
        int bpp;
    };
    // EMF and WMF have no colour set above and are expected at 24 bits, whatever the other formats
    // chose.
    for (const Case& c :
         {Case{ICF_BMP, 1}, Case{ICF_GIF, 4}, Case{ICF_JPG, 8}, Case{ICF_PCX, 8}, Case{ICF_TGA, 8},
          Case{ICF_JP2, 8}, Case{ICF_RAS, 8}, Case{ICF_JPC, 8}, Case{ICF_PNG, 1}, Case{ICF_TIF, 4},
          Case{ICF_EMF, 24}, Case{ICF_WMF, 24}}) {
        const std::vector<EngineOption> options = job::EngineOptionsFor(c.format, s);
        // Calling back() on an empty vector is undefined, so the test has to stop here first.
        ASSERT_FALSE(options.empty());
        // The depth closes the list, so back() finds it however many options the format put before
        // it.
        EXPECT_EQ(options.back(), (EngineOption{ICO_BPP, c.bpp})) << c.format;
    }
}

TEST(EngineOptions, FormatOptionsSizeAndAngleInOrder) {
    // With resize at 1 and the fit left at its default, width and height go out as they are,
    // without ICO_FIT.
    settings::ConvertSettings s = Defaults();
    s.resize = 1;
    s.width = 800;
    s.height = 600;
    s.angle = 90;
    s.Colour(common::formats::Format::Jpg) = "256 Grays";
    EXPECT_EQ(job::EngineOptionsFor(ICF_JPG, s), (std::vector<EngineOption>{{ICO_WIDTH, 800},
                                                                            {ICO_HEIGHT, 600},
                                                                            {ICO_ANGLE, 90},
                                                                            {ICO_XDPI, 150},
                                                                            {ICO_YDPI, 200},
                                                                            {ICO_FORMAT, ICF_JPG},
                                                                            {ICO_QUALITY, 80},
                                                                            {ICO_GRAYSCALE, 1},
                                                                            {ICO_BPP, 8}}));

    // Width and height still hold 800 and 600 here, so it is resize alone that drops them.
    s.resize = 0;  // size and a zero or negative angle are left out
    s.angle = -90;
    s.Colour(common::formats::Format::Tif) = "True Color";
    // TIFF takes its quality from TJQu, 60, where JPEG took 80 from JQu. The compress index 3 goes
    // out as engine code 2.
    EXPECT_EQ(job::EngineOptionsFor(ICF_TIF, s), (std::vector<EngineOption>{{ICO_XDPI, 150},
                                                                            {ICO_YDPI, 200},
                                                                            {ICO_FORMAT, ICF_TIF},
                                                                            {ICO_COMPRESSION, 2},
                                                                            {ICO_QUALITY, 60},
                                                                            {ICO_BPP, 24}}));
}

// A fitted size names the sides that hold, after ICO_FIT (which clears them).
TEST(EngineOptions, FittedSizeGivesOnlyTheSidesThatHold) {
    using settings::ResizeFit;
    settings::ConvertSettings s = Defaults();
    s.resize = 1;
    s.width = 1000;
    s.height = 700;
    // Exact is given enlarge 1 on purpose: it must yield neither ICO_FIT nor ICO_FIT_ENLARGE, just
    // the two sides.
    const struct {
        ResizeFit fit;
        int enlarge;
        std::vector<EngineOption> size;
    } cases[] = {
        {ResizeFit::Box, 0, {{ICO_FIT, 1}, {ICO_FIT_ENLARGE, 0}, {ICO_WIDTH, 1000}, {ICO_HEIGHT, 700}}},
        {ResizeFit::Width, 1, {{ICO_FIT, 1}, {ICO_FIT_ENLARGE, 1}, {ICO_WIDTH, 1000}}},
        {ResizeFit::Height, 0, {{ICO_FIT, 1}, {ICO_FIT_ENLARGE, 0}, {ICO_HEIGHT, 700}}},
        {ResizeFit::Exact, 1, {{ICO_WIDTH, 1000}, {ICO_HEIGHT, 700}}},
    };
    for (const auto& c : cases) {
        // Both fields are set in each round, so nothing carries over from the case before.
        s.fit = c.fit;
        s.fitEnlarge = c.enlarge;
        const std::vector<EngineOption> options = job::EngineOptionsFor(ICF_PNG, s);
        // Guards the iterator range below, which would run past the end of a shorter list.
        ASSERT_GE(options.size(), c.size.size());
        // Only the head of the list is compared, as resolution, format and depth follow the size.
        EXPECT_EQ(std::vector<EngineOption>(options.begin(), options.begin() + c.size.size()),
                  c.size)
            << settings::ResizeFitWord(c.fit);
    }
}

// Full metadata is asked for before the depth; basic is the engine's default and not set, so
// that the options of every earlier run stay as they were.
TEST(EngineOptions, FullMetadataOnlyWhenChosen) {
    settings::ConvertSettings s = Defaults();
    for (const int format : {ICF_PNG, ICF_TIF, ICF_WEBP}) {
        // The settings object is shared by the rounds, and the previous one left metadata at 1.
        s.metadata = 0;
        const std::vector<EngineOption> basic = job::EngineOptionsFor(format, s);
        EXPECT_EQ(std::count(basic.begin(), basic.end(), EngineOption{ICO_METADATA, 1}), 0);
        s.metadata = 1;
        std::vector<EngineOption> full = job::EngineOptionsFor(format, s);
        // With fewer than two options, size() - 2 would wrap round to a huge index.
        ASSERT_GE(full.size(), 2u);
        EXPECT_EQ(full[full.size() - 2], (EngineOption{ICO_METADATA, 1})) << format;
        // Removing the metadata option must give back the basic list exactly, which shows that the
        // choice adds one option and changes no other.
        full.erase(full.end() - 2);
        EXPECT_EQ(full, basic) << format;
    }
}

// The quality chosen for JPEG also sets the rate of JPEG 2000, in both of its containers.
TEST(EngineOptions, JpegQualityReachesJpeg2000) {
    const settings::ConvertSettings s = Defaults();
    for (const int code : {ICF_JP2, ICF_JPC}) {
        const std::vector<EngineOption> options = job::EngineOptionsFor(code, s);
        // Looks for 80, the value of JQu; the TIFF quality of 60 would not be found. The place in
        // the list does not matter here.
        EXPECT_NE(std::find(options.begin(), options.end(), EngineOption{ICO_QUALITY, 80}),
                  options.end())
            << code;
    }
}

TEST(EngineOptions, CompressionIndexToEngineCode) {
    // The position is the settings index, the value the engine code. The two numberings part at
    // index 2: 2 gives 6, 3 gives 2, 6 gives 4.
    const int expected[] = {0, 1, 6, 2, 3, 5, 4};
    for (int index = 0; index < 7; ++index) {
        EXPECT_EQ(job::CompressionCode(index), expected[index]) << index;
    }
    // An index outside 0 to 6 falls back to 2, the code index 3 also gives; -1 and 7 lie just
    // beyond either end.
    EXPECT_EQ(job::CompressionCode(-1), 2);
    EXPECT_EQ(job::CompressionCode(7), 2);
    EXPECT_EQ(job::CompressionCode(9), 2);
}

}  // namespace
