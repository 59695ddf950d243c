/*
 * Carries out the preset commands and settles which file a run's settings come from. ListPresets
 * and DeletePreset turn the shelf's answers into exit codes, with the reason left in `why`.
 * ChooseSettingsSource picks one path, and PresetOfRun later reads such a path again to build the
 * text of a preset to store.
 */
#include "cli/PresetCommands.h"

#include <vector>

#include "settings/FileHelper.h"
#include "settings/IniText.h"
#include "settings/ProfileKeys.h"
#include "settings/ProfileSettings.h"
#include "settings/TextFile.h"

namespace cli {

int ListPresets(const settings::PresetShelf& shelf, std::FILE* out, std::string* why) {
    std::vector<std::string> names;
    // The names are gathered before the first is printed, so a failed read prints none.
    if (!shelf.Names(&names, why)) {
        return kExitEnvironment;
    }
    for (const std::string& name : names) {
        std::fprintf(out, "%s\n", name.c_str());
    }
    return kExitSucceeded;
}

int DeletePreset(const settings::PresetShelf& shelf, const std::string& name, std::string* why) {
    switch (shelf.Remove(name, why)) {
        case settings::PresetShelf::Outcome::Done:
            return kExitSucceeded;
        case settings::PresetShelf::Outcome::Missing:
            return kExitUsage;
        case settings::PresetShelf::Outcome::Refused:
            // A refusal leaves the switch and is reported as the environment's fault, not the
            // command line's.
            break;
    }
    return kExitEnvironment;
}

SettingsSource ChooseSettingsSource(const CliOptions& options, const settings::PresetShelf& shelf) {
    SettingsSource source;
    if (options.preset) {
        std::string text;
        // A preset takes precedence, and --profile is then not looked at. The path is set only on
        // Done; otherwise it stays empty and the shelf's reason is in `error`.
        if (shelf.Read(*options.preset, &text, &source.error) ==
            settings::PresetShelf::Outcome::Done) {
            source.path = shelf.PathOf(*options.preset);
        }
        return source;
    }
    // The user's profile when there is one (its folders are not created here), or --profile.
    source.path = settings::ProfilePath();
    // Only a profile named by the user must be readable. The default path is returned unchecked,
    // with no error set.
    if (options.profile) {
        source.path = *options.profile;
        if (settings::CFileHelper().IsFileReadable(source.path) == 0) {
            source.error = "cannot read the profile " + source.path;
            source.path.clear();
        }
    }
    return source;
}

std::string PresetOfRun(const std::string& sourcePath, const settings::ConvertSettings& settings,
                        const settings::OutputChoice& choice) {
    const settings::FileText source = settings::ReadWholeFile(sourcePath);
    // A source that cannot be read counts as an empty text, so the preset is still made, from the
    // settings and the format alone.
    std::string text = settings::PresetFromProfile(
        source.state == settings::FileText::State::Read ? source.text : std::string());
    // The format is held in the choice and not in the settings record, so it is written in a step
    // of its own, replacing the source's value.
    text = settings::WithSettings(std::move(text), settings);
    return settings::SetIniValue(text, settings::kSection, settings::kKeyType,
                                 std::to_string(choice.type));
}

}  // namespace cli
