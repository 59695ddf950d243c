#include "platform/InstanceLock.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/support/ScratchDir.h"

namespace {

namespace fs = std::filesystem;
using platform::InstanceLock;
using Outcome = platform::InstanceLock::Outcome;

class InstanceLockTest : public ::testing::Test {
protected:
    // Starts a process that takes the lock and then waits to be killed; returns its pid once
    // the lock is held (or -1).
    pid_t HoldInChild(const std::string& name) {
        int ready[2];
        if (::pipe(ready) != 0) {
            return -1;
        }
        const pid_t child = ::fork();
        if (child == 0) {
            ::close(ready[0]);
            InstanceLock lock = InstanceLock::Acquire(name, folder_);
            const char held = lock.outcome() == Outcome::Acquired ? 'y' : 'n';
            (void)!::write(ready[1], &held, 1);
            for (;;) {
                ::pause();
            }
        }
        ::close(ready[1]);
        char held = 'n';
        const bool gotAnswer = ::read(ready[0], &held, 1) == 1;
        ::close(ready[0]);
        if (!gotAnswer || held != 'y') {
            ::kill(child, SIGKILL);
            ::waitpid(child, nullptr, 0);
            return -1;
        }
        return child;
    }

    static void Kill(pid_t child) {
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
    }

    testsupport::ScratchDir scratch_;
    const std::string folder_ = scratch_.Path();
};

TEST_F(InstanceLockTest, OneHolderPerNameAndReleaseFreesIt) {
    InstanceLock first = InstanceLock::Acquire("vellora", folder_);
    ASSERT_EQ(first.outcome(), Outcome::Acquired);
    EXPECT_TRUE(fs::exists(first.path()));

    // flock() belongs to the open file, so a second open in the same process is refused too.
    EXPECT_EQ(InstanceLock::Acquire("vellora", folder_).outcome(), Outcome::HeldElsewhere);
    // A program file of another name has a lock of its own.
    EXPECT_EQ(InstanceLock::Acquire("vellora-copy", folder_).outcome(), Outcome::Acquired);

    first.Release();
    EXPECT_EQ(InstanceLock::Acquire("vellora", folder_).outcome(), Outcome::Acquired);
}

TEST_F(InstanceLockTest, AnotherProcessHoldingTheLockIsSeenAndAKilledHolderLeavesNothing) {
    const pid_t holder = HoldInChild("vellora");
    ASSERT_GT(holder, 0);
    EXPECT_EQ(InstanceLock::Acquire("vellora", folder_).outcome(), Outcome::HeldElsewhere);

    // Killed without any clean-up: the kernel drops the lock with the process.
    Kill(holder);
    EXPECT_EQ(InstanceLock::Acquire("vellora", folder_).outcome(), Outcome::Acquired);
}

TEST_F(InstanceLockTest, ProgramsStartedFromTheHolderDoNotKeepTheLock) {
    InstanceLock lock = InstanceLock::Acquire("vellora", folder_);
    ASSERT_EQ(lock.outcome(), Outcome::Acquired);

    // The pipe's write end closes when the child has replaced itself with the new program,
    // which is the moment its inherited descriptors marked close-on-exec are gone.
    int execed[2];
    ASSERT_EQ(::pipe2(execed, O_CLOEXEC), 0);
    const pid_t viewer = ::fork();
    if (viewer == 0) {
        ::execl("/bin/sleep", "sleep", "30", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ASSERT_GT(viewer, 0);
    ::close(execed[1]);
    char byte = 0;
    EXPECT_EQ(::read(execed[0], &byte, 1), 0);
    ::close(execed[0]);
    lock.Release();
    // The program started while the lock was held still runs; the lock is free all the same.
    EXPECT_EQ(InstanceLock::Acquire("vellora", folder_).outcome(), Outcome::Acquired);
    Kill(viewer);
}

TEST_F(InstanceLockTest, LockFilesThatAreNotPlainFilesOfThisUserAreNotUsed) {
    const std::string path = InstanceLock::LockFilePath("vellora", folder_);
    fs::create_symlink(folder_ + "/elsewhere", path);
    EXPECT_EQ(InstanceLock::Acquire("vellora", folder_).outcome(), Outcome::Unavailable);
    EXPECT_FALSE(fs::exists(folder_ + "/elsewhere"));
    fs::remove(path);

    if (::geteuid() == 0) {
        // A file planted by another user could be held by that user forever.
        { InstanceLock planted = InstanceLock::Acquire("vellora", folder_); }
        ASSERT_EQ(::chown(path.c_str(), 65534, 65534), 0);
        EXPECT_EQ(InstanceLock::Acquire("vellora", folder_).outcome(), Outcome::Unavailable);
    }
    EXPECT_EQ(InstanceLock::Acquire("", folder_).outcome(), Outcome::Unavailable);
    EXPECT_EQ(InstanceLock::Acquire("a/b", folder_).outcome(), Outcome::Unavailable);
    EXPECT_EQ(InstanceLock::Acquire("vellora", folder_ + "/missing").outcome(),
              Outcome::Unavailable);
}

TEST_F(InstanceLockTest, LockFileNameAndFolder) {
    const char* saved = std::getenv("XDG_RUNTIME_DIR");
    const std::string savedValue = saved != nullptr ? saved : "";

    ::setenv("XDG_RUNTIME_DIR", folder_.c_str(), 1);
    EXPECT_EQ(InstanceLock::DefaultFolder(), folder_);
    EXPECT_EQ(InstanceLock::LockFilePath("vellora", folder_), folder_ + "/vellora.lock");
    // Outside the user's runtime folder the user id keeps users apart.
    EXPECT_EQ(InstanceLock::LockFilePath("vellora", "/tmp"),
              "/tmp/vellora-" + std::to_string(::geteuid()) + ".lock");
    // The socket for documents from later copies lies beside the lock.
    EXPECT_EQ(InstanceLock::SocketFilePath("vellora", folder_), folder_ + "/vellora.socket");
    EXPECT_EQ(InstanceLock::SocketFilePath("vellora", "/tmp"),
              "/tmp/vellora-" + std::to_string(::geteuid()) + ".socket");
    EXPECT_EQ(InstanceLock::Acquire("vellora", folder_).socketPath(), folder_ + "/vellora.socket");
    EXPECT_EQ(InstanceLock().socketPath(), "");

    ::setenv("XDG_RUNTIME_DIR", (folder_ + "/missing").c_str(), 1);
    EXPECT_NE(InstanceLock::DefaultFolder(), folder_ + "/missing");

    if (saved != nullptr) {
        ::setenv("XDG_RUNTIME_DIR", savedValue.c_str(), 1);
    } else {
        ::unsetenv("XDG_RUNTIME_DIR");
    }
    EXPECT_FALSE(InstanceLock::ProgramBaseName().empty());
}

}  // namespace
