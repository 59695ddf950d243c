/*
 * Works out how many bytes the worker processes of a run may take. DefaultMemoryLimit reads the
 * process's control group text and hands it to CgroupMemoryLimit, which turns a line into a folder
 * under the mount and walks from there up to the root, reading one limit file per level. Zero
 * stands for "no limit known" all the way through, so it has to be tested for before taking a
 * minimum. Nothing is kept between calls; the files are read afresh.
 */
#include "platform/MemoryLimit.h"

#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <fstream>
#include <sstream>
#include <string_view>

namespace platform {
namespace {

// v1 writes "no limit" as the largest page-aligned number; anything this large is none.
constexpr uint64_t kNoLimit = uint64_t{1} << 60;

std::string ReadText(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return in ? text.str() : std::string();
}

// The number in a limit file; 0 for "max", a missing file or anything else.
uint64_t LimitIn(const std::string& path) {
    const std::string text = ReadText(path);
    uint64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // "max" fails as no number, and a value too large for 64 bits as out of range; the newline
    // after the digits is ignored.
    if (error != std::errc() || end == text.data() || value >= kNoLimit) {
        return 0;
    }
    return value;
}

// The smallest limit set on `group` or any group above it.
uint64_t SmallestOnTheWayUp(const std::string& root, std::string group, const char* file) {
    uint64_t smallest = 0;
    while (true) {
        while (!group.empty() && group.back() == '/') {
            group.pop_back();
        }
        const uint64_t limit = LimitIn(root + group + "/" + file);
        if (limit > 0) {
            smallest = smallest == 0 ? limit : std::min(smallest, limit);
        }
        if (group.empty()) {
            return smallest;
        }
        // "/a/b" becomes "/a", then "", which reads the root's own file and ends the loop; a name
        // without a slash goes straight to "".
        group.erase(group.rfind('/') == std::string::npos ? 0 : group.rfind('/'));
    }
}

bool NamesMemoryController(std::string_view controllers) {
    while (!controllers.empty()) {
        const size_t comma = controllers.find(',');
        if (controllers.substr(0, comma) == "memory") {
            return true;
        }
        controllers = comma == std::string_view::npos ? "" : controllers.substr(comma + 1);
    }
    return false;
}

}  // namespace

uint64_t CgroupMemoryLimit(const std::string& procCgroup, const std::string& mount) {
    std::string root = mount;
    if (!root.empty() && root.back() == '/') {
        root.pop_back();
    }
    std::istringstream lines(procCgroup);
    std::string line;
    // "hierarchy:controllers:path", one line per hierarchy; v2's is "0::path".
    while (std::getline(lines, line)) {
        const size_t first = line.find(':');
        const size_t second = first == std::string::npos ? first : line.find(':', first + 1);
        if (second == std::string::npos) {
            continue;
        }
        const std::string_view controllers =
            std::string_view(line).substr(first + 1, second - first - 1);
        const std::string path = line.substr(second + 1);
        if (line.compare(0, first, "0") == 0 && controllers.empty()) {
            // A v2 line without a limit does not end the search: where both versions are in use, a
            // later v1 line may still carry one.
            if (const uint64_t limit = SmallestOnTheWayUp(root, path, "memory.max"); limit > 0) {
                return limit;
            }
        } else if (NamesMemoryController(controllers)) {
            if (const uint64_t limit =
                    SmallestOnTheWayUp(root + "/memory", path, "memory.limit_in_bytes");
                limit > 0) {
                return limit;
            }
        }
    }
    return 0;
}

uint64_t MachineMemory() {
    const long pages = ::sysconf(_SC_PHYS_PAGES);
    const long size = ::sysconf(_SC_PAGE_SIZE);
    return pages > 0 && size > 0 ? static_cast<uint64_t>(pages) * static_cast<uint64_t>(size) : 0;
}

uint64_t DefaultMemoryLimit() {
    const uint64_t group = CgroupMemoryLimit(ReadText("/proc/self/cgroup"), "/sys/fs/cgroup/");
    const uint64_t half = MachineMemory() / 2;
    if (group > 0) {
        // 2 * half is the machine's memory, so a group limit above it counts for no more. 512 MiB
        // leaves 448 MiB after the reserve; 100 MiB, too small to spare 64, gives 50.
        const uint64_t usable = half > 0 ? std::min(group, 2 * half) : group;
        return usable > 2 * kOwnReserve ? usable - kOwnReserve : usable / 2;
    }
    return half;
}

}  // namespace platform
