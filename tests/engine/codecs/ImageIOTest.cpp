/*
 * Saves pictures with SaveImage and loads them with LoadImage in a scratch folder, then compares
 * the bytes on disk, the folder listing and the pixels with what is expected. A successful save is
 * judged by its leading bytes or by loading it again; a failed one by the old file keeping its
 * content with nothing new beside it. The load tests put files in place through SaveImage, an
 * encoder or raw bytes, then look at both the returned Status and the Image that was passed in.
 * Tests share no files, since each creates its own ScratchDir.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "engine/codecs/Encoders.h"
#include "engine/codecs/ImageIO.h"
#include "tests/engine/codecs/CodecTestSupport.h"
#include "tests/support/FileSizeLimit.h"

namespace codectest {
namespace {

using engine::codecs::LoadImage;
using engine::codecs::SaveImage;

// One row of the save table. The depth has to be one the format accepts: GIF gets 8 bits because a
// true-colour GIF is refused, as a later test checks.
struct SaveCase {
    int formatId;
    const char* extension;
    int bpp;
    // Only a prefix of the expected file; whatever follows it is not compared.
    std::vector<uint8_t> signature;
};

class SaveEveryFormat : public ::testing::TestWithParam<SaveCase> {};

TEST_P(SaveEveryFormat, WritesTheFormatAndNothingElse) {
    const SaveCase c = GetParam();
    ScratchDir dir;
    const std::string path = dir.File(std::string("page.") + c.extension);
    const Status saved = SaveImage(MakePicture(33, 21, c.bpp), path, c.formatId);
    ASSERT_TRUE(saved.ok()) << saved.error();
    const auto bytes = ReadBytes(path);
    // Must stop the test on a short file: std::equal below takes its length from the signature and
    // would read past the end of the bytes.
    ASSERT_GE(bytes.size(), c.signature.size());
    EXPECT_TRUE(std::equal(c.signature.begin(), c.signature.end(), bytes.begin()));
    // Comparing the whole listing, not just looking for the name, makes a leftover temporary file
    // fail the test.
    EXPECT_EQ(dir.List(), std::vector<std::string>{std::string("page.") + c.extension});
}

// The extension also serves as the test name, so it has to be unique in this table and made of
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Formats, SaveEveryFormat,
    ::testing::Values(SaveCase{1, "bmp", 24, {'B', 'M'}},
                      SaveCase{2, "gif", 8, {'G', 'I', 'F', '8', '9', 'a'}},
                      SaveCase{3, "jpg", 24, {0xFF, 0xD8, 0xFF}},
                      SaveCase{4, "png", 24, {0x89, 'P', 'N', 'G'}},
                      SaveCase{7, "tga", 24, {0, 0, 2}}, SaveCase{8, "pcx", 8, {0x0A, 5, 1, 8}},
                      SaveCase{11, "jp2", 24, {0, 0, 0, 0x0C, 'j', 'P', ' ', ' '}},
                      SaveCase{12, "jpc", 24, {0xFF, 0x4F, 0xFF, 0x51}},
                      SaveCase{15, "ras", 24, {0x59, 0xA6, 0x6A, 0x95}}),
    [](const auto& testInfo) { return std::string(testInfo.param.extension); });

// Each case must fail with a message and leave the folder exactly as it was before the call.
TEST(SaveImage, RefusedSavesWriteNothingAndKeepAnExistingFile) {
    ScratchDir dir;
    const std::string existing = dir.File("page.out");
    const std::vector<uint8_t> old = {'o', 'l', 'd'};
    // Known content put there first, so that a save which opens or truncates the target before
    // refusing is noticed.
    WriteBytes(existing, old);
    struct Case {
        const char* what;
        Image image;
        std::string path;
        int formatId;
    };
    // Two rows, the empty path and the missing folder, do not aim at the existing file; for them
    // the checks on it and on the listing show that nothing was written elsewhere in the folder.
    const Case cases[] = {
        {"empty image", Image(), existing, engine::kit::kFormatPng},
        {"empty path", MakePicture(4, 4, 24), "", engine::kit::kFormatPng},
        {"TIFF belongs to the TIFF writer", MakePicture(4, 4, 24), existing,
         engine::kit::kFormatTiff},
        {"unknown format", MakePicture(4, 4, 24), existing, 99},
        {"GIF of a true-colour picture", MakePicture(4, 4, 24), existing, engine::kit::kFormatGif},
        {"TGA of a 4-bit picture", MakePicture(4, 4, 4), existing, engine::kit::kFormatTga},
        {"missing folder", MakePicture(4, 4, 24), dir.File("none/page.png"),
         engine::kit::kFormatPng},
    };
    for (const Case& c : cases) {
        const Status saved = SaveImage(c.image, c.path, c.formatId);
        EXPECT_FALSE(saved.ok()) << c.what;
        EXPECT_FALSE(saved.error().empty()) << c.what;
        EXPECT_EQ(ReadBytes(existing), old) << c.what;
        EXPECT_EQ(dir.List(), std::vector<std::string>{"page.out"}) << c.what;
    }
}

// Here the arguments are valid and the write itself fails. One existing file serves all the
// formats in turn, so each round relies on the previous one having left it untouched.
TEST(SaveImage, AWriteFailureHalfwayLeavesTheExistingFile) {
    ScratchDir dir;
    const std::string existing = dir.File("page.out");
    const std::vector<uint8_t> old = {'o', 'l', 'd'};
    WriteBytes(existing, old);
    // Noise, so that every format needs far more than the limit.
    Image colour = MakePicture(300, 200, 24);
    // Quality also sets the size of JPEG and JPEG 2000 output, so the top value keeps those files
    // well above the limit.
    colour.SetJpegQuality(100);
    Image palette = MakePicture(300, 200, 8);
    // A fixed seed gives the same noise, and so the same file sizes, on each run.
    uint32_t seed = 7;
    for (Image* image : {&colour, &palette}) {
        for (size_t i = 0; i < image->BitsSize(); ++i) {
            seed = seed * 1664525 + 1013904223;
            // Takes the top byte of the generator, because the low bits of such a sequence repeat
            // after short periods and would compress well.
            image->Bits()[i] = static_cast<uint8_t>(seed >> 24);
        }
    }
    // GIF gets the palette picture because it refuses 24 bits. Uncompressed, the colour picture is
    // 300 * 200 * 3 = 180000 bytes against a limit of 4000.
    for (const auto& [formatId, image] :
         {std::pair{engine::kit::kFormatBmp, &colour}, std::pair{engine::kit::kFormatGif, &palette},
          std::pair{engine::kit::kFormatJpeg, &colour}, std::pair{engine::kit::kFormatPng, &colour},
          std::pair{engine::kit::kFormatTga, &colour}, std::pair{engine::kit::kFormatPcx, &colour},
          std::pair{engine::kit::kFormatJp2, &colour}, std::pair{engine::kit::kFormatJpc, &colour},
          std::pair{engine::kit::kFormatRas, &colour}}) {
        // Declared outside the inner block so that the result outlives the limit object.
        Status saved;
        {
            // The block ends the limit before the checks run, so reading back and reporting happen
            // without it.
            const testsupport::FileSizeLimit limit(4000);
            saved = SaveImage(*image, existing, formatId);
        }
        EXPECT_FALSE(saved.ok()) << "format " << formatId;
        EXPECT_EQ(ReadBytes(existing), old) << "format " << formatId;
        EXPECT_EQ(dir.List(), std::vector<std::string>{"page.out"}) << "format " << formatId;
    }
}

TEST(SaveImage, ReplacesAnExistingFileWhenTheSaveSucceeds) {
    ScratchDir dir;
    const std::string path = dir.File("page.png");
    WriteBytes(path, {'o', 'l', 'd'});
    ASSERT_TRUE(SaveImage(MakePicture(9, 7, 24), path, engine::kit::kFormatPng).ok());
    Image loaded;
    ASSERT_TRUE(LoadImage(loaded, path, engine::kit::kFormatPng).ok());
    // PNG is lossless, so the pixels must match exactly; the three old bytes could not have loaded
    // as a PNG at all.
    EXPECT_EQ(TopDownRgb(loaded), TopDownRgb(MakePicture(9, 7, 24)));
}

TEST(LoadImage, TriesTheGivenTypeThenEveryOther) {
    ScratchDir dir;
    // An 8-bit picture lets the palette and the indices be compared themselves, not just the
    // resulting colours.
    const Image source = MakePicture(11, 6, 8);
    for (const auto& [formatId, name] : {std::pair{engine::kit::kFormatBmp, "page.bmp"},
                                         std::pair{engine::kit::kFormatGif, "page.gif"},
                                         std::pair{engine::kit::kFormatPng, "page.png"}}) {
        const std::string path = dir.File(name);
        ASSERT_TRUE(SaveImage(source, path, formatId).ok()) << name;
        // The right type, a wrong one, and two numbers that match none of the three formats
        // written here; all four must give the same picture.
        for (const int inputType : {int(formatId), int(engine::kit::kFormatJpeg), 0, 42}) {
            Image loaded;
            // Distinctive settings made before the load, so that a load which replaced the whole
            // Image object, settings included, would be caught below.
            loaded.SetResolution(300, 200);
            loaded.SetJpegQuality(33);
            loaded.SetCodecOption(9, engine::kit::kFormatJpeg);
            const Status status = LoadImage(loaded, path, inputType);
            ASSERT_TRUE(status.ok()) << name << " as type " << inputType << ": " << status.error();
            EXPECT_EQ(loaded.Bpp(), 8) << name;
            EXPECT_EQ(loaded.Palette(), source.Palette()) << name;
            EXPECT_EQ(TopDownIndices(loaded), TopDownIndices(source)) << name;
            // The picture is replaced; the settings of the image stay.
            EXPECT_EQ(loaded.XDpi(), 300);
            EXPECT_EQ(loaded.YDpi(), 200);
            EXPECT_EQ(loaded.JpegQuality(), 33);
            EXPECT_EQ(loaded.CodecOption(engine::kit::kFormatJpeg), 9u);
        }
    }
}

// Covers files that cannot be opened, cannot be recognised or break off partway. The type passed
// is PNG throughout, whatever the file name says.
TEST(LoadImage, FailureLeavesTheImageAsItWas) {
    ScratchDir dir;
    WriteBytes(dir.File("empty.bmp"), {});
    WriteBytes(dir.File("text.png"), {'h', 'e', 'l', 'l', 'o'});
    auto png = EncodeToBytes(engine::codecs::EncodePng, MakePicture(40, 30, 24));
    // Half the file keeps the PNG signature and header intact, so decoding gets under way before
    // the data runs out.
    png.resize(png.size() / 2);
    WriteBytes(dir.File("cut.png"), png);
    std::filesystem::create_directory(dir.File("folder.bmp"));
    WriteBytes(dir.File("huge.bmp"), {'B', 'M'});
    // One byte over 1 GiB. Growing the file this way fills it with zeros without the test having
    // to write them.
    std::filesystem::resize_file(dir.File("huge.bmp"), (uintmax_t{1} << 30) + 1);  // sparse
    for (const char* name :
         {"missing.bmp", "empty.bmp", "text.png", "cut.png", "folder.bmp", "huge.bmp"}) {
        // A valid picture is passed in, so a decoder that changed size or pixels before failing
        // would be noticed.
        Image image = MakePicture(5, 3, 24);
        const auto before = TopDownRgb(image);
        const Status status = LoadImage(image, dir.File(name), engine::kit::kFormatPng);
        EXPECT_FALSE(status.ok()) << name;
        // The message must contain the path, so that the user can tell which file failed.
        EXPECT_NE(status.error().find(dir.File(name)), std::string::npos)
            << name << ": " << status.error();
        EXPECT_EQ(image.Width(), 5) << name;
        EXPECT_EQ(TopDownRgb(image), before) << name;
    }
    Image image;
    EXPECT_FALSE(LoadImage(image, "", 0).ok());
}

// The caller says JPEG and the file name says nothing, so the word PNG in the message has to come
// from recognising the content.
TEST(LoadImage, DamagedFileIsReportedAsItsOwnType) {
    ScratchDir dir;
    auto png = EncodeToBytes(engine::codecs::EncodePng, MakePicture(40, 30, 24));
    png.resize(png.size() / 2);
    WriteBytes(dir.File("cut.dat"), png);
    Image image;
    const Status status = LoadImage(image, dir.File("cut.dat"), engine::kit::kFormatJpeg);
    // Fatal, because the message is only worth examining when the load really failed.
    ASSERT_FALSE(status.ok());
    EXPECT_NE(status.error().find("PNG"), std::string::npos) << status.error();
}

}  // namespace
}  // namespace codectest
