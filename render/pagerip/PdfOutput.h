#pragma once

#include <mupdf/fitz.h>

#include "common/AtomicWrite.h"

namespace render::pagerip {

// MuPDF's output over the hidden file of an AtomicWrite, for MuPDF's PDF writers: MuPDF
// buffers, the AtomicWrite writes (resuming after short writes) at the descriptor's offset,
// which seek and tell move and read. A failed write throws with the system's reason. Call
// within fz_try; the caller drops the output.
fz_output* NewAtomicOutput(fz_context* ctx, common::AtomicWrite& file);

}  // namespace render::pagerip
