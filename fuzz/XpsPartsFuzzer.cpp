// The renderer on XPS packages built around fuzzed part contents: a well-formed zip whose
// page markup, two resources (an image and a font, named by the page as "../Resources/R1.png"
// and "../Resources/R2.ttf") and, as the input asks, the content types, the package
// relationships, the document sequence and the document come from the input. This reaches
// the markup and resource readers far more often than mutating whole zip files does.
//
// Input layout (as FuzzedDataProvider reads it): the last byte selects which of the four
// structural parts are replaced (bits 0 to 3); then the replaced parts and the two resources
// as backslash-terminated strings, in that order; the rest is the page.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/FuzzScratch.h"
#include "fuzz/RenderRun.h"
#include "tests/support/TestDocuments.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::vector<testsupport::ZipEntry> kStandard =
        testsupport::XpsPackageEntries(testsupport::StandardPages(1));
    FuzzedDataProvider in(data, size);
    const auto replaced = in.ConsumeIntegral<uint8_t>();
    std::vector<testsupport::ZipEntry> entries;
    for (size_t i = 0; i < 4; ++i) {
        entries.push_back(kStandard[i]);
        if ((replaced >> i) & 1) {
            entries.back().data = in.ConsumeRandomLengthString();
        }
    }
    entries.push_back({"Documents/1/Resources/R1.png", in.ConsumeRandomLengthString()});
    entries.push_back({"Documents/1/Resources/R2.ttf", in.ConsumeRandomLengthString()});
    entries.push_back({"Documents/1/Pages/1.fpage", in.ConsumeRemainingBytesAsString()});
    fuzzsupport::Require(testsupport::WriteZip(fuzzsupport::ScratchFile("doc.xps"), entries),
                         "the package is written");
    fuzzsupport::RenderAndCheck("doc.xps", 10);
    return 0;
}
