#pragma once

#include <optional>
#include <string>
#include <vector>

namespace cli {

// What the command line asked for; unset values come from the profile.
struct CliOptions {
    std::optional<int> type;  // index of the format list
    std::optional<std::string> output;
    bool each = false;
    std::optional<int> xdpi;
    std::optional<int> ydpi;
    std::optional<std::string> colour;  // one of the colour-mode names, as listed
    std::optional<int> quality;
    std::optional<int> compress;  // index of the TIFF compression list
    bool merge = false;
    std::optional<int> width;
    std::optional<int> height;
    std::optional<int> rotate;
    std::optional<std::string> profile;
    bool quiet = false;
    std::vector<std::string> paths;
};

struct ParsedCommandLine {
    enum class Action { Convert, Help, Version, UsageError };
    Action action = Action::Convert;
    CliOptions options;
    std::string error;  // for UsageError: names the option or value at fault
};

// Reads the arguments after the program name. Options may be given as "--name value" or
// "--name=value"; "--" ends the options.
ParsedCommandLine ParseCommandLine(const std::vector<std::string>& args);

extern const char* const kUsageText;

}  // namespace cli
