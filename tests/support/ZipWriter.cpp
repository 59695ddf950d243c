// A minimal zip writer: stored (uncompressed) entries, CRC-32 from zlib.

#include <zlib.h>

#include <cstdio>
#include <memory>

#include "common/ByteOrder.h"
#include "tests/support/TestDocuments.h"

namespace testsupport {
namespace {

// The first call, with no data, yields the starting value. The length fits uInt because WriteZip
// checks the data's size before calling this.
uint32_t Crc32(const std::string& data) {
    uLong crc = crc32(0L, Z_NULL, 0);
    crc = crc32(crc, reinterpret_cast<const Bytef*>(data.data()), uInt(data.size()));
    return uint32_t(crc);
}

// Record signatures, written low byte first: 0x04034b50 becomes 50 4b 03 04, which starts with the
// letters PK.
constexpr uint32_t kLocalHeader = 0x04034b50;
constexpr uint32_t kCentralHeader = 0x02014b50;
constexpr uint32_t kEndOfCentralDirectory = 0x06054b50;
constexpr uint32_t kVersion = 20;
constexpr uint32_t kDosTime = 0;
// The day takes bits 0 to 4, the month bits 5 to 8 and the years since 1980 the bits above. Month
// and day count from 1, so an all-zero field would be no valid date.
constexpr uint32_t kDosDate = (1 << 5) | 1;  // 1980-01-01

}  // namespace

bool WriteZip(const std::string& path, const std::vector<ZipEntry>& entries) {
    // The end record holds the number of entries in 16 bits, so 65535 is the limit.
    if (entries.size() > 0xffff) {
        return false;
    }
    std::string archive;
    // Central records gather here while archive grows, because they must follow the last entry's
    // data.
    std::string directory;
    for (const ZipEntry& entry : entries) {
        if (entry.data.size() > 0x7fffffff || entry.name.size() > 0xffff ||
            archive.size() > 0x7fffffff) {
            return false;
        }
        const uint32_t crc = Crc32(entry.data);
        const auto size = uint32_t(entry.data.size());
        // Taken before the local header is appended, since the central record must point at that
        // header. After a first entry with a one-letter name and 3 bytes of data, the next offset
        // is 30 + 1 + 3 = 34.
        const auto offset = uint32_t(archive.size());

        common::AppendLe32(archive, kLocalHeader);
        common::AppendLe16(archive, kVersion);
        common::AppendLe16(archive, 0);  // flags
        common::AppendLe16(archive, 0);  // stored
        common::AppendLe16(archive, kDosTime);
        common::AppendLe16(archive, kDosDate);
        common::AppendLe32(archive, crc);
        // Compressed size, then uncompressed size: equal, as nothing is compressed.
        common::AppendLe32(archive, size);
        common::AppendLe32(archive, size);
        common::AppendLe16(archive, uint32_t(entry.name.size()));
        common::AppendLe16(archive, 0);  // extra field
        archive += entry.name;
        archive += entry.data;

        common::AppendLe32(directory, kCentralHeader);
        common::AppendLe16(directory, kVersion);  // made by
        common::AppendLe16(directory, kVersion);  // needed
        common::AppendLe16(directory, 0);
        common::AppendLe16(directory, 0);
        common::AppendLe16(directory, kDosTime);
        common::AppendLe16(directory, kDosDate);
        common::AppendLe32(directory, crc);
        common::AppendLe32(directory, size);
        common::AppendLe32(directory, size);
        common::AppendLe16(directory, uint32_t(entry.name.size()));
        common::AppendLe16(directory, 0);  // extra field
        common::AppendLe16(directory, 0);  // comment
        common::AppendLe16(directory, 0);  // disk
        common::AppendLe16(directory, 0);  // internal attributes
        common::AppendLe32(directory, 0);  // external attributes
        common::AppendLe32(directory, offset);
        directory += entry.name;
    }
    // Must be read before the directory is appended, as it marks where the directory starts.
    const auto directoryOffset = uint32_t(archive.size());
    archive += directory;
    common::AppendLe32(archive, kEndOfCentralDirectory);
    common::AppendLe16(archive, 0);
    common::AppendLe16(archive, 0);
    common::AppendLe16(archive, uint32_t(entries.size()));
    common::AppendLe16(archive, uint32_t(entries.size()));
    common::AppendLe32(archive, uint32_t(directory.size()));
    common::AppendLe32(archive, directoryOffset);
    common::AppendLe16(archive, 0);

    // The file is opened only now, so a refusal by the limits above leaves an existing file
    // untouched.
    std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "wb"), &std::fclose);
    if (!file) {
        return false;
    }
    if (std::fwrite(archive.data(), 1, archive.size(), file.get()) != archive.size()) {
        return false;
    }
    return std::fclose(file.release()) == 0;
}

}  // namespace testsupport
