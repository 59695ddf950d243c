#pragma once

#include <string>

namespace render::bridge {

// Sorts file names so that runs of digits compare by value: "p_999" before "p_1000".
bool NaturalLess(const std::string& a, const std::string& b);

// Doubles every '%' so that the text stands for itself in an output-file template.
std::string EscapePercent(const std::string& text);

}  // namespace render::bridge
