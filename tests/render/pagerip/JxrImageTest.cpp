// JPEG XR pictures decoded with jxrlib: the pixel formats XPS allows brought to 8 bits a
// sample, and damaged files refused with a reason, never a crash.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "render/pagerip/JxrImage.h"
#include "tests/support/Files.h"

namespace {

using render::pagerip::DecodeJxr;
using render::pagerip::JxrPicture;

std::string Fixture(const std::string& name) {
    return testsupport::ReadFile(std::string(VELLORA_RENDER_TEST_DATA) + "/" + name);
}

bool Decode(const std::string& bytes, JxrPicture* picture, std::string* why,
            size_t mostBytes = render::pagerip::kJxrMostBytes) {
    return DecodeJxr(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), picture,
                     why, mostBytes);
}

// The fixtures are one colour each (data/make-jxr.py); alpha comes premultiplied.
TEST(JxrImage, EveryPixelFormatComesOutAsEightBitSamples) {
    struct Case {
        const char* file;
        int colorants;
        bool alpha;
        std::vector<int> pixel;
    };
    const Case cases[] = {
        {"jxr-rgb.jxr", 3, false, {200, 30, 60}},
        {"jxr-rgb48.jxr", 3, false, {200, 30, 60}},
        {"jxr-gray.jxr", 1, false, {90}},
        // Linear light 0.5 is sRGB 188.
        {"jxr-rgbf.jxr", 3, false, {188, 188, 188}},
        {"jxr-rgba.jxr", 3, true, {0, 0, 128, 128}},
        {"jxr-rgbaf.jxr", 3, true, {0, 0, 128, 128}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string bytes = Fixture(c.file);
        ASSERT_FALSE(bytes.empty());
        JxrPicture picture;
        std::string why;
        ASSERT_TRUE(Decode(bytes, &picture, &why)) << why;
        EXPECT_EQ(picture.width, 16);
        EXPECT_EQ(picture.height, 8);
        EXPECT_EQ(picture.colorants, c.colorants);
        EXPECT_EQ(picture.alpha, c.alpha);
        EXPECT_DOUBLE_EQ(picture.xDpi, 96.0);
        EXPECT_DOUBLE_EQ(picture.yDpi, 96.0);
        const size_t samples = c.pixel.size();
        ASSERT_EQ(picture.samples.size(), 16 * 8 * samples);
        // The first and the last pixel: every row was decoded.
        for (const size_t at : {size_t(0), picture.samples.size() - samples}) {
            for (size_t k = 0; k < samples; ++k) {
                EXPECT_NEAR(picture.samples[at + k], c.pixel[k], 2) << "sample " << k;
            }
        }
    }
}

TEST(JxrImage, DamagedFilesAreRefusedWithAReason) {
    const std::string good = Fixture("jxr-rgb.jxr");
    ASSERT_GT(good.size(), 100u);
    std::vector<std::string> damaged = {"", "II", "II\xBC\x01", "II\xBC\x01garbage-garbage"};
    // Cut short anywhere.
    for (size_t length = 0; length < good.size(); length += 7) {
        damaged.push_back(good.substr(0, length));
    }
    // Nonsense in the header, in the container's directory and in the coded data.
    for (const size_t at : {size_t(3), size_t(8), size_t(20), size_t(40), size_t(90),
                            good.size() / 2, good.size() - 20}) {
        std::string bytes = good;
        for (size_t k = at; k < at + 8 && k < bytes.size(); ++k) {
            bytes[k] = static_cast<char>(0xFF);
        }
        damaged.push_back(bytes);
    }
    int refused = 0;
    for (const std::string& bytes : damaged) {
        JxrPicture picture;
        std::string why;
        if (!Decode(bytes, &picture, &why)) {
            ++refused;
            EXPECT_NE(why.find("JPEG XR"), std::string::npos) << why;
            EXPECT_TRUE(picture.samples.empty());
        } else {
            // Damage jxrlib does not notice still gives a picture of the stated size.
            EXPECT_EQ(picture.samples.size(),
                      size_t(picture.width) * size_t(picture.height) *
                          size_t(picture.colorants + (picture.alpha ? 1 : 0)));
        }
    }
    // Everything cut short is refused, at least.
    EXPECT_GE(refused, int(good.size() / 7));
}

// jxrlib keeps its assertions: on this file (found by fuzz_jxr_decode) it aborts. The
// renderer goes on and the picture is refused.
TEST(JxrImage, ADecoderThatAbortsFailsThePictureOnly) {
    const std::string bytes = Fixture("jxr-aborts-jxrlib.jxr");
    ASSERT_FALSE(bytes.empty());
    JxrPicture picture;
    std::string why;
    EXPECT_FALSE(Decode(bytes, &picture, &why));
    EXPECT_EQ(why, "damaged JPEG XR image: the decoder stopped on it (signal 6)");
    EXPECT_TRUE(picture.samples.empty());
    // And the next picture decodes as before.
    EXPECT_TRUE(Decode(Fixture("jxr-rgb.jxr"), &picture, &why)) << why;
}

TEST(JxrImage, PicturesBeyondTheLimitAreRefusedBeforeDecoding) {
    JxrPicture picture;
    std::string why;
    EXPECT_FALSE(Decode(Fixture("jxr-rgb.jxr"), &picture, &why, 16 * 8 * 3 - 1));
    EXPECT_EQ(why, "JPEG XR image too large to decode: 16 x 8 pixels");
    EXPECT_TRUE(Decode(Fixture("jxr-rgb.jxr"), &picture, &why, 16 * 8 * 3));
}

}  // namespace
