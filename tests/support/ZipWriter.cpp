// A minimal zip writer: stored (uncompressed) entries, CRC-32 from zlib.

#include <zlib.h>

#include <cstdio>
#include <memory>

#include "tests/support/TestDocuments.h"

namespace testsupport {
namespace {

void Put16(std::string& out, uint32_t value) {
    out.push_back(char(value & 0xff));
    out.push_back(char((value >> 8) & 0xff));
}

void Put32(std::string& out, uint32_t value) {
    Put16(out, value & 0xffff);
    Put16(out, value >> 16);
}

uint32_t Crc32(const std::string& data) {
    uLong crc = crc32(0L, Z_NULL, 0);
    crc = crc32(crc, reinterpret_cast<const Bytef*>(data.data()), uInt(data.size()));
    return uint32_t(crc);
}

constexpr uint32_t kLocalHeader = 0x04034b50;
constexpr uint32_t kCentralHeader = 0x02014b50;
constexpr uint32_t kEndOfCentralDirectory = 0x06054b50;
constexpr uint32_t kVersion = 20;
constexpr uint32_t kDosTime = 0;
constexpr uint32_t kDosDate = (1 << 5) | 1;  // 1980-01-01

}  // namespace

bool WriteZip(const std::string& path, const std::vector<ZipEntry>& entries) {
    if (entries.size() > 0xffff) {
        return false;
    }
    std::string archive;
    std::string directory;
    for (const ZipEntry& entry : entries) {
        if (entry.data.size() > 0x7fffffff || entry.name.size() > 0xffff ||
            archive.size() > 0x7fffffff) {
            return false;
        }
        const uint32_t crc = Crc32(entry.data);
        const auto size = uint32_t(entry.data.size());
        const auto offset = uint32_t(archive.size());

        Put32(archive, kLocalHeader);
        Put16(archive, kVersion);
        Put16(archive, 0);  // flags
        Put16(archive, 0);  // stored
        Put16(archive, kDosTime);
        Put16(archive, kDosDate);
        Put32(archive, crc);
        Put32(archive, size);
        Put32(archive, size);
        Put16(archive, uint32_t(entry.name.size()));
        Put16(archive, 0);  // extra field
        archive += entry.name;
        archive += entry.data;

        Put32(directory, kCentralHeader);
        Put16(directory, kVersion);  // made by
        Put16(directory, kVersion);  // needed
        Put16(directory, 0);
        Put16(directory, 0);
        Put16(directory, kDosTime);
        Put16(directory, kDosDate);
        Put32(directory, crc);
        Put32(directory, size);
        Put32(directory, size);
        Put16(directory, uint32_t(entry.name.size()));
        Put16(directory, 0);  // extra field
        Put16(directory, 0);  // comment
        Put16(directory, 0);  // disk
        Put16(directory, 0);  // internal attributes
        Put32(directory, 0);  // external attributes
        Put32(directory, offset);
        directory += entry.name;
    }
    const auto directoryOffset = uint32_t(archive.size());
    archive += directory;
    Put32(archive, kEndOfCentralDirectory);
    Put16(archive, 0);
    Put16(archive, 0);
    Put16(archive, uint32_t(entries.size()));
    Put16(archive, uint32_t(entries.size()));
    Put32(archive, uint32_t(directory.size()));
    Put32(archive, directoryOffset);
    Put16(archive, 0);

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
