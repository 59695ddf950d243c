/*
 * Identifies an image file by its leading bytes and reads size, depth, channels and palette
 * straight from the headers, without an image library, so that the engine's output is judged
 * independently. ProbeFile loads the file into Bytes, picks the format and hands both to the
 * matching probe, which fills an ImageFacts. Reads past the end give 0, so a short file yields
 * wrong facts and not a crash. Kind then turns depth, channels and palette into a name for the
 * colour type. Pixels are decoded for uncompressed BMP files alone.
 */
#include "tests/engine/api/OutputProbe.h"

#include <algorithm>
#include <set>
#include <string_view>

namespace apitest {
namespace {

// Holds the file and gives bounds-checked access to it. The probes can therefore follow offsets
// taken from the file without checking each one first.
class Bytes {
public:
    explicit Bytes(std::vector<uint8_t> data) : data_(std::move(data)) {}
    size_t size() const { return data_.size(); }
    // Subtracts instead of adding offset and count, because the sum could wrap around for huge
    // values. With 10 bytes, offset 8 and count 3 the test is 3 <= 2, so it fails.
    bool Has(size_t offset, size_t count) const {
        return offset <= data_.size() && count <= data_.size() - offset;
    }
    uint8_t U8(size_t at) const { return Has(at, 1) ? data_[at] : 0; }
    // Low byte first: 0x2C followed by 0x01 gives 0x012C, which is 300. If one of the bytes lies
    // past the end, it counts as 0.
    uint32_t Le16(size_t at) const { return U8(at) | uint32_t(U8(at + 1)) << 8; }
    uint32_t Le32(size_t at) const { return Le16(at) | Le16(at + 2) << 16; }
    uint32_t Be16(size_t at) const { return uint32_t(U8(at)) << 8 | U8(at + 1); }
    uint32_t Be32(size_t at) const { return Be16(at) << 16 | Be16(at + 2); }
    // A plain literal ends at its first 0 byte when it becomes a string_view, so callers whose
    // magic contains zeros have to give the length themselves.
    bool Starts(std::string_view magic, size_t at = 0) const {
        if (!Has(at, magic.size())) {
            return false;
        }
        // The cast to uint8_t matters where char is signed: 0x89 would otherwise be negative and
        // never equal the byte in the file.
        return std::equal(magic.begin(), magic.end(), data_.begin() + long(at),
                          [](char a, uint8_t b) { return uint8_t(a) == b; });
    }
    // Returns the first position at or after `from`, or npos. The loop ends as soon as the rest is
    // shorter than the needle.
    size_t Find(std::string_view needle, size_t from = 0) const {
        for (size_t at = from; Has(at, needle.size()); ++at) {
            if (Starts(needle, at)) {
                return at;
            }
        }
        return std::string_view::npos;
    }

private:
    std::vector<uint8_t> data_;
};

// Needs width, height, bits and palette to be filled in already. If the file is too short for all
// rows, the picture is left as it was.
void ReadBmpPixels(const Bytes& b, ImageFacts& f, bool topDown, size_t pixelOffset) {
    // Rows are padded to whole groups of 32 bits. For 61 pixels of 24 bits: (1464 + 31) / 32 = 46
    // groups, times 4 is 184 bytes.
    const size_t stride = ((size_t(f.width) * size_t(f.bits) + 31) / 32) * 4;
    if (!b.Has(pixelOffset, stride * size_t(f.height))) {
        return;
    }
    f.picture = MakePicture(f.width, f.height, [&](int x, int y) {
        // Unless the file is top-down, its first stored row is the bottom one, so y = 0 is found
        // at row height - 1.
        const size_t row = pixelOffset + stride * size_t(topDown ? y : f.height - 1 - y);
        if (f.bits == 24) {
            const size_t at = row + size_t(x) * 3;
            return Rgb{b.U8(at + 2), b.U8(at + 1), b.U8(at)};
        }
        // For 1, 4 and 8 bits the leftmost pixel sits in the highest bits of its byte. With 4 bits
        // and x = 3, bitPos is 12: byte 1, shift 8 - 4 - 4 = 0, the low half.
        const size_t bitPos = size_t(x) * size_t(f.bits);
        const unsigned shift = unsigned(8 - f.bits - int(bitPos % 8));
        const unsigned index = (b.U8(row + bitPos / 8) >> shift) & ((1u << f.bits) - 1);
        // An index beyond the palette gives a fixed colour that is not a gray, so it does not pass
        // for black.
        return index < f.palette.size() ? f.palette[index] : Rgb{1, 2, 3};
    });
}

void ProbeBmp(const Bytes& b, ImageFacts& f) {
    const uint32_t headerSize = b.Le32(14);
    const int32_t height = int32_t(b.Le32(22));
    f.width = int32_t(b.Le32(18));
    // A negative height marks a file stored from the top row down. The sign is kept for the pixel
    // reader and the size is reported as positive.
    f.height = height < 0 ? -height : height;
    f.bits = int(b.Le16(28));
    f.channels = f.bits == 24 ? 3 : 1;
    f.xPelsPerMeter = int32_t(b.Le32(38));
    f.yPelsPerMeter = int32_t(b.Le32(42));
    if (f.bits <= 8) {
        // A count of 0 stands for the full palette of the depth, so 4 bits mean 16 entries. A
        // larger count from the file is cut at 256 by the loop.
        uint32_t entries = b.Le32(46);
        if (entries == 0) {
            entries = 1u << f.bits;
        }
        for (uint32_t i = 0; i < entries && i < 256; ++i) {
            // The palette follows the 14-byte file header and the info header, whose size is read
            // from the file. Entries take 4 bytes in the order blue, green, red, unused.
            const size_t at = 14 + headerSize + i * 4;
            f.palette.push_back({b.U8(at + 2), b.U8(at + 1), b.U8(at)});
        }
    }
    // 0 means uncompressed. The palette has to be complete at this point, because the pixel reader
    // looks colours up in it.
    if (b.Le32(30) == 0) {
        ReadBmpPixels(b, f, height < 0, b.Le32(10));
    }
}

void ProbePng(const Bytes& b, ImageFacts& f) {
    int colourType = -1;
    // Chunks start after the 8-byte signature. Even an empty one takes 12 bytes: length, type and
    // checksum.
    for (size_t at = 8; b.Has(at, 12);) {
        const uint32_t length = b.Be32(at);
        const size_t data = at + 8;
        if (b.Starts("IHDR", at + 4)) {
            f.width = int(b.Be32(data));
            f.height = int(b.Be32(data + 4));
            const int depth = b.U8(data + 8);
            colourType = b.U8(data + 9);
            // Samples per pixel, indexed by PNG colour type: gray 1, RGB 3, palette 1, gray with
            // alpha 2, RGB with alpha 4. Types 1 and 5 do not exist and give 0.
            const int samples[] = {1, 0, 3, 1, 2, 0, 4};
            f.channels = colourType <= 6 ? samples[colourType] : 0;
            f.bits = depth * f.channels;
        } else if (b.Starts("PLTE", at + 4)) {
            for (uint32_t i = 0; i + 2 < length; i += 3) {
                f.palette.push_back({b.U8(data + i), b.U8(data + i + 1), b.U8(data + i + 2)});
            }
        }
        // Steps over the data and the 4-byte checksum. The header chunk at 8 has 13 bytes of data
        // from 16 on, so the next chunk starts at 33.
        at = data + size_t(length) + 4;
    }
    // A true-colour PNG may carry a palette as a mere suggestion. Kept, it would make Kind treat
    // the picture as a palette image.
    if (colourType != 3) {
        f.palette.clear();
    }
}

void ProbeGif(const Bytes& b, ImageFacts& f) {
    f.width = int(b.Le16(6));
    f.height = int(b.Le16(8));
    const uint8_t packed = b.U8(10);
    f.channels = 1;
    // The low three bits hold the depth minus one and the top bit says that a global palette
    // follows. 0xF7 gives 8 bits and 256 entries, starting after the 13 bytes of header.
    f.bits = (packed & 7) + 1;
    if (packed & 0x80) {
        for (int i = 0; i < (1 << f.bits); ++i) {
            const size_t at = 13 + size_t(i) * 3;
            f.palette.push_back({b.U8(at), b.U8(at + 1), b.U8(at + 2)});
        }
    }
}

void ProbePcx(const Bytes& b, ImageFacts& f) {
    // The header stores the first and last column and row, both inclusive: 0 to 60 is 61 pixels.
    f.width = int(b.Le16(8)) - int(b.Le16(4)) + 1;
    f.height = int(b.Le16(10)) - int(b.Le16(6)) + 1;
    const int bitsPerPlane = b.U8(3);
    const int planes = b.U8(65);
    f.bits = bitsPerPlane * planes;
    f.channels = planes == 3 ? 3 : 1;
    // A 256-colour palette is the last 768 bytes of the file, announced by a byte of value 12 just
    // before it. Smaller palettes are in the header, from offset 16.
    if (f.bits == 8 && planes == 1 && b.size() >= 769 && b.U8(b.size() - 769) == 12) {
        for (size_t i = 0; i < 256; ++i) {
            const size_t at = b.size() - 768 + i * 3;
            f.palette.push_back({b.U8(at), b.U8(at + 1), b.U8(at + 2)});
        }
    } else if (f.bits <= 4) {
        for (int i = 0; i < (1 << f.bits); ++i) {
            const size_t at = 16 + size_t(i) * 3;
            f.palette.push_back({b.U8(at), b.U8(at + 1), b.U8(at + 2)});
        }
    }
}

void ProbeTga(const Bytes& b, ImageFacts& f) {
    const uint8_t imageType = b.U8(2);
    const uint32_t mapLength = b.Le16(5);
    const uint8_t entryBits = b.U8(7);
    f.width = int(b.Le16(12));
    f.height = int(b.Le16(14));
    f.bits = b.U8(16);
    f.channels = imageType == 2 ? 3 : 1;
    if (imageType == 1 && (entryBits == 24 || entryBits == 32)) {
        // The colour map comes after the 18-byte header and an optional text whose length is the
        // first byte. Entries are blue, green, red; with 32 bits the fourth byte is skipped.
        const size_t start = 18 + b.U8(0);
        const size_t step = entryBits / 8;
        for (uint32_t i = 0; i < mapLength; ++i) {
            const size_t at = start + i * step;
            f.palette.push_back({b.U8(at + 2), b.U8(at + 1), b.U8(at)});
        }
    }
}

void ProbeRas(const Bytes& b, ImageFacts& f) {
    f.width = int(b.Be32(4));
    f.height = int(b.Be32(8));
    f.bits = int(b.Be32(12));
    f.channels = f.bits >= 24 ? 3 : 1;
    const uint32_t mapType = b.Be32(24);
    const uint32_t mapLength = b.Be32(28);
    if (mapType == 1 && mapLength >= 3) {
        // The map holds all reds, then all greens, then all blues. With a length of 768 there are
        // 256 entries, so green starts at 32 + 256 = 288 and blue at 544.
        const uint32_t entries = mapLength / 3;
        for (uint32_t i = 0; i < entries; ++i) {
            f.palette.push_back({b.U8(32 + i), b.U8(32 + entries + i), b.U8(32 + 2 * entries + i)});
        }
    }
}

void ProbeJpeg(const Bytes& b, ImageFacts& f) {
    // Walks the marker segments after the two-byte start marker and stops at the scan, where
    // compressed data without segment lengths begins.
    for (size_t at = 2; b.Has(at, 4);) {
        if (b.U8(at) != 0xFF) {
            return;
        }
        const uint8_t marker = b.U8(at + 1);
        const size_t length = b.Be16(at + 2);
        const size_t data = at + 4;
        if (marker == 0xDA) {
            return;
        }
        // The markers 0xC0 to 0xCF start a frame, apart from three that have other uses.
        // Subtracting 0xC0 gives 0 for baseline and 2 for progressive.
        if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 &&
            marker != 0xCC) {
            f.frameType = marker - 0xC0;
            f.height = int(b.Be16(data + 1));
            f.width = int(b.Be16(data + 3));
            f.channels = b.U8(data + 5);
            f.bits = 8 * f.channels;
        } else if (marker == 0xC4) {
            // One segment can hold several Huffman tables. Each has a byte for its class and
            // number, 16 counts by code length, and as many symbols as the counts add up to; 12
            // symbols make a table of 29 bytes.
            for (size_t t = data; t + 17 <= at + 2 + length;) {
                int count = 0;
                for (size_t i = 1; i <= 16; ++i) {
                    count += b.U8(t + i);
                }
                f.huffmanSymbols += count;
                t += 17 + size_t(count);
            }
        } else if (marker == 0xDB && f.lumaTable.empty() && (b.U8(data) & 0xF0) == 0) {
            // Takes the first table with 8-bit values and ignores later ones. The 64 values stay
            // in the order of the file.
            for (size_t i = 0; i < 64; ++i) {
                f.lumaTable.push_back(b.U8(data + 1 + i));
            }
        }
        // The stored length includes its own two bytes but not the two of the marker.
        at += 2 + length;
    }
}

// The SIZ marker segment of a JPEG 2000 code stream.
void ProbeCodeStream(const Bytes& b, ImageFacts& f) {
    const size_t at = b.Find("\xFF\x4F\xFF\x51");
    if (at == std::string_view::npos) {
        return;
    }
    // The header gives the far edge and the offset of the image on a reference grid; the size is
    // the difference.
    f.width = int(b.Be32(at + 8) - b.Be32(at + 16));
    f.height = int(b.Be32(at + 12) - b.Be32(at + 20));
    f.channels = int(b.Be16(at + 40));
    for (int c = 0; c < f.channels; ++c) {
        // The low seven bits hold the depth minus one, the top bit is a sign flag, and each
        // component takes three bytes. Three components of 8 bits add up to 24.
        f.bits += (b.U8(at + 42 + size_t(c) * 3) & 0x7F) + 1;
    }
}

void ProbeJp2(const Bytes& b, ImageFacts& f) {
    const size_t colr = b.Find("colr");
    // Method 1 means that the colour space is given as a number, which follows two further bytes.
    // With another method the field keeps its default.
    if (colr != std::string_view::npos && b.U8(colr + 4) == 1) {
        f.jp2ColourSpace = b.Be32(colr + 7);
    }
    ProbeCodeStream(b, f);
}

bool IsGray(const Rgb& c) {
    return c.r == c.g && c.g == c.b;
}

}  // namespace

ImageFacts ProbeFile(const std::string& path) {
    const Bytes b(ReadBytes(path));
    ImageFacts f;
    if (b.Starts("BM")) {
        f.format = "bmp";
        ProbeBmp(b, f);
    } else if (b.Starts("\x89PNG\r\n\x1A\n")) {
        f.format = "png";
        ProbePng(b, f);
    } else if (b.Starts("\xFF\xD8\xFF")) {
        f.format = "jpeg";
        ProbeJpeg(b, f);
    } else if (b.Starts("GIF89a") || b.Starts("GIF87a")) {
        f.format = "gif";
        ProbeGif(b, f);
    } else if (b.Starts("\x0A\x05\x01")) {
        f.format = "pcx";
        ProbePcx(b, f);
    } else if (b.Starts("\x59\xA6\x6A\x95")) {
        f.format = "ras";
        ProbeRas(b, f);
    } else if (b.Starts(std::string_view("\x00\x00\x00\x0CjP  ", 8))) {
        f.format = "jp2";
        ProbeJp2(b, f);
    } else if (b.Starts("\xFF\x4F\xFF\x51")) {
        f.format = "jpc";
        ProbeCodeStream(b, f);
    } else if (b.Starts(std::string_view("II*\0", 4)) || b.Starts(std::string_view("MM\0*", 4))) {
        f.format = "tiff";
    } else if (b.Le32(0) == 1 && b.Starts(" EMF", 40)) {
        f.format = "emf";
    } else if (b.Starts(std::string_view("\x01\x00\x09\x00", 4)) ||
               b.Starts(std::string_view("\x02\x00\x09\x00", 4))) {
        f.format = "wmf";
    } else if (b.Starts("RIFF") && b.Starts("WEBP", 8)) {
        f.format = "webp";
    } else if (b.Starts("ftypavif", 4)) {
        f.format = "avif";
    } else if (b.Starts("\xFF\x0A") ||
               b.Starts(std::string_view("\x00\x00\x00\x0CJXL \x0D\x0A\x87\x0A", 12))) {
        f.format = "jxl";
    } else if (path.ends_with(".tga") && b.size() >= 18) {
        // TGA has no magic number at the start, so this comes last and relies on the file name and
        // the 18 bytes of a full header.
        f.format = "tga";
        ProbeTga(b, f);
    }
    return f;
}

// Names the colour type by what the palette contains, not just by its size, so gray palettes are
// told from coloured ones.
std::string Kind(const ImageFacts& facts) {
    if (facts.palette.empty()) {
        if (facts.channels == 1) {
            return facts.bits == 1 ? "bw" : "gray";
        }
        return facts.channels == 3 ? "rgb" : "unknown";
    }
    std::vector<Rgb> entries = facts.palette;
    // Drops entries that the depth cannot address: with 4 bits, those from the 17th on would
    // distort the answer.
    if (facts.bits < 8 && entries.size() > (size_t{1} << facts.bits)) {
        entries.resize(size_t{1} << facts.bits);
    }
    const bool allGray = std::all_of(entries.begin(), entries.end(), IsGray);
    std::set<uint8_t> levels;
    bool identityRamp = entries.size() == 256;
    for (size_t i = 0; i < entries.size(); ++i) {
        // The red value is enough, as the levels are consulted only when the whole palette is
        // gray.
        levels.insert(entries[i].r);
        identityRamp = identityRamp && entries[i] == Rgb{uint8_t(i), uint8_t(i), uint8_t(i)};
    }
    switch (facts.bits) {
        case 1:
            // Two levels have to be exactly 0 and 255. A palette with a single gray level passes
            // whatever its value.
            return allGray && levels.size() <= 2 && (levels.size() == 1 || *levels.begin() == 0) &&
                           (levels.size() == 1 || *levels.rbegin() == 255)
                       ? "bw"
                       : "unknown";
        case 4:
            return allGray ? "16 grays" : "16 colours";
        case 8:
            // Has to come before the test for grays: the ramp from 0 to 255 is all gray too, and
            // with 256 levels it would end up as "unknown".
            if (identityRamp) {
                return "gray";
            }
            if (allGray) {
                return levels.size() <= 129 ? "128 grays" : "unknown";
            }
            return "256 colours";
        default:
            return "unknown";
    }
}

}  // namespace apitest
