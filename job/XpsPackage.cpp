#include "job/XpsPackage.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <string_view>

namespace job {
namespace {

// The relationship types of an XPS document's and an OpenXPS document's start part.
constexpr std::string_view kFixedRepresentations[] = {
    "http://schemas.microsoft.com/xps/2005/06/fixedrepresentation",
    "http://schemas.openxps.org/oxps/v1.0/fixedrepresentation",
};
// A package's relationships part lists a handful of parts; more than this is no XPS package.
constexpr zip_uint64_t kMostRelationshipBytes = 1u << 20;

struct ZipCloser {
    void operator()(zip_t* archive) const { zip_discard(archive); }
};
struct ZipFileCloser {
    void operator()(zip_file_t* file) const { zip_fclose(file); }
};

PackageKind Refuse(PackageKind kind, std::string text, std::string* why) {
    if (why != nullptr) {
        *why = std::move(text);
    }
    return kind;
}

// The relationships part; empty when it is missing, too large or cannot be read.
std::string ReadRelationships(zip_t* archive) {
    zip_stat_t info;
    zip_stat_init(&info);
    const char* name = "_rels/.rels";
    if (zip_stat(archive, name, ZIP_FL_NOCASE, &info) != 0) {
        // A part may be stored in pieces; the relationships sit in its first one.
        name = "_rels/.rels/[0].piece";
        if (zip_stat(archive, name, ZIP_FL_NOCASE, &info) != 0) {
            return {};
        }
    }
    if ((info.valid & ZIP_STAT_SIZE) == 0 || info.size == 0 || info.size > kMostRelationshipBytes) {
        return {};
    }
    const std::unique_ptr<zip_file_t, ZipFileCloser> file(
        zip_fopen(archive, name, ZIP_FL_NOCASE));
    if (!file) {
        return {};
    }
    std::string text(static_cast<size_t>(info.size), '\0');
    const zip_int64_t read = zip_fread(file.get(), text.data(), info.size);
    if (read < 0) {
        return {};
    }
    text.resize(static_cast<size_t>(read));
    return text;
}

}  // namespace

PackageKind InspectPackage(const std::string& path, std::string* why) {
    // Opened without blocking, so that a pipe or a device named like a document cannot hold
    // the caller; only a plain file is read.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        return Refuse(PackageKind::Unreadable, std::strerror(errno), why);
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return Refuse(PackageKind::Unreadable, "not a plain file", why);
    }
    int error = 0;
    // On success the archive owns the descriptor.
    const std::unique_ptr<zip_t, ZipCloser> archive(zip_fdopen(fd, ZIP_RDONLY, &error));
    if (!archive) {
        ::close(fd);
        if (error == ZIP_ER_READ || error == ZIP_ER_SEEK || error == ZIP_ER_MEMORY) {
            return Refuse(PackageKind::Unreadable, "cannot be read", why);
        }
        return Refuse(PackageKind::Other, "not an XPS document (no zip package)", why);
    }
    const std::string relationships = ReadRelationships(archive.get());
    for (std::string_view type : kFixedRepresentations) {
        if (relationships.find(type) != std::string::npos) {
            return PackageKind::Xps;
        }
    }
    return Refuse(PackageKind::Other,
                  "not an XPS document (a zip package without a fixed document sequence)", why);
}

}  // namespace job
