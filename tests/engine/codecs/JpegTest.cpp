/*
 * Encodes pictures as JPEG, takes the file apart into marker segments and checks the header fields
 * and tables against the options set on the Image. The same bytes are then decoded with DecodeJpeg
 * and, where available, with PIL, and compared with the source within a tolerance, since JPEG is
 * lossy. The segment helpers share one order of use: Segments splits the file once, and the search
 * functions look through its result. The last tests cut finished files short to see which damage
 * the reader accepts.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/codecs/Decoders.h"
#include "engine/codecs/Encoders.h"
#include "tests/engine/codecs/CodecTestSupport.h"

namespace codectest {
namespace {

// The payload leaves out both the marker and the two length bytes, so payload offsets start at the
// segment's first field.
struct Segment {
    uint8_t marker;
    std::vector<uint8_t> payload;
};

// The marker segments of a JPEG file up to the end of image, entropy-coded data skipped.
std::vector<Segment> Segments(const std::vector<uint8_t>& jpeg) {
    std::vector<Segment> segments;
    size_t at = 2;  // after SOI
    // Four bytes are needed for a marker and its length field.
    while (at + 4 <= jpeg.size()) {
        if (jpeg[at] != 0xFF) {  // entropy-coded data: skip to the next real marker
            ++at;
            continue;
        }
        const uint8_t marker = jpeg[at + 1];
        // None of these begins a segment inside scan data: FF 00 is a stuffed data byte, FF FF is
        // fill, and D0 to D7 are restart markers without a length. Reading a length after them
        // would throw the walk off.
        if (marker == 0x00 || marker == 0xFF || (marker >= 0xD0 && marker <= 0xD7)) {
            ++at;
            continue;
        }
        if (marker == 0xD9) {
            segments.push_back({marker, {}});
            break;
        }
        // The stored length is big-endian and counts its own two bytes. A length of 16 gives a
        // 14-byte payload, and the next segment starts 18 bytes after this marker.
        const size_t length = size_t(jpeg[at + 2]) << 8 | jpeg[at + 3];
        segments.push_back(
            {marker, {jpeg.begin() + long(at + 4), jpeg.begin() + long(at + 2 + length)}});
        // After a scan header this lands in entropy-coded data, which the first branch of the loop
        // then steps through byte by byte.
        at += 2 + length;
    }
    return segments;
}

// The first match, or null if there is none. The pointer leads into the caller's vector, so that
// vector must stay alive and unchanged while it is used.
const Segment* Find(const std::vector<Segment>& segments, uint8_t marker) {
    for (const Segment& s : segments) {
        if (s.marker == marker) {
            return &s;
        }
    }
    return nullptr;
}

// Accepts the three frame types used here: C0 baseline, C1 extended sequential and C2 progressive.
const Segment* FrameHeader(const std::vector<Segment>& segments) {
    for (const Segment& s : segments) {
        if (s.marker >= 0xC0 && s.marker <= 0xC2) {
            return &s;
        }
    }
    return nullptr;
}

// The Huffman tables of the library's defaults, told apart by the luminance DC table's counts.
bool UsesStandardHuffmanTables(const std::vector<Segment>& segments) {
    const uint8_t standardDcCounts[16] = {0, 1, 5, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0};
    for (const Segment& s : segments) {
        // The first payload byte holds table class and number; zero means DC table 0. The sixteen
        // code-length counts follow, hence at least 17 bytes.
        if (s.marker == 0xC4 && s.payload.size() >= 17 && s.payload[0] == 0x00) {
            return std::equal(standardDcCounts, standardDcCounts + 16, s.payload.begin() + 1);
        }
    }
    return false;
}

bool HasSixteenBitQuantTable(const std::vector<Segment>& segments) {
    for (const Segment& s : segments) {
        // The high four bits give the precision: 0 for 8-bit steps, 1 for 16-bit ones. The first
        // table in a segment decides.
        if (s.marker == 0xDB && !s.payload.empty() && (s.payload[0] >> 4) != 0) {
            return true;
        }
    }
    return false;
}

// Average absolute difference per byte: {10, 20} against {12, 17} gives 2.5. A size mismatch is
// recorded as a failure but does not stop the loop, which covers the common length.
double MeanDifference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    EXPECT_EQ(a.size(), b.size());
    double sum = 0;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i) {
        sum += std::abs(int(a[i]) - int(b[i]));
    }
    return a.empty() ? 0 : sum / double(a.size());
}

TEST(JpegWriter, ColourIsYCbCr420WithJfifDensityAndReadsBack) {
    Image image = MakePicture(37, 23, 24);
    // Different values across and down, so that swapped density fields are noticed.
    image.SetResolution(150, 300);
    image.SetJpegQuality(95);
    Status status;
    const auto jpeg = EncodeToBytes(engine::codecs::EncodeJpeg, image, &status);
    ASSERT_TRUE(status.ok()) << status.error();
    const auto segments = Segments(jpeg);

    const Segment* jfif = Find(segments, 0xE0);
    ASSERT_NE(jfif, nullptr);
    // The fields read below end at offset 11.
    ASSERT_GE(jfif->payload.size(), 12u);
    EXPECT_EQ(std::string(jfif->payload.begin(), jfif->payload.begin() + 4), "JFIF");
    EXPECT_EQ(jfif->payload[7], 1) << "density unit is dots per inch";
    EXPECT_EQ(jfif->payload[8] << 8 | jfif->payload[9], 150);
    EXPECT_EQ(jfif->payload[10] << 8 | jfif->payload[11], 300);

    const Segment* frame = FrameHeader(segments);
    ASSERT_NE(frame, nullptr);
    // Six bytes of precision, height, width and component count, then three bytes for each of
    // three components. Height comes before width.
    ASSERT_EQ(frame->payload.size(), 6u + 3 * 3);
    EXPECT_EQ(frame->payload[1] << 8 | frame->payload[2], 23);
    EXPECT_EQ(frame->payload[3] << 8 | frame->payload[4], 37);
    EXPECT_EQ(frame->payload[5], 3);
    // Sampling is the second byte of each component entry, so it sits at offsets 7, 10 and 13. 2x2
    // against 1x1 is what makes the file 4:2:0.
    EXPECT_EQ(frame->payload[7], 0x22) << "2x2 sampling of the first component";
    EXPECT_EQ(frame->payload[10], 0x11);
    EXPECT_EQ(frame->payload[13], 0x11);

    Image decoded;
    ASSERT_TRUE(engine::codecs::DecodeJpeg(jpeg.data(), jpeg.size(), decoded).ok());
    ASSERT_EQ(decoded.Bpp(), 24);
    ASSERT_EQ(decoded.Width(), 37);
    ASSERT_EQ(decoded.Height(), 23);
    // The test pattern has hard colour edges, which 4:2:0 sampling softens.
    EXPECT_LT(MeanDifference(TopDownRgb(decoded), TopDownRgb(image)), 8.0);

    ScratchDir dir;
    const std::string file = dir.File("colour.jpg");
    WriteBytes(file, jpeg);
    if (auto pil = DecodeWithPil(file, dir)) {
        EXPECT_LT(MeanDifference(pil->rgb, TopDownRgb(image)), 8.0);
    }
    if (auto report =
            PilReport(file, "print(im.mode, *im.info['dpi'], im.info.get('jfif_unit'))")) {
        // A second reader's view of mode and density, which would expose header mistakes that our
        // own encoder and decoder share.
        EXPECT_EQ(*report, "RGB 150 300 1\n");
    }
}

struct GrayCase {
    int bpp;
    bool grayLevels;
    int components;
};

class JpegComponents : public ::testing::TestWithParam<GrayCase> {};

// A palette of greys must be stored as one component and come back as an 8-bit grey ramp; a
// coloured one needs three and comes back as 24 bits.
TEST_P(JpegComponents, GrayPalettesAreOneComponentOthersThree) {
    const GrayCase c = GetParam();
    // Blocks of one colour each, which JPEG keeps well even with 4:2:0 sampling.
    Image image = MakePicture(19, 11, c.bpp, c.grayLevels);
    for (int y = 0; y < 11; ++y) {
        for (int x = 0; x < 19; ++x) {
            // Each 8x8 block gets one index, which also lines up with JPEG's own blocks. At x 8, y
            // 8 it is 1 + 3 = 4, and the remainder keeps it inside the palette: a 1-bit picture
            // gets 0 there.
            image.SetPixelIndex(x, y, static_cast<uint8_t>((x / 8 + y / 8 * 3) % (1 << c.bpp)));
        }
    }
    image.SetJpegQuality(100);
    Status status;
    const auto jpeg = EncodeToBytes(engine::codecs::EncodeJpeg, image, &status);
    ASSERT_TRUE(status.ok()) << status.error();
    const auto segments = Segments(jpeg);
    const Segment* frame = FrameHeader(segments);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->payload[5], c.components);

    Image decoded;
    ASSERT_TRUE(engine::codecs::DecodeJpeg(jpeg.data(), jpeg.size(), decoded).ok());
    EXPECT_EQ(decoded.Bpp(), c.components == 1 ? 8 : 24);
    if (c.components == 1) {
        EXPECT_TRUE(decoded.IsGrayRamp());
    }
    // Grey loses no colour sampling, so its limit is far tighter.
    EXPECT_LT(MeanDifference(TopDownRgb(decoded), TopDownRgb(image)),
              c.components == 1 ? 1.0 : 6.0);
}

INSTANTIATE_TEST_SUITE_P(Palettes, JpegComponents,
                         ::testing::Values(GrayCase{8, true, 1}, GrayCase{4, true, 1},
                                           GrayCase{1, true, 1}, GrayCase{8, false, 3},
                                           GrayCase{4, false, 3}),
                         [](const auto& testInfo) {
                             return std::to_string(testInfo.param.bpp) +
                                    (testInfo.param.grayLevels ? "BitGray" : "BitColour");
                         });

// What one option value should produce. standardTables is not compared for progressive rows.
struct ProcessCase {
    uint32_t option;
    uint8_t frameMarker;
    bool standardTables;  // Huffman tables as the library's defaults
    bool sixteenBitTables;
};

class JpegProcess : public ::testing::TestWithParam<ProcessCase> {};

// The option is a set of bits: 1 keeps to baseline quantisation steps, 8 asks for optimised
// Huffman tables and 16 for a progressive file. Frame type and tables are read from the file, and
// both readers must still accept it.
TEST_P(JpegProcess, CodecOptionChoosesTheCodingProcess) {
    const ProcessCase c = GetParam();
    Image image = MakePicture(41, 29, 24);
    image.SetJpegQuality(10);  // low enough for quantisation steps above 255 without bit 1
    image.SetCodecOption(c.option, engine::kit::kFormatJpeg);
    Status status;
    const auto jpeg = EncodeToBytes(engine::codecs::EncodeJpeg, image, &status);
    ASSERT_TRUE(status.ok()) << status.error();
    const auto segments = Segments(jpeg);
    const Segment* frame = FrameHeader(segments);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->marker, c.frameMarker);
    EXPECT_EQ(HasSixteenBitQuantTable(segments), c.sixteenBitTables);
    if (c.frameMarker != 0xC2) {  // progressive files always get tables of their own
        EXPECT_EQ(UsesStandardHuffmanTables(segments), c.standardTables);
    }
    Image decoded;
    EXPECT_TRUE(engine::codecs::DecodeJpeg(jpeg.data(), jpeg.size(), decoded).ok());

    ScratchDir dir;
    const std::string file = dir.File("process.jpg");
    WriteBytes(file, jpeg);
    if (auto report = PilReport(file, "print(int(bool(im.info.get('progressive'))))")) {
        EXPECT_EQ(*report, c.frameMarker == 0xC2 ? "1\n" : "0\n");
    }
}

// Bits combine: 9 is 8 + 1 and 17 is 16 + 1. Baseline JPEG allows only 8-bit steps, so the
// sequential rows with 16-bit tables carry C1 instead of C0.
INSTANTIATE_TEST_SUITE_P(
    Options, JpegProcess,
    ::testing::Values(ProcessCase{1, 0xC0, true, false},     // baseline
                      ProcessCase{9, 0xC0, false, false},    // baseline, optimised tables
                      ProcessCase{8, 0xC1, false, true},     // optimised, extended steps
                      ProcessCase{0, 0xC1, true, true},      // sequential, extended steps
                      ProcessCase{16, 0xC2, false, true},    // progressive
                      ProcessCase{17, 0xC2, false, false}),  // progressive, baseline steps
    [](const auto& testInfo) { return "Option" + std::to_string(testInfo.param.option); });

TEST(JpegWriter, QualityIsHeldToOneToHundred) {
    Image image = MakePicture(16, 16, 24);
    // Captures the image by reference and changes its quality on each call, while the pixels stay
    // the same.
    const auto encodeAt = [&image](uint8_t quality) {
        image.SetJpegQuality(quality);
        return EncodeToBytes(engine::codecs::EncodeJpeg, image);
    };
    EXPECT_EQ(encodeAt(0), encodeAt(1));
    EXPECT_EQ(encodeAt(255), encodeAt(100));
    // Without this, an encoder that ignored quality altogether would pass the two comparisons
    // above.
    EXPECT_NE(encodeAt(50), encodeAt(100));
}

TEST(JpegReader, AFileEndingWhereOnlyTheEndMarkerIsMissingStillReads) {
    // Once sequential and once progressive, as a progressive reader has to decide whether more
    // scans were due.
    for (const uint32_t option : {0u, 16u}) {
        Image image = MakePicture(24, 16, 24);
        image.SetCodecOption(option, engine::kit::kFormatJpeg);
        auto jpeg = EncodeToBytes(engine::codecs::EncodeJpeg, image);
        // Makes sure that the two bytes cut off below really are the end marker and not picture
        // data.
        ASSERT_EQ(jpeg[jpeg.size() - 2], 0xFF);
        ASSERT_EQ(jpeg[jpeg.size() - 1], 0xD9);
        Image whole;
        ASSERT_TRUE(engine::codecs::DecodeJpeg(jpeg.data(), jpeg.size(), whole).ok());
        jpeg.resize(jpeg.size() - 2);
        Image decoded;
        const Status status = engine::codecs::DecodeJpeg(jpeg.data(), jpeg.size(), decoded);
        ASSERT_TRUE(status.ok()) << "option " << option << ": " << status.error();
        // Compared with the decoded complete file, not with the source, because the coding is
        // lossy.
        EXPECT_EQ(TopDownRgb(decoded), TopDownRgb(whole)) << "option " << option;
    }
}

// Here whole scans are lost, so unlike a missing end marker it must be an error, even though the
// remaining scans could give a coarse picture.
TEST(JpegReader, AProgressiveFileCutBetweenScansFails) {
    Image image = MakePicture(24, 16, 24);
    image.SetCodecOption(16, engine::kit::kFormatJpeg);
    const auto jpeg = EncodeToBytes(engine::codecs::EncodeJpeg, image);
    std::vector<size_t> scanStarts;
    for (size_t at = 2; at + 1 < jpeg.size(); ++at) {
        // Entropy-coded data puts a zero after every FF byte, so this pair cannot turn up within a
        // scan's data.
        if (jpeg[at] == 0xFF && jpeg[at + 1] == 0xDA) {
            scanStarts.push_back(at);
        }
    }
    // At least three scans are needed for the two cuts to differ: one keeps only the first scan,
    // the other drops only the last.
    ASSERT_GT(scanStarts.size(), 2u);
    for (const size_t cut : {scanStarts[1], scanStarts.back()}) {
        const std::vector<uint8_t> part(jpeg.begin(), jpeg.begin() + long(cut));
        Image decoded;
        EXPECT_FALSE(engine::codecs::DecodeJpeg(part.data(), part.size(), decoded).ok()) << cut;
        EXPECT_FALSE(decoded.IsValid());
    }
}

}  // namespace
}  // namespace codectest
