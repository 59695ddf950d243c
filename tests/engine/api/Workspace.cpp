/*
 * Gives a test a temporary folder tied to an object's lifetime, and runs shell commands for it. If
 * the folder cannot be made, dir_ stays empty and the destructor deletes nothing. The tool check
 * is itself a shell command judged by its exit code.
 */
#include "tests/engine/api/Workspace.h"

#include <stdio.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace apitest {

Workspace::Workspace() {
    std::error_code error;
    std::string pattern = (std::filesystem::temp_directory_path(error) / "imgconv-api-XXXXXX");
    // mkdtemp replaces the X's inside the string's own buffer, so the real name exists only after
    // the call.
    if (mkdtemp(pattern.data()) != nullptr) {
        dir_ = pattern;
    }
}

Workspace::~Workspace() {
    if (!dir_.empty()) {
        std::error_code error;
        std::filesystem::remove_all(dir_, error);
    }
}

std::vector<std::string> Workspace::EntriesOf(const std::string& dir) {
    std::vector<std::string> names;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(dir, error)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

CommandResult RunCommand(const std::string& command) {
    CommandResult result;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) {
        return result;
    }
    char buffer[4096];
    size_t count = 0;
    while ((count = fread(buffer, 1, sizeof buffer, pipe)) > 0) {
        result.output.append(buffer, count);
    }
    const int status = pclose(pipe);
    // A command ended by a signal reports -1, the same as one whose pipe could not be opened.
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

bool HaveTool(const std::string& name) {
    return RunCommand("command -v " + name + " >/dev/null 2>&1").exitCode == 0;
}

}  // namespace apitest
