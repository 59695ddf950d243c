#include "cli/OutputFolder.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "job/OutputPlan.h"

namespace cli {

std::string PrepareOutputFolder(const settings::OutputChoice& choice) {
    if (choice.mode != 1 || choice.output.empty()) {
        return {};
    }
    if (std::string why; !job::MakeOutputFolder(choice.output, &why)) {
        return "the output folder: " + why;
    }
    // The effective ids, as the kernel checks them when a file is created there.
    if (::faccessat(AT_FDCWD, choice.output.c_str(), W_OK | X_OK, AT_EACCESS) != 0) {
        return "cannot write in the output folder " + choice.output + ": " +
               std::strerror(errno);
    }
    return {};
}

}  // namespace cli
