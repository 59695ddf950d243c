#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <string>

#include "common/AtomicWrite.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/Files.h"
#include "tests/support/ScratchDir.h"

namespace {

using testsupport::ScratchDir;

mode_t ModeOf(const std::string& path) {
    struct stat info {};
    EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
    return info.st_mode & 07777;
}

TEST(AtomicWrite, TheTargetKeepsItsOldContentsUntilCommit) {
    ScratchDir scratch;
    const std::string target = scratch.File("page.png");
    ASSERT_TRUE(testsupport::WriteFile(target, "old"));
    common::AtomicWrite file(target);
    ASSERT_TRUE(file.Create(0644));
    EXPECT_EQ(std::filesystem::path(file.TempPath()).parent_path(), scratch.Path());
    EXPECT_EQ(
        std::filesystem::path(file.TempPath()).filename().string().rfind(".page.png.vellora-", 0),
        0u)
        << file.TempPath();
    ASSERT_TRUE(file.Write("new contents"));
    EXPECT_EQ(testsupport::ReadFile(target), "old");

    ASSERT_TRUE(file.Commit());
    EXPECT_EQ(file.Descriptor(), -1);
    EXPECT_EQ(testsupport::ReadFile(target), "new contents");
    EXPECT_EQ(ModeOf(target), 0644u);
    EXPECT_EQ(scratch.List(), std::vector<std::string>{"page.png"});
}

TEST(AtomicWrite, NewFileModeIsWhatTheUmaskLeaves) {
    ScratchDir scratch;
    for (const mode_t mask : {mode_t(022), mode_t(077), mode_t(002), mode_t(0)}) {
        const mode_t previous = ::umask(mask);
        const mode_t mode = common::NewFileMode();
        const int written = common::WriteFileAtomically(scratch.File("f"), "x", mode);
        ::umask(previous);
        EXPECT_EQ(mode, 0666 & ~mask) << std::oct << "umask " << mask;
        ASSERT_EQ(written, 0);
        EXPECT_EQ(ModeOf(scratch.File("f")), 0666 & ~mask) << std::oct << "umask " << mask;
    }
}

// Whatever step fails, the old file is left as it was and nothing else stays in its folder.
TEST(AtomicWrite, AFailureKeepsTheOldFileAndLeavesNoTemporaryFile) {
    ScratchDir scratch;
    const std::string target = scratch.File("settings.ini");
    ASSERT_TRUE(testsupport::WriteFile(target, "old"));
    {
        const testsupport::FileSizeLimit limit(4);
        EXPECT_EQ(common::WriteFileAtomically(target, "longer than four bytes", 0644), EFBIG);
    }
    EXPECT_EQ(testsupport::ReadFile(target), "old");

    {
        common::AtomicWrite file(target);
        ASSERT_TRUE(file.Create(0644));
        ASSERT_TRUE(file.Write("half"));
        file.Discard();
        EXPECT_EQ(file.Descriptor(), -1);
    }
    {
        common::AtomicWrite file(target);
        ASSERT_TRUE(file.Create(0644));
        ASSERT_TRUE(file.Write("half"));
    }
    EXPECT_EQ(testsupport::ReadFile(target), "old");
    EXPECT_EQ(scratch.List(), std::vector<std::string>{"settings.ini"});

    // A folder in the target's place cannot be replaced.
    std::filesystem::create_directories(scratch.File("folder/inside"));
    common::AtomicWrite onFolder(scratch.File("folder"));
    ASSERT_TRUE(onFolder.Create(0644));
    ASSERT_TRUE(onFolder.Write("x"));
    EXPECT_FALSE(onFolder.Commit());
    EXPECT_EQ(onFolder.FailedStep(), common::AtomicWrite::Step::kRename);
    EXPECT_NE(onFolder.Error(), 0);
    EXPECT_EQ(scratch.List(), (std::vector<std::string>{"folder", "settings.ini"}));
    EXPECT_EQ(scratch.List("folder"), std::vector<std::string>{"inside"});
}

TEST(AtomicWrite, TargetsWhereNoFileCanBeMadeAreRefused) {
    ScratchDir scratch;
    struct Refused {
        std::string target;
        int error;
    };
    const Refused cases[] = {
        {scratch.File("missing/page.png"), ENOENT},
        {scratch.Path() + "/", EINVAL},
        {scratch.File("."), EINVAL},
        {scratch.File(".."), EINVAL},
        {"", EINVAL},
    };
    for (const Refused& c : cases) {
        common::AtomicWrite file(c.target);
        EXPECT_FALSE(file.Create(0644)) << c.target;
        EXPECT_EQ(file.FailedStep(), common::AtomicWrite::Step::kCreate) << c.target;
        EXPECT_EQ(file.Error(), c.error) << c.target;
        EXPECT_EQ(file.Descriptor(), -1) << c.target;
        EXPECT_FALSE(file.Commit()) << c.target;
    }
    EXPECT_EQ(scratch.List(), std::vector<std::string>{});
}

// What a process that died while writing leaves is told apart from everything else in the folder.
TEST(AtomicWrite, ItsHiddenTemporaryFilesAreRecognised) {
    ScratchDir scratch;
    for (const std::string& name : {std::string("page.png"), std::string(255, 'n')}) {
        common::AtomicWrite file(scratch.File(name));
        ASSERT_TRUE(file.Create(0644)) << name;
        const std::string temp = std::filesystem::path(file.TempPath()).filename().string();
        EXPECT_LE(temp.size(), size_t(NAME_MAX));
        EXPECT_TRUE(common::IsHiddenTempOf(temp, name)) << temp;
        EXPECT_FALSE(common::IsHiddenTempOf(temp, "x" + name)) << temp;
    }
    // Only this program's mark counts: a user's ".page.png.backup" (or a file another program
    // names ".page.png.XXXXXX") is never taken for a leftover of a run.
    const std::pair<const char*, const char*> others[] = {
        {"page.png", "page.png"},
        {".page.png.backup", "page.png"},
        {".page.png.a1B2c3", "page.png"},
        {".page.png.vellora-a1B2c.part", "page.png"},
        {".page.png.vellora-a1B2c3d.part", "page.png"},
        {".page.png.vellora-a1-2c3.part", "page.png"},
        {".page.png.vellora-a1B2c3.partx", "page.png"},
        {".page.png.vellora-a1B2c3", "page.png"},
        {".page.png.vellora-claim", "page.png"},
        {".page.jpg.vellora-a1B2c3.part", "page.png"},
        {"..vellora-a1B2c3.part", ""},
    };
    for (const auto& [entry, name] : others) {
        EXPECT_FALSE(common::IsHiddenTempOf(entry, name)) << entry << " for " << name;
    }
    EXPECT_TRUE(common::IsHiddenTempOf(".page.png.vellora-a1B2c3.part", "page.png"));

    // Two pages of a document whose names are too long to keep whole in a hidden name.
    const std::string stem(250, 'n');
    common::AtomicWrite first(scratch.File(stem + "_1.png"));
    ASSERT_TRUE(first.Create(0644));
    const std::string temp = std::filesystem::path(first.TempPath()).filename().string();
    EXPECT_TRUE(common::IsHiddenTempOf(temp, stem + "_1.png")) << temp;
    EXPECT_FALSE(common::IsHiddenTempOf(temp, stem + "_2.png")) << temp;
}

// A hidden file is taken for abandoned only once its writer is gone: while an AtomicWrite
// holds it (here, or in another process), it stays.
TEST(AtomicWrite, OnlyAbandonedHiddenFilesAreRemoved) {
    ScratchDir scratch;
    common::AtomicWrite living(scratch.File("page.png"));
    ASSERT_TRUE(living.Create(0644));
    ASSERT_TRUE(living.Write("half a page"));
    EXPECT_FALSE(common::RemoveIfAbandoned(living.TempPath()));
    EXPECT_TRUE(testsupport::Exists(living.TempPath()));

    // A writer that dies before its commit, as a killed process does.
    int pipeEnds[2];
    ASSERT_EQ(::pipe(pipeEnds), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        common::AtomicWrite dying(scratch.File("other.png"));
        const bool made = dying.Create(0644) && dying.Write("half a page");
        const std::string name = made ? dying.TempPath() : std::string();
        const ssize_t sent = ::write(pipeEnds[1], name.data(), name.size());
        ::_exit(made && sent == static_cast<ssize_t>(name.size()) ? 0 : 1);
    }
    ::close(pipeEnds[1]);
    char buffer[PATH_MAX] = {};
    const ssize_t got = ::read(pipeEnds[0], buffer, sizeof buffer - 1);
    ::close(pipeEnds[0]);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_GT(got, 0);
    const std::string left(buffer, static_cast<size_t>(got));
    ASSERT_TRUE(testsupport::Exists(left)) << left;
    EXPECT_TRUE(common::RemoveIfAbandoned(left));
    EXPECT_FALSE(testsupport::Exists(left));

    // Not a regular file, or nothing at all: left alone.
    ASSERT_EQ(::mkdir(scratch.File(".page.png.vellora-Folder.part").c_str(), 0700), 0);
    EXPECT_FALSE(common::RemoveIfAbandoned(scratch.File(".page.png.vellora-Folder.part")));
    EXPECT_FALSE(common::RemoveIfAbandoned(scratch.File(".page.png.vellora-Absent.part")));
    EXPECT_TRUE(living.Commit());
}

TEST(AtomicWrite, NamesAsLongAsTheFileSystemAllowsWork) {
    ScratchDir scratch;
    const std::string target = scratch.File(std::string(251, 'n') + ".png");  // 255 bytes
    ASSERT_EQ(common::WriteFileAtomically(target, "long", 0644), 0);
    EXPECT_EQ(testsupport::ReadFile(target), "long");
    EXPECT_EQ(scratch.List().size(), 1u);
}

// A name claimed by one holder is refused to every other until it is given up or its holder
// dies; the claim's own file is all it leaves while held, and nothing once released.
TEST(NameClaim, OneHolderAtATimeAndADeadHoldersClaimIsTakenOver) {
    ScratchDir scratch;
    const std::string name = scratch.File("report (2).png");
    common::NameClaim first;
    ASSERT_EQ(first.Take(name, true), 0);
    EXPECT_TRUE(first.Held());
    EXPECT_EQ(scratch.List(), std::vector<std::string>{common::ClaimFileName("report (2).png")});
    common::NameClaim second;  // as another process holds it: another open file
    EXPECT_EQ(second.Take(name, false), EEXIST);
    EXPECT_FALSE(second.Held());
    first.Release();
    EXPECT_EQ(scratch.List(), std::vector<std::string>{});
    EXPECT_EQ(second.Take(name, false), 0);
    second.Release();

    // A name that exists is free for a writer that replaces it, not for one that must not.
    ASSERT_EQ(common::WriteFileAtomically(name, "a user's image", 0644), 0);
    EXPECT_EQ(first.Take(name, true), EEXIST);
    EXPECT_FALSE(first.Held());
    EXPECT_EQ(first.Take(name, false), 0);
    first.Release();
    EXPECT_EQ(testsupport::ReadFile(name), "a user's image");

    // A holder that dies keeps the claim's file but not its lock.
    const std::string other = scratch.File("other.png");
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        common::NameClaim dying;
        const int taken = dying.Take(other, true);
        ::_exit(taken == 0 ? 0 : 1);  // no destructor: as a killed process
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    ASSERT_TRUE(testsupport::Exists(scratch.File(common::ClaimFileName("other.png"))));
    EXPECT_EQ(second.Take(other, true), 0);
    EXPECT_TRUE(second.Held());
}

}  // namespace
