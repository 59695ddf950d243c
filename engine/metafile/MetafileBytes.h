#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/kit/Status.h"

namespace engine::metafile {

// A metafile in three parts: the records up to the bitmap's pixel rows, the rows themselves
// (borrowed from the picture, which must outlive this), and the records after them.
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

}  // namespace engine::metafile
