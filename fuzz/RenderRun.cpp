/*
 * Renders one document with the command-line arguments of a normal run, then judges the result
 * from the return code and a listing of the scratch folder. The caller puts the document there
 * first, and any other entry counts as output, so leftovers from an earlier run would fail the
 * checks.
 */
#include "fuzz/RenderRun.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "fuzz/FuzzScratch.h"
#include "render/pagerip/pagerip.h"
#include "tests/render/pagerip/PageRipRunner.h"
#include "tests/support/TestDocuments.h"

namespace fuzzsupport {

void RenderAndCheck(const std::string& documentName, int dpi) {
    const std::string document = ScratchFile(documentName);
    const int code = pageriptest::RunPageRip({"pagerip", "-dNOPAUSE", "-dBATCH", "-dSAFER",
                                              "-sDEVICE=bmp16m",
                                              "-sOutputFile=" + ScratchFile("page_%03d.bmp"),
                                              "-r" + std::to_string(dpi), document});
    Require(code <= PAGERIP_OK && code >= PAGERIP_E_INSTANCE, "a known result code");
    Require(code != PAGERIP_E_ARGUMENTS && code != PAGERIP_E_INSTANCE,
            "the arguments and the instance are good");

    std::vector<std::string> pages = ScratchEntries();
    pages.erase(std::remove(pages.begin(), pages.end(), documentName), pages.end());
    // A failed run may leave some pages or none; only success demands at least one.
    Require(code != PAGERIP_OK || !pages.empty(), "a document rendered has pages");
    std::vector<std::string> expected;
    // Names follow from the count alone, so a gap or stray file shows: 001 and 003 are compared
    // with 001 and 002.
    for (size_t i = 1; i <= pages.size(); ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "page_%03zu.bmp", i);
        expected.push_back(name);
    }
    // Past 999 the numbers widen, and page_1000.bmp sorts before page_101.bmp.
    std::sort(expected.begin(), expected.end());
    Require(pages == expected, "page files numbered from 1, nothing else left");
    for (const std::string& page : pages) {
        testsupport::BmpImage bmp;
        Require(testsupport::ReadBmp(ScratchFile(page), &bmp) && bmp.bpp == 24,
                "every page file left is a complete 24-bit BMP");
    }
    EmptyScratchFolder();
}

}  // namespace fuzzsupport
