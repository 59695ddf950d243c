// The renderer on arbitrary files given as XPS documents.
#include <cstddef>
#include <cstdint>

#include "fuzz/FuzzScratch.h"
#include "fuzz/RenderRun.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::WriteScratchFile(fuzzsupport::ScratchFile("doc.xps"), data, size);
    fuzzsupport::RenderAndCheck("doc.xps", 10);
    return 0;
}
