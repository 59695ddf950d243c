#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "tests/support/Files.h"

namespace apitest {

struct Rgb {
    uint8_t r = 0;
    uint8_t g = 0;
    uint8_t b = 0;
    friend bool operator==(const Rgb&, const Rgb&) = default;
};

// A picture in memory, rows top-down.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<Rgb> pixels;
    Rgb At(int x, int y) const { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
};

Picture MakePicture(int width, int height, const std::function<Rgb(int x, int y)>& colourAt);

// A colourful test page: more than 256 colours, gray values over the whole range.
Picture GradientPicture(int width, int height);

// Uncompressed BMP files, written byte by byte: 24 bits, or 1 bit with a black and white
// palette (pixels with r + g + b >= 383 set).
std::vector<uint8_t> Bmp24(const Picture& picture);
std::vector<uint8_t> Bmp1(const Picture& picture);

using testsupport::ReadBytes;
using testsupport::WriteBytes;

}  // namespace apitest
