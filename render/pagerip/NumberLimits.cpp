#include "render/pagerip/NumberLimits.h"

#include <algorithm>
#include <cerrno>
#include <cfloat>
#include <charconv>
#include <cmath>

#include <mupdf/fitz.h>

namespace render::pagerip {
namespace {

// The number `value` as text MuPDF reads back as the same float.
std::string NumberText(double value) {
    char text[32];
    const auto written = std::to_chars(text, text + sizeof text, float(value), std::chars_format::fixed);
    return std::string(text, written.ec == std::errc() ? written.ptr : text);
}

// Calls `rewrite(value)` for each number in `value` as MuPDF's reader would read one there;
// a number for which it gives text is replaced by it. Returns how many were.
template <typename Rewrite>
int RewriteNumbers(std::string& value, Rewrite rewrite) {
    int rewritten = 0;
    size_t at = 0;
    while (at < value.size()) {
        const char* const start = value.c_str() + at;
        const ReadNumber number = StrtofAt(start);
        if (number.end == start) {
            ++at;
            continue;
        }
        const size_t end = size_t(number.end - value.c_str());
        // The number's own text, after the blanks the reader skips before it.
        size_t first = at;
        while (first < end && (value[first] == ' ' || value[first] == '\t' || value[first] == '\n' ||
                               value[first] == '\r' || value[first] == '\f' || value[first] == '\v')) {
            ++first;
        }
        const std::string text = rewrite(number.value);
        if (text.empty()) {
            at = end;
            continue;
        }
        value.replace(first, end - first, text);
        at = first + text.size();
        ++rewritten;
    }
    return rewritten;
}

}  // namespace

ReadNumber StrtofAt(const char* text) {
    char* end = nullptr;
    const float value = fz_strtof(text, &end);
    return {value, end};
}

ReadNumber AtofAt(const char* text) {
    char* end = nullptr;
    errno = 0;
    float value = fz_strtof(text, &end);
    if ((errno == ERANGE && value == 0) || std::isnan(value)) {
        value = 1;
    }
    return {std::clamp(double(value), double(-FLT_MAX), double(FLT_MAX)), end};
}

bool Drawable(double value) {
    return std::isfinite(value) && std::fabs(value) <= kLargestCoordinate;
}

int LimitNumbers(std::string& value) {
    if (IsResourceReference(value)) {
        return 0;
    }
    return RewriteNumbers(value, [](double number) -> std::string {
        if (std::isnan(number)) {
            return "1";
        }
        if (Drawable(number)) {
            return {};
        }
        return NumberText(number < 0 ? -kLargestCoordinate : kLargestCoordinate);
    });
}

int ReduceAngles(std::string& value) {
    if (IsResourceReference(value)) {
        return 0;
    }
    return RewriteNumbers(value, [](double number) -> std::string {
        if (std::isnan(number)) {
            return "1";
        }
        if (Drawable(number)) {
            return {};
        }
        // MuPDF reads the angle as a float, so it reduces what the float holds.
        const double held = std::clamp(number, double(-FLT_MAX), double(FLT_MAX));
        return NumberText(std::fmod(held, 360.0));
    });
}

bool IsResourceReference(std::string_view value) {
    return value.substr(0, 16) == "{StaticResource ";
}

}  // namespace render::pagerip
