/*
 * Splits an output file name at its single page-number conversion in Parse, and in Expand joins
 * the two halves around the padded number, so Parse must have succeeded first.
 */
#include "render/pagerip/OutputTemplate.h"

#include <cctype>

namespace render::pagerip {
namespace {

constexpr int kMaxWidth = 64;

bool IsDigit(char c) {
    return std::isdigit(static_cast<unsigned char>(c)) != 0;
}

}  // namespace

bool OutputTemplate::Parse(const std::string& text) {
    std::string before;
    std::string after;
    int width = 0;
    int conversions = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        std::string& out = conversions == 0 ? before : after;
        if (text[i] != '%') {
            out.push_back(text[i]);
            continue;
        }
        if (i + 1 < text.size() && text[i + 1] == '%') {
            out.push_back('%');
            ++i;
            continue;
        }
        // "%d" or "%0Nd"
        size_t j = i + 1;
        int digits = 0;
        int value = 0;
        if (j < text.size() && text[j] == '0') {
            ++j;
            // Stopping once the value passes 64 keeps it at 649 at most, so a long run of digits
            // cannot overflow the int.
            while (j < text.size() && IsDigit(text[j]) && value <= kMaxWidth) {
                value = value * 10 + (text[j] - '0');
                ++digits;
                ++j;
            }
        }
        // For "%0d" j stops at i + 2 with no digit read, so its '%' stays text; "%d" leaves j at i
        // + 1 and passes.
        const bool zeroFlagWithoutWidth = j == i + 2 && digits == 0;
        if (j < text.size() && text[j] == 'd' && !zeroFlagWithoutWidth) {
            if (value > kMaxWidth) {
                return false;
            }
            ++conversions;
            if (conversions > 1) {
                return false;
            }
            width = value;
            i = j;
            continue;
        }
        out.push_back('%');
    }
    if (conversions != 1) {
        return false;
    }
    // Stored only on success, so a failed Parse leaves an earlier template in place.
    prefix_ = std::move(before);
    suffix_ = std::move(after);
    width_ = width;
    return true;
}

std::string OutputTemplate::Expand(int pageNumber) const {
    std::string number = std::to_string(pageNumber);
    // Width 4 turns 7 into "0007"; 12345 is longer and stays whole.
    if (int(number.size()) < width_) {
        number.insert(0, size_t(width_) - number.size(), '0');
    }
    return prefix_ + number + suffix_;
}

}  // namespace render::pagerip
