#pragma once

#include <string>

namespace render::pagerip {

// An output file name with one page-number conversion: "%d" or "%0Nd" becomes the page number
// (zero-padded to N digits), "%%" a single '%'; every other character, a lone '%' included,
// stands for itself.
class OutputTemplate {
public:
    // False for a template with no conversion, more than one, or an unreasonable width.
    bool Parse(const std::string& text);
    std::string Expand(int pageNumber) const;

private:
    std::string prefix_;
    std::string suffix_;
    int width_ = 0;
};

}  // namespace render::pagerip
