/*
 * Lets MuPDF write through an AtomicWrite: the callbacks receive that object as their state, pass
 * bytes to it or move its descriptor's offset, and turn a failure into a MuPDF exception carrying
 * the errno text.
 */
#include "render/pagerip/PdfOutput.h"

#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace render::pagerip {
namespace {

constexpr int kOutputBuffer = 1 << 16;

void WriteOut(fz_context* ctx, void* state, const void* data, size_t size) {
    auto* file = static_cast<common::AtomicWrite*>(state);
    if (!file->Write(std::string_view(static_cast<const char*>(data), size))) {
        fz_throw(ctx, FZ_ERROR_GENERIC, "%s", std::strerror(file->Error()));
    }
}

void SeekOut(fz_context* ctx, void* state, int64_t offset, int whence) {
    auto* file = static_cast<common::AtomicWrite*>(state);
    if (::lseek(file->Descriptor(), off_t(offset), whence) < 0) {
        fz_throw(ctx, FZ_ERROR_GENERIC, "%s", std::strerror(errno));
    }
}

int64_t TellOut(fz_context* ctx, void* state) {
    auto* file = static_cast<common::AtomicWrite*>(state);
    const off_t at = ::lseek(file->Descriptor(), 0, SEEK_CUR);
    if (at < 0) {
        fz_throw(ctx, FZ_ERROR_GENERIC, "%s", std::strerror(errno));
    }
    return int64_t(at);
}

}  // namespace

fz_output* NewAtomicOutput(fz_context* ctx, common::AtomicWrite& file) {
    // The close and drop callbacks are null, so dropping the output neither finishes nor frees
    // `file`: both stay with the caller, who must keep it alive as long as the output.
    fz_output* out = fz_new_output(ctx, kOutputBuffer, &file, WriteOut, nullptr, nullptr);
    out->seek = SeekOut;
    out->tell = TellOut;
    return out;
}

}  // namespace render::pagerip
