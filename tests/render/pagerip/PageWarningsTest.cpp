// What MuPDF says while drawing a page, turned into page warnings: the wording for a person,
// the messages that are no page warnings, and one list per page without repeats.

#include <gtest/gtest.h>

#include <mupdf/fitz.h>

#include <string>
#include <vector>

#include "render/pagerip/PageWarnings.h"

namespace {

using render::pagerip::PageWarnings;
using render::pagerip::WordWarning;

// Runs WordWarning by itself, without a MuPDF context, so a failure here is one of wording and not
// of listening. The comparison is exact: spaces, brackets and the order of the parts count.
TEST(PageWarnings, MuPdfMessagesAreWordedForAPerson) {
    struct Case {
        const char* message;
        const char* cause;
        const char* font;
        // Empty for a message that is to be dropped; the listening tests below rely on such
        // messages leaving no line on a page.
        const char* words;
    };
    const Case cases[] = {
        // Said for every document, or MuPDF's own bookkeeping: no page warnings.
        {"ICC support is not available", "", "", ""},
        {"... repeated 3 times...", "", "", ""},
        {"FT_Load_Glyph(Times,4555,FT_LOAD_NO_HINTING): invalid argument", "", "", ""},
        {"", "", "", ""},
        // Images.
        {"cannot decode image resource", "JPEG-XR codec is not available", "",
         "an image could not be drawn (JPEG XR images cannot be decoded)"},
        {"cannot decode image resource", "unknown image file format", "",
         "an image could not be drawn (the image's format is not known)"},
        {"cannot decode image resource", "damaged JPEG XR image: the data ends too early", "",
         "an image could not be drawn (damaged JPEG XR image: the data ends too early)"},
        {"cannot decode image resource", "", "", "an image could not be drawn"},
        {"cannot find image source", "cannot find zip entry 'x.png'", "",
         "an image is missing from the document (cannot find zip entry 'x.png')"},
        // Fonts and text.
        {"cannot find font resource part '/Resources/Arial.odttf'", "", "",
         "the font /Resources/Arial.odttf is missing from the document; its text was drawn in "
         "a substitute font"},
        {"cannot load font resource '/f.ttf'", "unknown font format", "",
         "the font /f.ttf could not be read; its text was drawn in a substitute font (unknown "
         "font format)"},
        {"cannot render glyph", "", "Times New Roman",
         "some characters of the font Times New Roman could not be drawn"},
        {"cannot render glyph", "", "", "some characters could not be drawn"},
        // Elements.
        {"Ignoring error during interpretation", "path too complex", "",
         "an element of the page could not be drawn (path too complex)"},
        {"unknown brush tag", "", "", "a brush of an unknown kind was left out"},
        // Anything else passes through, on one line.
        {"ignoring invalid command 'q'", "", "", "ignoring invalid command 'q'"},
        {"  two\nlines\t", "", "", "two lines"},
    };
    for (const Case& c : cases) {
        // Several rows share a message and differ only in cause or font, so the trace narrows a
        // failure down to the message, and the compared strings show which row it was.
        SCOPED_TRACE(c.message);
        EXPECT_EQ(WordWarning(c.message, c.cause, c.font), c.words);
    }
}

class Listening : public ::testing::Test {
protected:
    // Both members are constructed before this body runs, so Listen gets a finished context and is
    // called on a finished listener.
    Listening() : ctx_(fz_new_context(nullptr, nullptr, 0)) { warnings_.Listen(ctx_); }
    // The body of a destructor runs before the members are destroyed, so the context goes first,
    // while warnings_ still exists for whatever Listen tied to it.
    ~Listening() override { fz_drop_context(ctx_); }

    fz_context* ctx_;
    PageWarnings warnings_;
};

TEST_F(Listening, EachPageKeepsItsDistinctWarningsInTheOrderHeard) {
    // No page has begun, so this message has no page to belong to and is absent from the list
    // expected below.
    fz_warn(ctx_, "said before any page");
    warnings_.BeginPage(ctx_, 3);
    fz_warn(ctx_, "unknown brush tag");
    fz_warn(ctx_, "unknown brush tag");  // MuPDF's own repeat count
    // A different message makes MuPDF report the count it held back, as "... repeated 2 times...".
    // That text is worded to nothing, so it adds no line to page 3.
    fz_warn(ctx_, "cannot render glyph");
    fz_warn(ctx_, "unknown brush tag");  // heard again later on the page
    fz_warn(ctx_, "ICC support is not available");
    warnings_.EndPage(ctx_);
    // A page on which nothing is said adds no line: the expected list goes from page 3 straight to
    // page 5.
    warnings_.BeginPage(ctx_, 4);
    warnings_.EndPage(ctx_);
    warnings_.BeginPage(ctx_, 5);
    // The page before ended on this very message: MuPDF would count it as a repeat.
    fz_warn(ctx_, "unknown brush tag");
    warnings_.EndPage(ctx_);
    // Repeats are dropped within one page only. The brush warning was said three times on page 3
    // and stands once, yet it stands again for page 5. The list grows from page to page until
    // Clear.
    EXPECT_EQ(warnings_.Kept(), (std::vector<std::string>{
                                    "page 3: a brush of an unknown kind was left out",
                                    "page 3: some characters could not be drawn",
                                    "page 5: a brush of an unknown kind was left out",
                                }));
    warnings_.Clear();
    EXPECT_TRUE(warnings_.Kept().empty());
}

TEST_F(Listening, AWarningTakesItsCauseFromTheErrorJustThrown) {
    warnings_.BeginPage(ctx_, 1);
    fz_try(ctx_) {
        // This text becomes the cause of the warning that follows: it ends up in brackets, worded
        // as "the image's format is not known".
        fz_throw(ctx_, FZ_ERROR_GENERIC, "unknown image file format");
    }
    fz_catch(ctx_) {
        fz_warn(ctx_, "cannot decode image resource");
    }
    // The cause is used once: a later warning of the kind has none.
    fz_warn(ctx_, "cannot find image source");
    // This message gives no line of its own, but the name between the bracket and the first comma,
    // "Serif Bold", is carried over to the glyph warning that follows.
    fz_warn(ctx_, "FT_Load_Glyph(Serif Bold,12,FT_LOAD_NO_HINTING): invalid argument");
    fz_warn(ctx_, "cannot render glyph");
    warnings_.EndPage(ctx_);
    EXPECT_EQ(warnings_.Kept(),
              (std::vector<std::string>{
                  "page 1: an image could not be drawn (the image's format is not known)",
                  "page 1: an image is missing from the document",
                  "page 1: some characters of the font Serif Bold could not be drawn",
              }));
}

TEST_F(Listening, APageKeepsABoundedNumberOfWarnings) {
    warnings_.BeginPage(ctx_, 2);
    // Each message has its own number, so dropping repeats cannot shorten the list. The test needs
    // kMostPerPage to be below 100, or the limit would not be reached.
    for (int i = 0; i < 100; ++i) {
        fz_warn(ctx_, "odd thing %d", i);
    }
    warnings_.EndPage(ctx_);
    // The one above the limit is the closing line that says more was left out. ASSERT stops here
    // on a wrong size, before front and back are called on a list that might be empty.
    ASSERT_EQ(warnings_.Kept().size(), PageWarnings::kMostPerPage + 1);
    // The earliest warnings are the ones kept; those heard after the limit are dropped.
    EXPECT_EQ(warnings_.Kept().front(), "page 2: odd thing 0");
    EXPECT_EQ(warnings_.Kept().back(), "page 2: more warnings were left out");
}

}  // namespace
