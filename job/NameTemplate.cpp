/*
 * Checks file-name templates and turns them into relative paths. Both jobs run the same Walk,
 * which splits the text into literals and fields and hands them to callbacks, so what the check
 * accepts is what the expansion understands. The check also looks at the folder levels and at
 * whether pages would share a name. Expansion reports no fault, so a template has to pass the
 * check first. It fills in the fields before it splits the result into levels, because a field's
 * value may itself contain '/'.
 */
#include "job/NameTemplate.h"

#include <vector>

#include "common/Paths.h"

namespace job {
namespace {

struct Field {
    enum class Kind { Name, Page, Pages, Folder, Bad };
    Kind kind = Kind::Bad;
    int width = 0;  // Page: pad with zeros to this many digits
};

// Matches the text between the braces exactly, without trimming or folding case. A width is a
// single digit from 1 to 9 after "page:0": "page:03" gives 3, while "page:3" and "page:010" stay
// Bad.
Field ReadField(std::string_view inside) {
    Field field;
    if (inside == "name") {
        field.kind = Field::Kind::Name;
    } else if (inside == "pages") {
        field.kind = Field::Kind::Pages;
    } else if (inside == "folder") {
        field.kind = Field::Kind::Folder;
    } else if (inside == "page") {
        field.kind = Field::Kind::Page;
    } else if (inside.size() == 7 && inside.substr(0, 6) == "page:0" && inside[6] >= '1' &&
               inside[6] <= '9') {
        field.kind = Field::Kind::Page;
        field.width = inside[6] - '0';
    }
    return field;
}

// Walks the template: literal text and fields, in order. False with `why` at the first fault.
template <typename OnText, typename OnField>
bool Walk(std::string_view text, OnText onText, OnField onField, std::string* why) {
    size_t at = 0;
    while (at < text.size()) {
        const size_t open = text.find_first_of("{}", at);
        if (open == std::string_view::npos) {
            onText(text.substr(at));
            break;
        }
        onText(text.substr(at, open - at));
        if (text[open] == '}') {
            *why = "a '}' without its '{'";
            return false;
        }
        // Looks for either brace, so that in "{na{me}" the second '{' is met first and the field
        // counts as unclosed instead of being read as "na{me".
        const size_t close = text.find_first_of("{}", open + 1);
        if (close == std::string_view::npos || text[close] != '}') {
            *why = "an unclosed field at '" + std::string(text.substr(open)) + "'";
            return false;
        }
        const std::string_view inside = text.substr(open + 1, close - open - 1);
        const Field field = ReadField(inside);
        if (field.kind == Field::Kind::Bad) {
            *why = "an unknown field {" + std::string(inside) +
                   "} (known: {name}, {page}, {page:0N}, {pages}, {folder})";
            return false;
        }
        onField(field);
        at = close + 1;
    }
    return true;
}

// Only ever lengthens: 7 at width 3 gives "007", 1234 stays "1234", and width 0 adds nothing.
std::string Padded(int number, int width) {
    std::string digits = std::to_string(number);
    if (static_cast<int>(digits.size()) < width) {
        digits.insert(0, static_cast<size_t>(width) - digits.size(), '0');
    }
    return digits;
}

// Keeps empty levels, so "a//b" gives "a", "" and "b", and an empty path gives one empty level.
// The views point into `path`, whose text must outlive them.
std::vector<std::string_view> Levels(std::string_view path) {
    std::vector<std::string_view> levels;
    size_t start = 0;
    while (true) {
        const size_t slash = path.find('/', start);
        levels.push_back(path.substr(start, slash == path.npos ? path.npos : slash - start));
        if (slash == path.npos) {
            return levels;
        }
        start = slash + 1;
    }
}

}  // namespace

bool CheckNameTemplate(std::string_view text, bool onePageEach, std::string* why) {
    std::string fault;
    bool hasPage = false;
    if (text.empty()) {
        fault = "it is empty";
    } else if (text.front() == '/') {
        fault = "it is an absolute path; names are made inside the output folder";
    } else if (text.back() == '/') {
        fault = "it ends in '/', so it names a folder, not a file";
    } else {
        for (const std::string_view level : Levels(text)) {
            if (level == "..") {
                fault = "its '..' would leave the output folder";
                break;
            }
            // "./{page}" would otherwise make a folder of its own; say what is meant instead.
            if (level == ".") {
                fault = "a '.' level names no folder; leave it out";
                break;
            }
        }
    }
    // The order matters: Walk runs only if no fault was found above, and a fault of its own ends
    // the condition, so the missing {page} is reported only for a template that is otherwise
    // sound.
    if (fault.empty() &&
        Walk(
            text, [](std::string_view) {},
            [&](const Field& field) { hasPage = hasPage || field.kind == Field::Kind::Page; },
            &fault) &&
        !hasPage && !onePageEach) {
        fault = "it gives every page of a document the same name; add {page} or {page:0N}";
    }
    if (!fault.empty()) {
        *why = "the file-name template '" + std::string(text) + "' is refused: " + fault;
        return false;
    }
    return true;
}

// A plain search is enough for a checked template: braces cannot be escaped or nested there, so
// this text can only be the field.
bool TemplateUsesName(std::string_view text) {
    return text.find("{name}") != std::string_view::npos;
}

std::string ExpandNameTemplate(std::string_view text, const NameFields& fields) {
    std::string out;
    std::string ignored;
    // Walk stops at the first fault and its reason is dropped here, so an unchecked template would
    // give a name cut short at that point.
    Walk(
        text, [&](std::string_view literal) { out += literal; },
        [&](const Field& field) {
            switch (field.kind) {
                case Field::Kind::Name:
                    out += fields.name;
                    break;
                case Field::Kind::Page:
                    out += Padded(fields.page, field.width);
                    break;
                case Field::Kind::Pages:
                    out += std::to_string(fields.pages);
                    break;
                case Field::Kind::Folder:
                    out += fields.folder;
                    break;
                case Field::Kind::Bad:
                    break;
            }
        },
        &ignored);
    std::string path;
    // With an empty folder, "{folder}/{name}" becomes "/a", whose empty first level is skipped,
    // leaving "a". Each remaining level is made safe after the fields are in, since a field's
    // value can produce dots that the template check never saw.
    for (const std::string_view level : Levels(out)) {
        if (level.empty()) {
            continue;
        }
        path += path.empty() ? "" : "/";
        path += common::SafeNameLevel(level);
    }
    return path;
}

}  // namespace job
