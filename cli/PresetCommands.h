#pragma once

#include <cstdio>
#include <string>

#include "cli/CliOptions.h"
#include "settings/ConvertSettings.h"
#include "settings/Presets.h"

namespace cli {

// --list-presets: the names on `out`, one a line. An exit code (cli/CliOptions.h): a folder
// that cannot be read is the machine's.
int ListPresets(const settings::PresetShelf& shelf, std::FILE* out, std::string* why);

// --delete-preset: a preset that is not there is the command line's fault.
int DeletePreset(const settings::PresetShelf& shelf, const std::string& name, std::string* why);

// Where the settings of a run start: the profile, --profile's file or --preset's. `path` is
// empty and `error` says why when the source cannot be used (exit 2: --profile's file cannot
// be read, the preset is missing or no preset).
struct SettingsSource {
    std::string path;
    std::string error;
};
SettingsSource ChooseSettingsSource(const CliOptions& options, const settings::PresetShelf& shelf);

// The preset --save-preset stores: the settings source's own keys (so keys this program does
// not fill from the command line keep their values), with the record and the format as the
// options made them.
std::string PresetOfRun(const std::string& sourcePath, const settings::ConvertSettings& settings,
                        const settings::OutputChoice& choice);

}  // namespace cli
