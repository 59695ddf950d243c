/*
 * Finds the help page from the program's path, first beside the program, then in the data folder
 * of an installed tree.
 */
#include "ui/help/HelpFile.h"

#include <filesystem>
#include <system_error>

#include "common/Paths.h"

namespace ui::help {

namespace fs = std::filesystem;

std::string LocateHelpFileFor(const std::string& programPath) {
    const fs::path folder = fs::path(programPath).parent_path();
    const fs::path besideProgram = folder / "help.html";
    // For a program in /opt/app/bin this starts from /opt/app.
    const fs::path installed = folder.parent_path() / VELLORA_HELP_DATA_SUBDIR / "help.html";
    std::error_code error;
    // With an error_code, a failed lookup counts as false instead of throwing.
    if (fs::is_regular_file(besideProgram, error)) {
        return besideProgram.string();
    }
    if (fs::is_regular_file(installed, error)) {
        return installed.lexically_normal().string();
    }
    // Returned even though no file was found there, so callers cannot take the result as proof
    // that one exists.
    return besideProgram.string();
}

std::string LocateHelpFile() {
    const std::string program = common::ProgramPath();
    return program.empty() ? std::string("help.html") : LocateHelpFileFor(program);
}

}  // namespace ui::help
