/*
 * Turns the renderer's text lines for one page into blocks, lines and words whose boxes lie in the
 * pixels of the written image. The geometry is built first, from the drawn page's size and the
 * settings, and fixes the turn, the canvas and the final size; each box then goes through those
 * same steps. Parsing hangs every line and word on the block and line opened last, so the order of
 * the input decides the nesting.
 */
#include "worker/PageWords.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>

namespace worker {
namespace {

// The turn the engine makes for `angle` degrees (engine/kit/Rotate): by -angle in the picture's
// stored, bottom-up coordinates; exact for the right angles.
void TurnOf(int angle, double* c, double* s) {
    // Right angles are set by hand because the cosine of pi/2 in doubles is not exactly 0, and
    // such a remainder could push a floor or ceil in Map one pixel out.
    switch (((angle % 360) + 360) % 360) {
        case 0:
            *c = 1;
            *s = 0;
            return;
        case 90:
            *c = 0;
            *s = -1;
            return;
        case 180:
            *c = -1;
            *s = 0;
            return;
        case 270:
            *c = 0;
            *s = 1;
            return;
        default: {
            const double t = -double(angle) * std::numbers::pi / 180;
            *c = std::cos(t);
            *s = std::sin(t);
        }
    }
}

int Clamp(double value, int most) {
    return int(std::clamp(value, 0.0, double(most)));
}

// One number of a line, moving past it; false when there is none.
bool TakeNumber(std::string_view* rest, double* value) {
    while (!rest->empty() && rest->front() == ' ') {
        rest->remove_prefix(1);
    }
    // Copied because strtod needs a terminated string, which a view into the line is not.
    const std::string number(rest->substr(0, rest->find(' ')));
    if (number.empty()) {
        return false;
    }
    char* end = nullptr;
    *value = std::strtod(number.c_str(), &end);
    // The whole token must be a finite number: "12x", "inf" and "nan" are all refused.
    if (end != number.c_str() + number.size() || !std::isfinite(*value)) {
        return false;
    }
    // The space after the number stays in `rest`; ReadPageWords relies on it to find where a
    // word's text begins.
    rest->remove_prefix(number.size());
    return true;
}

}  // namespace

// A negative angle counts as no turn.
ImageGeometry::ImageGeometry(int width, int height, const settings::ConvertSettings& settings)
    : pageWidth_(width), pageHeight_(height), angle_(settings.angle > 0 ? settings.angle : 0) {
    TurnOf(angle_, &cos_, &sin_);
    const double w = width;
    const double h = height;
    if (angle_ % 180 == 0) {
        turnedWidth_ = w;
        turnedHeight_ = h;
    } else if (angle_ % 90 == 0) {
        turnedWidth_ = h;
        turnedHeight_ = w;
    } else {
        // The turned page's bounding box, rounded to whole pixels: 200 x 100 at 30 degrees spans
        // 223.2 x 186.6 and gets a canvas of 223 x 187.
        turnedWidth_ = std::floor(0.5 + std::fabs(w * cos_) + std::fabs(h * sin_));
        turnedHeight_ = std::floor(0.5 + std::fabs(w * sin_) + std::fabs(h * cos_));
    }
    // Both sizes must be positive for a resize; width and height are then scaled independently, so
    // the proportions may change.
    const bool resized = settings.resize == 1 && settings.width > 0 && settings.height > 0;
    width_ = resized ? settings.width : int(turnedWidth_);
    height_ = resized ? settings.height : int(turnedHeight_);
}

PixelBox ImageGeometry::Map(double x0, double y0, double x1, double y1) const {
    // The corners in stored coordinates (rows from the bottom), turned; the canvas holds the
    // turned page from its least corner on.
    const double h = pageHeight_;
    const double w = pageWidth_;
    const auto turnX = [&](double x, double storedY) { return x * cos_ - storedY * sin_; };
    const auto turnY = [&](double x, double storedY) { return x * sin_ + storedY * cos_; };
    // Turning about the origin can move the page to negative coordinates, so its least corner is
    // found here and subtracted from every point below. At 90 degrees a 200 x 100 page has minY
    // -200.
    const double pageXs[4] = {turnX(0, 0), turnX(w, 0), turnX(0, h), turnX(w, h)};
    const double pageYs[4] = {turnY(0, 0), turnY(w, 0), turnY(0, h), turnY(w, h)};
    const double minX = *std::min_element(pageXs, pageXs + 4);
    const double minY = *std::min_element(pageYs, pageYs + 4);
    double left = 1e300;
    double right = -1e300;
    double top = 1e300;
    double bottom = -1e300;
    // All four corners are turned, since which of them ends up leftmost or topmost depends on the
    // angle. On a 200 x 100 page at 90 degrees, the box 10, 20, 30, 40 becomes 60, 10, 80, 30.
    for (const double x : {x0, x1}) {
        for (const double y : {y0, y1}) {
            const double tx = turnX(x, h - y) - minX;
            // Subtracting from the height flips the result back to rows counted from the top.
            const double ty = turnedHeight_ - (turnY(x, h - y) - minY);
            left = std::min(left, tx);
            right = std::max(right, tx);
            top = std::min(top, ty);
            bottom = std::max(bottom, ty);
        }
    }
    const double sx = double(width_) / turnedWidth_;
    const double sy = double(height_) / turnedHeight_;
    // Rounding outward keeps every pixel the box touches: 10.2 to 19.1 becomes 10 to 20. A box
    // wholly off the image collapses to zero width or height at its edge.
    return {Clamp(std::floor(left * sx), width_), Clamp(std::floor(top * sy), height_),
            Clamp(std::ceil(right * sx), width_), Clamp(std::ceil(bottom * sy), height_)};
}

PageWords ReadPageWords(std::string_view lines, int page, const ImageGeometry& geometry) {
    PageWords words;
    words.page = page;
    words.width = geometry.Width();
    words.height = geometry.Height();
    while (!lines.empty()) {
        const size_t end = lines.find('\n');
        std::string_view line = lines.substr(0, end);
        // The last line may lack its newline; the rest is then set empty, which ends the loop.
        lines = end == std::string_view::npos ? std::string_view() : lines.substr(end + 1);
        if (line.size() < 2 || line[1] != ' ') {
            continue;
        }
        const char kind = line.front();
        std::string_view rest = line.substr(1);
        double box[4];
        if (!TakeNumber(&rest, &box[0]) || !TakeNumber(&rest, &box[1]) ||
            !TakeNumber(&rest, &box[2]) || !TakeNumber(&rest, &box[3])) {
            continue;
        }
        const PixelBox placed = geometry.Map(box[0], box[1], box[2], box[3]);
        if (kind == 'B') {
            words.blocks.push_back({placed, {}});
            continue;
        }
        // A block opened this way takes the box of the line that caused it and is not widened by
        // later ones.
        if (words.blocks.empty()) {
            words.blocks.push_back({placed, {}});
        }
        std::vector<TextLine>& blockLines = words.blocks.back().lines;
        if (kind == 'L') {
            blockLines.push_back({placed, {}});
            continue;
        }
        double size = 0;
        // "W 10 20 30 40 12 cat" leaves " cat" after the size; the text is everything past that
        // one space, and a word with no text is dropped.
        if (kind != 'W' || !TakeNumber(&rest, &size) || rest.size() < 2 || rest.front() != ' ') {
            continue;
        }
        if (blockLines.empty()) {
            blockLines.push_back({placed, {}});
        }
        blockLines.back().words.push_back({std::string(rest.substr(1)), placed, size});
    }
    return words;
}

}  // namespace worker
