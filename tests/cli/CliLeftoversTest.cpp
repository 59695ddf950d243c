// What a run that was killed leaves behind (a hidden, partly written merged TIFF beside its
// target, the private temporary folder), and how the next run clears it without touching what
// a living run is writing.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "tests/cli/CliFixture.h"
#include "tests/cli/ProgramRun.h"
#include "tests/support/Files.h"
#include "tests/support/TestDocuments.h"

namespace {

namespace fs = std::filesystem;
using clitest::Cli;
using clitest::ProgramResult;
using clitest::Strings;
using testsupport::ListFolder;

bool StartsWith(const std::string& text, const std::string& start) {
    return text.rfind(start, 0) == 0;
}

// A file held the way a living writer holds it: open, with an exclusive flock.
class HeldFile {
public:
    explicit HeldFile(const std::string& path)
        : fd_(::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600)) {
        EXPECT_GE(fd_, 0) << path;
        EXPECT_EQ(::flock(fd_, LOCK_EX | LOCK_NB), 0) << path;
    }
    ~HeldFile() { Release(); }
    HeldFile(const HeldFile&) = delete;
    HeldFile& operator=(const HeldFile&) = delete;
    void Release() {
        if (fd_ >= 0) {
            ::close(fd_);
            fd_ = -1;
        }
    }

private:
    int fd_;
};

TEST_F(Cli, AKilledRunsLeftoversGoWithTheNextRunButALivingRunsStay) {
    ASSERT_TRUE(testsupport::WriteXpsDocument(scratch_.File("docs/Long.xps"),
                                              testsupport::StandardPages(60)));
    const Strings args = {"--jobs", "1",   "--format", "tif", "--merge", "--dpi",
                          "600",    "--output", "out", "docs/Long.xps"};
    // setsid: the program leads a process group of its own, which is killed whole, as the
    // out-of-memory killer or a batch system's last resort would.
    Strings killed = {VELLORA_CONVERT};
    killed.insert(killed.end(), args.begin(), args.end());
    clitest::ProgramRun run("setsid", killed, scratch_.Path(), Environment());
    ASSERT_GT(run.pid(), 0);
    std::string partial;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (partial.empty() && std::chrono::steady_clock::now() < deadline) {
        for (const std::string& name : ListFolder(scratch_.File("out"))) {
            if (StartsWith(name, ".Long.tif.vellora-") &&
                fs::file_size(scratch_.File("out/" + name)) > 0) {
                partial = name;
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_FALSE(partial.empty()) << "the merged TIFF was never under way";
    ASSERT_EQ(::kill(-run.pid(), SIGKILL), 0);
    EXPECT_EQ(run.Wait().exitCode, -1);
    // What it left: the hidden merged file and its private temporary folder.
    ASSERT_EQ(ListFolder(scratch_.File("out")), Strings{partial});
    const Strings deadFolders = ListFolder(scratch_.File("tmp"));
    ASSERT_EQ(deadFolders.size(), 1u);
    ASSERT_TRUE(StartsWith(deadFolders[0], "vellora-")) << deadFolders[0];

    // Beside them, what living runs hold: another process's hidden file of the same output (on
    // a shared volume, another machine's), and another process's private folder.
    HeldFile liveOutput(scratch_.File("out/.Long.tif.vellora-Live01.part"));
    fs::create_directories(scratch_.File("tmp/vellora-Live01"));
    HeldFile liveFolder(scratch_.File("tmp/vellora-Live01/.lock"));

    ProgramResult result = clitest::RunProgram(VELLORA_CONVERT, args, scratch_.Path(),
                                               Environment());
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(ListFolder(scratch_.File("out")), (Strings{".Long.tif.vellora-Live01.part", "Long.tif"}));
    EXPECT_EQ(ListFolder(scratch_.File("tmp")), Strings{"vellora-Live01"});
    EXPECT_EQ(Identify(scratch_.File("out/Long.tif")).substr(0, 10), "TIFF 1200 ");

    // Once their holders are gone, they are leftovers like any other.
    liveOutput.Release();
    liveFolder.Release();
    result = clitest::RunProgram(VELLORA_CONVERT, {"--skip-existing", "--output", "out", "--format",
                                                   "tif", "--merge", "docs/Long.xps"},
                                 scratch_.Path(), Environment());
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(ListFolder(scratch_.File("out")), Strings{"Long.tif"});
    EXPECT_EQ(ListFolder(scratch_.File("tmp")), Strings{});
}

}  // namespace
