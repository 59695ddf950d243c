// Writes the starting corpora of the fuzz targets: small files made by the engine's own
// writers and the tests' XPS builder, one folder per target.
// Usage: fuzz_make_seeds <folder>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "common/ByteOrder.h"
#include "engine/codecs/ImageIO.h"
#include "engine/imgconv.h"
#include "engine/kit/Image.h"
#include "tests/support/Files.h"
#include "tests/support/TestDocuments.h"

namespace {

namespace fs = std::filesystem;
using engine::kit::Image;

// Makes the target's corpus folder on the way, so callers can name a new one without preparing it.
void WriteAll(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    testsupport::WriteFile(path, bytes);
}

// A picture with a little of everything: gradients, a diagonal, every palette index.
Image Picture(int bpp) {
    Image image;
    // The odd size makes rows end inside a byte and need padding: 13 pixels take 13 bits at 1 bit
    // and 6.5 bytes at 4 bits, and at 24 bits the 39 bytes become 40 in a BMP file.
    image.Create(13, 7, bpp);
    for (int y = 0; y < image.Height(); ++y) {
        for (int x = 0; x < image.Width(); ++x) {
            if (bpp == 24) {
                uint8_t* p = image.Row(y) + 3 * x;
                // The factors keep both gradients within a byte: at most 12 * 19 = 228 across and
                // 6 * 36 = 216 down.
                p[0] = uint8_t(x * 19);
                p[1] = uint8_t(y * 36);
                p[2] = uint8_t(x == y ? 255 : 40);
            } else {
                // The remainder keeps the index inside the palette: at 4 bits the last pixel gets
                // (12 + 18) % 16 = 14. The factor 3 shifts the pattern from row to row.
                image.SetPixelIndex(x, y, uint8_t((x + 3 * y) % (1 << bpp)));
            }
        }
    }
    return image;
}

// A BMP with a 40-byte header and the given colour table and pixel bytes.
std::string HandMadeBmp(int width, int height, int bpp, uint32_t compression,
                        const std::string& table, const std::string& pixels) {
    std::string b = "BM";
    // File size: 14 bytes of file header, 40 of picture header, then the table and the pixels.
    common::AppendLe32(b, uint32_t(14 + 40 + table.size() + pixels.size()));
    common::AppendLe32(b, 0);
    // Offset of the pixel bytes. It has to count the table: with 256 entries of 4 bytes it is 54 +
    // 1024 = 1078.
    common::AppendLe32(b, uint32_t(14 + 40 + table.size()));
    common::AppendLe32(b, 40);
    common::AppendLe32(b, uint32_t(width));
    common::AppendLe32(b, uint32_t(height));
    common::AppendLe16(b, 1);
    common::AppendLe16(b, uint32_t(bpp));
    // BMP's own codes: 0 for plain rows, 1 for RLE8, 2 for RLE4, 3 for bit-field masks.
    common::AppendLe32(b, compression);
    common::AppendLe32(b, uint32_t(pixels.size()));
    // Pixels per metre in each direction, about 96 dpi.
    common::AppendLe32(b, 3780);
    common::AppendLe32(b, 3780);
    // Zero colours used means a full table for the depth, so a palette picture must come with all
    // 2^bpp entries.
    common::AppendLe32(b, 0);
    common::AppendLe32(b, 0);
    return b + table + pixels;
}

// Builds an even gray ramp of 4-byte entries whose last byte is the reserved zero. It needs at
// least two entries because the step divides by entries - 1; with 16 they are 17 apart.
std::string GrayTable(int entries) {
    std::string t;
    for (int i = 0; i < entries; ++i) {
        const auto v = char(i * 255 / (entries - 1));
        // The braces append four separate chars, so the zero bytes are kept, where a C string
        // would end at the first one.
        t += {v, v, v, 0};
    }
    return t;
}

// Returns the files' bytes and also leaves p1, p4, p8 and p24.bmp in the scratch folder. main
// converts p24.bmp later, so the folder must last until then.
std::vector<std::string> MakeBmps(const fs::path& scratch) {
    std::vector<std::string> bmps;
    // 24 bits comes last because the top-down variant below is made from the back of the list.
    for (int bpp : {1, 4, 8, 24}) {
        const fs::path file = scratch / ("p" + std::to_string(bpp) + ".bmp");
        engine::codecs::SaveImage(Picture(bpp), file.string(), engine::kit::kFormatBmp);
        bmps.push_back(testsupport::ReadFile(file));
    }
    // Top-down rows: the same file with the height negated.
    std::string topDown = bmps.back();
    const uint32_t negative = uint32_t(-7);
    for (int i = 0; i < 4; ++i) {
        // The height sits at offset 22, after the 14-byte file header and 8 bytes of the picture
        // header. -7 is 0xFFFFFFF9, stored low byte first as F9 FF FF FF. The 7 has to match the
        // height Picture uses.
        topDown[22 + i] = char((negative >> (8 * i)) & 0xFF);
    }
    bmps.push_back(topDown);
    // RLE8: a run, a literal run, end of line, a delta, end of picture.
    bmps.push_back(HandMadeBmp(8, 3, 8, 1, GrayTable(256),
                               std::string("\x04\x10\x00\x03\x01\x02\x03\x00\x00\x00\x02\x01\x01"
                                           "\x02\x20\x00\x01",
                                           17)));
    // RLE4: a run of alternating nibbles, end of line, a literal run, end of picture.
    bmps.push_back(HandMadeBmp(6, 2, 4, 2, GrayTable(16),
                               std::string("\x06\x12\x00\x00\x00\x04\x34\x56\x00\x01", 10)));
    // 32 bits with bit-field masks (after the 40-byte header), then 16 bits without.
    std::string masks;
    // Red, green and blue masks. They travel in the table's place, so the pixel offset moves on by
    // 12 to 66.
    common::AppendLe32(masks, 0x00FF0000);
    common::AppendLe32(masks, 0x0000FF00);
    common::AppendLe32(masks, 0x000000FF);
    // Two rows of two 4-byte pixels make the 16 bytes.
    bmps.push_back(HandMadeBmp(2, 2, 32, 3, masks, std::string(16, '\x5A')));
    // Three 2-byte pixels take 6 bytes, padded to 8 per row, so two rows also come to 16.
    bmps.push_back(HandMadeBmp(3, 2, 16, 0, "", std::string(16, '\x7B')));
    // An OS/2 bitmap: 12-byte core header, 3-byte colour table entries.
    std::string core = "BM";
    // Headers, two colour entries of 3 bytes and two rows of 4 bytes: 40 bytes in all.
    common::AppendLe32(core, 14 + 12 + 6 + 8);
    common::AppendLe32(core, 0);
    common::AppendLe32(core, 14 + 12 + 6);
    common::AppendLe32(core, 12);
    // Width and height are 16-bit in this header, unlike the 32-bit ones above; planes and depth
    // follow.
    common::AppendLe16(core, 2);
    common::AppendLe16(core, 2);
    common::AppendLe16(core, 1);
    common::AppendLe16(core, 1);
    // Black, then white. The explicit lengths here and below keep the zero bytes in the strings.
    core += std::string("\x00\x00\x00\xFF\xFF\xFF", 6);
    // One bit per pixel from the top of the byte, each row padded to 4 bytes: the first stored row
    // sets its left pixel, the second its right one.
    core += std::string("\x80\x00\x00\x00\x40\x00\x00\x00", 8);
    bmps.push_back(core);
    return bmps;
}

// The engine's own outputs of one BMP in `format` at the depths and compressions that matter.
void EngineOutputs(const fs::path& bmp, int format, const std::string& ext,
                   const fs::path& target) {
    fs::create_directories(target);
    int n = 0;
    for (int bpp : {1, 4, 8, 24}) {
        // Only TIFF walks through the compression codes, which gives 4 * 7 * 2 = 56 files; the
        // other formats get 4 * 1 * 2 = 8, numbered 0 to 7. main picks one of them by its number,
        // so changing these loops changes which picture that is.
        for (int compression = 0; compression <= (format == ICF_TIF ? 6 : 0); ++compression) {
            for (int gray = 0; gray <= 1; ++gray) {
                const fs::path out = target / (std::to_string(n++) + "." + ext);
                const ImgConvHandle h = ImgConv_Create();
                ImgConv_SetOption(h, ICO_OUTPUT_FILE, out.c_str(), 0, nullptr);
                ImgConv_SetOption(h, ICO_FORMAT, nullptr, format, nullptr);
                ImgConv_SetOption(h, ICO_BPP, nullptr, bpp, nullptr);
                ImgConv_SetOption(h, ICO_COMPRESSION, nullptr, compression, nullptr);
                ImgConv_SetOption(h, ICO_GRAYSCALE, nullptr, gray, nullptr);
                // n has already moved on, so the modes cycle 2, 3, 1 from the first file.
                ImgConv_SetOption(h, ICO_JPEG_MODE, nullptr, 1 + n % 3, nullptr);
                ImgConv_AddFile(h, bmp.c_str(), 1);
                // The result is not looked at: one combination that fails does not stop the
                // others.
                ImgConv_Convert(h);
                ImgConv_Destroy(h);
            }
        }
    }
}

// FuzzedDataProvider strings: a backslash and any other character end one.
std::string Field(const std::string& text) {
    // A backslash in the text is doubled so that it is read back as one character and does not end
    // the field. `a\b` becomes `a\\b`, followed by the closing backslash and newline.
    std::string out;
    for (char c : text) {
        out += c;
        if (c == '\\') {
            out += c;
        }
    }
    return out + "\\\n";
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 2;
    }
    const fs::path root = argv[1];
    const fs::path scratch = root / "scratch";
    fs::create_directories(scratch);

    const std::vector<std::string> bmps = MakeBmps(scratch);
    for (size_t i = 0; i < bmps.size(); ++i) {
        const std::string name = std::to_string(i) + ".bmp";
        // Each BMP serves two targets: bare for the decoder, and with option bytes behind it for
        // the whole engine run.
        WriteAll(root / "decode_bmp" / name, bmps[i]);
        // The engine run reads its options from the end of the input.
        for (int variant = 0; variant < 3; ++variant) {
            std::string options;
            for (int k = 0; k < 24; ++k) {
                // Spreads the values by picture, position and variant: picture 1 in variant 0 gets
                // 7, 10, 13 and so on. The engine run's options use up 20 of the 24 bytes, taken
                // from the end; the other four remain as trailing bytes of the BMP.
                options.push_back(char((i * 7 + k * (variant + 3) + variant) & 0xFF));
            }
            WriteAll(root / "engine_run" / (std::to_string(variant) + "-" + name),
                     bmps[i] + options);
        }
    }
    const fs::path source = scratch / "p24.bmp";
    // Must come before the page parts below, which read one of these PNG files.
    EngineOutputs(source, ICF_PNG, "png", root / "decode_png");
    EngineOutputs(source, ICF_JPG, "jpg", root / "decode_jpeg");
    EngineOutputs(source, ICF_GIF, "gif", root / "decode_gif");
    EngineOutputs(source, ICF_TIF, "tif", root / "decode_tiff");

    // Mixes the forms a profile value can take: a quoted path with padding, a number with a unit,
    // a negative number, spaces around the equals sign, single quotes, a comment and a second
    // section.
    const std::string profile =
        "[Set]\r\ntype=3\r\nmode=1\r\noutput=\"  /home/user/My Doc  \"\r\nxdpi=150dpi\r\n"
        "ydpi=-20\r\ncompress = 3\r\n; a comment\r\nJQu='75'\r\n\r\n[Other]\r\nkey=value\r\n";
    WriteAll(root / "profile" / "0",
             Field("Set") + Field("xdpi") + Field("set") + Field("TYPE") + Field("300") + profile);
    WriteAll(root / "profile" / "1", Field("Other") + Field("new") + Field("Set") +
                                         Field("output") + Field(" padded ") + profile);
    // This one starts with a UTF-8 byte-order mark and ends its lines with a bare line feed, where
    // the profile above uses CR LF.
    WriteAll(root / "profile" / "2", Field("New") + Field("k") + Field("Set") + Field("mode") +
                                         Field("'q'") +
                                         "\xEF\xBB\xBF[Set]\nmode=2\n[New]\nk=\"\"\n");

    // Covers values given after a space and after an equals sign, options without a value, a path
    // that starts with a dash behind "--", and several paths at once.
    const std::vector<std::vector<std::string>> commandLines = {
        {"--type", "png", "--xdpi=300", "--colour", "256 Grays", "a.xps", "b.xps"},
        {"--type=tif", "--merge", "--compress", "ccitt-fax4", "--quiet", "--", "-x.xps"},
        {"--output", "/tmp/out", "--each", "--width", "594", "--height", "842", "--rotate", "90",
         "doc.xps"},
        {"--quality=100", "--ydpi", "72", "--profile", "p.ini", "d"},
        {"--help"},
        {"--version"},
        {"--bogus"},
    };
    int n = 0;
    for (const auto& args : commandLines) {
        std::string bytes;
        for (const std::string& arg : args) {
            bytes += arg;
            // A NUL after each argument, the last included, is the separator the command-line
            // target splits on.
            bytes.push_back('\0');
        }
        WriteAll(root / "command_line" / std::to_string(n++), bytes);
    }

    // Whole packages from the tests' builder.
    for (int pages : {1, 3}) {
        const fs::path doc = root / "xps_bytes" / (std::to_string(pages) + ".xps");
        fs::create_directories(doc.parent_path());
        testsupport::WriteXpsDocument(doc.string(), testsupport::StandardPages(pages));
    }
    // Parts: the standard page; a page painting the image resource; a page of text in the
    // font resource; three pages from a replaced document part (flag bit 3).
    const std::vector<testsupport::ZipEntry> standard =
        testsupport::XpsPackageEntries(testsupport::StandardPages(1));
    // Number 7 is the last PNG written: 24 bits with the gray option on.
    const std::string png = testsupport::ReadFile(root / "decode_png" / "7.png");
    // Leaves the start tag open: each page below adds its own size and closes it.
    const std::string ns = "<FixedPage xmlns=\"http://schemas.microsoft.com/xps/2005/06\" ";
    // The viewbox is the whole 13 x 7 picture. Its 24 x 12 viewport is smaller than the 96 x 96
    // path, so the brush has to repeat 4 times across and 8 times down, mirrored in both
    // directions.
    const std::string imagePage =
        ns +
        "Width=\"96\" Height=\"96\"><Path Data=\"M 0,0 L 96,0 96,96 0,96 Z\"><Path.Fill>"
        "<ImageBrush ImageSource=\"../Resources/R1.png\" Viewbox=\"0,0,13,7\" "
        "ViewboxUnits=\"Absolute\" Viewport=\"0,0,24,12\" ViewportUnits=\"Absolute\" "
        "TileMode=\"FlipXY\"/></Path.Fill></Path></FixedPage>";
    // The indices leave the first two glyphs to their defaults and give the third an advance of 80
    // hundredths of the em size, 9.6 units at size 12.
    const std::string textPage =
        ns +
        "Width=\"96\" Height=\"48\"><Glyphs FontUri=\"../Resources/R2.ttf\" "
        "FontRenderingEmSize=\"12\" OriginX=\"4\" OriginY=\"20\" Fill=\"#FF000000\" "
        "UnicodeString=\"Vellora\" Indices=\";;,80\"/></FixedPage>";
    // Layers several effects: a shifted canvas at half opacity, a curved outline and a gradient
    // whose second stop is itself half transparent, so that end comes out at about a quarter.
    const std::string gradientPage =
        ns +
        "Width=\"64\" Height=\"64\"><Canvas RenderTransform=\"1,0,0,1,4,4\" Opacity=\"0.5\">"
        "<Path Data=\"F1 M 0,0 C 10,40 50,40 60,0 Z\"><Path.Fill><LinearGradientBrush "
        "MappingMode=\"Absolute\" StartPoint=\"0,0\" EndPoint=\"60,0\" "
        "SpreadMethod=\"Reflect\"><LinearGradientBrush.GradientStops>"
        "<GradientStop Color=\"#FFFF0000\" Offset=\"0\"/><GradientStop Color=\"#800000FF\" "
        "Offset=\"1\"/></LinearGradientBrush.GradientStops></LinearGradientBrush>"
        "</Path.Fill></Path></Canvas></FixedPage>";
    std::string font = testsupport::ReadFile("/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf");
    if (font.size() > 400000) {
        font.clear();  // too large to mutate usefully; the text page still names it
    }
    // Names the same page part three times, twice relative to the document and once by its
    // absolute name.
    const std::string threePages =
        "<FixedDocument xmlns=\"http://schemas.microsoft.com/xps/2005/06\">"
        "<PageContent Source=\"Pages/1.fpage\"/><PageContent Source=\"Pages/1.fpage\"/>"
        "<PageContent Source=\"/Documents/1/Pages/1.fpage\"/></FixedDocument>";
    // Lays out one input: the replaced parts, the image and the font as delimited fields, then the
    // page markup undelimited. The flags go last because FuzzedDataProvider takes its integers
    // from the end of the data.
    const auto parts = [&](uint8_t flags, const std::vector<std::string>& replaced,
                           const std::string& r1, const std::string& r2, const std::string& page) {
        std::string bytes;
        for (const std::string& part : replaced) {
            bytes += Field(part);
        }
        return bytes + Field(r1) + Field(r2) + page + char(flags);
    };
    // Takes the last package entry as the page, so it depends on the order in which the builder
    // lists its entries.
    WriteAll(root / "xps_parts" / "0", parts(0, {}, "", "", standard.back().data));
    WriteAll(root / "xps_parts" / "1", parts(0, {}, png, "", imagePage));
    WriteAll(root / "xps_parts" / "2", parts(0, {}, "", font, textPage));
    WriteAll(root / "xps_parts" / "3", parts(0, {}, "", "", gradientPage));
    // 8 is bit 3 alone, which goes with the one replaced part put in front.
    WriteAll(root / "xps_parts" / "4", parts(8, {threePages}, png, "", imagePage));
    // JPEG XR pictures: the tests' own, alone and as the image of a page (detected by their
    // contents, whatever the part's name).
    for (const char* name : {"rgb", "rgb48", "gray", "rgbf", "rgba", "rgbaf"}) {
        // The folder is a string the build supplies; the pictures are read from there and not made
        // here.
        const std::string jxr = testsupport::ReadFile(std::string(VELLORA_RENDER_TEST_DATA) +
                                                      "/jxr-" + name + ".jxr");
        WriteAll(root / "jxr_decode" / name, jxr);
        WriteAll(root / "xps_parts" / (std::string("jxr-") + name),
                 parts(0, {}, jxr, "", imagePage));
    }
    // Comes last because the engine outputs were converted from a file in it. Removing it leaves
    // only corpus folders under the root.
    fs::remove_all(scratch);
    return 0;
}
