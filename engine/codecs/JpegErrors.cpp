#include "engine/codecs/JpegErrors.h"

#include <jerror.h>

namespace engine::codecs::jpeg {

namespace {

ErrorManager& ManagerOf(j_common_ptr info) {
    // base is the first member, so the library's pointer is the manager's address.
    return *reinterpret_cast<ErrorManager*>(info->err);
}

[[noreturn]] void OnFatalError(j_common_ptr info) {
    ErrorManager& manager = ManagerOf(info);
    (*info->err->format_message)(info, manager.message);
    std::longjmp(manager.jump, 1);
}

void OnMessage(j_common_ptr info, int level) {
    // Running out of input alone is harmless: the decoder reads ahead and may meet the end of
    // the file where only the end marker is missing. Missing or broken coded data is not.
    if (level < 0 &&
        (info->err->msg_code == JWRN_HIT_MARKER || info->err->msg_code == JWRN_HUFF_BAD_CODE)) {
        ManagerOf(info).dataMissing = true;
    }
    if (level < 0 && info->err->msg_code == JWRN_JPEG_EOF) {
        ManagerOf(info).inputEnded = true;
    }
    if (level < 0) {
        ++info->err->num_warnings;
    }
}

void OnOutput(j_common_ptr) {}

}  // namespace

jpeg_error_mgr* Install(ErrorManager& manager) {
    jpeg_error_mgr* base = jpeg_std_error(&manager.base);
    base->error_exit = OnFatalError;
    base->emit_message = OnMessage;
    base->output_message = OnOutput;
    return base;
}

}  // namespace engine::codecs::jpeg
