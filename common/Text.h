#pragma once

// Comparing names without regard to case. Only the ASCII letters fold, whatever the locale: the
// names compared are file extensions, settings keys and option values, which are ASCII, and a
// byte of a multi-byte character must never match a letter.

#include <string>
#include <string_view>

namespace common {

constexpr char LowerAscii(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

std::string ToLowerAscii(std::string_view text);

bool EqualsIgnoringCase(std::string_view a, std::string_view b);

bool EndsWithIgnoringCase(std::string_view text, std::string_view suffix);

// `text` without the blanks and tabs at either end (a list item, a range of pages).
std::string_view TrimBlanks(std::string_view text);

}  // namespace common
