#pragma once

#include <string>
#include <string_view>

namespace cli {

// Text for a terminal line: control characters (and DEL) written as `ls -b` writes them, \n, \r,
// \t, \a, \b, \f, \v, and others as \ooo in octal; a backslash doubled, so that an escape in a
// name cannot be told apart from a real one. A file name holding a newline then stays on its
// own line and cannot forge another document's status. Other bytes are kept as they are.
std::string EscapedText(std::string_view text);

}  // namespace cli
