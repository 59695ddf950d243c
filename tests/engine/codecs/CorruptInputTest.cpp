/*
 * Feeds damaged, shortened, oversized and foreign files to the decoders and checks that a refusal
 * comes with an error text or at least leaves the target image alone. Formats() supplies a valid
 * file for each entry, together with its decoder and a function that patches the size in the
 * header. The tests damage copies of those bytes and decode each into a fresh Sentinel, whose
 * pixels are compared after a failure.
 */
#include <gtest/gtest.h>
#include <tiffio.h>
#include <zlib.h>

#include <random>

#include "common/ByteOrder.h"
#include "engine/codecs/Decoders.h"
#include "engine/codecs/Encoders.h"
#include "tests/engine/codecs/CodecTestSupport.h"

namespace codectest {
namespace {

using Decoder = Status (*)(const uint8_t*, size_t, Image&);

// Written through libtiff directly: 40 x 30 RGB, LZW compressed, with all 30 rows in a single
// strip.
std::vector<uint8_t> ValidTiff() {
    ScratchDir dir;
    const std::string path = dir.File("valid.tif");
    TIFF* tiff = TIFFOpen(path.c_str(), "w");
    std::vector<uint8_t> row(40 * 3);
    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, 40);
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, 30);
    TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, 3);
    TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    TIFFSetField(tiff, TIFFTAG_COMPRESSION, COMPRESSION_LZW);
    TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, 30);
    for (uint32_t y = 0; y < 30; ++y) {
        for (size_t i = 0; i < row.size(); ++i) {
            row[i] = static_cast<uint8_t>(i * 7 + y * 3);
        }
        TIFFWriteScanline(tiff, row.data(), y, 0);
    }
    // Closing writes out the strip and the directory, so the file can only be read back after
    // this.
    TIFFClose(tiff);
    return ReadBytes(path);
}

// A valid file of every reader, and how to make it claim a picture larger than the kit allows.
struct Format {
    const char* name;
    Decoder decode;
    std::vector<uint8_t> valid;
    void (*makeHuge)(std::vector<uint8_t>&);
};

void HugePng(std::vector<uint8_t>& png) {
    common::PutBe32(png.data() + 16, 60000);  // IHDR width and height
    common::PutBe32(png.data() + 20, 60000);
    // The checksum covers the 4 type bytes and 13 data bytes from offset 12. It is computed again
    // so that a reader meets the size and not just a bad CRC.
    common::PutBe32(png.data() + 29, uint32_t(crc32(0, png.data() + 12, 17)));
}

// Looks for the first frame header, baseline (C0) or progressive (C2), so one function serves both
// JPEG entries. The loop's bound keeps at + 8 inside the file.
void HugeJpeg(std::vector<uint8_t>& jpeg) {
    for (size_t at = 2; at + 9 < jpeg.size(); ++at) {
        if (jpeg[at] == 0xFF && (jpeg[at + 1] == 0xC0 || jpeg[at + 1] == 0xC2)) {
            // Height is at +5 and +6, width at +7 and +8, high byte first; each becomes FF DC,
            // which is 65500.
            jpeg[at + 5] = jpeg[at + 7] = 0xFF;  // 65535 x 65535
            jpeg[at + 6] = jpeg[at + 8] = 0xDC;
            return;
        }
    }
}

// Changes the logical screen's width and height only; the frame's own descriptor keeps its size.
void HugeGif(std::vector<uint8_t>& gif) {
    common::PutLe16(gif.data() + 6, 0xFFFF);
    common::PutLe16(gif.data() + 8, 0xFFFF);
}

// Walks the first directory, whose offset is at byte 4, reading the file as little-endian.
void HugeTiff(std::vector<uint8_t>& tiff) {
    const uint32_t ifd = tiff[4] | tiff[5] << 8 | tiff[6] << 16 | uint32_t(tiff[7]) << 24;
    const size_t entries = tiff[ifd] | tiff[ifd + 1] << 8;
    for (size_t i = 0; i < entries; ++i) {
        // Two bytes of count come first, then entries of 12 bytes: tag at 0, type at 2, count at
        // 4, value at 8.
        const size_t entry = ifd + 2 + i * 12;
        const int tag = tiff[entry] | tiff[entry + 1] << 8;
        if (tag == TIFFTAG_IMAGEWIDTH || tag == TIFFTAG_IMAGELENGTH) {
            // The type becomes LONG to match the four-byte value written below, whichever type the
            // entry had.
            common::PutLe16(tiff.data() + entry + 2, TIFF_LONG);
            common::PutLe32(tiff.data() + entry + 8, 60000);
        }
    }
}

std::vector<Format> Formats() {
    Image colour = MakePicture(40, 30, 24);
    colour.SetJpegQuality(80);
    Image progressive = colour;
    progressive.SetCodecOption(16, engine::kit::kFormatJpeg);
    return {
        {"PNG", engine::codecs::DecodePng, EncodeToBytes(engine::codecs::EncodePng, colour),
         HugePng},
        {"JPEG", engine::codecs::DecodeJpeg, EncodeToBytes(engine::codecs::EncodeJpeg, colour),
         HugeJpeg},
        {"ProgressiveJPEG", engine::codecs::DecodeJpeg,
         EncodeToBytes(engine::codecs::EncodeJpeg, progressive), HugeJpeg},
        {"GIF", engine::codecs::DecodeGif,
         EncodeToBytes(engine::codecs::EncodeGif, MakePicture(40, 30, 8)), HugeGif},
        {"TIFF", engine::codecs::DecodeTiff, ValidTiff(), HugeTiff},
    };
}

// An image that a failed read must leave exactly as it was.
struct Sentinel {
    // Must be declared before `rgb`, which is initialised from it.
    Image image = MakePicture(5, 3, 24);
    std::vector<uint8_t> rgb = TopDownRgb(image);

    void ExpectUnchanged(const std::string& what) const {
        EXPECT_EQ(image.Width(), 5) << what;
        EXPECT_EQ(image.Height(), 3) << what;
        EXPECT_EQ(image.Bpp(), 24) << what;
        EXPECT_EQ(TopDownRgb(image), rgb) << what;
    }
};

TEST(CorruptInput, EveryReaderFailsCleanlyAndLeavesTheImage) {
    for (const Format& format : Formats()) {
        // Makes room for the 8 signature bytes taken below and for the fixed header offsets that
        // HugePng and HugeGif patch.
        ASSERT_GT(format.valid.size(), 64u) << format.name;
        {
            // The undamaged file has to decode first; otherwise the failures below would prove
            // nothing about the damage.
            Sentinel sentinel;
            const Status status =
                format.decode(format.valid.data(), format.valid.size(), sentinel.image);
            ASSERT_TRUE(status.ok()) << format.name << ": " << status.error();
        }
        std::vector<std::pair<std::string, std::vector<uint8_t>>> cases;
        // The decoder gets a size of 0 here, and the pointer may be null.
        cases.emplace_back("empty", std::vector<uint8_t>());
        cases.emplace_back("signature only",
                           std::vector<uint8_t>(format.valid.begin(), format.valid.begin() + 8));
        for (const size_t percent : {20, 50, 80}) {
            const size_t keep = format.valid.size() * percent / 100;
            cases.emplace_back(
                "cut at " + std::to_string(percent) + "%",
                std::vector<uint8_t>(format.valid.begin(), format.valid.begin() + long(keep)));
        }
        // The first 8 bytes stay, enough for a whole PNG signature, so that the decoder gets
        // beyond recognising the format. The filler is the same on every run.
        std::vector<uint8_t> garbage = format.valid;
        for (size_t i = 8; i < garbage.size(); ++i) {
            garbage[i] = static_cast<uint8_t>(i * 131 + 17);
        }
        cases.emplace_back("garbage after the signature", garbage);
        std::vector<uint8_t> huge = format.valid;
        format.makeHuge(huge);
        cases.emplace_back("size beyond the limit", huge);

        for (const auto& [what, bytes] : cases) {
            const std::string label = std::string(format.name) + ", " + what;
            Sentinel sentinel;
            const Status status = format.decode(bytes.data(), bytes.size(), sentinel.image);
            EXPECT_FALSE(status.ok()) << label;
            EXPECT_FALSE(status.error().empty()) << label;
            sentinel.ExpectUnchanged(label);
        }
    }
}

TEST(CorruptInput, DecodersNeverReadTheWrongFormat) {
    const auto formats = Formats();
    for (const Format& reader : formats) {
        for (const Format& file : formats) {
            // Entries are matched by decoder, not by name, because both JPEG entries share
            // DecodeJpeg and may read each other's files.
            if (reader.decode == file.decode) {
                continue;
            }
            Sentinel sentinel;
            EXPECT_FALSE(reader.decode(file.valid.data(), file.valid.size(), sentinel.image).ok())
                << reader.name << " read a " << file.name << " file";
            sentinel.ExpectUnchanged(reader.name);
        }
    }
}

TEST(CorruptInput, RandomDamageNeverBreaksAReader) {
    // A fixed seed gives the same damage on every run, so the round number in a failure message is
    // enough to find the case again.
    std::mt19937 random(20261215);
    for (const Format& format : Formats()) {
        for (int round = 0; round < 400; ++round) {
            std::vector<uint8_t> bytes = format.valid;
            const int flips = 1 + int(random() % 8);
            for (int i = 0; i < flips; ++i) {
                bytes[random() % bytes.size()] = static_cast<uint8_t>(random());
            }
            // About a quarter of the rounds also cut the file, to a length from 0 to one byte less
            // than before.
            if (random() % 4 == 0) {
                bytes.resize(random() % bytes.size());
            }
            Sentinel sentinel;
            const Status status = format.decode(bytes.data(), bytes.size(), sentinel.image);
            // Success is allowed, since the damage may hit harmless bytes or write the value
            // already there. Only a failure must leave the image as it was.
            if (status.ok()) {
                EXPECT_GT(sentinel.image.Width(), 0);
            } else {
                sentinel.ExpectUnchanged(std::string(format.name) + " round " +
                                         std::to_string(round));
            }
        }
    }
}

}  // namespace
}  // namespace codectest
