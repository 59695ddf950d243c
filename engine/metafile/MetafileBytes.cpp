/*
 * Puts head, pixel rows and tail together, either in one vector or in a file. Both savers write
 * through an AtomicFile and commit only after the last part went out in full. They differ in where
 * the rows come from: a pointer in `bytes`, or a stream that delivers bands.
 */
#include "engine/metafile/MetafileBytes.h"

#include <cstdio>
#include <new>

#include "engine/codecs/BottomUpRows.h"
#include "engine/codecs/RowStream.h"
#include "engine/io/AtomicFile.h"

namespace engine::metafile {

// Null `bits` are left out although Size() counts them, so the result is then shorter than Size().
std::vector<uint8_t> MetafileBytes::Joined() const {
    std::vector<uint8_t> all;
    all.reserve(Size());
    all.insert(all.end(), head.begin(), head.end());
    if (bits != nullptr) {
        all.insert(all.end(), bits, bits + bitsSize);
    }
    all.insert(all.end(), tail.begin(), tail.end());
    return all;
}

kit::Status SaveMetafile(const MetafileBytes& bytes, const std::string& path) {
    io::AtomicFile file(path);
    if (kit::Status opened = file.Open(); !opened) {
        return opened;
    }
    FILE* stream = file.Stream();
    // `bits` must be set by now when bitsSize is not 0: the record builders leave it null.
    const bool written =
        std::fwrite(bytes.head.data(), 1, bytes.head.size(), stream) == bytes.head.size() &&
        (bytes.bitsSize == 0 ||
         std::fwrite(bytes.bits, 1, bytes.bitsSize, stream) == bytes.bitsSize) &&
        std::fwrite(bytes.tail.data(), 1, bytes.tail.size(), stream) == bytes.tail.size();
    if (!written) {
        return file.WriteFailure(kit::Status::Fail("Cannot write " + path));
    }
    return file.Commit();
}

namespace {

bool WritePart(const std::vector<uint8_t>& part, FILE* stream) {
    return std::fwrite(part.data(), 1, part.size(), stream) == part.size();
}

kit::Status WriteBanded(const MetafileBytes& bytes, codecs::RowStream& rows,
                        const std::string& path) {
    io::AtomicFile file(path);
    if (kit::Status opened = file.Open(); !opened) {
        return opened;
    }
    FILE* stream = file.Stream();
    const uint64_t bitsAt = bytes.head.size();
    kit::Status written = WritePart(bytes.head, stream)
                              ? codecs::WriteBottomUpRows(rows, stream, bitsAt, "Metafile")
                              : kit::Status::Fail("Cannot write " + path);
    // The bands may leave the stream anywhere, so the tail is placed by offset: a 400-byte head
    // and 15000 bytes of rows put it at 15400.
    if (written && (fseeko(stream, off_t(bitsAt + bytes.bitsSize), SEEK_SET) != 0 ||
                    !WritePart(bytes.tail, stream))) {
        written = kit::Status::Fail("Cannot write " + path);
    }
    // An ok Failure() means the source had no fault, so the file's error is reported.
    if (!written) {
        // The source's own words when it was the source that failed.
        kit::Status failed = rows.Failure() ? file.WriteFailure(std::move(written)) : rows.Failure();
        file.Abort();
        return failed;
    }
    return file.Commit();
}

}  // namespace

kit::Status SaveMetafileRows(const MetafileBytes& bytes, codecs::RowStream& rows,
                             const std::string& path) {
    try {
        return WriteBanded(bytes, rows, path);
    } catch (const std::bad_alloc&) {
        return kit::Status::Fail("Cannot save " + path + ": out of memory");
    }
}

}  // namespace engine::metafile
