#pragma once

#include <span>
#include <string>
#include <string_view>

#include "cli/CliOptions.h"

namespace cli {

// The groups of options, in the order --help and the manual's OPTIONS section show them.
enum class OptionGroup { Output, Presets, Pages, Documents, Running };

struct OptionGroupWords {
    OptionGroup group;
    std::string_view helpHeading;  // the line above the group in --help
    std::string_view manHeading;   // its .SS heading in the manual
};

// One option of the command line: what the parser reads, what --help shows and what the manual
// (docs/man/vellora-convert.1) must describe, in the order of --help and the manual.
struct OptionRow {
    std::string_view name;       // "--format"
    std::string_view shortName;  // "-r", or empty
    std::string_view valueName;  // "EXT" as --help shows it; empty for an option without a value
    // The --help text, its lines broken where --help breaks them; "{formats}" stands for the
    // format names of common/OutputFormats.h.
    std::string_view help;
    OptionGroup group;
    // An option with a value checks and applies one given value: an error text when it is bad.
    std::string (*apply)(const std::string& value, CliOptions& options) = nullptr;
    // An option without a value sets this field; --help and --version set none.
    bool CliOptions::*flag = nullptr;
};

// Every option, in the order of --help; values are applied in this order too, so the first
// bad one is the one reported.
std::span<const OptionRow> OptionRows();

std::span<const OptionGroupWords> OptionGroups();

// The --help text, made from the rows.
std::string UsageText();

}  // namespace cli
