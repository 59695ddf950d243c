// PDF export through the library's entry point, read back with poppler's tools (pdfinfo,
// pdftotext): the chosen pages in the chosen order at their XPS page size, the sample documents'
// page counts and text, and failures that leave no file and keep an existing one.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "render/pagerip/pagerip.h"
#include "tests/render/pagerip/PageRipInstance.h"
#include "tests/support/Corpus.h"
#include "tests/support/Files.h"
#include "tests/support/ScratchDir.h"
#include "tests/support/TestDocuments.h"
#include "tests/support/Tools.h"

namespace {

using testsupport::FindTool;
using testsupport::RunTool;
using testsupport::ScratchDir;

struct PdfPage {
    double width = 0;  // points
    double height = 0;
};

// The pages of a PDF file as pdfinfo reports them; empty when pdfinfo cannot read the file.
std::vector<PdfPage> PdfPages(const std::string& pdf) {
    std::string report;
    if (RunTool({FindTool("pdfinfo"), "-f", "1", "-l", "100000", pdf}, &report) != 0) {
        return {};
    }
    std::vector<PdfPage> pages;
    std::istringstream lines(report);
    for (std::string line; std::getline(lines, line);) {
        // "Page    2 size: 144 x 72 pts"
        const size_t size = line.find(" size: ");
        if (line.rfind("Page ", 0) != 0 || size == std::string::npos) {
            continue;
        }
        PdfPage page;
        std::istringstream fields(line.substr(size + 7));
        std::string times;
        fields >> page.width >> times >> page.height;
        pages.push_back(page);
    }
    return pages;
}

// `text` without its white space: the two readers break and space lines differently.
std::string Squeezed(const std::string& text) {
    std::string out;
    for (const char c : text) {
        if (!std::isspace(static_cast<unsigned char>(c))) {
            out += c;
        }
    }
    return out;
}

bool HavePoppler() {
    return !FindTool("pdfinfo").empty() && !FindTool("pdftotext").empty();
}

TEST(PdfExport, WritesTheChosenPagesInOrderAtTheirXpsPageSize) {
    if (!HavePoppler()) {
        GTEST_SKIP() << "poppler-utils is not installed";
    }
    ScratchDir scratch;
    const std::string document = scratch.File("doc.xps");
    std::vector<testsupport::TestPage> pages = testsupport::StandardPages(3);
    pages[1].width = 96;  // 1 x 2 inches
    pages[1].height = 192;
    pages[2].width = 816;  // US letter
    pages[2].height = 1056;
    ASSERT_TRUE(testsupport::WriteXpsDocument(document, pages));
    pageriptest::Instance instance("-r150");

    struct Case {
        std::vector<int> chosen;
        std::vector<PdfPage> expected;
    };
    const Case cases[] = {
        {{}, {{144, 72}, {72, 144}, {612, 792}}},  // every page
        {{3, 1}, {{612, 792}, {144, 72}}},
        {{2}, {{72, 144}}},
    };
    for (const Case& c : cases) {
        const std::string pdf = scratch.File("doc.pdf");
        ASSERT_EQ(PageRip_WritePdf(instance.Handle(), document.c_str(), pdf.c_str(),
                                   c.chosen.data(), int(c.chosen.size())),
                  PAGERIP_OK)
            << instance.Error();
        const std::vector<PdfPage> written = PdfPages(pdf);
        ASSERT_EQ(written.size(), c.expected.size());
        for (size_t i = 0; i < written.size(); ++i) {
            EXPECT_NEAR(written[i].width, c.expected[i].width, 0.01) << "page " << i + 1;
            EXPECT_NEAR(written[i].height, c.expected[i].height, 0.01) << "page " << i + 1;
        }
        EXPECT_EQ(scratch.List(), (std::vector<std::string>{"doc.pdf", "doc.xps"}))
            << "a temporary file was left";
    }
}

// Every sample document: its page count, and its text as text (pdftotext reads the same
// text off it as off MuPDF's own conversion of the document, mutool convert).
TEST(PdfExport, SampleDocumentsKeepTheirPagesAndText) {
    const std::vector<std::string> documents = testsupport::XpsCorpusFiles("minbar");
    if (documents.empty()) {
        GTEST_SKIP() << "sample documents not found";
    }
    if (!HavePoppler() || FindTool("mutool").empty()) {
        GTEST_SKIP() << "poppler-utils or mupdf-tools is not installed";
    }
    ScratchDir scratch;
    pageriptest::Instance instance("-r150");
    size_t textFound = 0;
    for (const std::string& document : documents) {
        SCOPED_TRACE(document);
        const int count = instance.Count(document.c_str());
        ASSERT_GT(count, 0) << instance.Error();
        const std::string pdf = scratch.File("sample.pdf");
        ASSERT_EQ(PageRip_WritePdf(instance.Handle(), document.c_str(), pdf.c_str(), nullptr, 0),
                  PAGERIP_OK)
            << instance.Error();
        EXPECT_EQ(int(PdfPages(pdf).size()), count);

        // The same reader on MuPDF's own conversion of the document finds the same text.
        const std::string reference = scratch.File("reference.pdf");
        ASSERT_EQ(RunTool({FindTool("mutool"), "convert", "-o", reference, document}), 0);
        std::string pdfText;
        std::string referenceText;
        ASSERT_EQ(RunTool({FindTool("pdftotext"), "-q", pdf, "-"}, &pdfText), 0);
        ASSERT_EQ(RunTool({FindTool("pdftotext"), "-q", reference, "-"}, &referenceText), 0);
        EXPECT_EQ(Squeezed(pdfText), Squeezed(referenceText));
        textFound += Squeezed(pdfText).size();
    }
    EXPECT_GT(textFound, 1000u) << "the sample documents' text is not text in the PDFs";
}

TEST(PdfExport, AFailureWritesNothingAndKeepsAnExistingFile) {
    ScratchDir scratch;
    const std::string document = scratch.File("doc.xps");
    ASSERT_TRUE(testsupport::WriteXpsDocument(document, testsupport::StandardPages(2)));
    const std::string pdf = scratch.File("doc.pdf");
    testsupport::WriteFile(pdf, "existing");
    pageriptest::Instance instance("-r150");

    const int missingPage[] = {1, 3};
    EXPECT_EQ(PageRip_WritePdf(instance.Handle(), document.c_str(), pdf.c_str(), missingPage, 2),
              PAGERIP_E_ARGUMENTS);
    EXPECT_NE(instance.Error().find("page 3"), std::string::npos) << instance.Error();

    const std::string broken = scratch.File("broken.xps");
    testsupport::WriteFile(broken, "not a package");
    EXPECT_EQ(PageRip_WritePdf(instance.Handle(), broken.c_str(), pdf.c_str(), nullptr, 0),
              PAGERIP_E_OPEN);

    const std::string nowhere = scratch.File("no-such-folder/doc.pdf");
    EXPECT_EQ(PageRip_WritePdf(instance.Handle(), document.c_str(), nowhere.c_str(), nullptr, 0),
              PAGERIP_E_WRITE);
    EXPECT_NE(instance.Error().find("cannot write " + nowhere), std::string::npos)
        << instance.Error();

    EXPECT_EQ(testsupport::ReadFile(pdf), "existing");
    EXPECT_EQ(scratch.List(), (std::vector<std::string>{"broken.xps", "doc.pdf", "doc.xps"}));
}

}  // namespace
