#include "engine/metafile/MetafileBytes.h"

#include <cstdio>

#include "engine/io/AtomicFile.h"

namespace engine::metafile {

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

}  // namespace engine::metafile
