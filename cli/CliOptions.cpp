#include "cli/CliOptions.h"

#include <array>
#include <charconv>
#include <string_view>

namespace cli {
namespace {

using Action = ParsedCommandLine::Action;

// Format names in the order of the format list.
constexpr std::array<const char*, 12> kFormatNames = {"jpg", "tif", "bmp", "png", "gif", "pcx",
                                                      "wmf", "emf", "tga", "jp2", "jpc", "ras"};
constexpr std::array<const char*, 7> kCompressionNames = {
    "Uncompressed", "LZW", "RLE", "JPEG", "PACKBITS", "CCITT FAX3", "CCITT FAX4"};
constexpr std::array<const char*, 6> kColourNames = {"True Color", "256 Color", "256 Grays",
                                                     "16 Color",   "16 Grays",  "B&W"};

char Fold(char c) {
    if (c >= 'A' && c <= 'Z') {
        return static_cast<char>(c - 'A' + 'a');
    }
    return (c == '-' || c == '_') ? ' ' : c;
}

// Compares without regard to case, '-' and '_' standing for blanks ("ccitt-fax4").
bool SameName(std::string_view a, std::string_view b) {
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

template <size_t N>
std::optional<int> IndexOf(const std::array<const char*, N>& names, std::string_view name) {
    for (size_t i = 0; i < N; ++i) {
        if (SameName(names[i], name)) {
            return static_cast<int>(i);
        }
    }
    return std::nullopt;
}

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
    const size_t x = text.find_first_of("xX");
    if (x == std::string_view::npos) {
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

ParsedCommandLine Usage(std::string message) {
    ParsedCommandLine result;
    result.action = Action::UsageError;
    result.error = std::move(message);
    return result;
}

bool TakesValue(std::string_view name) {
    for (const char* option : {"--format", "--output", "--dpi", "--colour", "--quality",
                               "--compress", "--resize", "--rotate", "--profile"}) {
        if (name == option) {
            return true;
        }
    }
    return false;
}

// Applies one option with a value; an error text when the value is bad.
std::string ApplyValue(std::string_view name, const std::string& value, CliOptions& options) {
    const std::string bad = "invalid value '" + value + "' for " + std::string(name);
    if (name == "--format") {
        std::string_view ext = value;
        if (!ext.empty() && ext.front() == '.') {
            ext.remove_prefix(1);
        }
        const std::optional<int> type = IndexOf(kFormatNames, ext);
        if (!type) {
            return bad + " (one of jpg tif bmp png gif pcx wmf emf tga jp2 jpc ras)";
        }
        options.type = type;
    } else if (name == "--output") {
        if (value.empty()) {
            return bad;
        }
        options.output = value;
    } else if (name == "--dpi") {
        int x = 0;
        int y = 0;
        if (!ParsePair(value, 72, 600, &x, &y, true)) {
            return bad + " (N or XxY, from 72 to 600)";
        }
        options.xdpi = x;
        options.ydpi = y;
    } else if (name == "--colour") {
        const std::optional<int> colour = IndexOf(kColourNames, value);
        if (!colour) {
            return bad +
                   " (\"True Color\", \"256 Color\", \"256 Grays\", \"16 Color\", \"16 Grays\" "
                   "or \"B&W\")";
        }
        options.colour = kColourNames[static_cast<size_t>(*colour)];
    } else if (name == "--quality") {
        options.quality = ParseNumber(value, 1, 100);
        if (!options.quality) {
            return bad + " (1 to 100)";
        }
    } else if (name == "--compress") {
        options.compress = IndexOf(kCompressionNames, value);
        if (!options.compress) {
            return bad +
                   " (Uncompressed, LZW, RLE, JPEG, PACKBITS, \"CCITT FAX3\" or \"CCITT FAX4\")";
        }
    } else if (name == "--resize") {
        int w = 0;
        int h = 0;
        if (!ParsePair(value, 1, 65535, &w, &h, false)) {
            return bad + " (WxH, each from 1 to 65535)";
        }
        options.width = w;
        options.height = h;
    } else if (name == "--rotate") {
        const std::optional<int> angle = ParseNumber(value, 0, 270);
        if (!angle || *angle % 90 != 0) {
            return bad + " (0, 90, 180 or 270)";
        }
        options.rotate = angle;
    } else if (name == "--profile") {
        if (value.empty()) {
            return bad;
        }
        options.profile = value;
    }
    return {};
}

}  // namespace

ParsedCommandLine ParseCommandLine(const std::vector<std::string>& args) {
    ParsedCommandLine result;
    CliOptions& options = result.options;
    bool optionsEnded = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (optionsEnded || arg.size() < 2 || arg[0] != '-') {
            options.paths.push_back(arg);
            continue;
        }
        if (arg == "--") {
            optionsEnded = true;
            continue;
        }
        const size_t equals = arg.find('=');
        const std::string name = arg.substr(0, equals);
        if (name == "--help") {
            result.action = Action::Help;
            return result;
        }
        if (name == "--version") {
            result.action = Action::Version;
            return result;
        }
        if (TakesValue(name)) {
            std::string value;
            if (equals != std::string::npos) {
                value = arg.substr(equals + 1);
            } else if (i + 1 < args.size()) {
                value = args[++i];
            } else {
                return Usage("option " + name + " needs a value");
            }
            std::string error = ApplyValue(name, value, options);
            if (!error.empty()) {
                return Usage(std::move(error));
            }
            continue;
        }
        if (equals != std::string::npos &&
            (name == "--each" || name == "--merge" || name == "--quiet")) {
            return Usage("option " + name + " takes no value");
        }
        if (name == "--each") {
            options.each = true;
        } else if (name == "--merge") {
            options.merge = true;
        } else if (name == "--quiet") {
            options.quiet = true;
        } else {
            return Usage("unknown option " + name);
        }
    }
    if (options.paths.empty()) {
        return Usage("no document or folder given");
    }
    return result;
}

const char* const kUsageText =
    "Usage: vellora-convert [OPTIONS] PATH...\n"
    "Converts XPS documents (.xps, .oxps) into image files, one per page.\n"
    "PATH is a document or a folder (its documents, not its sub-folders).\n"
    "\n"
    "Options (they override the settings of the profile):\n"
    "  --format EXT      jpg tif bmp png gif pcx wmf emf tga jp2 jpc ras\n"
    "  --output DIR      write the images into DIR (default: beside each document)\n"
    "  --each            put each document's images into a folder named after it\n"
    "  --dpi N | XxY     resolution, 72 to 600 dots per inch\n"
    "  --colour NAME     \"True Color\", \"256 Color\", \"256 Grays\", \"16 Color\",\n"
    "                    \"16 Grays\" or \"B&W\", as the format offers them\n"
    "  --quality N       JPEG quality, also for JPEG inside TIFF, 1 to 100\n"
    "  --compress NAME   TIFF compression: Uncompressed, LZW, RLE, JPEG, PACKBITS,\n"
    "                    \"CCITT FAX3\", \"CCITT FAX4\"\n"
    "  --merge           all pages of a document into one TIFF file\n"
    "  --resize WxH      scale every page to W x H pixels\n"
    "  --rotate DEG      0, 90, 180 or 270\n"
    "  --profile FILE    start from the settings in FILE instead of the user's Profile.ini\n"
    "  --quiet           print only the documents that failed, on standard error\n"
    "  --help            show this text\n"
    "  --version         show the version\n"
    "\n"
    "Exit status: 0 every document succeeded, 1 a document failed or the run was\n"
    "interrupted, 2 the command line is wrong.\n";

}  // namespace cli
