#pragma once

#include <string>

#include "settings/ConvertSettings.h"

namespace cli {

// Makes the output folder the run writes into (--output, or the profile's folder) and checks
// that this user may create files in it, so that a folder that cannot be used ends the run
// before any document rather than failing every one of them. Empty when all is well (or the
// outputs go beside each document), else the system's reason naming the folder.
std::string PrepareOutputFolder(const settings::OutputChoice& choice);

}  // namespace cli
