#pragma once

#include <string>

namespace job {

// What a file turns out to be when a document is known by its content rather than its name.
enum class PackageKind {
    Xps,         // a zip package whose start part is an XPS (or OpenXPS) fixed document sequence
    Other,       // readable, but no XPS package
    Unreadable,  // missing, not a plain file, or cannot be opened for reading
};

// Looks into the file at `path`: its package relationships (`_rels/.rels`, any case) must name
// a fixed representation, the relationship the XPS and OpenXPS formats give their start part.
// Only the zip directory and that one small part are read. For anything but Xps, `why` (when
// given) says in a few words what the file is not or why it could not be read.
PackageKind InspectPackage(const std::string& path, std::string* why);

}  // namespace job
