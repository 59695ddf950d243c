#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace settings {

// Pure text operations on the contents of an INI-style file, with the matching rules of the
// classic private-profile calls:
// - a section header is a line whose first non-blank character is '[', the name running to
//   the next ']', compared without regard to ASCII case and with surrounding blanks ignored;
// - a key line holds a name, '=' and a value; the name (blanks trimmed) is compared without
//   regard to case; lines starting with ';' are comments;
// - the value is the text after '=' with surrounding blanks trimmed and one pair of matching
//   surrounding quotes (" or ') removed;
// - the first matching section and, inside it, the first matching key win.
// Lines may end in "\n" or "\r\n"; a leading UTF-8 byte order mark is ignored for matching.

// The value of `key` in `section`, or nothing when the section or the key is absent.
std::optional<std::string> FindIniValue(std::string_view text, std::string_view section,
                                        std::string_view key);

// The text with `key` of `section` set to `value`. Only the key's own line changes (the part
// after '=' is replaced; its name, spacing before the value and line ending stay); a missing
// key is added after the last key line of its section, a missing section is appended at the
// end. New lines take the file's own line ending ("\r\n" when its first line uses it). Every
// other byte of the text is kept.
std::string SetIniValue(std::string_view text, std::string_view section, std::string_view key,
                        std::string_view value);

// Whether the text has a header of `section`.
bool HasIniSection(std::string_view text, std::string_view section);

// Every key of `section` (its first matching header) with its value as FindIniValue reads it,
// in file order; a key that comes again under another spelling of its name is read once, as
// FindIniValue reads it.
std::vector<std::pair<std::string, std::string>> IniEntries(std::string_view text,
                                                            std::string_view section);

// The text without the lines of `key` in `section` (every one of them, in its first matching
// header); every other byte is kept.
std::string RemoveIniKey(std::string_view text, std::string_view section, std::string_view key);

// How `value` is written after '=' so that FindIniValue reads it back as it is: reading trims
// blanks and takes off one pair of surrounding quotes, so a value that would lose something
// that way is put inside double quotes.
std::string StoredIniValue(const std::string& value);

// Whether a section name, key or value can be stored without changing the file's structure:
// no line breaks anywhere, no '=' and no leading '[' or ';' in a key, no ']' in a section
// name, and neither may be blank.
bool IsStorableSection(std::string_view section);
bool IsStorableKey(std::string_view key);
bool IsStorableValue(std::string_view value);

}  // namespace settings
