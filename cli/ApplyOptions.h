#pragma once

#include <string>

#include "cli/CliOptions.h"
#include "settings/ConvertSettings.h"

namespace cli {

// Lays the command line over the settings read from the profile. The output goes to
// --output (made absolute) or, without it, beside each document. Returns an error text, naming
// the option, for combinations the format does not offer (a colour mode its list lacks,
// compression or merging for anything but TIFF); empty when all is well.
std::string ApplyOptions(const CliOptions& options, const std::string& currentFolder,
                         settings::ConvertSettings& s, settings::OutputChoice& choice);

// The colour mode the settings hold for the format at `type`; empty for the metafile formats,
// which have none.
std::string ColourModeOf(const settings::ConvertSettings& s, int type);

}  // namespace cli
