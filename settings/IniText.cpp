/*
 * Reads and edits INI-style text held in memory; loading and saving are left to the caller. The
 * text is cut into lines by offset, each line is classified, and Locate walks them to find a
 * section and key. Reading, setting and removing a key all go through Locate, so they agree on
 * which line counts, and IniEntries repeats the same walk to collect a whole section. Edits splice
 * the original text at the recorded offsets, which is how untouched bytes survive. SetIniValue
 * writes its arguments as given, so names and values should first pass the IsStorable checks, and
 * values StoredIniValue.
 */
#include "settings/IniText.h"

#include <algorithm>
#include <vector>

#include "common/Text.h"

namespace settings {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

// Takes off spaces and tabs only. A stray '\r' inside a line is therefore kept as part of its
// text.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && IsBlank(s.front())) {
        s.remove_prefix(1);
    }
    while (!s.empty() && IsBlank(s.back())) {
        s.remove_suffix(1);
    }
    return s;
}

// One line of the file: [begin, contentEnd) is its text, [contentEnd, end) its line ending.
struct Line {
    // All three are offsets into the whole text, so "a=1\r\nb" gives {0, 3, 5} and {5, 6, 6}. On a
    // last line without an ending, contentEnd and end are equal.
    size_t begin = 0;
    size_t contentEnd = 0;
    size_t end = 0;
};

std::vector<Line> SplitLines(std::string_view text) {
    std::vector<Line> lines;
    // Starting after the byte order mark lets a header on the first line begin with '['. Offsets
    // still count the mark, so edits keep it.
    size_t pos =
        text.substr(0, kByteOrderMark.size()) == kByteOrderMark ? kByteOrderMark.size() : 0;
    while (pos < text.size()) {
        Line line;
        line.begin = pos;
        const size_t newline = text.find('\n', pos);
        if (newline == std::string_view::npos) {
            line.contentEnd = text.size();
            line.end = text.size();
        } else {
            // The test newline > pos keeps newline - 1 within this line; for an empty line at
            // offset 0 it would wrap around.
            line.contentEnd = (newline > pos && text[newline - 1] == '\r') ? newline - 1 : newline;
            line.end = newline + 1;
        }
        lines.push_back(line);
        pos = line.end;
    }
    return lines;
}

enum class LineKind { Other, Section, Key };

// The name is a view into the parsed text and is valid only while that text is unchanged.
struct ParsedLine {
    LineKind kind = LineKind::Other;
    std::string_view name;  // section name or key name, trimmed
    size_t valueBegin = 0;  // offset in the file of the text after '=' and its blanks
};

// For " Name = 5" starting at offset 10, the name is "Name" and valueBegin is 10 + 8 = 18, the
// place of the 5. When nothing but blanks follows '=', valueBegin equals the line's contentEnd and
// the value is empty.
ParsedLine ParseLine(std::string_view text, const Line& line) {
    ParsedLine parsed;
    const std::string_view content = text.substr(line.begin, line.contentEnd - line.begin);
    const std::string_view trimmed = Trim(content);
    if (trimmed.empty() || trimmed.front() == ';') {
        return parsed;
    }
    // A line that opens with '[' never counts as a key, even if it lacks the ']' and holds an '='.
    // Such a line stays Other and does not end the current section.
    if (trimmed.front() == '[') {
        const size_t close = trimmed.find(']');
        if (close != std::string_view::npos) {
            parsed.kind = LineKind::Section;
            parsed.name = Trim(trimmed.substr(1, close - 1));
        }
        return parsed;
    }
    // Searches the untrimmed content, because the value's offset must be counted from the real
    // start of the line. The first '=' divides it, so later ones belong to the value.
    const size_t equals = content.find('=');
    if (equals == std::string_view::npos) {
        return parsed;
    }
    parsed.kind = LineKind::Key;
    parsed.name = Trim(content.substr(0, equals));
    size_t valueBegin = equals + 1;
    while (valueBegin < content.size() && IsBlank(content[valueBegin])) {
        ++valueBegin;
    }
    parsed.valueBegin = line.begin + valueBegin;
    return parsed;
}

std::string_view Unquote(std::string_view value) {
    // The length test stops a single quote character from serving as both opening and closing
    // quote, which would also make size() - 2 wrap around.
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
        value.back() == value.front()) {
        return value.substr(1, value.size() - 2);
    }
    return value;
}

// Where a section and a key lie in the file.
struct Location {
    bool sectionFound = false;
    size_t insertAfter = 0;  // index of the section's last non-blank line (its header at least)
    bool keyFound = false;
    size_t keyLine = 0;
    ParsedLine key;
};

// Names in the file are compared with their blanks trimmed, so the names asked for are too.
Location Locate(std::string_view text, const std::vector<Line>& lines, std::string_view section,
                std::string_view key) {
    section = Trim(section);
    key = Trim(key);
    Location where;
    bool inside = false;
    for (size_t i = 0; i < lines.size(); ++i) {
        const ParsedLine parsed = ParseLine(text, lines[i]);
        if (parsed.kind == LineKind::Section) {
            // Any following header ends the search, even one that repeats the same name, so keys
            // under a second header of that name are not seen.
            if (inside) {
                break;  // the first matching section ends here
            }
            if (common::EqualsIgnoringCase(parsed.name, section)) {
                inside = true;
                where.sectionFound = true;
                where.insertAfter = i;
            }
            continue;
        }
        if (!inside) {
            continue;
        }
        const std::string_view content =
            text.substr(lines[i].begin, lines[i].contentEnd - lines[i].begin);
        // Comments move the insertion point as well as keys, while blank lines do not. Adding y=2
        // to section A of "[A]\nx=1\n\n[B]\n" puts it right after x=1 and leaves the empty line
        // before [B].
        if (!Trim(content).empty()) {
            where.insertAfter = i;
        }
        if (parsed.kind == LineKind::Key && common::EqualsIgnoringCase(parsed.name, key)) {
            where.keyFound = true;
            where.keyLine = i;
            where.key = parsed;
            return where;
        }
    }
    return where;
}

std::string_view LineEnding(const std::vector<Line>& lines) {
    // A length of two can only be "\r\n". An empty text, or a single line without an ending, falls
    // through to "\n".
    if (!lines.empty() && lines.front().end - lines.front().contentEnd == 2) {
        return "\r\n";
    }
    return "\n";
}

}  // namespace

// A key with nothing after '=' gives an empty string, which is distinct from the nullopt of an
// absent key. Trimming comes before unquoting, so blanks inside the quotes are kept: k = " a "
// reads as a with a blank on each side.
std::optional<std::string> FindIniValue(std::string_view text, std::string_view section,
                                        std::string_view key) {
    const std::vector<Line> lines = SplitLines(text);
    const Location where = Locate(text, lines, section, key);
    if (!where.keyFound) {
        return std::nullopt;
    }
    const Line& line = lines[where.keyLine];
    const std::string_view value =
        Trim(text.substr(where.key.valueBegin, line.contentEnd - where.key.valueBegin));
    return std::string(Unquote(value));
}

std::string SetIniValue(std::string_view text, std::string_view section, std::string_view key,
                        std::string_view value) {
    const std::vector<Line> lines = SplitLines(text);
    const std::string_view eol = LineEnding(lines);
    const Location where = Locate(text, lines, section, key);
    std::string result;
    result.reserve(text.size() + section.size() + key.size() + value.size() + 8);

    if (where.keyFound) {
        const Line& line = lines[where.keyLine];
        // Copying resumes at contentEnd, so the line ending survives, while blanks that trailed
        // the old value go with it.
        result.append(text.substr(0, where.key.valueBegin));
        result.append(value);
        result.append(text.substr(line.contentEnd));
        return result;
    }

    std::string newLines;
    if (!where.sectionFound) {
        newLines.append("[").append(section).append("]").append(eol);
    }
    newLines.append(key).append("=").append(value).append(eol);

    // A new section goes at the end; a new key right after its section's last non-blank line.
    const size_t insertAt = where.sectionFound ? lines[where.insertAfter].end : text.size();
    result.append(text.substr(0, insertAt));
    // An empty result means the text was empty or had nothing before this point, and then no line
    // break is put in front.
    if (!result.empty() && result.back() != '\n') {
        // The line before had no ending of its own. A lone '\r' at its end is part of its text:
        // a "\n" right after it would turn it into a line ending.
        result.append(result.back() == '\r' ? std::string_view("\r\n") : eol);
    }
    result.append(newLines);
    result.append(text.substr(insertAt));
    return result;
}

bool HasIniSection(std::string_view text, std::string_view section) {
    // The empty key does not affect the answer, as sectionFound is set at the header, before any
    // key is compared.
    return Locate(text, SplitLines(text), section, {}).sectionFound;
}

std::vector<std::pair<std::string, std::string>> IniEntries(std::string_view text,
                                                            std::string_view section) {
    const std::vector<Line> lines = SplitLines(text);
    section = Trim(section);
    std::vector<std::pair<std::string, std::string>> entries;
    bool inside = false;
    for (const Line& line : lines) {
        const ParsedLine parsed = ParseLine(text, line);
        if (parsed.kind == LineKind::Section) {
            if (inside) {
                break;
            }
            inside = common::EqualsIgnoringCase(parsed.name, section);
            continue;
        }
        if (!inside || parsed.kind != LineKind::Key || parsed.name.empty()) {
            continue;
        }
        // Keeping the first spelling matches Locate, which stops at the first match: "Name=1"
        // followed by "NAME=2" yields one entry, Name with 1.
        const bool seen = std::any_of(entries.begin(), entries.end(), [&](const auto& entry) {
            return common::EqualsIgnoringCase(entry.first, parsed.name);
        });
        if (!seen) {
            const std::string_view value =
                Trim(text.substr(parsed.valueBegin, line.contentEnd - parsed.valueBegin));
            entries.emplace_back(std::string(parsed.name), std::string(Unquote(value)));
        }
    }
    return entries;
}

std::string RemoveIniKey(std::string_view text, std::string_view section, std::string_view key) {
    std::string result(text);
    for (;;) {
        // Each erase shifts the offsets behind it, so the text is split and searched anew on every
        // pass. The loop ends because each pass removes a line that holds at least its '='.
        const std::vector<Line> lines = SplitLines(result);
        const Location where = Locate(result, lines, section, key);
        if (!where.keyFound) {
            return result;
        }
        const Line& line = lines[where.keyLine];
        result.erase(line.begin, line.end - line.begin);
    }
}

std::string StoredIniValue(const std::string& value) {
    // Must come first, since front() and back() need a non-empty string.
    if (value.empty()) {
        return value;
    }
    const bool quoted = value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
                        value.back() == value.front();
    // A value that is already quoted gets a second pair: "x" is stored as ""x"", and reading takes
    // off just the outer one.
    if (IsBlank(value.front()) || IsBlank(value.back()) || quoted) {
        return '"' + value + '"';
    }
    return value;
}

bool IsStorableSection(std::string_view section) {
    // A ']' would end the name early, so a header written for "a]b" would be read as section "a".
    return !Trim(section).empty() && section.find_first_of("\r\n]") == std::string_view::npos;
}

bool IsStorableKey(std::string_view key) {
    const std::string_view trimmed = Trim(key);
    // The first character is tested after trimming because ParseLine also looks past leading
    // blanks, so " ;x" would become a comment. With an '=' inside, key "a=b" set to 1 would be
    // read as key "a" with value "b=1".
    return !trimmed.empty() && trimmed.front() != '[' && trimmed.front() != ';' &&
           key.find_first_of("\r\n=") == std::string_view::npos;
}

bool IsStorableValue(std::string_view value) {
    // Text after a line break would become a line of its own, possibly a key or a header. An empty
    // value is accepted.
    return value.find_first_of("\r\n") == std::string_view::npos;
}

}  // namespace settings
