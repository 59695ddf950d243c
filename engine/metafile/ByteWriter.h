/*
 * Grows the record buffers of both metafile builders: sizes not yet known go in as zero, PatchU32
 * overwrites them by byte offset, and the builder finally moves Buffer() out.
 */
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "common/ByteOrder.h"

namespace engine::metafile {

// Appends little-endian values to a byte buffer, and patches them in place later.
class ByteWriter {
public:
    void U16(uint16_t value) { Put(value, 2); }
    void U32(uint32_t value) { Put(value, 4); }
    void I16(int16_t value) { Put(uint16_t(value), 2); }
    void I32(int32_t value) { Put(uint32_t(value), 4); }
    void Bytes(const uint8_t* data, size_t size) { bytes_.insert(bytes_.end(), data, data + size); }

    // The four bytes must already be written: `at` + 4 may not exceed Size().
    void PatchU32(size_t at, uint32_t value) { common::PutLe32(bytes_.data() + at, value); }

    size_t Size() const { return bytes_.size(); }
    std::vector<uint8_t>& Buffer() { return bytes_; }

private:
    void Put(uint32_t value, size_t count) { common::AppendLe(bytes_, value, count); }

    std::vector<uint8_t> bytes_;
};

}  // namespace engine::metafile
