#pragma once

#include <string>

namespace job {

inline constexpr const char* kWorkerProgramName = "vellora-render-worker";

// The render worker program: beside the running program (the build tree), else in the
// programs' private folder where it is installed. Empty when neither has it.
std::string FindWorkerProgram();

}  // namespace job
