// The --help text: a fixed head and tail around the option table's rows.
#include <string>
#include <string_view>

#include "cli/OptionTable.h"
#include "common/OutputFormats.h"

namespace cli {
namespace {

constexpr std::string_view kHead =
    "Usage: vellora-convert [OPTIONS] PATH...\n"
    "Converts XPS documents (.xps, .oxps) into image files, one per page.\n"
    "PATH is a document or a folder (its documents; with --recursive, also those of\n"
    "its sub-folders). A document named directly may have any extension.\n";

constexpr std::string_view kTail =
    "Exit status: 0 every document succeeded or was skipped, 1 a document failed,\n"
    "2 the command line is wrong, 3 the machine: no renderer, or the temporary\n"
    "folder, the report or the output folder cannot be made or written,\n"
    "130 the run was interrupted.\n"
    "See vellora-convert(1) for the report's fields and how documents fall into shards.\n";

// The help texts start in this column; a longer option and value name gets a line of its own.
constexpr size_t kTextColumn = 20;
constexpr size_t kLineWidth = 80;

// The format names, as many to a line as fit.
std::string FormatNames() {
    // Breaks go in as bare newlines; AppendOption adds the indent after them, which is why
    // kTextColumn is counted below though no spaces are added here.
    std::string text;
    size_t lineStart = 0;
    for (const common::formats::FormatRow& row : common::formats::kRows) {
        if (!text.empty()) {
            // The 1 is the space before the name. With 55 characters on the line, a 4-letter name
            // gives 20 + 55 + 1 + 4 = 80 and still fits; a 5-letter one starts a new line.
            const bool fits =
                kTextColumn + (text.size() - lineStart) + 1 + row.cliName.size() <= kLineWidth;
            text += fits ? " " : "\n";
            lineStart = fits ? lineStart : text.size();
        }
        text += row.cliName;
    }
    return text;
}

std::string_view HeadingOf(OptionGroup group) {
    for (const OptionGroupWords& words : OptionGroups()) {
        if (words.group == group) {
            return words.helpHeading;
        }
    }
    return {};
}

void AppendOption(const OptionRow& row, std::string& text) {
    std::string label = "  ";
    if (!row.shortName.empty()) {
        label += std::string(row.shortName) + ", ";
    }
    label += row.name;
    if (!row.valueName.empty()) {
        label += " " + std::string(row.valueName);
    }
    // A label of 19 characters is padded to 20; one of 20 to 22 keeps its help on the same line
    // after two spaces, a little past the column; one of 23 or more sends it to the next line.
    if (label.size() < kTextColumn) {
        label.resize(kTextColumn, ' ');
    } else if (label.size() <= kTextColumn + 2) {
        label += "  ";
    } else {
        label += "\n" + std::string(kTextColumn, ' ');
    }
    text += label;
    // "{formats}" in the option table is a placeholder, filled from the format table so that the
    // help lists the names held there.
    const std::string help = row.help == "{formats}" ? FormatNames() : std::string(row.help);
    for (const char c : help) {
        text += c;
        if (c == '\n') {
            text += std::string(kTextColumn, ' ');
        }
    }
    text += '\n';
}

}  // namespace

std::string UsageText() {
    std::string text(kHead);
    std::string_view heading;
    for (const OptionRow& row : OptionRows()) {
        // A heading is printed when it differs from the last one, so a group's rows must stand
        // together in the table, or its heading appears twice.
        if (HeadingOf(row.group) != heading) {
            heading = HeadingOf(row.group);
            text += "\n" + std::string(heading) + "\n";
        }
        AppendOption(row, text);
    }
    text += "\n";
    text += kTail;
    return text;
}

}  // namespace cli
