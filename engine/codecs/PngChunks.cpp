/*
 * Writes PNG chunks to a file through libpng and gathers compressed data into IDAT chunks of even
 * size. FileSink records a failed write in a flag, WriteChunk reads it after each chunk, and
 * IdatChunks passes the result up. Finish has to follow the last Append, since a partial chunk may
 * still be held.
 */
#include "engine/codecs/PngChunks.h"

#include <algorithm>
#include <csetjmp>

namespace engine::codecs::png {

FileSink::FileSink(png_structp png, FILE* out) : out_(out) {
    // libpng keeps this pointer, so the sink must stay at its address for as long as the struct
    // writes.
    png_set_write_fn(png, this, Write, Flush);
}

void FileSink::Write(png_structp png, png_bytep data, size_t size) {
    auto* self = static_cast<FileSink*>(png_get_io_ptr(png));
    if (!self->failed_ && std::fwrite(data, 1, size, self->out_) != size) {
        self->failed_ = true;
    }
}

void FileSink::Flush(png_structp) {
    // The file is flushed and synced once, when it is put in place.
}

bool WriteChunk(png_structp png, const FileSink& file, const char* type, const uint8_t* data,
                size_t size) {
    png_byte name[5] = {png_byte(type[0]), png_byte(type[1]), png_byte(type[2]),
                        png_byte(type[3]), 0};
    // This replaces the struct's earlier jump target and is void once the function returns, so
    // later libpng calls that can fail need a setjmp of their own.
    if (setjmp(png_jmpbuf(png)) != 0) {
        return false;
    }
    png_write_chunk(png, name, data, size);
    return !file.Failed();
}

bool IdatChunks::Append(const uint8_t* bytes, size_t size) {
    // Held bytes are topped up first, to keep the stream in order. With 10 KiB held and 150 KiB
    // arriving, 54 KiB complete one chunk, 64 KiB are written straight from the input and 32 KiB
    // are held.
    if (!held_.empty()) {
        const size_t take = std::min(size, kChunkBytes - held_.size());
        held_.insert(held_.end(), bytes, bytes + take);
        bytes += take;
        size -= take;
        if (held_.size() < kChunkBytes) {
            return true;
        }
        if (!WriteChunk(png_, file_, "IDAT", held_.data(), held_.size())) {
            return false;
        }
        held_.clear();
    }
    for (; size >= kChunkBytes; bytes += kChunkBytes, size -= kChunkBytes) {
        if (!WriteChunk(png_, file_, "IDAT", bytes, kChunkBytes)) {
            return false;
        }
    }
    held_.insert(held_.end(), bytes, bytes + size);
    return true;
}

bool IdatChunks::Finish() {
    if (held_.empty()) {
        return true;
    }
    const bool written = WriteChunk(png_, file_, "IDAT", held_.data(), held_.size());
    held_.clear();
    return written;
}

}  // namespace engine::codecs::png
