// The command-line parser on arbitrary argument vectors (arguments split at NUL bytes).
// Besides the sanitizers' checks: every outcome is one of the parser's actions, a usage error
// names what is wrong, and a parse that succeeds gives the same result a second time.
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/FuzzScratch.h"
#include "cli/CliOptions.h"

namespace {

using fuzzsupport::Require;

std::vector<std::string> SplitArguments(const uint8_t* data, size_t size) {
    std::vector<std::string> args;
    std::string current;
    for (size_t i = 0; i < size; ++i) {
        if (data[i] == 0) {
            args.push_back(current);
            current.clear();
        } else {
            current.push_back(char(data[i]));
        }
    }
    if (!current.empty()) {
        args.push_back(current);
    }
    return args;
}

bool SameOptions(const cli::CliOptions& a, const cli::CliOptions& b) {
    return a.type == b.type && a.output == b.output && a.each == b.each && a.xdpi == b.xdpi &&
           a.ydpi == b.ydpi && a.colour == b.colour && a.quality == b.quality &&
           a.compress == b.compress && a.merge == b.merge && a.width == b.width &&
           a.height == b.height && a.rotate == b.rotate && a.profile == b.profile &&
           a.quiet == b.quiet && a.paths == b.paths && a.preset == b.preset &&
           a.savePreset == b.savePreset && a.deletePreset == b.deletePreset &&
           a.listPresets == b.listPresets;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using Action = cli::ParsedCommandLine::Action;
    const std::vector<std::string> args = SplitArguments(data, size);
    const cli::ParsedCommandLine parsed = cli::ParseCommandLine(args);
    Require(parsed.action == Action::Convert || parsed.action == Action::Help ||
                parsed.action == Action::Version || parsed.action == Action::ListPresets ||
                parsed.action == Action::DeletePreset || parsed.action == Action::UsageError,
            "a known action");
    Require((parsed.action == Action::UsageError) == !parsed.error.empty(),
            "an error text exactly for usage errors");
    const cli::ParsedCommandLine again = cli::ParseCommandLine(args);
    Require(again.action == parsed.action && again.error == parsed.error &&
                SameOptions(again.options, parsed.options),
            "the same arguments parse the same");
    return 0;
}
