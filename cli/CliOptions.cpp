/*
 * Turns the program's arguments into a CliOptions record, or into a usage error with a message.
 * One table describes the options: a row has a function that checks and stores its value, or a
 * flag member to set, or neither for --help and --version. ParseCommandLine registers the rows
 * with the CLI11 library, lets it split the arguments, then runs the rows' functions in table
 * order, sets the flags and finally checks options against each other. The functions return an
 * empty text on success and the refusal otherwise. Checks that need the output format or the
 * profile are left to ApplyOptions, which relies on the ranges and spellings enforced here.
 */
#include "cli/CliOptions.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <array>
#include <charconv>
#include <span>
#include <string_view>

#include "cli/OptionTable.h"
#include "common/OutputFormats.h"
#include "common/ProductWords.h"
#include "common/Text.h"
#include "job/NameTemplate.h"
#include "job/LoadFile.h"
#include "job/PageRanges.h"
#include "job/StampNumbers.h"
#include "platform/ChildProcess.h"
#include "job/TextOutputs.h"
#include "settings/ProfileKeys.h"
#include "settings/Presets.h"
#include "settings/ProfileSettings.h"

namespace cli {
namespace {

using Action = ParsedCommandLine::Action;
namespace words = common::words;

// The bound on what --jobs accepts as a number at all; JobsRefusal sets a lower one from the
// machine's processors, which --jobs-force lifts.
constexpr int kMaxJobs = 4096;
// Must fit an int, since ApplyShard reads both halves with ParseNumber.
constexpr int kMaxShards = 1000000;

// Maps one character to one character, so SameName can compare lengths first and then walk both
// texts in step.
char Fold(char c) {
    return (c == '-' || c == '_') ? ' ' : common::LowerAscii(c);
}

// Compares without regard to case, '-' and '_' standing for blanks ("ccitt-fax4").
bool SameName(std::string_view a, std::string_view b) {
    // Separators may differ in kind but not be left out: "ccitt_fax4" matches "CCITT FAX4", while
    // "ccittfax4" is a character short and does not.
    if (a.size() != b.size()) {
        return false;
    }
    for (size_t i = 0; i < a.size(); ++i) {
        if (Fold(a[i]) != Fold(b[i])) {
            return false;
        }
    }
    return true;
}

// The position found is what several options store, so the order of the names in a list is part of
// the meaning of the settings and must not be changed lightly.
std::optional<int> IndexOf(std::span<const std::string_view> names, std::string_view name) {
    for (size_t i = 0; i < names.size(); ++i) {
        if (SameName(names[i], name)) {
            return static_cast<int>(i);
        }
    }
    return std::nullopt;
}

// The names a value may take, for a refusal: `"True Color", "256 Color" or "B&W"`; a name with a
// blank or an ampersand is quoted, as a shell wants it.
std::string Choices(std::span<const std::string_view> names) {
    std::string text;
    for (size_t i = 0; i < names.size(); ++i) {
        // The last name is joined with "or" and the earlier ones with commas; a list of two gets
        // only the "or".
        if (i > 0) {
            text += i + 1 == names.size() ? " or " : ", ";
        }
        const bool quoted = names[i].find_first_of(" &") != std::string_view::npos;
        text += quoted ? "\"" + std::string(names[i]) + "\"" : std::string(names[i]);
    }
    return text;
}

// The whole text must be a decimal number within low to high, both included. Leading blanks and a
// plus sign are refused by from_chars, "12x" because reading stops before the end, and a number
// too large for an int through the error code. A leading minus is read, so a negative number falls
// to the range test.
std::optional<int> ParseNumber(std::string_view text, int low, int high) {
    int value = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, error] = std::from_chars(text.data(), end, value);
    if (text.empty() || error != std::errc() || ptr != end || value < low || value > high) {
        return std::nullopt;
    }
    return value;
}

// "N" or "AxB" (also "AXB").
bool ParsePair(std::string_view text, int low, int high, int* a, int* b, bool single) {
    // Splits at the first x only. "300x" leaves an empty second half and "1x2x3" leaves "2x3", and
    // ParseNumber refuses both. The outputs are written only when the whole text is good.
    const size_t x = text.find_first_of("xX");
    if (x == std::string_view::npos) {
        // A lone number stands for both values where the caller allows it: --dpi 300 means 300 by
        // 300, while --resize insists on two sides.
        if (!single) {
            return false;
        }
        const std::optional<int> value = ParseNumber(text, low, high);
        if (!value) {
            return false;
        }
        *a = *b = *value;
        return true;
    }
    const std::optional<int> first = ParseNumber(text.substr(0, x), low, high);
    const std::optional<int> second = ParseNumber(text.substr(x + 1), low, high);
    if (!first || !second) {
        return false;
    }
    *a = *first;
    *b = *second;
    return true;
}

// The options in the result stay at their defaults; the caller should look at the action and the
// error text only.
ParsedCommandLine Usage(std::string message) {
    ParsedCommandLine result;
    result.action = Action::UsageError;
    result.error = std::move(message);
    return result;
}

// The common start of the refusals. Callers add the accepted values or the reason after it.
std::string Bad(const char* name, const std::string& value) {
    return "invalid value '" + value + "' for " + name;
}

// Accepts the name with or without one leading dot, so ".png" works like "png". What is stored is
// the format's type number, the form in which ApplyOptions and the profile's output choice hold
// it.
std::string ApplyFormat(const std::string& value, CliOptions& options) {
    std::string_view name = value;
    if (!name.empty() && name.front() == '.') {
        name.remove_prefix(1);
    }
    if (const common::formats::FormatRow* row = common::formats::RowOfCliName(name)) {
        options.type = common::formats::TypeOf(row->id);
        return {};
    }
    // The list in the message is built from the format table, so a new format shows up here
    // without a change.
    std::string names;
    for (const common::formats::FormatRow& row : common::formats::kRows) {
        names += (names.empty() ? "" : " ") + std::string(row.cliName);
    }
    return Bad("--format", value) + " (one of " + names + ")";
}

// Kept as typed. ApplyOptions makes the path absolute later, when it knows the current folder.
std::string ApplyOutput(const std::string& value, CliOptions& options) {
    if (value.empty()) {
        return Bad("--output", value);
    }
    options.output = value;
    return {};
}

std::string ApplyDpi(const std::string& value, CliOptions& options) {
    int x = 0;
    int y = 0;
    if (!ParsePair(value, 72, 600, &x, &y, true)) {
        return Bad("--dpi", value) + " (N or XxY, from 72 to 600)";
    }
    options.xdpi = x;
    options.ydpi = y;
    return {};
}

// Stores the list's own spelling and not the user's: "true-color" becomes "True Color".
// ApplyOptions compares colour names exactly, so the typed form would fail there.
std::string ApplyColour(const std::string& value, CliOptions& options) {
    const std::optional<int> colour = IndexOf(words::colour::kAll, value);
    if (!colour) {
        return Bad("--colour", value) + " (" + Choices(words::colour::kAll) + ")";
    }
    options.colour = std::string(words::colour::kAll[static_cast<size_t>(*colour)]);
    return {};
}

// A failed parse leaves the field empty, and the same field then decides between success and the
// refusal. Several functions below follow this pattern.
std::string ApplyQuality(const std::string& value, CliOptions& options) {
    options.quality = ParseNumber(value, 1, 100);
    return options.quality ? std::string() : Bad("--quality", value) + " (1 to 100)";
}

// Stores the position in the name list. ApplyOptions compares it with the compression constants,
// and CompressionName turns it back into a name.
std::string ApplyCompress(const std::string& value, CliOptions& options) {
    options.compress = IndexOf(words::compression::kNames, value);
    if (!options.compress) {
        return Bad("--compress", value) + " (" + Choices(words::compression::kNames) + ")";
    }
    return {};
}

// Both sides are required, and they are stored together so that ApplyOptions may test the width
// alone.
std::string ApplyResize(const std::string& value, CliOptions& options) {
    int w = 0;
    int h = 0;
    if (!ParsePair(value, 1, 65535, &w, &h, false)) {
        return Bad("--resize", value) + " (WxH, each from 1 to 65535)";
    }
    options.width = w;
    options.height = h;
    return {};
}

// "WxH", "Wx", "xH" or "N" (a long edge of N: a box of N x N).
std::string ApplyFit(const std::string& value, CliOptions& options) {
    const std::string_view text = value;
    const size_t x = text.find_first_of("xX");
    // An omitted side becomes 0. A typed 0 is refused by ParseNumber, so in the stored options 0
    // can only mean an open side.
    const auto side = [&](std::string_view part) -> std::optional<int> {
        return part.empty() ? std::optional<int>(0) : ParseNumber(part, 1, 65535);
    };
    // Without an x, substr takes the whole text and the height copies the width, so "1024" gives a
    // box of 1024 x 1024. "800x" gives 800 and 0, "x600" gives 0 and 600. An empty value or a bare
    // "x" gives 0 twice, which is refused because no side is left to fit to.
    std::optional<int> w = side(text.substr(0, x));
    std::optional<int> h = x == std::string_view::npos ? w : side(text.substr(x + 1));
    if (!w || !h || (*w == 0 && *h == 0)) {
        return Bad("--fit", value) + " (WxH, Wx, xH or N, each from 1 to 65535)";
    }
    options.fitWidth = w;
    options.fitHeight = h;
    return {};
}

// The range test alone would let 3, 5, 6 and 7 through; the second test leaves only the levels the
// settings know. Shared by the two anti-aliasing options, so they accept the same values.
std::optional<int> AntiAliasBits(const std::string& value) {
    const std::optional<int> bits = ParseNumber(value, 0, 8);
    return bits && settings::IsAntiAliasLevel(*bits) ? bits : std::nullopt;
}

std::string ApplyAntiAlias(const std::string& value, CliOptions& options) {
    options.antialias = AntiAliasBits(value);
    return options.antialias ? std::string() : Bad("--antialias", value) + " (0, 1, 2, 4 or 8)";
}

// Kept apart from --antialias, so the two may come in either order on the command line;
// ApplyOptions lays this one last.
std::string ApplyTextAntiAlias(const std::string& value, CliOptions& options) {
    options.textAntialias = AntiAliasBits(value);
    return options.textAntialias ? std::string()
                                 : Bad("--text-antialias", value) + " (0, 1, 2, 4 or 8)";
}

// The index is the stored value: 0 for basic and 1 for full, the number ApplyOptions tests for.
std::string ApplyMetadata(const std::string& value, CliOptions& options) {
    const std::string_view names[] = {settings::kMetadataWords[0], settings::kMetadataWords[1]};
    options.metadata = IndexOf(names, value);
    return options.metadata ? std::string() : Bad("--metadata", value) + " (basic or full)";
}

std::string ApplyThreshold(const std::string& value, CliOptions& options) {
    // The word auto is stored as a special constant in the same field as the gray levels, so code
    // that reads the threshold must tell the two apart.
    options.threshold = SameName(value, settings::kThresholdAuto)
                            ? std::optional<int>(settings::kThresholdFound)
                            : ParseNumber(value, 0, 255);
    return options.threshold ? std::string() : Bad("--threshold", value) + " (0 to 255, or auto)";
}

std::string ApplyDither(const std::string& value, CliOptions& options) {
    // The array only gathers the words into a span for IndexOf. Their order fixes the number
    // stored, so it must stay that of the settings' own list.
    const std::string_view names[] = {settings::kDitherWords[0], settings::kDitherWords[1],
                                      settings::kDitherWords[2]};
    options.dither = IndexOf(names, value);
    return options.dither ? std::string()
                          : Bad("--dither", value) + " (none, floyd-steinberg or ordered)";
}

// The word is converted to the settings' own value at once, so the option holds the converted form
// and not the text. Whether the format can keep transparency is decided in ApplyOptions.
std::string ApplyBackground(const std::string& value, CliOptions& options) {
    options.background = settings::BackgroundFromWord(value);
    return options.background ? std::string()
                              : Bad("--background", value) + " (white, transparent or #RRGGBB)";
}

std::string ApplyRotate(const std::string& value, CliOptions& options) {
    const std::optional<int> angle = ParseNumber(value, 0, 270);
    // The range lets 45 through, and the remainder refuses it. 360 is already out of range, so a
    // full turn must be given as 0.
    if (!angle || *angle % 90 != 0) {
        return Bad("--rotate", value) + " (0, 90, 180 or 270)";
    }
    options.rotate = angle;
    return {};
}

std::string ApplyProfile(const std::string& value, CliOptions& options) {
    if (value.empty()) {
        return Bad("--profile", value);
    }
    options.profile = value;
    return {};
}

// A preset's name becomes a file name: one that could name another file is refused here.
std::string PresetName(const char* option, const std::string& value,
                       std::optional<std::string>& field) {
    // Shared by the three options that name a preset, so storing, reading and deleting accept the
    // same names. The field is filled only after the name has passed.
    if (std::string problem = settings::PresetNameProblem(value); !problem.empty()) {
        return Bad(option, value) + ": " + problem;
    }
    field = value;
    return {};
}

std::string ApplyPreset(const std::string& value, CliOptions& options) {
    return PresetName("--preset", value, options.preset);
}

std::string ApplySavePreset(const std::string& value, CliOptions& options) {
    return PresetName("--save-preset", value, options.savePreset);
}

std::string ApplyDeletePreset(const std::string& value, CliOptions& options) {
    return PresetName("--delete-preset", value, options.deletePreset);
}

// Checks the number alone. The limit per processor has to wait until the flags are known, as
// --jobs-force may stand anywhere on the command line.
std::string ApplyJobs(const std::string& value, CliOptions& options) {
    options.jobs = ParseNumber(value, 1, kMaxJobs);
    return options.jobs ? std::string()
                        : Bad("--jobs", value) + " (from 1 to " + std::to_string(kMaxJobs) + ")";
}

// A single dash passes through unchanged as the mark for standard output; only an empty value is
// refused here.
std::string ApplyReport(const std::string& value, CliOptions& options) {
    if (value.empty()) {
        return Bad("--report", value) + " (a file, or - for standard output)";
    }
    options.report = value;
    return {};
}

// The path is only noted and nothing is read yet. ParseCommandLine counts the option as a source
// of documents, even if the list later turns out empty.
std::string ApplyFilesFrom(const std::string& value, CliOptions& options) {
    if (value.empty()) {
        return Bad("--files-from", value) + " (a file, or - for standard input)";
    }
    options.filesFrom = value;
    return {};
}

// "1/4" gives index 1 of 4 shards, counted from 0, so "4/4" is refused and "3/4" is the last one.
// In "1/2/3" the second half is "2/3", which is not a number.
std::string ApplyShard(const std::string& value, CliOptions& options) {
    const size_t slash = value.find('/');
    // The missing slash must be caught before the text is cut: npos + 1 wraps to 0, and the second
    // half would then be the whole value.
    const std::optional<int> index =
        slash == std::string::npos
            ? std::nullopt
            : ParseNumber(std::string_view(value).substr(0, slash), 0, kMaxShards - 1);
    const std::optional<int> count =
        slash == std::string::npos
            ? std::nullopt
            : ParseNumber(std::string_view(value).substr(slash + 1), 1, kMaxShards);
    if (!index || !count || *index >= *count) {
        return Bad("--shard", value) + " (I/N with 0 <= I < N, N up to " +
               std::to_string(kMaxShards) + ")";
    }
    options.shard = Shard{static_cast<uint64_t>(*index), static_cast<uint64_t>(*count)};
    return {};
}

// Whole seconds from 1 up; there is no value that switches the limit off.
std::string ApplyPageTimeLimit(const std::string& value, CliOptions& options) {
    options.pageTimeLimit = ParseNumber(value, 1, kMostPageTimeLimit);
    return options.pageTimeLimit ? std::string()
                                 : Bad("--page-time-limit", value) + " (seconds, from 1 to " +
                                       std::to_string(kMostPageTimeLimit) + ")";
}

// "600M", "2G", "1536Mi", "4GiB", "900MB": binary units (K, M, G, T, with or without "i" and
// "B"); a bare number is MiB. At least 1 MiB.
std::string ApplyMemoryLimit(const std::string& value, CliOptions& options) {
    // Without a unit the search gives npos, so the position is clamped to the text's length before
    // it is used to cut the text or to form a pointer.
    const size_t digits = value.find_first_not_of("0123456789");
    std::string unit = common::ToLowerAscii(std::string_view(value).substr(std::min(digits, value.size())));
    // Strips a final b and then a final i: "gib" becomes "gi" and then "g". The size tests keep a
    // lone "b" or "i" from shrinking to nothing, which would read as MiB; such a unit is refused
    // instead.
    if (unit.size() > 1 && unit.back() == 'b') {
        unit.pop_back();
    }
    if (unit.size() > 1 && unit.back() == 'i') {
        unit.pop_back();
    }
    constexpr std::string_view kUnits = "kmgt";
    // The position in "kmgt" is the power: k 0, m 1, g 2, t 3. No unit counts as m, and an unknown
    // letter or a longer rest gives npos.
    const size_t power = unit.empty() ? 1 : unit.size() == 1 ? kUnits.find(unit[0]) : kUnits.npos;
    uint64_t amount = 0;
    const char* end = value.data() + std::min(digits, value.size());
    const auto [ptr, error] = std::from_chars(value.data(), end, amount);
    // Each power adds ten bits: for "2G" the power is 2, the scale 1 << 30 and the result
    // 2147483648 bytes. An unknown unit gets scale 0, which also keeps the shift within range.
    const uint64_t scale = power == kUnits.npos ? 0 : uint64_t{1} << (10 * (power + 1));
    // The order of these tests matters. A zero scale is caught before the division, and the
    // division bounds the amount before it is multiplied, so the product cannot overflow 64 bits.
    // The last test sets the minimum: "1023K" is 1047552 bytes and refused, "1024K" is just
    // enough.
    const bool bad = digits == 0 || error != std::errc() || ptr != end || scale == 0 ||
                     amount > (uint64_t{1} << 60) / scale ||
                     amount * scale < (uint64_t{1} << 20);
    if (bad) {
        return Bad("--memory-limit", value) + " (a size such as 600M or 2G, at least 1M)";
    }
    options.memoryLimit = amount * scale;
    return {};
}

std::string ApplyPages(const std::string& value, CliOptions& options) {
    std::vector<job::PageRange> ranges;
    std::string why;
    // The ranges are parsed here only to refuse a bad value early. The text itself is stored, and
    // ApplyOptions parses it again together with any that came from the profile.
    if (!job::ParsePageRanges(value, &ranges, &why) || ranges.empty()) {
        return Bad("--pages", value) +
               (why.empty() ? " (N, N-M or N-, in a comma list)" : ": " + why);
    }
    options.pages = value;
    return {};
}

// Whether two pages may share a name depends on --pages and --merge: checked in ApplyOptions.
std::string ApplyName(const std::string& value, CliOptions& options) {
    std::string why;
    if (!job::CheckNameTemplate(value, true, &why)) {
        return why;
    }
    options.nameTemplate = value;
    return {};
}

// Only tests the word and keeps it as text; ApplyOptions converts it when it lays the options over
// the settings.
std::string ApplyIfExists(const std::string& value, CliOptions& options) {
    if (!settings::IfExistsFromWord(value)) {
        return Bad("--if-exists", value) + " (replace, keep or rename)";
    }
    options.ifExists = value;
    return {};
}

// Given more than once, the kinds add up.
std::string ApplyText(const std::string& value, CliOptions& options) {
    std::vector<job::TextKind> kinds;
    std::string why;
    // The new value is checked by itself first, so that a refusal quotes just what was given this
    // time.
    if (!job::ParseTextKinds(value, &kinds, &why) || kinds.empty()) {
        return Bad("--text", value) + " (txt, hocr or json, in a comma list)";
    }
    // Joins the new kinds to those accepted before: --text txt followed by --text json parses
    // "txt,json". Both parts have passed on their own, so the result of this call is not tested.
    job::ParseTextKinds(options.text ? *options.text + "," + value : value, &kinds, &why);
    options.text = job::TextKindsList(kinds);
    return {};
}

std::string ApplyStamp(const std::string& value, CliOptions& options) {
    std::string why;
    // An empty text gets no reason from the checker because it is not asked, and the general hint
    // is shown instead.
    if (value.empty() || !job::CheckStampTemplate(value, &why)) {
        return Bad("--stamp", value) + (why.empty() ? " (a text, with {seq} for a number)" : ": " + why);
    }
    options.stamp = value;
    return {};
}

// Reads an unsigned 64-bit number directly, since ParseNumber works in int. A minus sign is not
// accepted for an unsigned type, so "-1" is refused as unreadable and not wrapped to a huge
// number.
std::string ApplyStampStart(const std::string& value, CliOptions& options) {
    uint64_t start = 0;
    const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), start);
    if (value.empty() || error != std::errc() || end != value.data() + value.size() ||
        start > job::kMostStampStart) {
        return Bad("--stamp-start", value) + " (0 to " + std::to_string(job::kMostStampStart) + ")";
    }
    options.stampStart = start;
    return {};
}

// Corners are stored in lower case, so "TL" and "tl" end up as the same setting.
std::string ApplyStampAt(const std::string& value, CliOptions& options) {
    const std::string corner = common::ToLowerAscii(value);
    if (!job::StampCornerOf(corner)) {
        return Bad("--stamp-at", value) + " (tl, tr, bl or br)";
    }
    options.stampAt = corner;
    return {};
}

// Given more than once, the kinds add up.
std::string ApplyLoadFile(const std::string& value, CliOptions& options) {
    std::vector<job::LoadFileKind> kinds;
    std::string why;
    // Works like ApplyText: the new value is checked alone, then parsed again behind the kinds
    // already held.
    if (!job::ParseLoadFileKinds(value, &kinds, &why) || kinds.empty()) {
        return Bad("--load-file", value) + " (opt or dat, in a comma list)";
    }
    job::ParseLoadFileKinds(options.loadFiles ? *options.loadFiles + "," + value : value, &kinds,
                            &why);
    // The text is rebuilt from the parsed kinds with their own words, so what is stored no longer
    // depends on how the user wrote the list.
    std::string list;
    for (const job::LoadFileKind kind : kinds) {
        list += (list.empty() ? "" : ",") + std::string(job::LoadFileWord(kind));
    }
    options.loadFiles = list;
    return {};
}

}  // namespace

// The table is static, so the span stays valid after the return. Documents and Running share one
// heading in the first text but have titles of their own in the second.
std::span<const OptionGroupWords> OptionGroups() {
    static constexpr OptionGroupWords kGroups[] = {
        {OptionGroup::Output, "Options (they override the settings of the profile):", "Output"},
        {OptionGroup::Presets, "Presets (named sets of settings):", "Presets"},
        {OptionGroup::Pages, "Pages and file names:", "Pages and file names"},
        {OptionGroup::Documents, "Documents and runs:", "Documents"},
        {OptionGroup::Running, "Documents and runs:", "Running"},
    };
    return kGroups;
}

// The one description of the options, used for parsing and for naming them in errors. A row with a
// function takes a value; a row without one is a plain flag that sets its member. --help and
// --version have neither, and ParseCommandLine asks for them by name. The order of the rows is
// also the order in which values are checked, so it decides which of two bad values is reported.
std::span<const OptionRow> OptionRows() {
    using G = OptionGroup;
    using O = CliOptions;
    static constexpr OptionRow kRows[] = {
        {"--format", "", "EXT", "{formats}", G::Output, ApplyFormat},
        {"--output", "", "DIR", "write the images into DIR (default: beside each document)",
         G::Output, ApplyOutput},
        {"--each", "", "", "put each document's images into a folder named after it", G::Output,
         nullptr, &O::each},
        {"--dpi", "", "N | XxY", "resolution, 72 to 600 dots per inch", G::Output, ApplyDpi},
        {"--colour", "", "NAME",
         "\"True Color\", \"256 Color\", \"256 Grays\", \"16 Color\",\n"
         "\"16 Grays\" or \"B&W\", as the format offers them",
         G::Output, ApplyColour},
        {"--threshold", "", "N|auto",
         "B&W: white from gray level N (0 to 255) up, or a level\n"
         "found in each page (auto); default: the nearer colour",
         G::Output, ApplyThreshold},
        {"--dither", "", "METHOD", "B&W: none (default), floyd-steinberg or ordered", G::Output,
         ApplyDither},
        {"--quality", "", "N",
         "JPEG quality, also for JPEG inside TIFF, JPEG 2000, WebP,\n"
         "AVIF and JPEG XL, 1 to 100",
         G::Output, ApplyQuality},
        {"--lossless", "", "", "WebP, AVIF and JPEG XL keep every pixel", G::Output, nullptr,
         &O::lossless},
        {"--compress", "", "NAME",
         "TIFF compression: Uncompressed, LZW, RLE, JPEG, PACKBITS,\n"
         "\"CCITT FAX3\", \"CCITT FAX4\"",
         G::Output, ApplyCompress},
        {"--merge", "", "", "all pages of a document into one TIFF file", G::Output, nullptr,
         &O::merge},
        {"--resize", "", "WxH", "scale every page to W x H pixels", G::Output, ApplyResize},
        {"--fit", "", "WxH",
         "fit every page inside W x H pixels, keeping its proportions;\n"
         "Wx or xH gives one side and the other follows each page,\n"
         "N is a long edge of N; pages are not enlarged",
         G::Output, ApplyFit},
        {"--fit-enlarge", "", "", "with --fit, also enlarge pages smaller than the box", G::Output,
         nullptr, &O::fitEnlarge},
        {"--rotate", "", "DEG", "0, 90, 180 or 270", G::Output, ApplyRotate},
        {"--text", "", "KINDS",
         "beside each page image, its words: txt (plain text), hocr\n"
         "(boxes in the image's pixels), json; a comma list, or repeated",
         G::Output, ApplyText},
        {"--antialias", "", "BITS",
         "anti-aliasing of graphics and text: 0 (none), 1, 2, 4 or\n"
         "8 (the default)",
         G::Output, ApplyAntiAlias},
        {"--text-antialias", "", "BITS", "anti-aliasing of text alone, 0, 1, 2, 4 or 8",
         G::Output, ApplyTextAntiAlias},
        {"--background", "", "COLOUR",
         "what the pages are drawn on: white (default), transparent\n"
         "(png, tif, tga, webp, avif and jxl in true colour), or a\n"
         "colour #RRGGBB",
         G::Output, ApplyBackground},
        {"--metadata", "", "KIND",
         "basic (the default): the resolution, in WebP, AVIF and\n"
         "JPEG XL too; full: also the sRGB colour profile, the\n"
         "document's name and page and the program, in PNG, JPEG,\n"
         "TIFF, WebP, AVIF and JPEG XL",
         G::Output, ApplyMetadata},
        {"--profile", "", "FILE",
         "start from the settings in FILE instead of the user's Profile.ini", G::Output,
         ApplyProfile},

        {"--preset", "", "NAME",
         "start from the settings of preset NAME instead of the profile;\n"
         "the options given are laid over them",
         G::Presets, ApplyPreset},
        {"--save-preset", "", "NAME",
         "store the settings with the options given as preset NAME\n"
         "(one of that name is replaced); with documents, they are\n"
         "converted too",
         G::Presets, ApplySavePreset},
        {"--list-presets", "", "", "print the presets' names, one a line", G::Presets, nullptr,
         &O::listPresets},
        {"--delete-preset", "", "NAME", "delete preset NAME", G::Presets, ApplyDeletePreset},

        {"--pages", "", "RANGES",
         "convert only these pages: N, N-M, N- (to the end), in a comma\n"
         "list (\"1-3,7,10-\"), counted from 1; files keep the page's\n"
         "number; a document with none of them fails",
         G::Pages, ApplyPages},
        {"--name", "", "TEMPLATE",
         "name the files after TEMPLATE (the format adds the extension):\n"
         "{name} the document's name, {page} its page number, {page:0N}\n"
         "padded to N digits, {pages} its page count, {folder} its\n"
         "sub-folder (with --recursive and --output); '/' makes\n"
         "sub-folders. Default: {name} for a one-page document, else\n"
         "{name}_{page:03}. A merged TIFF takes its first page's name.",
         G::Pages, ApplyName},
        {"--if-exists", "", "POLICY",
         "for a file that is there already: replace (default),\n"
         "keep (left untouched, its page counts as kept), or rename\n"
         "(written as \"name_001 (2).png\", the first free number)",
         G::Pages, ApplyIfExists},
        {"--stamp", "", "TEXT",
         "burn TEXT into each page image, black on a white box: {seq}\n"
         "the page's number in the run (list order, chosen pages),\n"
         "{seq:0N} padded to N digits, {page}, {page:0N}, {name};\n"
         "{{ and }} for braces",
         G::Pages, ApplyStamp},
        {"--stamp-start", "", "N", "the first page's {seq} (default 1)", G::Pages,
         ApplyStampStart},
        {"--stamp-at", "", "CORNER", "the stamp's corner: tl, tr, bl or br (default)", G::Pages,
         ApplyStampAt},
        {"--load-file", "", "KINDS",
         "list the page images in a load file in DIR: opt (Opticon),\n"
         "dat (Concordance); a comma list, or repeated",
         G::Pages, ApplyLoadFile},

        {"--recursive", "-r", "",
         "a folder also gives the documents of its sub-folders; with\n"
         "--output, their images go into the same sub-folders of DIR",
         G::Documents, nullptr, &O::recursive},
        {"--files-from", "", "FILE", "read more paths from FILE, one a line (- for standard input)",
         G::Documents, ApplyFilesFrom},
        {"--null", "", "", "the --files-from paths end with NUL bytes (find -print0)", G::Documents,
         nullptr, &O::nullSeparated},
        {"--shard", "", "I/N", "convert only shard I of N (0 <= I < N) of the documents",
         G::Documents, ApplyShard},
        {"--skip-existing", "", "", "skip documents whose outputs all exist and are newer",
         G::Documents, nullptr, &O::skipExisting},

        {"--strict", "", "",
         "a document with warnings (an image that could not be\n"
         "decoded, a missing font...) fails; such pages are not written",
         G::Running, nullptr, &O::strict},
        {"--jobs", "", "N",
         "convert with up to N worker processes (default: one per\n"
         "processor; more than 4 per processor only with --jobs-force)",
         G::Running, ApplyJobs},
        {"--jobs-force", "", "", "allow --jobs above 4 per processor", G::Running, nullptr,
         &O::jobsForce},
        {"--memory-limit", "", "SIZE",
         "the memory the worker processes may use together (600M, 2G;\n"
         "default: the control group's limit, else half of the\n"
         "machine's); a page waits until it fits, one that cannot\n"
         "fit alone fails",
         G::Running, ApplyMemoryLimit},
        {"--report", "", "FILE",
         "one JSON line per finished document (- for standard output);\n"
         "its folder is made when missing",
         G::Running, ApplyReport},
        {"--page-time-limit", "", "SECONDS", "fail a document whose page takes longer (default 60)",
         G::Running, ApplyPageTimeLimit},
        {"--progress", "", "", "on a terminal, show pages done, documents done and failures",
         G::Running, nullptr, &O::progress},
        {"--quiet", "", "", "print only the documents that failed, on standard error", G::Running,
         nullptr, &O::quiet},
        {"--help", "", "", "show this text", G::Running},
        {"--version", "", "", "show the version", G::Running},
    };
    return kRows;
}

namespace {

// A text shorter than the prefix is no problem: substr stops at its end and the comparison then
// fails.
bool StartsWith(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

// The library's own words name the option in one of two shapes; ours stay as they were.
std::string Translate(const CLI::ParseError& error) {
    const std::string_view text = error.what();
    for (const OptionRow& option : OptionRows()) {
        // The colon belongs to the match: without it "--text" would also claim a message about
        // "--text-antialias". Only options that take a value are tried, as only they can lack one.
        if (option.apply != nullptr && StartsWith(text, std::string(option.name) + ":")) {
            return "option " + std::string(option.name) + " needs a value";
        }
    }
    constexpr std::string_view kOverride = " was given a disallowed flag override";
    // This shape comes from a flag given with a value, such as "--merge=1". The words before it
    // are the option's name, which gets its dashes added if the library left them out.
    const size_t override = text.find(kOverride);
    if (override != std::string_view::npos) {
        std::string name(text.substr(0, override));
        return "option " + (StartsWith(name, "--") ? name : "--" + name) + " takes no value";
    }
    // Any other message is passed on in the library's words.
    return std::string(text);
}

}  // namespace

// The stages run in a fixed order and the first problem ends the parse: splitting, unknown
// options, --help and --version, single values, flags, then rules between options. So "--help
// --dpi 5" still shows the help, while an unknown option beside --help is an error.
ParsedCommandLine ParseCommandLine(const std::vector<std::string>& args) {
    // No configuration file, no environment variables; the one short form is the table's.
    CLI::App app("vellora-convert");
    // Removes the library's built-in help option, whose name would clash with the table's own
    // --help row.
    app.set_help_flag();
    // Unknown options are then collected and not thrown as errors, so the loop over the remaining
    // arguments can word the refusal itself.
    app.allow_extras();
    const std::span<const OptionRow> rows = OptionRows();
    // Runs parallel to rows: given[i] is the library's option for rows[i]. The loops below depend
    // on the two having the same order and length.
    std::vector<CLI::Option*> given;
    for (const OptionRow& row : rows) {
        std::string names(row.name);
        if (!row.shortName.empty()) {
            names = std::string(row.shortName) + "," + names;
        }
        // Each occurrence takes exactly one value and repeated ones are all kept, so --text can
        // add up while for an option like --dpi the last value wins. Flags refuse an attached
        // value, which leads to the second shape in Translate.
        given.push_back(row.apply != nullptr
                            ? app.add_option(names)->expected(1)->multi_option_policy(
                                  CLI::MultiOptionPolicy::TakeAll)
                            : app.add_flag(names)->disable_flag_override());
    }
    std::vector<std::string> paths;
    app.add_option("path", paths);
    // Finds an option by its long name, for the rows that have no member in the options to look
    // at. A name missing from the table counts as not given.
    const auto asked = [&](std::string_view name) {
        for (size_t i = 0; i < rows.size(); ++i) {
            if (rows[i].name == name) {
                return given[i]->count() > 0;
            }
        }
        return false;
    };

    // The library's parse for a vector takes arguments from the back, so it must be handed them in
    // reverse order.
    std::vector<std::string> reversed(args.rbegin(), args.rend());
    try {
        app.parse(reversed);
    } catch (const CLI::ParseError& error) {
        return Usage(Translate(error));
    }

    ParsedCommandLine result;
    CliOptions& options = result.options;
    for (const std::string& extra : app.remaining()) {
        if (extra == "--") {
            continue;  // the library hands back the end of the options
        }
        // A lone "-" is too short to be an option and is kept as a path. The message is cut at the
        // equals sign, so "--foo=3" is reported as "--foo".
        if (extra.size() >= 2 && extra[0] == '-') {
            return Usage("unknown option " + extra.substr(0, extra.find('=')));
        }
        paths.push_back(extra);
    }
    // Answered before the values are looked at, so a bad value or a missing document does not keep
    // the user from the help or the version.
    if (asked("--help")) {
        result.action = Action::Help;
        return result;
    }
    if (asked("--version")) {
        result.action = Action::Version;
        return result;
    }
    for (size_t i = 0; i < rows.size(); ++i) {
        if (rows[i].apply == nullptr) {
            continue;
        }
        // An option not given has no results and its field stays empty, which is how ApplyOptions
        // knows to leave the profile's setting alone.
        for (const std::string& value : given[i]->results()) {
            std::string error = rows[i].apply(value, options);
            if (!error.empty()) {
                return Usage(std::move(error));
            }
        }
    }
    for (size_t i = 0; i < rows.size(); ++i) {
        // Rows with a value and the two that only ask for a text have no flag member. Giving a
        // flag twice is the same as giving it once.
        if (rows[i].flag != nullptr) {
            options.*(rows[i].flag) = given[i]->count() > 0;
        }
    }
    options.paths = std::move(paths);
    // Listing and deleting presets are actions of their own. They return from this block, since
    // the check below for a missing document would otherwise refuse them.
    if (options.listPresets || options.deletePreset) {
        const char* name = options.listPresets ? "--list-presets" : "--delete-preset";
        if (options.listPresets && options.deletePreset) {
            return Usage("--list-presets and --delete-preset go one at a time");
        }
        if (!options.paths.empty() || options.filesFrom) {
            return Usage(std::string(name) + " converts nothing: it takes no documents");
        }
        // A preset to start from or to store only makes sense for settings that are used, and
        // these two actions use none.
        if (options.preset || options.savePreset) {
            return Usage(std::string(name) + " goes alone, without --preset or --save-preset");
        }
        result.action = options.listPresets ? Action::ListPresets : Action::DeletePreset;
        return result;
    }
    // Either one replaces the user's own profile as the starting point, so there would be no rule
    // for which comes first.
    if (options.preset && options.profile) {
        return Usage("--preset and --profile both give the settings to start from: give one");
    }
    if (options.nullSeparated && !options.filesFrom) {
        return Usage("--null applies to --files-from only");
    }
    // A list of files counts as a source of documents, and --save-preset may stand without any: it
    // then only stores the settings.
    if (options.paths.empty() && !options.filesFrom && !options.savePreset) {
        return Usage("no document or folder given");
    }
    // Comes last, when both the number and --jobs-force are known.
    if (std::string why = JobsRefusal(options, platform::AvailableProcessors()); !why.empty()) {
        return Usage(std::move(why));
    }
    return result;
}

std::string JobsRefusal(const CliOptions& options, int processors) {
    // A processor count of 0 or less is treated as one, so at least one processor's share of
    // workers is allowed. The product is formed in long long so that it cannot overflow an int.
    const long long most = static_cast<long long>(kJobsPerProcessor) * std::max(processors, 1);
    // Nothing is refused when --jobs was not given. With the 4 per processor that the help text
    // names, 8 processors allow 32 workers; 33 are refused unless --jobs-force is there.
    if (!options.jobs || options.jobsForce || *options.jobs <= most) {
        return {};
    }
    return "--jobs " + std::to_string(*options.jobs) + " is more than " +
           std::to_string(kJobsPerProcessor) + " worker processes for each of the " +
           std::to_string(processors) + (processors == 1 ? " processor" : " processors") +
           " (at most " + std::to_string(most) +
           "); each one takes memory, so add --jobs-force if that many is meant";
}

// The way back from the index stored by ApplyCompress. An index outside the list, as a profile
// might hold, gives an empty text; the negative case is tested first because the cast to size_t
// would turn it into a huge number.
std::string CompressionName(int index) {
    const auto& names = words::compression::kNames;
    return index >= 0 && size_t(index) < names.size() ? std::string(names[size_t(index)]) : "";
}

}  // namespace cli
