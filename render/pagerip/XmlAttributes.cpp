#include "render/pagerip/XmlAttributes.h"

namespace render::pagerip {
namespace {

// MuPDF's character classes for names and blanks.
bool IsName(char c) {
    return c == '.' || c == '-' || c == '_' || c == ':' || (c >= '0' && c <= '9') ||
           (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool IsWhite(char c) {
    return c == ' ' || c == '\r' || c == '\n' || c == '\t';
}

// The text as MuPDF's reader walks it: a zero byte ends it, and reading past the end reads
// zero bytes.
struct Cursor {
    explicit Cursor(std::string_view text) : text_(text.substr(0, text.find('\0'))) {}

    char At(size_t offset = 0) const {
        return p_ + offset < text_.size() ? text_[p_ + offset] : '\0';
    }
    bool Starts(std::string_view word) const { return text_.substr(p_, word.size()) == word; }
    // Moves past the next `word`; false (at the end) when there is none.
    bool Past(std::string_view word) {
        const size_t at = text_.find(word, p_);
        p_ = at == std::string_view::npos ? text_.size() : at + word.size();
        return at != std::string_view::npos;
    }
    void SkipWhite() {
        while (IsWhite(At())) {
            ++p_;
        }
    }
    void SkipName() {
        while (IsName(At())) {
            ++p_;
        }
    }
    size_t p_ = 0;
    std::string_view text_;
};

// After "<!": a comment, a CDATA section or a declaration; false where MuPDF stops.
bool SkipMarkupDeclaration(Cursor& in) {
    if (in.Starts("DOCTYPE") || in.Starts("ENTITY")) {
        return in.Past(">");
    }
    if (in.At() == '[') {
        if (!in.Starts("[CDATA[")) {
            return false;
        }
        in.p_ += 7;
        return in.Past("]]>");
    }
    if (in.At() != '-' || in.At(1) != '-') {
        return false;
    }
    in.p_ += 2;
    return in.Past("-->");
}

// After "</": false where MuPDF stops.
bool SkipClosingTag(Cursor& in) {
    in.SkipWhite();
    in.SkipName();
    in.SkipWhite();
    if (in.At() != '>') {
        return false;
    }
    ++in.p_;
    return true;
}

// After the element's name: its attributes up to the end of the tag; false where MuPDF stops.
bool ReadAttributes(Cursor& in, std::vector<XmlAttribute>& found) {
    if (in.At() == '>' || (in.At() == '/' && in.At(1) == '>')) {
        in.p_ += in.At() == '>' ? 1 : 2;
        return true;
    }
    if (!IsWhite(in.At())) {
        return false;
    }
    for (;;) {
        in.SkipWhite();
        if (in.At() == '>') {
            ++in.p_;
            return true;
        }
        if (in.At() == '/' && in.At(1) == '>') {
            in.p_ += 2;
            return true;
        }
        if (!IsName(in.At())) {
            return false;
        }
        const size_t name = in.p_;
        in.SkipName();
        const std::string_view attribute = in.text_.substr(name, in.p_ - name);
        in.SkipWhite();
        if (in.At() != '=') {
            return false;
        }
        ++in.p_;
        in.SkipWhite();
        const char quote = in.At();
        ++in.p_;
        if (quote >= '0' && quote <= '9') {
            // MuPDF also takes a value of digits without quotes; digits need no mending.
            while (in.At() >= '0' && in.At() <= '9') {
                ++in.p_;
            }
            continue;
        }
        if (quote != '"' && quote != '\'') {
            return false;
        }
        const size_t begin = in.p_;
        const size_t end = in.text_.find(quote, begin);
        if (end == std::string_view::npos) {
            return false;
        }
        found.push_back({attribute, begin, end});
        in.p_ = end + 1;
    }
}

}  // namespace

std::vector<XmlAttribute> XmlAttributes(std::string_view text) {
    std::vector<XmlAttribute> found;
    Cursor in(text);
    while (in.Past("<")) {
        bool going = true;
        if (in.At() == '/') {
            ++in.p_;
            going = SkipClosingTag(in);
        } else if (in.At() == '!') {
            ++in.p_;
            going = SkipMarkupDeclaration(in);
        } else if (in.At() == '?') {
            ++in.p_;
            going = in.Past("?>");
        } else {
            in.SkipWhite();
            going = IsName(in.At());
            if (going) {
                in.SkipName();
                going = ReadAttributes(in, found);
            }
        }
        if (!going) {
            break;
        }
    }
    return found;
}

}  // namespace render::pagerip
