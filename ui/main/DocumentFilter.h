#pragma once

#include <string>

namespace ui::main {

// True when the path names a plain file that can be opened for reading and either has the
// document extension or, whatever its name, is an XPS package (a document saved as ".pdf").
// Anything that is not a plain file (a folder called "x.xps", a pipe, a device) is refused
// before it is opened, so that nothing can block or mislead the list.
bool IsListableDocument(const std::string& path);

// The size column's text, "%d KB", rounding a part of a kilobyte from 0.1 KB up to a whole one.
std::string FileSizeText(const std::string& path);

}  // namespace ui::main
