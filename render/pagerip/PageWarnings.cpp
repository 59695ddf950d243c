/*
 * Turns what MuPDF says through its callbacks into short sentences, page by page. An error is
 * remembered as the likely cause of the warning that follows it, and a FreeType complaint only for
 * the font it names; WordWarning then words the next other warning from both. The words gather in
 * a list for the open page, without repeats, and EndPage moves them to the kept list behind the
 * page's number. A warning heard outside BeginPage and EndPage is worded but dropped.
 */
#include "render/pagerip/PageWarnings.h"

#include <algorithm>

namespace render::pagerip {
namespace {

constexpr size_t kLongest = 300;

bool StartsWith(std::string_view text, std::string_view start) {
    return text.substr(0, start.size()) == start;
}

// The text on one line, without surrounding blanks, at most kLongest bytes.
std::string OneLine(std::string_view text) {
    std::string line(text.substr(0, std::min(text.size(), kLongest)));
    std::replace_if(line.begin(), line.end(), [](char c) { return c == '\r' || c == '\n' || c == '\t'; }, ' ');
    const size_t first = line.find_first_not_of(' ');
    const size_t last = line.find_last_not_of(' ');
    return first == std::string::npos ? std::string() : line.substr(first, last - first + 1);
}

// The quoted name in "... '%s'", or the whole tail when there are no quotes.
std::string Quoted(std::string_view message) {
    const size_t open = message.find('\'');
    const size_t close = message.rfind('\'');
    // A single quote makes open and close the same place, which gives an empty name, as no quotes
    // at all do.
    if (open == std::string_view::npos || close <= open) {
        return {};
    }
    // The outermost quotes count, so a quote inside the name stays in it: 'a'b' gives a'b.
    return std::string(message.substr(open + 1, close - open - 1));
}

std::string WithCause(std::string text, std::string_view cause) {
    return cause.empty() ? text : text + " (" + std::string(cause) + ")";
}

// Why an image could not be decoded, from the error MuPDF threw.
std::string ImageCause(std::string_view cause) {
    if (cause.find("JPEG-XR codec is not available") != std::string_view::npos) {
        return "JPEG XR images cannot be decoded";
    }
    if (cause == "unknown image file format") {
        return "the image's format is not known";
    }
    return std::string(cause);
}

// The font's name in FreeType's complaints, "FT_Load_Glyph(NAME,4555,...): reason".
std::string FontInComplaint(std::string_view message) {
    const size_t open = message.find('(');
    if (open == std::string_view::npos) {
        return {};
    }
    // The name ends at the first comma or closing bracket; a complaint cut off before either gives
    // no name.
    const size_t end = message.find_first_of(",)", open + 1);
    return end == std::string_view::npos ? std::string()
                                         : OneLine(message.substr(open + 1, end - open - 1));
}

}  // namespace

std::string WordWarning(std::string_view message, std::string_view cause, std::string_view font) {
    const std::string line = OneLine(message);
    const std::string why = OneLine(cause);
    // Said for every document by a MuPDF built without colour management, and MuPDF's own
    // count of repeats: neither is about the page.
    if (line.empty() || line == "ICC support is not available" || StartsWith(line, "...") ||
        StartsWith(line, "FT_")) {
        return {};
    }
    if (line == "cannot decode image resource") {
        return WithCause("an image could not be drawn", ImageCause(why));
    }
    if (line == "cannot find image source") {
        return WithCause("an image is missing from the document", why);
    }
    if (StartsWith(line, "cannot find font resource part")) {
        return "the font " + Quoted(line) +
               " is missing from the document; its text was drawn in a substitute font";
    }
    if (StartsWith(line, "cannot load font resource")) {
        return WithCause("the font " + Quoted(line) +
                             " could not be read; its text was drawn in a substitute font",
                         why);
    }
    if (StartsWith(line, "cannot render glyph")) {
        // There is no name when FreeType has not complained on this page, or its complaint held
        // none.
        return font.empty() ? std::string("some characters could not be drawn")
                            : "some characters of the font " + std::string(font) +
                                  " could not be drawn";
    }
    if (line == "Ignoring error during interpretation") {
        return WithCause("an element of the page could not be drawn", why);
    }
    if (line == "unknown brush tag") {
        return "a brush of an unknown kind was left out";
    }
    if (line == "cannot find a suitable cmap") {
        return "a font has no usable character map; some characters may be wrong";
    }
    return line;
}

void PageWarnings::Listen(fz_context* ctx) {
    fz_set_warning_callback(ctx, OnWarning, this);
    fz_set_error_callback(ctx, OnError, this);
}

void PageWarnings::BeginPage(fz_context* ctx, int number) {
    // MuPDF holds back a warning repeated since its last message; flushed now, it is
    // neither this page's nor kept from showing on this page.
    fz_flush_warnings(ctx);
    page_ = number;
    cause_.clear();
    font_.clear();
    pageWords_.clear();
    pageFull_ = false;
}

void PageWarnings::EndPage(fz_context* ctx) {
    fz_flush_warnings(ctx);
    const std::string prefix = "page " + std::to_string(page_) + ": ";
    for (const std::string& words : pageWords_) {
        kept_.push_back(prefix + words);
    }
    // A page thus adds at most 17 entries: 16 warnings and this note.
    if (pageFull_) {
        kept_.push_back(prefix + "more warnings were left out");
    }
    pageWords_.clear();
    // 0 marks that no page is open, so HearWarning drops what comes before the next BeginPage.
    page_ = 0;
}

void PageWarnings::Clear() {
    kept_.clear();
    pageWords_.clear();
    page_ = 0;
}

void PageWarnings::HearWarning(std::string_view message) {
    if (StartsWith(message, "FT_")) {
        // Kept until the next complaint or page, as several glyph warnings may follow; a waiting
        // cause is left alone.
        font_ = FontInComplaint(message);
        return;
    }
    std::string words = WordWarning(message, cause_, font_);
    // A cause explains one warning only. It goes even when that warning is dropped, or an old
    // error would be given as the reason for a later, unrelated one.
    cause_.clear();
    // Compared by the finished words: two images that fail for the same reason give one entry, for
    // different reasons two.
    if (page_ == 0 || words.empty() ||
        std::find(pageWords_.begin(), pageWords_.end(), words) != pageWords_.end()) {
        return;
    }
    // Only new words get this far, so a repeat on a page that already holds 16 does not set the
    // flag.
    if (pageWords_.size() >= kMostPerPage) {
        pageFull_ = true;
        return;
    }
    pageWords_.push_back(std::move(words));
}

void PageWarnings::HearError(std::string_view message) {
    cause_ = OneLine(message);
}

// MuPDF calls these from C: nothing may leave them.
void PageWarnings::OnWarning(void* self, const char* message) {
    try {
        // A null message is heard as an empty one: it gives no entry but still uses up the cause.
        // An exception, such as a failed allocation, costs just this message.
        static_cast<PageWarnings*>(self)->HearWarning(message ? message : "");
    } catch (...) {
    }
}

void PageWarnings::OnError(void* self, const char* message) {
    try {
        static_cast<PageWarnings*>(self)->HearError(message ? message : "");
    } catch (...) {
    }
}

}  // namespace render::pagerip
