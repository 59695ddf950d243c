/*
 * Tries two paths for the worker program and returns the first that this process may execute.
 */
#include "job/WorkerProgram.h"

#include <unistd.h>

#include "common/Paths.h"

namespace job {

std::string FindWorkerProgram() {
    const std::string folder = common::ProgramFolder();
    if (folder.empty()) {
        return {};
    }
    // Both are joined to `folder` without a separator, so it must end in a slash.
    for (const std::string& candidate :
         {folder + kWorkerProgramName,
          folder + VELLORA_WORKER_DIR_FROM_BINDIR + "/" + kWorkerProgramName}) {
        if (::access(candidate.c_str(), X_OK) == 0) {
            return candidate;
        }
    }
    return {};
}

}  // namespace job
