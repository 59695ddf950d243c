#pragma once

#include <string>

namespace job {

// Why the system would refuse `path` for its length ("cannot write PATH: File name too long"),
// before anything of it is made: a level longer than its file system allows, or the whole path
// longer than PATH_MAX. Empty when the length is fine. Checked before a document's folders are
// made, so that a template that names too long a file leaves no empty folders behind.
std::string NameTooLong(const std::string& path);

}  // namespace job
