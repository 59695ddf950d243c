#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <mupdf/fitz.h>

namespace render::pagerip {

// What MuPDF says while it draws a page and still goes on: an image it could not decode, a font
// it could not find or read, an element it left out. MuPDF only tells of these through its
// warning and error messages, so a session listens to both (Listen) and keeps, page by page,
// each distinct warning in words for a person ("page 3: an image could not be drawn (...)").
// Messages MuPDF gives for every document whatever it holds, and its notes that a message was
// repeated, are not page warnings.
class PageWarnings {
public:
    static constexpr size_t kMostPerPage = 16;

    // Makes `ctx` report to this listener, which must outlive its use by the context.
    void Listen(fz_context* ctx);

    // Starts page `number` (from 1): what MuPDF said before it is not the page's.
    void BeginPage(fz_context* ctx, int number);
    // Ends the page, keeping its warnings.
    void EndPage(fz_context* ctx);
    // Forgets every page's warnings.
    void Clear();

    // The kept warnings in page order, each naming its page.
    const std::vector<std::string>& Kept() const { return kept_; }

    // What MuPDF said, as its message callbacks hand it over (exposed for the tests).
    void HearWarning(std::string_view message);
    void HearError(std::string_view message);

private:
    static void OnWarning(void* self, const char* message);
    static void OnError(void* self, const char* message);

    int page_ = 0;
    std::string cause_;  // the last error thrown, which a warning may be about
    std::string font_;   // the font FreeType last complained of
    std::vector<std::string> pageWords_;
    bool pageFull_ = false;
    std::vector<std::string> kept_;
};

// A MuPDF warning in words for a person, given the error thrown just before it and the font
// FreeType last complained of; empty when the message is no page warning. Unknown messages
// pass through on one line.
std::string WordWarning(std::string_view message, std::string_view cause, std::string_view font);

}  // namespace render::pagerip
