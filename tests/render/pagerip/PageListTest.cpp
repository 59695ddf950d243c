// The renderer's own reading of a package's page list against MuPDF's, on packages built to
// differ in the ways MuPDF's rules allow, and long documents shown to MuPDF in runs of pages.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "render/pagerip/MemoryBudget.h"
#include "render/pagerip/MuPdfPages.h"
#include "render/pagerip/PagedDocument.h"
#include "render/pagerip/pagerip.h"
#include "tests/support/ScratchDir.h"
#include "tests/support/TestDocuments.h"

namespace {

using render::pagerip::PagedDocument;
using testsupport::ScratchDir;
using testsupport::ZipEntry;

// Page k (from 1) is 96 + 8k units wide, so its width tells which page it is.
std::string Page(int k) {
    // XPS measures in 1/96 inch, so a page loaded at 96 dpi has bounds as wide as its Width: page
    // 1 gives 104, page 3 gives 120. The element has no content, because the tests compare nothing
    // but widths.
    return "<FixedPage xmlns=\"http://schemas.microsoft.com/xps/2005/06\" Width=\"" +
           std::to_string(96 + 8 * k) + "\" Height=\"48\"/>";
}

// The target goes into the attribute as it stands. A leading '/' makes it absolute within the
// package.
std::string Relationships(const std::string& target) {
    return "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/"
           "relationships\"><Relationship Id=\"R0\" "
           "Type=\"http://schemas.microsoft.com/xps/2005/06/fixedrepresentation\" Target=\"" +
           target + "\"/></Relationships>";
}

// Sources are pasted in unescaped and in the given order, which is the order the documents are
// referenced in.
std::string Sequence(const std::vector<std::string>& documents) {
    std::string xml = "<FixedDocumentSequence xmlns=\"http://schemas.microsoft.com/xps/2005/06\">";
    for (const std::string& document : documents) {
        xml += "<DocumentReference Source=\"" + document + "\"/>";
    }
    return xml + "</FixedDocumentSequence>";
}

// Sources are not escaped here, so a caller whose part name holds '&' or '<' has to pass the XML
// escape itself, as the case with "a&amp;b" does. Relative sources resolve against the folder of
// the part this text is stored in.
std::string Document(const std::vector<std::string>& sources) {
    std::string xml = "<FixedDocument xmlns=\"http://schemas.microsoft.com/xps/2005/06\">";
    for (const std::string& source : sources) {
        xml += "<PageContent Source=\"" + source + "\"/>";
    }
    return xml + "</FixedDocument>";
}

// The widths of the pages as MuPDF lists them reading the document whole, or an empty list
// and the open's code.
std::vector<int> WidthsByMuPdf(fz_context* ctx, const std::string& path, int* code) {
    std::vector<int> widths;
    // Starts as null because DropDocument below runs after a failed open too.
    fz_document* document = nullptr;
    int count = 0;
    *code = render::pagerip::mu::OpenDocument(ctx, path.c_str(), &document, &count).code();
    // The open's code is tested in the condition, so a failed open loads no page and the list
    // stays empty.
    for (int i = 0; *code == PAGERIP_OK && i < count; ++i) {
        render::pagerip::mu::Page page;
        // A page that fails to load is entered as -1 rather than left out, so the pages after it
        // keep their positions and the list still has one entry a page.
        widths.push_back(render::pagerip::mu::LoadPage(ctx, document, i, 96, 96, &page).code() ==
                                 PAGERIP_OK
                             ? page.bounds.x1 - page.bounds.x0
                             : -1);
        render::pagerip::mu::DropPage(ctx, &page);
    }
    render::pagerip::mu::DropDocument(ctx, document);
    return widths;
}

// Does what WidthsByMuPdf does, but through PagedDocument, so that the two lists can be compared
// entry by entry. Locate turns a page number of the whole document into the MuPDF document that
// holds the page and the page's number inside that one, and LoadPage is given those two.
std::vector<int> WidthsInRuns(fz_context* ctx, const std::string& path, int* code, bool* inRuns) {
    std::vector<int> widths;
    PagedDocument document(ctx);
    *code = document.Open(path.c_str()).code();
    *inRuns = document.InRuns();
    for (int i = 0; *code == PAGERIP_OK && i < document.PageCount(); ++i) {
        // Not dropped here, unlike the document in WidthsByMuPdf: it comes from the PagedDocument,
        // and the budget is expected to be back at zero without it.
        fz_document* holder = nullptr;
        int inner = 0;
        render::pagerip::mu::Page page;
        // The && matters: when Locate fails, LoadPage is not called with a holder that was never
        // set.
        const bool loaded =
            document.Locate(i, &holder, &inner).code() == PAGERIP_OK &&
            render::pagerip::mu::LoadPage(ctx, holder, inner, 96, 96, &page).code() == PAGERIP_OK;
        widths.push_back(loaded ? page.bounds.x1 - page.bounds.x0 : -1);
        render::pagerip::mu::DropPage(ctx, &page);
    }
    return widths;
}

// A package to build. The widths it should give are not written down, since MuPDF's own reading of
// the same file supplies them.
struct Case {
    std::string name;
    std::vector<ZipEntry> entries;
    bool inRuns;  // whether the renderer reads the page list itself
};

std::vector<Case> Cases() {
    const ZipEntry rels{"_rels/.rels", Relationships("/FixedDocumentSequence.fdseq")};
    const ZipEntry sequence{"FixedDocumentSequence.fdseq", Sequence({"Documents/1/Doc.fdoc"})};
    std::vector<Case> cases;
    cases.push_back({"plain",
                     {rels,
                      sequence,
                      {"Documents/1/Doc.fdoc", Document({"Pages/1.fpage", "Pages/2.fpage"})},
                      {"Documents/1/Pages/1.fpage", Page(1)},
                      {"Documents/1/Pages/2.fpage", Page(2)}},
                     true});
    // The six sources resolve against Documents/1/ to three parts, in the order 2, 1, 2, 3, 1, 3.
    // Whether a repeated page is listed again is decided by MuPDF's result, which the renderer's
    // list has to match.
    cases.push_back(
        {"repeated and dotted sources",
         {rels,
          sequence,
          {"Documents/1/Doc.fdoc", Document({"Pages/2.fpage", "./Pages/1.fpage", "Pages/2.fpage",
                                             "/Documents/1/Pages/3.fpage", "../1/Pages/1.fpage",
                                             "Pages/../Pages/3.fpage"})},
          {"Documents/1/Pages/1.fpage", Page(1)},
          {"Documents/1/Pages/2.fpage", Page(2)},
          {"Documents/1/Pages/3.fpage", Page(3)}},
         true});
    // The sequence is written by hand because Sequence() writes document references only. Several
    // parts are reached by more than one way: B/Doc.fdoc by a relative and an absolute source,
    // A/1.fpage from both documents, and P/4.fpage from A/Doc.fdoc and from the sequence itself.
    cases.push_back({"two documents, one named twice, pages in the sequence",
                     {rels,
                      {"FixedDocumentSequence.fdseq",
                       "<FixedDocumentSequence xmlns=\"http://schemas.microsoft.com/xps/2005/06\">"
                       "<DocumentReference Source=\"B/Doc.fdoc\"/>"
                       "<DocumentReference Source=\"A/Doc.fdoc\"/>"
                       "<DocumentReference Source=\"/B/Doc.fdoc\"/>"
                       "<Extra><PageContent Source=\"P/4.fpage\"/></Extra>"
                       "</FixedDocumentSequence>"},
                      {"A/Doc.fdoc", Document({"1.fpage", "/P/4.fpage"})},
                      {"B/Doc.fdoc", Document({"2.fpage", "../A/1.fpage"})},
                      {"A/1.fpage", Page(1)},
                      {"B/2.fpage", Page(2)},
                      {"P/4.fpage", Page(4)}},
                     true});
    // The sources carry XML escapes while the stored names carry the plain characters, so a reader
    // must unescape before it looks a part up. The third source differs from its entry in case
    // alone.
    cases.push_back(
        {"names needing escapes, names in another case",
         {rels,
          sequence,
          {"Documents/1/Doc.fdoc",
           Document({"Pages/a&amp;b.fpage", "Pages/&lt;2&gt;.fpage", "pages/THREE.fpage"})},
          {"Documents/1/Pages/a&b.fpage", Page(1)},
          {"Documents/1/Pages/<2>.fpage", Page(2)},
          {"Documents/1/Pages/three.fpage", Page(3)}},
         true});
    // Page 2 is listed but has no entry. Both readings must put the same thing in its place, -1 if
    // it fails to load, and still have page 3 after it.
    cases.push_back(
        {"a page that is missing",
         {rels,
          sequence,
          {"Documents/1/Doc.fdoc", Document({"Pages/1.fpage", "Pages/2.fpage", "Pages/3.fpage"})},
          {"Documents/1/Pages/1.fpage", Page(1)},
          {"Documents/1/Pages/3.fpage", Page(3)}},
         true});
    // The fixed document is split over two interleaved pieces, and neither is whole XML by itself.
    // The renderer leaves this page list to MuPDF, but the widths must agree all the same.
    cases.push_back({"a fixed document stored in pieces",
                     {rels,
                      sequence,
                      {"Documents/1/Doc.fdoc/[0].piece",
                       "<FixedDocument xmlns=\"http://schemas.microsoft.com/xps/2005/06\">"
                       "<PageContent Source=\"Pages/1.fpage\"/>"},
                      {"Documents/1/Doc.fdoc/[1].last.piece",
                       "<PageContent Source=\"Pages/2.fpage\"/></FixedDocument>"},
                      {"Documents/1/Pages/1.fpage", Page(1)},
                      {"Documents/1/Pages/2.fpage", Page(2)}},
                     false});
    // The sequence is present under its usual name, but no relationship points to it.
    cases.push_back({"no start part",
                     {{"_rels/.rels", "<Relationships/>"},
                      sequence,
                      {"Documents/1/Doc.fdoc", Document({"Pages/1.fpage"})},
                      {"Documents/1/Pages/1.fpage", Page(1)}},
                     false});
    // The XML breaks off inside an attribute. No outcome is fixed here beyond the renderer not
    // using runs: code and widths have to equal MuPDF's, whatever they are.
    cases.push_back({"a broken fixed document",
                     {rels,
                      sequence,
                      {"Documents/1/Doc.fdoc", "<FixedDocument><PageContent Source=\"Pa"},
                      {"Documents/1/Pages/1.fpage", Page(1)}},
                     false});
    return cases;
}

TEST(PageList, AgreesWithMuPdf) {
    ScratchDir scratch;
    render::pagerip::MemoryBudget budget;
    fz_context* ctx = render::pagerip::mu::NewContext(&budget);
    ASSERT_NE(ctx, nullptr);
    int n = 0;
    for (const Case& c : Cases()) {
        SCOPED_TRACE(c.name);
        const std::string path = scratch.File(std::to_string(++n) + ".xps");
        ASSERT_TRUE(testsupport::WriteZip(path, c.entries));
        int mupdfCode = 0;
        int ownCode = 0;
        bool inRuns = false;
        const std::vector<int> expected = WidthsByMuPdf(ctx, path, &mupdfCode);
        EXPECT_EQ(WidthsInRuns(ctx, path, &ownCode, &inRuns), expected);
        // Two failed opens both give empty lists, so the codes are compared as well.
        EXPECT_EQ(ownCode, mupdfCode);
        EXPECT_EQ(inRuns, c.inRuns);
    }
    // The context takes its memory from the budget, so it has to go before the count can be
    // expected to reach zero.
    render::pagerip::mu::DropContext(ctx);
    EXPECT_EQ(budget.InUse(), 0u);
}

// Pages on both sides of the borders between runs come out in order.
TEST(PageList, LongDocumentsAreShownInRuns) {
    ScratchDir scratch;
    // Two full runs and a short third one. With runs of 256 pages that makes 515, and the indices
    // below are picked for that size: 255 and 256 lie on either side of the first border, 511 and
    // 512 of the second, and 514 is the last page. Another run size needs other indices.
    constexpr int kPages = 2 * PagedDocument::kRunPages + 3;
    std::vector<ZipEntry> entries = {{"_rels/.rels", Relationships("/FixedDocumentSequence.fdseq")},
                                     {"FixedDocumentSequence.fdseq", Sequence({"Doc.fdoc"})}};
    std::vector<std::string> sources;
    for (int k = 1; k <= kPages; ++k) {
        sources.push_back("P/" + std::to_string(k) + ".fpage");
        entries.push_back({sources.back(), Page(k)});
    }
    entries.push_back({"Doc.fdoc", Document(sources)});
    const std::string path = scratch.File("long.xps");
    ASSERT_TRUE(testsupport::WriteZip(path, entries));

    render::pagerip::MemoryBudget budget;
    fz_context* ctx = render::pagerip::mu::NewContext(&budget);
    ASSERT_NE(ctx, nullptr);
    {
        // The inner block ends the document's life before DropContext, as the document was built
        // on that context.
        PagedDocument document(ctx);
        const render::pagerip::Result opened = document.Open(path.c_str());
        ASSERT_EQ(opened.code(), PAGERIP_OK) << opened.error();
        EXPECT_TRUE(document.InRuns());
        EXPECT_EQ(document.PageCount(), kPages);
        // Back and forth across the borders, as windows of pages go.
        for (const int index : {0, 255, 256, 257, 511, 512, 514, 3, 300, 513}) {
            SCOPED_TRACE(index);
            fz_document* holder = nullptr;
            int inner = 0;
            const render::pagerip::Result located = document.Locate(index, &holder, &inner);
            ASSERT_EQ(located.code(), PAGERIP_OK) << located.error();
            // With runs of 256 pages, index 300 is page 44 of the second run.
            EXPECT_EQ(inner, index % PagedDocument::kRunPages);
            EXPECT_LE(fz_count_pages(ctx, holder), PagedDocument::kRunPages);
            render::pagerip::mu::Page page;
            ASSERT_EQ(render::pagerip::mu::LoadPage(ctx, holder, inner, 96, 96, &page).code(),
                      PAGERIP_OK);
            // Indices count from 0 and Page() from 1, hence the + 1: index 257 must be 96 + 8 *
            // 258 = 2160 wide. A page taken from the wrong run would differ by 8 for each page it
            // is off.
            EXPECT_EQ(page.bounds.x1 - page.bounds.x0, 96 + 8 * (index + 1));
            render::pagerip::mu::DropPage(ctx, &page);
        }
        fz_document* holder = nullptr;
        int inner = 0;
        // kPages is one past the last index, so it must be refused although the last run is not
        // full.
        EXPECT_NE(document.Locate(kPages, &holder, &inner).code(), PAGERIP_OK);
    }
    render::pagerip::mu::DropContext(ctx);
    EXPECT_EQ(budget.InUse(), 0u);
}

}  // namespace
