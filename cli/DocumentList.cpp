/*
 * Turns the paths given to a run into one flat list whose entries are either documents to convert
 * or refusals with a reason. CollectDocuments makes a path absolute, asks the file system what it
 * is, then expands a folder through a scan or judges a single file through RefusalOfFile. Entries
 * pass through one local function that drops what is already listed, so the first mention wins. A
 * bad path becomes an entry and does not stop the paths after it.
 */
#include "cli/DocumentList.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <set>
#include <system_error>
#include <utility>

#include "common/Paths.h"
#include "job/DocumentTree.h"
#include "job/XpsPackage.h"

namespace cli {
namespace fs = std::filesystem;
namespace {

// Joins by text alone: "../b.xps" from "/home/u" gives "/home/u/../b.xps", with no link or ".."
// resolved. An empty path becomes the current folder.
std::string Absolute(const std::string& path, const std::string& currentFolder) {
    if (!path.empty() && path.front() == '/') {
        return path;
    }
    return common::WithTrailingSlash(currentFolder) + path;
}

// Why a file named directly is not taken; empty when it is a document to convert.
std::string RefusalOfFile(const std::string& path, const std::string& given) {
    if (job::HasDocumentExtension(given)) {
        // What is inside is the renderer's to judge; only a file that cannot be opened is
        // refused here.
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
        if (fd < 0) {
            return std::string("cannot read the document: ") + std::strerror(errno);
        }
        ::close(fd);
        return {};
    }
    std::string why;
    // Without a document extension the content decides. Other leaves the switch and returns the
    // reason InspectPackage wrote.
    switch (job::InspectPackage(path, &why)) {
        case job::PackageKind::Xps:
            return {};
        case job::PackageKind::Unreadable:
            return "cannot read the document: " + why;
        case job::PackageKind::Other:
            break;
    }
    return why;
}

}  // namespace

// Pushes once to each vector, so that one index names the same entry in all five.
void DocumentList::Add(std::string path, std::string shownPath, std::string key,
                       std::string subFolder, std::string refusal) {
    paths.push_back(std::move(path));
    shown.push_back(std::move(shownPath));
    keys.push_back(std::move(key));
    subFolders.push_back(std::move(subFolder));
    refusals.push_back(std::move(refusal));
}


DocumentList CollectDocuments(const std::vector<std::string>& paths,
                              const std::string& currentFolder, bool recursive) {
    DocumentList list;
    std::set<std::string> listed;
    const auto add = [&](std::string path, std::string shown, std::string key,
                         std::string subFolder, std::string refusal) {
        // The key is taken before the path is moved from. A refused entry claims its key too, so a
        // later mention of the same file adds nothing.
        if (listed.insert(job::SameDocumentKey(path)).second) {
            list.Add(std::move(path), std::move(shown), std::move(key), std::move(subFolder),
                     std::move(refusal));
        }
    };
    for (const std::string& given : paths) {
        const std::string path = Absolute(given, currentFolder);
        std::error_code error;
        // The error_code form reports a failure instead of throwing, and a symbolic link is judged
        // by its target.
        const fs::file_status status = fs::status(path, error);
        if (fs::is_directory(status)) {
            const job::FolderDocuments scan = job::FindFolderDocuments(path, recursive);
            // An empty relative path means the given folder itself, which is then shown exactly as
            // the user named it.
            for (const auto& [relative, reason] : scan.unreadable) {
                add(common::WithTrailingSlash(path) + relative,
                    relative.empty() ? given : common::WithTrailingSlash(given) + relative,
                    relative.empty() ? given : relative, {}, "cannot read the folder: " + reason);
            }
            for (const std::string& relative : scan.documents) {
                // For "in" given from "/w" and "2024/a.xps" found in it, the path is
                // "/w/in/2024/a.xps", the shown name "in/2024/a.xps" and the key "2024/a.xps".
                add(common::WithTrailingSlash(path) + relative,
                    common::WithTrailingSlash(given) + relative, relative,
                    job::FolderOfRelativePath(relative), {});
            }
        } else if (fs::is_regular_file(status)) {
            add(path, given, given, {}, RefusalOfFile(path, given));
        } else if (fs::exists(status)) {
            add(path, given, given, {}, "neither a document nor a folder");
        } else {
            // not_a_directory arises when a file stands where the path needs a folder, as in
            // "a.xps/b", so it counts as missing. Other errors, such as a denied permission, keep
            // the system's message.
            const bool missing = !error || error == std::errc::no_such_file_or_directory ||
                                 error == std::errc::not_a_directory;
            add(path, given, given, {},
                missing ? "no such file or folder" : "cannot read it: " + error.message());
        }
    }
    return list;
}

}  // namespace cli
