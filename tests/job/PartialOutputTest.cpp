// What the clean-up of killed runs takes away beside an output: only this program's marked
// files that no living process holds.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "common/AtomicWrite.h"
#include "job/PartialOutput.h"
#include "tests/support/Files.h"
#include "tests/support/ScratchDir.h"

namespace {

using Strings = std::vector<std::string>;

TEST(PartialOutput, OnlyAbandonedFilesWithTheProgramsMarkAreRemoved) {
    testsupport::ScratchDir scratch;
    const Strings everything = {
        ".mb01.png.a1B2c3",               // another program's (or the user's) hidden file
        ".mb01.png.backup",               // the user's
        ".mb01.png.vellora-Ab12Cd.part",  // a killed run's partial output
        ".mb01.png.vellora-Live01.part",  // a living run's partial output
        ".mb01.png.vellora-claim",        // a killed run's claim on the name
        ".mb02.png.vellora-Ab12Cd.part",  // a killed run's, of another output
        "mb01.png",                       // the output as it was
    };
    for (const std::string& name : everything) {
        ASSERT_TRUE(testsupport::WriteFile(scratch.File(name), "bytes of " + name));
    }
    const int living =
        ::open(scratch.File(".mb01.png.vellora-Live01.part").c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(living, 0);
    ASSERT_EQ(::flock(living, LOCK_EX | LOCK_NB), 0);

    job::AbandonedPartialOutputs abandoned;
    EXPECT_EQ(abandoned.RemoveFor({scratch.File("mb01.png")}), 2);
    EXPECT_EQ(scratch.List(),
              (Strings{".mb01.png.a1B2c3", ".mb01.png.backup", ".mb01.png.vellora-Live01.part",
                       ".mb02.png.vellora-Ab12Cd.part", "mb01.png"}));
    for (const std::string& name : scratch.List()) {
        EXPECT_EQ(testsupport::ReadFile(scratch.File(name)), "bytes of " + name);
    }

    // A claim a living run holds (here, this process) stays.
    common::NameClaim held;
    ASSERT_EQ(held.Take(scratch.File("mb03.png"), true), 0);
    job::AbandonedPartialOutputs again;
    EXPECT_EQ(again.RemoveFor({scratch.File("mb03.png")}), 0);
    EXPECT_TRUE(testsupport::Exists(scratch.File(common::ClaimFileName("mb03.png"))));
    ::close(living);
}

}  // namespace
