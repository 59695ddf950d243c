#pragma once

// Paths as plain narrow texts, the way every part of the program passes them: folders that end
// with '/', the file name at the end of a path, making a folder path, and the program's own file.

#include <sys/types.h>

#include <string>
#include <string_view>

namespace common {

// `folder` with one '/' at its end: "a" and "a/" give "a/", "/" stays "/". The empty text names
// no folder at all and stays empty.
std::string WithTrailingSlash(std::string folder);

// `path` without the '/' at its end, however many there are; the root "/" stays "/".
std::string WithoutTrailingSlashes(std::string path);

// The text after the last '/' of `path`: "a/b.png" gives "b.png", "a/" the empty text, and a
// path without '/' is a file name already.
std::string_view FileNameOf(std::string_view path);

// Creates every folder along `path` up to its last '/', like mkdir -p on the text before it:
// "a/b/" makes a and a/b, "a/b/file" the same two and no "file". New folders get `mode` less
// the umask; folders that exist already are passed over. Returns 0, or the error number for the
// first level that could not be made (its path in `*failedLevel` when given); the levels after
// it are not tried.
int CreateFolders(const std::string& path, mode_t mode, std::string* failedLevel = nullptr);

// `level` as one level of a path made from a document's name: a level that is empty, "." or
// ".." or only dots would name the folder itself or the one above it, so an empty level becomes
// "_" and every dot of an all-dots level a '_' ("..." gives "___"). Anything else is returned
// as it is.
std::string SafeNameLevel(std::string_view level);

// Creates the folders of `below` (a relative path, '/' between levels; a final file name after
// the last '/' is not made) inside the existing folder `root`, each level with mkdirat relative
// to the one before it, so that the path can only go down from `root`. Symbolic links that
// exist in the tree are followed, as a user who put one there means them to be; a level that
// is empty is passed over; a level "." or ".." is refused with EINVAL before anything is made.
// Returns 0, or the error number of the first level that could not be made or opened (its path
// below `root` in `*failedLevel` when given).
int CreateFoldersBelow(const std::string& root, const std::string& below, mode_t mode,
                       std::string* failedLevel = nullptr);

// The running program's file, as /proc/self/exe names it; empty when that cannot be read.
std::string ProgramPath();

// The folder of ProgramPath(), ending with '/'; empty when the program's path is unknown.
std::string ProgramFolder();

}  // namespace common
