#pragma once

#include <openjpeg.h>

#include <cstdio>

namespace engine::codecs::opj {

// An OpenJPEG output stream writing at the current position of `out`. The caller destroys it
// with opj_stream_destroy; the file stays open.
opj_stream_t* CreateFileWriteStream(FILE* out);

}  // namespace engine::codecs::opj
