// The memory limit a control group sets, read from a mounted tree laid out as the kernel does.

#include "platform/MemoryLimit.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/Files.h"
#include "tests/support/ScratchDir.h"

namespace {

// Each case writes a few group files into a scratch folder standing in for the mount, passes the
// text of a process's group list to CgroupMemoryLimit and compares the bytes it returns. A table
// drives one loop, so a new layout needs only a new row. The second test reads the real machine,
// whose figures differ from host to host, and so checks bounds rather than values.
struct LimitFile {
    const char* path;  // below the mount
    const char* text;
};

struct LimitCase {
    const char* what;
    const char* procCgroup;
    std::vector<LimitFile> files;
    // In bytes. 0 means no limit was found, which covers "max", absent files, text that is no
    // number and v1's huge default.
    uint64_t expected;
};

TEST(MemoryLimit, TheSmallestLimitOnTheWayUpOfTheProcesssGroup) {
    // 64 bits wide because 2048 * mib is 2147483648, one more than a 32-bit int holds.
    const uint64_t mib = uint64_t{1} << 20;
    const LimitCase cases[] = {
        {"v2, the group's own", "0::/kubepods/pod1/c1\n",
         {{"kubepods/pod1/c1/memory.max", "629145600\n"}, {"kubepods/memory.max", "max\n"}},
         600 * mib},
        {"v2, a parent's is smaller", "0::/slurm/job7/step0\n",
         {{"slurm/job7/step0/memory.max", "max\n"}, {"slurm/job7/memory.max", "2147483648\n"},
          {"slurm/memory.max", "8589934592\n"}},
         2048 * mib},
        {"v2 inside a container's namespace: the root is its own", "0::/\n",
         {{"memory.max", "1073741824\n"}}, 1024 * mib},
        {"v2 without a limit anywhere", "0::/user.slice\n",
         {{"user.slice/memory.max", "max\n"}}, 0},
        {"v1, beside other controllers", "5:cpu,cpuacct:/docker/x\n4:memory:/docker/x\n0::/\n",
         {{"memory/docker/x/memory.limit_in_bytes", "314572800\n"}}, 300 * mib},
        {"v1 without a limit (the largest page-aligned number)", "4:memory:/\n",
         {{"memory/memory.limit_in_bytes", "9223372036854771712\n"}}, 0},
        {"no group files at all", "0::/gone\n", {}, 0},
        {"unreadable text", "garbage", {{"memory.max", "lots\n"}}, 0},
    };
    for (const LimitCase& c : cases) {
        // A new folder for each case: a root memory.max left from the namespace case would cap the
        // user.slice case, which expects 0.
        testsupport::ScratchDir mount;
        for (const LimitFile& file : c.files) {
            const std::filesystem::path path = mount.File(file.path);
            std::filesystem::create_directories(path.parent_path());
            testsupport::WriteFile(path.string(), file.text);
        }
        EXPECT_EQ(platform::CgroupMemoryLimit(c.procCgroup, mount.Path() + "/"), c.expected)
            << c.what;
    }
}

TEST(MemoryLimit, TheDefaultIsWithinTheMachinesMemory) {
    const uint64_t machine = platform::MachineMemory();
    ASSERT_GT(machine, 0u);
    const uint64_t limit = platform::DefaultMemoryLimit();
    EXPECT_GT(limit, 0u);
    EXPECT_LE(limit, machine);
}

}  // namespace
