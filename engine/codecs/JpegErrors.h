#pragma once

#include <csetjmp>
#include <cstdio>

#include <jpeglib.h>

namespace engine::codecs::jpeg {

// libjpeg error handling without messages on stderr: a fatal error jumps back to the caller's
// setjmp() with its text kept here; warnings are only noted.
struct ErrorManager {
    jpeg_error_mgr base{};
    std::jmp_buf jump{};
    char message[JMSG_LENGTH_MAX] = {};
    bool dataMissing = false;  // picture data was missing or broken and got made up
    bool inputEnded = false;   // the file ended before its end marker
};

// Installs the manager on a compress or decompress object before it is created.
jpeg_error_mgr* Install(ErrorManager& manager);

}  // namespace engine::codecs::jpeg
