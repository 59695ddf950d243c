#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "common/ByteOrder.h"

namespace writertest {

inline uint16_t U16At(const std::vector<uint8_t>& bytes, size_t at) {
    return at + 2 <= bytes.size() ? uint16_t(common::GetLe16(bytes.data() + at)) : 0;
}

inline uint32_t U32At(const std::vector<uint8_t>& bytes, size_t at) {
    return at + 4 <= bytes.size() ? common::GetLe32(bytes.data() + at) : 0;
}

inline int32_t I32At(const std::vector<uint8_t>& bytes, size_t at) {
    return int32_t(U32At(bytes, at));
}

inline int16_t I16At(const std::vector<uint8_t>& bytes, size_t at) {
    return int16_t(U16At(bytes, at));
}

// One record of a metafile: its type (EMF) or function (WMF), where it starts and its size in
// bytes.
struct Record {
    uint32_t type = 0;
    size_t offset = 0;
    size_t size = 0;
};

// Walks the records of an enhanced metafile; stops at a record that does not fit.
inline std::vector<Record> EmfRecordsOf(const std::vector<uint8_t>& bytes) {
    std::vector<Record> records;
    size_t at = 0;
    while (at + 8 <= bytes.size()) {
        const Record record{U32At(bytes, at), at, U32At(bytes, at + 4)};
        if (record.size < 8 || at + record.size > bytes.size()) {
            break;
        }
        records.push_back(record);
        at += record.size;
    }
    return records;
}

// Walks the records of a Windows metafile after its 18-byte header.
inline std::vector<Record> WmfRecordsOf(const std::vector<uint8_t>& bytes) {
    std::vector<Record> records;
    size_t at = 18;
    while (at + 6 <= bytes.size()) {
        const Record record{U16At(bytes, at + 4), at, size_t(U32At(bytes, at)) * 2};
        if (record.size < 6 || at + record.size > bytes.size()) {
            break;
        }
        records.push_back(record);
        at += record.size;
    }
    return records;
}

}  // namespace writertest
