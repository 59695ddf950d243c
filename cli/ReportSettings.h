#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>

#include "settings/ConvertSettings.h"

namespace cli {

// The settings that shape a run's outputs, as each line of the report carries them: format,
// dpi [x, y], colour, quality, compression, merge, each, size [w, h] or null, rotate, stamp
// ({text, start, at} or null), load_file (the kinds, "opt,dat" style, or null) and output (the
// folder, or null for beside each document), and the run's memory_limit in bytes when one is
// given. Settings a format does not use are null.
nlohmann::ordered_json ReportSettings(const settings::ConvertSettings& s,
                                      const settings::OutputChoice& choice,
                                      uint64_t memoryLimit = 0, const std::string& loadFiles = "");

}  // namespace cli
