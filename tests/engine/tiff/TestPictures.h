#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/kit/Bmp.h"
#include "engine/kit/Image.h"
#include "tests/support/Files.h"

namespace writertest {

struct Colour {
    uint8_t red = 0;
    uint8_t green = 0;
    uint8_t blue = 0;
    friend bool operator==(const Colour&, const Colour&) = default;
};

constexpr Colour kRed{220, 30, 40};
constexpr Colour kWhite{255, 255, 255};
constexpr Colour kBlack{0, 0, 0};
constexpr Colour kBlue{20, 60, 200};

// The colour the test picture has at (x, y), y counted from the top: four quadrants, red at
// the top left, white at the top right, black at the bottom left and blue at the bottom right.
inline Colour QuadrantColour(int x, int y, int width, int height) {
    const bool left = x < width / 2;
    const bool top = y < height / 2;
    return top ? (left ? kRed : kWhite) : (left ? kBlack : kBlue);
}

// A 24-bit picture of the four quadrants.
inline engine::kit::Image QuadrantPicture(int width, int height) {
    engine::kit::Image image;
    (void)image.Create(width, height, 24);
    for (int y = 0; y < height; ++y) {
        uint8_t* row = image.Row(height - 1 - y);  // rows are stored bottom-up
        for (int x = 0; x < width; ++x) {
            const Colour colour = QuadrantColour(x, y, width, height);
            row[3 * x] = colour.blue;
            row[3 * x + 1] = colour.green;
            row[3 * x + 2] = colour.red;
        }
    }
    return image;
}

// A 24-bit picture with smooth colour gradients (many distinct colours).
inline engine::kit::Image GradientPicture(int width, int height) {
    engine::kit::Image image;
    (void)image.Create(width, height, 24);
    for (int y = 0; y < height; ++y) {
        uint8_t* row = image.Row(y);
        for (int x = 0; x < width; ++x) {
            row[3 * x] = uint8_t(x * 255 / (width > 1 ? width - 1 : 1));
            row[3 * x + 1] = uint8_t(y * 255 / (height > 1 ? height - 1 : 1));
            row[3 * x + 2] = uint8_t((x * 7 + y * 13) & 0xFF);
        }
    }
    return image;
}

inline bool WriteBmp(const engine::kit::Image& image, const std::string& path) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        return false;
    }
    const bool ok = engine::kit::EncodeBmp(image, file).ok();
    return std::fclose(file) == 0 && ok;
}

using testsupport::ReadBytes;

}  // namespace writertest
