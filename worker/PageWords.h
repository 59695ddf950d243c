#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "settings/ConvertSettings.h"

namespace worker {

// A box in whole pixels, x1 and y1 past its last column and row.
struct PixelBox {
    int x0 = 0;
    int y0 = 0;
    int x1 = 0;
    int y1 = 0;
};

struct Word {
    std::string text;  // UTF-8, no white space
    PixelBox box;
    double size = 0;  // font size in points
};

struct TextLine {
    PixelBox box;
    std::vector<Word> words;
};

struct TextBlock {
    PixelBox box;
    std::vector<TextLine> lines;
};

// The words of one page as they lie on its image: blocks of lines of words, in reading order,
// with boxes in the pixels of the image the page is written as.
struct PageWords {
    int page = 0;    // from 1
    int width = 0;   // the image's size in pixels
    int height = 0;
    std::vector<TextBlock> blocks;
};

// Where a point of the drawn page (width x height pixels at the settings' resolution) lands
// on the written image: turned by the settings' angle as the engine turns it (90 clockwise,
// 270 anticlockwise, any other angle about the centre onto a canvas that holds the turned
// page), then scaled to the settings' size when the image is resized.
class ImageGeometry {
public:
    ImageGeometry(int width, int height, const settings::ConvertSettings& settings);
    int Width() const { return width_; }
    int Height() const { return height_; }
    // The box of the drawn page's box (x0, y0, x1, y1) on the image, cut to the image.
    PixelBox Map(double x0, double y0, double x1, double y1) const;

private:
    int pageWidth_;
    int pageHeight_;
    int angle_;
    double sin_ = 0;
    double cos_ = 1;
    double turnedWidth_;
    double turnedHeight_;
    int width_;
    int height_;
};

// Reads the renderer's lines for a page (PageRip_PageText) into blocks, lines and words placed
// by `geometry`. Lines it cannot read are passed over; a word or line before any block or
// line opens one.
PageWords ReadPageWords(std::string_view lines, int page, const ImageGeometry& geometry);

}  // namespace worker
