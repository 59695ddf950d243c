#include "engine/io/FileMode.h"

#include <cstdio>
#include <cstring>

namespace imgkit {

namespace {

constexpr mode_t kFallbackUmask = 022;

// The umask as the kernel reports it. Reading it this way leaves the mask alone, unlike umask(),
// which would have to change it for a moment while other threads may be creating files.
mode_t CurrentUmask() {
    FILE* status = std::fopen("/proc/self/status", "re");
    if (status == nullptr) {
        return kFallbackUmask;
    }
    mode_t mask = kFallbackUmask;
    char line[256];
    while (std::fgets(line, sizeof line, status) != nullptr) {
        unsigned value = 0;
        if (std::strncmp(line, "Umask:", 6) == 0 && std::sscanf(line + 6, "%o", &value) == 1) {
            mask = static_cast<mode_t>(value & 0777);
            break;
        }
    }
    std::fclose(status);
    return mask;
}

}  // namespace

mode_t NewFileMode() {
    return static_cast<mode_t>(0666 & ~CurrentUmask());
}

}  // namespace imgkit
