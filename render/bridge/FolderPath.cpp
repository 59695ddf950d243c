/*
 * Orders page file names as a person would count them and prepares text for use in an output-file
 * template. NaturalLess walks both names side by side, taking a run of digits as one number and
 * other characters byte by byte. Both functions work on their arguments alone.
 */
#include "render/bridge/FolderPath.h"

#include <cctype>

namespace render::bridge {
namespace {

bool IsDigit(char c) {
    return std::isdigit(static_cast<unsigned char>(c)) != 0;
}

}  // namespace

bool NaturalLess(const std::string& a, const std::string& b) {
    size_t i = 0;
    size_t j = 0;
    while (i < a.size() && j < b.size()) {
        if (IsDigit(a[i]) && IsDigit(b[j])) {
            size_t endA = i;
            size_t endB = j;
            while (endA < a.size() && IsDigit(a[endA])) {
                ++endA;
            }
            while (endB < b.size() && IsDigit(b[endB])) {
                ++endB;
            }
            // Compare by value: skip leading zeros, then the longer number is larger.
            size_t startA = i;
            size_t startB = j;
            // The last digit stays even when it is 0, so "000" counts as "0" and not as an empty
            // run.
            while (startA + 1 < endA && a[startA] == '0') {
                ++startA;
            }
            while (startB + 1 < endB && b[startB] == '0') {
                ++startB;
            }
            // No conversion to an integer, so a run of any length compares without overflow: 999
            // has three digits, 1000 four.
            const size_t lengthA = endA - startA;
            const size_t lengthB = endB - startB;
            if (lengthA != lengthB) {
                return lengthA < lengthB;
            }
            const int order = a.compare(startA, lengthA, b, startB, lengthB);
            if (order != 0) {
                return order < 0;
            }
            i = endA;
            j = endB;
            continue;
        }
        if (a[i] != b[j]) {
            return static_cast<unsigned char>(a[i]) < static_cast<unsigned char>(b[j]);
        }
        ++i;
        ++j;
    }
    // One name ran out first; it is the smaller.
    if (i < a.size() || j < b.size()) {
        return j < b.size() && i >= a.size();
    }
    return a < b;  // equal by value ("p_01" and "p_1"): a total order all the same
}

std::string EscapePercent(const std::string& text) {
    std::string escaped;
    escaped.reserve(text.size());
    for (const char c : text) {
        escaped.push_back(c);
        if (c == '%') {
            escaped.push_back('%');
        }
    }
    return escaped;
}

}  // namespace render::bridge
