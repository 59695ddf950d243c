#pragma once

#include <png.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace engine::codecs::png {

// The file under a libpng write struct, written without long jumps. libpng's own write function
// ends a failed write with png_error, a long jump that must not cross the C++ frames that write
// the image data; this one notes the failure, and the writer stops at its next check.
class FileSink {
public:
    FileSink(png_structp png, FILE* out);  // installs itself as the struct's write function
    bool Failed() const { return failed_; }

private:
    static void Write(png_structp png, png_bytep data, size_t size);
    static void Flush(png_structp png);

    FILE* out_;
    bool failed_ = false;
};

// Writes one chunk through libpng (length, type, data, CRC); false when libpng refused it or the
// file failed. Safe to call outside the setjmp of png_write_info: it sets its own.
bool WriteChunk(png_structp png, const FileSink& file, const char* type, const uint8_t* data,
                size_t size);

// Cuts a zlib stream into IDAT chunks of kChunkBytes (the last one shorter), whatever the pieces
// it is handed in.
class IdatChunks {
public:
    static constexpr size_t kChunkBytes = size_t{64} << 10;

    IdatChunks(png_structp png, const FileSink& file) : png_(png), file_(file) {}

    bool Append(const uint8_t* bytes, size_t size);  // false when a chunk could not be written
    bool Finish();                                   // writes what is held

private:
    png_structp png_;
    const FileSink& file_;
    std::vector<uint8_t> held_;
};

}  // namespace engine::codecs::png
