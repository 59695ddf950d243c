#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tests/engine/tiff/TestPictures.h"

namespace writertest {

// One directory of a TIFF file as libtiff reads it back.
struct TiffPage {
    uint32_t width = 0;
    uint32_t height = 0;
    uint16_t compression = 0;
    uint16_t photometric = 0;
    uint16_t bitsPerSample = 0;
    uint16_t samplesPerPixel = 0;
    uint16_t predictor = 1;  // 1 when the tag is absent
    uint16_t planarConfig = 0;
    uint16_t orientation = 0;
    uint16_t resolutionUnit = 0;
    float xResolution = 0;
    float yResolution = 0;
    bool hasSubfileType = false;
    uint32_t subfileType = 0;
    bool hasPageNumber = false;
    uint16_t pageNumber = 0;
    uint16_t pageTotal = 0;
    std::string pageName;  // "" when absent
    bool hasColourMap = false;
    std::vector<uint16_t> colourMapRed;
    // The decoded picture, rows from the top, as libtiff's RGBA reader gives it.
    std::vector<Colour> pixels;

    Colour At(uint32_t x, uint32_t y) const { return pixels[size_t(y) * width + x]; }
};

// Reads every directory of `path`; false when libtiff cannot open or decode it.
bool ReadTiff(const std::string& path, std::vector<TiffPage>& pages);

}  // namespace writertest
