/*
 * Makes known pictures, encodes them to bytes and has outside programs decode the files, so that
 * codec tests can compare pixels with pixels. Image keeps its bottom row first, and the TopDown
 * functions turn that into the order in which those programs hand a picture back. The Decode
 * functions run a program, pass its PNM through ReadPnm and tell a missing program (nullopt) from
 * a failing one (a failed expectation and an empty Pnm). Their output has fixed names in the
 * caller's ScratchDir, so calls that share a directory write over the same file.
 */
#include "tests/engine/codecs/CodecTestSupport.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>

namespace codectest {

// Here y counts rows as Image stores them, so y = 0 is the bottom of the picture.
Image MakePicture(int width, int height, int bpp, bool grayLevels) {
    Image image;
    EXPECT_TRUE(image.Create(width, height, bpp).ok());
    if (bpp == 24) {
        for (int y = 0; y < height; ++y) {
            uint8_t* row = image.Row(y);
            for (int x = 0; x < width; ++x) {
                // Blue rises from 0 to 255 along the row: at width 40, x = 39 gives 39 * 255 / 39.
                // The max() keeps a side of one pixel from dividing by zero.
                row[x * 3] = static_cast<uint8_t>(x * 255 / std::max(1, width - 1));
                row[x * 3 + 1] = static_cast<uint8_t>(y * 255 / std::max(1, height - 1));
                row[x * 3 + 2] = static_cast<uint8_t>((x * 7 + y * 13) & 0xFF);
            }
        }
        return image;
    }
    const int count = 1 << bpp;
    auto& palette = image.Palette();
    palette.assign(size_t(count), engine::kit::Rgbq{});
    for (int i = 0; i < count; ++i) {
        if (grayLevels) {
            // Evenly spaced from black to white: 4 bits give steps of 255 / 15 = 17, and 1 bit
            // gives 0 and 255.
            const auto level = static_cast<uint8_t>(i * 255 / (count - 1));
            palette[size_t(i)] = engine::kit::Rgbq{level, level, level, 0};
        } else {
            // Green alone, 255 - i, differs for up to 256 entries, so a wrong index cannot decode
            // to the right colour.
            palette[size_t(i)] =
                engine::kit::Rgbq{static_cast<uint8_t>(i * 37 + 5), static_cast<uint8_t>(255 - i),
                                  static_cast<uint8_t>(i * 11 + 200), 0};
        }
    }
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Thanks to x * y the step between neighbours is 5 + y before the modulo, so it
            // changes from row to row and a shifted or swapped row shows.
            image.SetPixelIndex(x, y, static_cast<uint8_t>((x * 5 + y * 3 + x * y) % count));
        }
    }
    return image;
}

namespace {

// Unpacks one pixel with the leftmost in the highest bits: at 1 bit, x = 10 is byte 1 shifted
// right by 5; at 4 bits, an even x is the high half of its byte.
uint8_t IndexAt(const Image& image, int x, int storedRow) {
    const uint8_t* row = image.Row(storedRow);
    switch (image.Bpp()) {
        case 1:
            return (row[x / 8] >> (7 - x % 8)) & 1;
        case 4:
            return x % 2 != 0 ? row[x / 2] & 0x0F : row[x / 2] >> 4;
        default:
            return row[x];
    }
}

}  // namespace

std::vector<uint8_t> TopDownRgb(const Image& image) {
    std::vector<uint8_t> rgb;
    rgb.reserve(size_t(image.Width()) * size_t(image.Height()) * 3);
    for (int y = image.Height() - 1; y >= 0; --y) {
        for (int x = 0; x < image.Width(); ++x) {
            if (image.Bpp() == 24) {
                // Pixels are stored blue, green, red, hence the reversed order.
                const uint8_t* p = image.Row(y) + x * 3;
                rgb.insert(rgb.end(), {p[2], p[1], p[0]});
            } else {
                const engine::kit::Rgbq e = image.Palette()[IndexAt(image, x, y)];
                rgb.insert(rgb.end(), {e.red, e.green, e.blue});
            }
        }
    }
    return rgb;
}

std::vector<uint8_t> TopDownIndices(const Image& image) {
    std::vector<uint8_t> indices;
    for (int y = image.Height() - 1; y >= 0; --y) {
        for (int x = 0; x < image.Width(); ++x) {
            indices.push_back(IndexAt(image, x, y));
        }
    }
    return indices;
}

// Bytes come back even when the encoder fails, so a caller can check that a refusal wrote nothing.
// The status is handed over only if the caller asks for it.
std::vector<uint8_t> EncodeToBytes(Encoder encode, const Image& image, Status* status) {
    FILE* stream = std::tmpfile();
    if (stream == nullptr) {
        ADD_FAILURE() << "no temporary stream";
        return {};
    }
    const Status result = encode(image, stream);
    if (status != nullptr) {
        *status = result;
    }
    std::vector<uint8_t> bytes;
    std::fflush(stream);
    // The stream's position serves as the size, so an encoder that seeks must end at the end of
    // its output.
    const long size = std::ftell(stream);
    if (size > 0) {
        bytes.resize(size_t(size));
        std::rewind(stream);
        bytes.resize(std::fread(bytes.data(), 1, bytes.size(), stream));
    }
    std::fclose(stream);
    return bytes;
}

std::string FindPythonWithPil() {
    // The search starts Python processes, so it runs once and every later call gets the same
    // answer, an empty one included.
    static const std::string found = [] {
        for (const std::string& candidate :
             {std::string("/usr/bin/python3"), FindTool("python3")}) {
            if (!candidate.empty() && ::access(candidate.c_str(), X_OK) == 0 &&
                RunTool({candidate, "-c", "import PIL.Image"}) == 0) {
                return candidate;
            }
        }
        return std::string();
    }();
    return found;
}

std::optional<Pnm> ReadPnm(const std::string& path) {
    const std::vector<uint8_t> bytes = ReadBytes(path);
    // Four header fields separated by white space, with '#' comments to the end of a line.
    size_t at = 0;
    // Stops at the white space after a field without consuming it. At the end of the bytes it
    // gives an empty field, which the checks below turn into nullopt.
    const auto nextField = [&bytes, &at]() {
        std::string field;
        while (at < bytes.size()) {
            const char ch = char(bytes[at]);
            if (ch == '#') {
                while (at < bytes.size() && bytes[at] != '\n') {
                    ++at;
                }
            } else if (std::isspace(static_cast<unsigned char>(ch))) {
                if (!field.empty()) {
                    break;
                }
                ++at;
            } else {
                field += ch;
                ++at;
            }
        }
        return field;
    };
    const std::string magic = nextField();
    const int width = std::atoi(nextField().c_str());
    const int height = std::atoi(nextField().c_str());
    const int maxval = std::atoi(nextField().c_str());
    if ((magic != "P5" && magic != "P6") || width <= 0 || height <= 0 || maxval != 255) {
        return std::nullopt;
    }
    // For "P6\n40 30\n255\n", `at` stops at 12, behind the 255, and the pixels start at 13.
    // Skipping more white space here would eat pixels whose value happens to be that of a blank.
    const size_t offset = at + 1;  // one white-space byte ends the header
    Pnm pnm;
    pnm.width = width;
    pnm.height = height;
    pnm.channels = magic == "P5" ? 1 : 3;
    const size_t count = size_t(width) * size_t(height);
    // Too few pixel bytes are refused before any is read; extra bytes at the end are ignored.
    if (bytes.size() < offset + count * size_t(pnm.channels)) {
        return std::nullopt;
    }
    const uint8_t* data = bytes.data() + offset;
    if (pnm.channels == 3) {
        pnm.rgb.assign(data, data + count * 3);
    } else {
        for (size_t i = 0; i < count; ++i) {
            pnm.rgb.insert(pnm.rgb.end(), {data[i], data[i], data[i]});
        }
    }
    return pnm;
}

std::optional<Pnm> DecodeWithPil(const std::string& file, const ScratchDir& dir) {
    const std::string python = FindPythonWithPil();
    if (python.empty()) {
        return std::nullopt;
    }
    const std::string target = dir.File("pil-decoded.ppm");
    const int code = RunTool({python, "-c",
                              "import sys; from PIL import Image; im = Image.open(sys.argv[1]); "
                              "im.convert('RGB').save(sys.argv[2], 'PPM')",
                              file, target});
    EXPECT_EQ(code, 0) << "PIL cannot read " << file;
    auto pnm = ReadPnm(target);
    EXPECT_TRUE(pnm.has_value()) << "PIL gave no picture for " << file;
    // An empty Pnm rather than nullopt, so that the caller does not take a failed decode for a
    // missing tool and skip.
    return pnm.has_value() ? pnm : std::optional<Pnm>(Pnm{});
}

std::optional<Pnm> DecodeWithImageMagick(const std::string& file, const ScratchDir& dir) {
    const std::string convert = FindTool("convert");
    if (convert.empty()) {
        return std::nullopt;
    }
    const std::string target = dir.File("magick-decoded.ppm");
    // Eight bits because ReadPnm accepts only maxval 255; the "ppm:" prefix sets the format
    // whatever the file is called.
    const int code = RunTool({convert, file, "-depth", "8", "ppm:" + target});
    EXPECT_EQ(code, 0) << "ImageMagick cannot read " << file;
    auto pnm = ReadPnm(target);
    EXPECT_TRUE(pnm.has_value()) << "ImageMagick gave no picture for " << file;
    return pnm.has_value() ? pnm : std::optional<Pnm>(Pnm{});
}

std::optional<Pnm> DecodeWithNetpbm(const std::string& tool, const std::string& file,
                                    const ScratchDir& dir) {
    const std::string program = FindTool(tool);
    if (program.empty()) {
        return std::nullopt;
    }
    std::string pnm;
    // The converter's output is caught in memory, then written to a file because ReadPnm takes a
    // path.
    EXPECT_EQ(RunTool({program, file}, &pnm), 0) << tool << " cannot read " << file;
    const std::string target = dir.File("netpbm-decoded.pnm");
    WriteBytes(target, {pnm.begin(), pnm.end()});
    auto decoded = ReadPnm(target);
    EXPECT_TRUE(decoded.has_value()) << tool << " gave no picture for " << file;
    return decoded.has_value() ? decoded : std::optional<Pnm>(Pnm{});
}

// `program` follows on the same line as the opening of the file, after a semicolon, so it must
// begin with a simple statement, not a loop or an `if`. It finds the opened picture in `im`.
std::optional<std::string> PilReport(const std::string& file, const std::string& program) {
    const std::string python = FindPythonWithPil();
    if (python.empty()) {
        return std::nullopt;
    }
    std::string output;
    const int code = RunTool(
        {python, "-c",
         "import sys; from PIL import Image; im = Image.open(sys.argv[1]); " + program, file},
        &output);
    EXPECT_EQ(code, 0) << "PIL cannot read " << file;
    return output;
}

}  // namespace codectest
