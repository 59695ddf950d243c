#pragma once

#include <string>

#include "render/pagerip/Result.h"

namespace render::pagerip {

// What one argument vector asks for.
struct RenderRequest {
    std::string outputTemplate;
    std::string documentPath;
    double xDpi = 72;
    double yDpi = 72;
    int firstPage = 0;  // from 1; 0: the document's first page
    int lastPage = 0;   // from 1, inclusive; 0: the document's last page
};

// Reads argv[1 .. argc-1] (argv[0] is the program name). Fails with PAGERIP_E_ARGUMENTS, saying
// which, for a missing or unknown switch, a device other than bmp16m, a bad resolution or page
// number, a first page after the last, or a missing document. argv must hold argc non-null
// entries.
Result ParseArguments(int argc, const char* const* argv, RenderRequest* request);

// The largest resolution accepted, in dots per inch.
inline constexpr double kMaxDpi = 100000;

}  // namespace render::pagerip
