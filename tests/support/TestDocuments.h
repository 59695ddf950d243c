#pragma once

// Helpers shared by the tests: small XPS documents built on the spot and a BMP reader that is
// independent of the engine's own code (the sample documents: tests/support/Corpus.h).

#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/Files.h"

namespace testsupport {

// ---- Building XPS documents -------------------------------------------------------------

// A colour as 0xRRGGBB.
using Rgb = uint32_t;

// A filled rectangle on a page, in XPS units (1/96 inch) from the page's top-left corner.
struct TestRect {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;
    Rgb colour = 0;
};

// One fixed page: its size in XPS units and the rectangles painted on it, in order.
struct TestPage {
    double width = 192;  // 2 inches
    double height = 96;  // 1 inch
    std::vector<TestRect> rects;
};

// The colour the standard pages give page `pageNumber` (from 1); distinct for pages 1 to 6,
// then repeating.
Rgb StandardPageColour(int pageNumber);

// `count` pages of `width` x `height` XPS units; page k carries one rectangle of
// StandardPageColour(k) covering the left half of the top half of the page, and the rest of
// the page stays white.
std::vector<TestPage> StandardPages(int count, double width = 192, double height = 96);

// The rectangle StandardPages puts on a page of that size.
TestRect StandardRect(int pageNumber, double width = 192, double height = 96);

// Writes a complete XPS package (content types, relationships, a fixed document sequence with
// one fixed document holding the pages) to `path`. Returns false when the file cannot be
// written.
bool WriteXpsDocument(const std::string& path, const std::vector<TestPage>& pages);

// One member of a zip archive, stored without compression.
struct ZipEntry {
    std::string name;
    std::string data;
};

// Writes a zip archive of stored entries (for hand-made or deliberately broken packages).
bool WriteZip(const std::string& path, const std::vector<ZipEntry>& entries);

// The parts WriteXpsDocument puts into the package, for tests that want to alter them.
std::vector<ZipEntry> XpsPackageEntries(const std::vector<TestPage>& pages);

// An image a page shows: the part Documents/1/Resources/<name> holding `bytes`, its whole
// Viewbox of `width` x `height` units (the image's pixel size at 96 dots per inch) stretched
// over the page's StandardRect. An empty name: the page shows its standard rectangle instead.
struct TestImage {
    std::string name;
    std::string bytes;
    double width = 16;
    double height = 8;
    bool stored = true;  // false: the page names the part, which the package does not hold
};

// A document of one page per image, of the standard size, each showing its image (and
// nothing else) through an image brush; the images are named by relative paths from the
// pages, as documents written by applications name them.
bool WriteImageXpsDocument(const std::string& path, const std::vector<TestImage>& pages);

// ---- Reading BMP files ----------------------------------------------------------------------

// An uncompressed BMP (1, 4, 8, 24 or 32 bits per pixel, BITMAPINFOHEADER or later) as read
// from a file, with the header fields a test may want to check.
struct BmpImage {
    int width = 0;
    int height = 0;  // always positive; topDown tells the row order in the file
    int bpp = 0;
    bool topDown = false;
    uint32_t headerSize = 0;  // size of the info header (40 for BITMAPINFOHEADER)
    uint32_t compression = 0;
    int32_t xPelsPerMeter = 0;
    int32_t yPelsPerMeter = 0;
    uint32_t fileSize = 0;          // as the file header states it
    uint32_t dataOffset = 0;        // offset of the pixel array
    std::vector<uint32_t> palette;  // 0xRRGGBB entries
    std::vector<uint8_t> rows;      // pixel array as stored in the file
    size_t stride = 0;              // bytes per stored row (multiple of 4)

    // The pixel at column x, row y counted from the top of the picture, as 0xRRGGBB.
    Rgb Pixel(int x, int y) const;
    // The palette index at (x, y) from the top, for palette pictures.
    int Index(int x, int y) const;
};

// Reads `path`. Returns false, with a reason in *error when given, for anything that is not a
// readable uncompressed BMP of a supported depth.
bool ReadBmp(const std::string& path, BmpImage* image, std::string* error = nullptr);

// Largest per-channel difference between two colours.
int ColourDistance(Rgb a, Rgb b);

}  // namespace testsupport
