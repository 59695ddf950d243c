#pragma once

#include <tiffio.h>

#include <cstddef>
#include <cstdint>

namespace engine::codecs::memtiff {

// A TIFF file held in memory, read through libtiff's client interface.
struct MemoryFile {
    const uint8_t* data = nullptr;
    size_t size = 0;
    size_t position = 0;
    char error[256] = {};  // first error libtiff reported; a plain buffer, filled inside libtiff
};

// Opens `file` for reading with errors kept in file.error and warnings dropped; nullptr when
// libtiff refuses it. Close with TIFFClose; `file` must outlive the handle.
TIFF* OpenMemory(MemoryFile& file);

}  // namespace engine::codecs::memtiff
