#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/kit/Status.h"

namespace engine::codecs {
class RowStream;
}  // namespace engine::codecs

namespace engine::metafile {

// A metafile in three parts: the records up to the bitmap's pixel rows, the rows themselves
// (`bitsSize` bytes, borrowed from the picture, which must outlive this, or null when they come
// band by band), and the records after them.
struct MetafileBytes {
    std::vector<uint8_t> head;
    const uint8_t* bits = nullptr;
    size_t bitsSize = 0;
    std::vector<uint8_t> tail;

    size_t Size() const { return head.size() + bitsSize + tail.size(); }
    std::vector<uint8_t> Joined() const;
};

// Writes the three parts to `path`; the file appears only when complete.
kit::Status SaveMetafile(const MetafileBytes& bytes, const std::string& path);

// The same with the pixel rows read from `rows` band by band (a 24-bit bitmap, bottom-up, of
// `bitsSize` bytes), never whole: each band goes to its place in the file. As above, and when
// the rows cannot be had, a failure leaves no file and an older file at `path` untouched.
kit::Status SaveMetafileRows(const MetafileBytes& bytes, codecs::RowStream& rows,
                             const std::string& path);

}  // namespace engine::metafile
