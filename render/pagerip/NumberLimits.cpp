#include "render/pagerip/NumberLimits.h"

#include <algorithm>
#include <cerrno>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <utility>

#include <mupdf/fitz.h>

namespace render::pagerip {
namespace {

// The number `value` as text MuPDF reads back as the same float.
std::string NumberText(double value) {
    char text[32];
    const auto written = std::to_chars(text, text + sizeof text, float(value), std::chars_format::fixed);
    return std::string(text, written.ec == std::errc() ? written.ptr : text);
}

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

// Calls `rewrite(value)` for each number in `value` as MuPDF's reader would read one there;
// a number for which it gives text is replaced by it. Returns how many were. The text is
// copied once, whatever the number of rewrites.
template <typename Rewrite>
int RewriteNumbers(std::string& value, Rewrite rewrite) {
    int rewritten = 0;
    std::string out;
    size_t copied = 0;  // `value` up to here is in `out`
    size_t at = 0;
    while (at < value.size()) {
        // The reader skips these blanks before a number itself; skipping them here keeps a
        // long run of them from being read again at every one.
        if (IsBlank(value[at])) {
            ++at;
            continue;
        }
        const char* const start = value.c_str() + at;
        const ReadNumber number = StrtofAt(start);
        if (number.end == start) {
            ++at;
            continue;
        }
        const size_t end = size_t(number.end - value.c_str());
        const std::string text = rewrite(number.value);
        if (!text.empty()) {
            out.append(value, copied, at - copied);
            out += text;
            copied = end;
            ++rewritten;
        }
        at = end;
    }
    if (rewritten > 0) {
        out.append(value, copied, std::string::npos);
        value = std::move(out);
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

int LimitTransform(std::string& value) {
    int rewritten = 0;
    std::string out;
    size_t copied = 0;
    size_t at = 0;
    // MuPDF reads six numbers, each from where the one before it ends past the next comma.
    for (int entry = 0; entry < 6 && at < value.size(); ++entry) {
        while (at < value.size() && IsBlank(value[at])) {
            ++at;
        }
        const char* const start = value.c_str() + at;
        const ReadNumber number = StrtofAt(start);
        const double limit = entry < 4 ? kLargestScale : kLargestCoordinate;
        if (number.end != start && !(std::fabs(number.value) <= limit)) {
            out.append(value, copied, at - copied);
            out += std::isnan(number.value) ? std::string("1")
                                            : NumberText(number.value < 0 ? -limit : limit);
            copied = size_t(number.end - value.c_str());
            ++rewritten;
        }
        const size_t comma = value.find(',', at);
        at = comma == std::string::npos ? value.size() : comma + 1;
    }
    if (rewritten > 0) {
        out.append(value, copied, std::string::npos);
        value = std::move(out);
    }
    return rewritten;
}

bool IsResourceReference(std::string_view value) {
    return value.substr(0, 16) == "{StaticResource ";
}

}  // namespace render::pagerip
