/*
 * Lets libtiff read a TIFF straight from a byte array, through callbacks that share one MemoryFile
 * as their handle. Reads and seeks move its position, mapping hands out the bytes themselves, and
 * the error callback leaves its message there for the caller. The bytes are not owned here, so
 * closing and unmapping release nothing.
 */
#include "engine/codecs/TiffMemoryFile.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace engine::codecs::memtiff {

namespace {

tmsize_t ReadProc(thandle_t handle, void* target, tmsize_t count) {
    auto* file = static_cast<MemoryFile*>(handle);
    if (count <= 0 || file->position >= file->size) {
        return 0;
    }
    // A read past the end is cut short: at position 90 of 100, asking for 20 bytes yields 10.
    const size_t taken = std::min(size_t(count), file->size - file->position);
    std::memcpy(target, file->data + file->position, taken);
    file->position += taken;
    return static_cast<tmsize_t>(taken);
}

tmsize_t WriteProc(thandle_t, void*, tmsize_t) {
    return -1;
}

toff_t SeekProc(thandle_t handle, toff_t offset, int whence) {
    auto* file = static_cast<MemoryFile*>(handle);
    uint64_t base = 0;
    if (whence == SEEK_CUR) {
        base = file->position;
    } else if (whence == SEEK_END) {
        base = file->size;
    }
    // The first test keeps the sum from wrapping around. Seeking exactly to the end is allowed,
    // and the next read then returns 0; a refused seek leaves the position as it was.
    if (offset > UINT64_MAX - base || base + offset > file->size) {
        return static_cast<toff_t>(-1);
    }
    file->position = size_t(base + offset);
    return file->position;
}

int CloseProc(thandle_t) {
    return 0;
}

toff_t SizeProc(thandle_t handle) {
    return static_cast<MemoryFile*>(handle)->size;
}

int MapProc(thandle_t handle, void** base, toff_t* size) {
    auto* file = static_cast<MemoryFile*>(handle);
    *base = const_cast<uint8_t*>(file->data);  // opened read-only: never written through
    *size = file->size;
    return 1;
}

void UnmapProc(thandle_t, void*, toff_t) {}

int OnError(TIFF*, void* user, const char*, const char* format, va_list args) {
    auto* file = static_cast<MemoryFile*>(user);
    if (file->error[0] == '\0') {
        std::vsnprintf(file->error, sizeof file->error, format, args);
    }
    // Nonzero tells libtiff the message is dealt with, so its global handler is not called as
    // well.
    return 1;
}

int OnWarning(TIFF*, void*, const char*, const char*, va_list) {
    return 1;
}

}  // namespace

TIFF* OpenMemory(MemoryFile& file) {
    TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
    if (options == nullptr) {
        return nullptr;
    }
    TIFFOpenOptionsSetErrorHandlerExtR(options, OnError, &file);
    TIFFOpenOptionsSetWarningHandlerExtR(options, OnWarning, &file);
    TIFF* tiff = TIFFClientOpenExt("memory", "r", &file, ReadProc, WriteProc, SeekProc, CloseProc,
                                   SizeProc, MapProc, UnmapProc, options);
    TIFFOpenOptionsFree(options);
    return tiff;
}

}  // namespace engine::codecs::memtiff
