// How a run is steered and what it says: a stop ends every format at once and leaves no partial
// file, workers are started only for work there is, a full disk stops the run with the
// machine's exit status, and the lines a careless user meets say what happened.
#include <algorithm>
#include <dirent.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <thread>

#include <nlohmann/json.hpp>

#include "tests/cli/CliFixture.h"
#include "tests/cli/ProgramRun.h"
#include "tests/cli/ReportLines.h"
#include "tests/support/Files.h"
#include "tests/support/ScratchDir.h"
#include "tests/support/TestDocuments.h"

namespace {

namespace fs = std::filesystem;
using clitest::Cli;
using clitest::Contains;
using clitest::ProgramResult;
using clitest::ReadReport;
using clitest::Strings;
using testsupport::IsFile;
using testsupport::IsFolder;
using testsupport::ListFolder;
using testsupport::ListTree;
using Clock = std::chrono::steady_clock;

// Hidden files in a folder: what a write that was cut short would leave.
Strings HiddenFiles(const std::string& folder) {
    Strings hidden;
    for (const std::string& name : ListFolder(folder)) {
        if (name[0] == '.') {
            hidden.push_back(name);
        }
    }
    return hidden;
}

// --- the lines a careless user meets -------------------------------------------------------

struct LineCase {
    const char* name;
    std::function<void(const testsupport::ScratchDir&)> prepare;
    Strings args;
    int exitCode;
    Strings outLines;  // standard output, exactly
    Strings errHas;    // parts of standard error
    std::function<void(const testsupport::ScratchDir&)> check;
};

void PrintTo(const LineCase& c, std::ostream* out) {
    *out << c.name;
}

class CliLines : public Cli, public testing::WithParamInterface<LineCase> {};

TEST_P(CliLines, SayWhatHappened) {
    const LineCase& c = GetParam();
    if (c.prepare) {
        c.prepare(scratch_);
    }
    const ProgramResult result = Convert(c.args);
    EXPECT_EQ(result.exitCode, c.exitCode) << result.err;
    EXPECT_EQ(clitest::Lines(result.out), c.outLines) << result.out;
    for (const std::string& part : c.errHas) {
        EXPECT_TRUE(Contains(result.err, part)) << part << " in: " << result.err;
    }
    if (c.check) {
        c.check(scratch_);
    }
}

const std::string kForged = "docs/x.xps\nforged.xps: Succeed, 1 page";
// A template level longer than any file system takes.
const std::string kLongLevel(300, 'n');

INSTANTIATE_TEST_SUITE_P(
    Table, CliLines,
    testing::Values(
        LineCase{"a list written on Windows, with trailing blanks",
                 [](const testsupport::ScratchDir& s) {
                     testsupport::WriteFile(s.File("list"), "docs/One.xps\r\ndocs/Two.xps \t\r\n");
                 },
                 {"--files-from", "list", "--output", "out"},
                 0,
                 {"docs/One.xps: Succeed, 1 page", "docs/Two.xps: Succeed, 2 pages"},
                 {},
                 nullptr},
        LineCase{"a newline in a name cannot forge a line; the report keeps it exact",
                 [](const testsupport::ScratchDir& s) {
                     fs::copy_file(s.File("docs/One.xps"), s.File(kForged));
                 },
                 {"--output", "out", "--report", "r.jsonl", kForged},
                 0,
                 {"docs/x.xps\\nforged.xps: Succeed, 1 page: Succeed, 1 page"},
                 {},
                 [](const testsupport::ScratchDir& s) {
                     const auto report = ReadReport(s.File("r.jsonl"));
                     ASSERT_EQ(report.size(), 1u);
                     EXPECT_EQ(report[0]["input"], kForged);
                 }},
        LineCase{"the count is of the pages written",
                 nullptr,
                 {"--pages", "1", "--output", "out", "docs/Two.xps"},
                 0,
                 {"docs/Two.xps: Succeed, 1 page"},
                 {},
                 nullptr},
        LineCase{"a page number of any length is a page past the end",
                 nullptr,
                 {"--pages", "99999999999", "--output", "out", "docs/One.xps"},
                 1,
                 {"docs/One.xps: Failed, 0 pages"},
                 {"docs/One.xps: Failed: "},
                 nullptr},
        LineCase{"an empty output is not an existing one",
                 [](const testsupport::ScratchDir& s) {
                     fs::create_directories(s.File("out"));
                     ASSERT_TRUE(testsupport::WriteFile(s.File("out/One.jpg"), ""));
                     // Newer than the document, as a finished output would be.
                     const auto later = fs::last_write_time(s.File("docs/One.xps")) +
                                        std::chrono::hours(1);
                     fs::last_write_time(s.File("out/One.jpg"), later);
                 },
                 {"--skip-existing", "--output", "out", "docs/One.xps"},
                 0,
                 {"docs/One.xps: Succeed, 1 page"},
                 {},
                 [](const testsupport::ScratchDir& s) {
                     EXPECT_GT(fs::file_size(s.File("out/One.jpg")), 0u);
                 }},
        LineCase{"an empty folder is a run with nothing to do, and rewrites the report",
                 [](const testsupport::ScratchDir& s) {
                     fs::create_directories(s.File("empty"));
                     testsupport::WriteFile(s.File("r.jsonl"), "{\"old\":1}\n");
                 },
                 {"--report", "r.jsonl", "empty"},
                 0,
                 {},
                 {"no XPS documents found"},
                 [](const testsupport::ScratchDir& s) {
                     EXPECT_EQ(testsupport::ReadFile(s.File("r.jsonl")), "");
                 }},
        LineCase{"an empty list is the same",
                 [](const testsupport::ScratchDir& s) {
                     testsupport::WriteFile(s.File("list"), "\r\n\n");
                     testsupport::WriteFile(s.File("r.jsonl"), "{\"old\":1}\n");
                 },
                 {"--report", "r.jsonl", "--files-from", "list"},
                 0,
                 {},
                 {"no XPS documents found"},
                 [](const testsupport::ScratchDir& s) {
                     EXPECT_EQ(testsupport::ReadFile(s.File("r.jsonl")), "");
                 }},
        LineCase{"a name too long for the file system leaves no folders of it",
                 nullptr,
                 {"--output", "out", "--name", "sub/deeper/" + kLongLevel + "{page}",
                  "docs/Two.xps"},
                 1,
                 {"docs/Two.xps: Failed, 0 pages"},
                 {"File name too long"},
                 [](const testsupport::ScratchDir& s) {
                     EXPECT_FALSE(testsupport::Exists(s.File("out/sub"))) << "an empty folder";
                 }},
        LineCase{"a path too long leaves no nested folders",
                 nullptr,
                 {"--output", "out", "--name",
                  [] {
                      std::string deep;
                      for (int i = 0; i < 2100; ++i) {
                          deep += "a/";
                      }
                      return deep + "{page}";
                  }(),
                  "docs/One.xps"},
                 1,
                 {"docs/One.xps: Failed, 0 pages"},
                 {"File name too long"},
                 [](const testsupport::ScratchDir& s) {
                     EXPECT_FALSE(testsupport::Exists(s.File("out/a"))) << "empty folders";
                 }},
        LineCase{"a '.' level in the template is refused",
                 nullptr,
                 {"--output", "out", "--name", "./{page}", "docs/One.xps"},
                 2,
                 {},
                 {"a '.' level names no folder"},
                 [](const testsupport::ScratchDir& s) {
                     EXPECT_FALSE(testsupport::Exists(s.File("out"))) << "nothing made";
                 }},
        LineCase{"far more workers than processors need --jobs-force",
                 nullptr,
                 {"--jobs", "4096", "--output", "out", "docs/One.xps"},
                 2,
                 {},
                 {"--jobs 4096 is more than 4 worker processes", "--jobs-force"},
                 nullptr}),
    [](const testing::TestParamInfo<LineCase>& param) {
        return "Case" + std::to_string(param.index);
    });

// A page number that does not fit an int fails the document in the words 99 gets.
TEST_F(Cli, APageNumberOfAnyLengthFailsLikeAnyPagePastTheEnd) {
    const ProgramResult small = Convert({"--pages", "99", "--output", "out", "docs/One.xps"});
    const ProgramResult huge =
        Convert({"--pages", "99999999999", "--output", "out", "docs/One.xps"});
    EXPECT_EQ(small.exitCode, 1);
    EXPECT_EQ(huge.exitCode, 1);
    std::string expected = small.err;
    ASSERT_NE(expected.find("(99)"), std::string::npos) << expected;
    expected.replace(expected.find("(99)"), 4, "(99999999999)");
    EXPECT_EQ(huge.err, expected);
}

// Standard output that cannot take the lines (a redirection to a full disk) is the machine's
// fault, not a run that went well.
TEST_F(Cli, LinesThatCannotBeWrittenAreExitThree) {
    if (!IsFile("/dev/full") && !fs::is_character_file("/dev/full")) {
        GTEST_SKIP() << "no /dev/full";
    }
    const auto intoFull = [&](const Strings& args, const char* stream) {
        Strings shell = {"-c", std::string("exec \"$0\" \"$@\" ") + stream + ">/dev/full",
                         VELLORA_CONVERT};
        shell.insert(shell.end(), args.begin(), args.end());
        return clitest::RunProgram("sh", shell, scratch_.Path(), Environment());
    };
    ProgramResult result = intoFull({"--output", "out", "docs/One.xps"}, "");
    EXPECT_EQ(result.exitCode, 3) << result.err;
    EXPECT_TRUE(
        Contains(result.err, "standard output could not be written: No space left on device"))
        << result.err;
    EXPECT_TRUE(IsFile(scratch_.File("out/One.jpg"))) << "the conversion itself went on";
    EXPECT_EQ(intoFull({"--help"}, "").exitCode, 3);
    EXPECT_EQ(intoFull({"--output", "out", "docs/Missing.xps"}, "2").exitCode, 3)
        << "standard error too";
}

// --- workers for the work there is ---------------------------------------------------------

// The render workers whose parent is `parent`: children running the worker program. A child
// that is still the program itself is no worker (a fork not yet turned into one is seen again
// once it is; a sanitizer's leak check at exit clones such a child).
std::set<pid_t> WorkersOf(pid_t parent) {
    std::set<pid_t> children;
    DIR* proc = ::opendir("/proc");
    if (proc == nullptr) {
        return children;
    }
    while (const dirent* entry = ::readdir(proc)) {
        const pid_t pid = static_cast<pid_t>(std::atoi(entry->d_name));
        if (pid <= 0) {
            continue;
        }
        std::ifstream stat("/proc/" + std::string(entry->d_name) + "/stat");
        std::string line;
        std::getline(stat, line);
        const size_t close = line.rfind(')');
        if (close == std::string::npos) {
            continue;
        }
        std::istringstream rest(line.substr(close + 2));
        char state = 0;
        pid_t ppid = 0;
        rest >> state >> ppid;
        std::error_code error;
        const std::filesystem::path program =
            std::filesystem::read_symlink("/proc/" + std::string(entry->d_name) + "/exe", error);
        if (ppid == parent && !error && program.filename() == "vellora-render-worker") {
            children.insert(pid);
        }
    }
    ::closedir(proc);
    return children;
}

TEST_F(Cli, AOnePageDocumentTakesOneWorkerWhateverJobsSays) {
    clitest::ProgramRun run(VELLORA_CONVERT,
                            {"--jobs", "1000", "--jobs-force", "--output", "out", "docs/One.xps"},
                            scratch_.Path(), Environment());
    ASSERT_GT(run.pid(), 0);
    std::set<pid_t> seen;
    const auto started = Clock::now();
    while (::kill(run.pid(), 0) == 0 && Clock::now() - started < std::chrono::seconds(60)) {
        const std::set<pid_t> now = WorkersOf(run.pid());
        seen.insert(now.begin(), now.end());
        // A zombie program still counts as running for kill(); its children are gone then.
        std::ifstream status("/proc/" + std::to_string(run.pid()) + "/stat");
        std::string text;
        std::getline(status, text);
        if (text.find(") Z") != std::string::npos) {
            break;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    const ProgramResult result = run.Wait();
    const auto took = Clock::now() - started;
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out, "docs/One.xps: Succeed, 1 page\n");
    EXPECT_LE(seen.size(), 1u) << "worker processes started";
    EXPECT_LT(took, std::chrono::seconds(10));
}

// --- stop means stop -----------------------------------------------------------------------

struct StopCase {
    const char* name;
    Strings format;       // the options that choose it
    std::string written;  // a file in out/ that shows the document is under way ("" for any)
};

void PrintTo(const StopCase& c, std::ostream* out) {
    *out << c.name;
}

class CliStop : public Cli, public testing::WithParamInterface<StopCase> {};

// SIGTERM in the middle of a long document: the run ends at once, the document is aborted and
// nothing partial is left, whatever the format.
TEST_P(CliStop, SigtermEndsTheDocumentAtOnceLeavingNothingPartial) {
    const StopCase& c = GetParam();
    // Long enough that no format finishes it in the moments the test waits, on a fast machine.
    constexpr int kPages = 3000;
    ASSERT_TRUE(testsupport::WriteXpsDocument(scratch_.File("docs/Long.xps"),
                                              testsupport::StandardPages(kPages)));
    Strings args = c.format;
    args.insert(args.end(),
                {"--jobs", "2", "--output", "out", "--report", "r.jsonl", "docs/Long.xps"});
    clitest::ProgramRun run(VELLORA_CONVERT, args, scratch_.Path(), Environment());
    ASSERT_GT(run.pid(), 0);
    // Under way: its hidden file (a whole-document output) or its first images are there.
    const auto deadline = Clock::now() + std::chrono::seconds(60);
    while (Clock::now() < deadline) {
        const Strings names = ListFolder(scratch_.File("out"));
        if (!names.empty() && (c.written.empty() || !HiddenFiles(scratch_.File("out")).empty())) {
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_FALSE(ListFolder(scratch_.File("out")).empty()) << "never under way";
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const auto stopped = Clock::now();
    ASSERT_EQ(::kill(run.pid(), SIGTERM), 0);
    const ProgramResult result = run.Wait();
    const auto took = Clock::now() - stopped;
    EXPECT_EQ(result.exitCode, 130) << result.err;
    EXPECT_LT(took, std::chrono::seconds(2))
        << std::chrono::duration_cast<std::chrono::milliseconds>(took).count() << " ms";
    EXPECT_EQ(HiddenFiles(scratch_.File("out")), Strings{}) << "a partial file";
    if (!c.written.empty()) {
        EXPECT_FALSE(testsupport::Exists(scratch_.File("out/" + c.written)));
    }
    const auto report = ReadReport(scratch_.File("r.jsonl"));
    ASSERT_EQ(report.size(), 1u);
    EXPECT_EQ(report[0]["input"], "docs/Long.xps");
    EXPECT_EQ(report[0]["status"], "aborted");
    EXPECT_LT(report[0]["pages_written"].get<int>(), kPages);
    EXPECT_TRUE(Contains(result.out, "docs/Long.xps: Aborted, ")) << result.out;
    EXPECT_EQ(ListFolder(scratch_.File("tmp")), Strings{}) << "temporary files left behind";
}

INSTANTIATE_TEST_SUITE_P(Formats, CliStop,
                         testing::Values(StopCase{"pdf", {"--format", "pdf"}, "Long.pdf"},
                                         StopCase{"mergedTiff",
                                                  {"--format", "tif", "--merge", "--dpi", "300"},
                                                  "Long.tif"},
                                         StopCase{"png", {"--format", "png"}, ""}),
                         [](const testing::TestParamInfo<StopCase>& param) {
                             return std::string(param.param.name);
                         });

// --- a full disk ---------------------------------------------------------------------------

// A small tmpfs mounted for the test, gone with it; `Mounted()` is false where mounting is not
// allowed (no privilege, in a container without it).
class SmallDisk {
public:
    SmallDisk(const std::string& folder, const char* size) : folder_(folder) {
        fs::create_directories(folder);
        mounted_ = clitest::RunProgram("mount", {"-t", "tmpfs", "-o", std::string("size=") + size,
                                                 "tmpfs", folder},
                                       "/", {})
                       .exitCode == 0;
    }
    ~SmallDisk() {
        if (mounted_) {
            clitest::RunProgram("umount", {"-l", folder_}, "/", {});
        }
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;
    bool Mounted() const { return mounted_; }

private:
    std::string folder_;
    bool mounted_ = false;
};

struct FullCase {
    const char* name;
    Strings format;
};

void PrintTo(const FullCase& c, std::ostream* out) {
    *out << c.name;
}

class CliFullDisk : public Cli, public testing::WithParamInterface<FullCase> {};

// ENOSPC stops the run with the machine's exit status and the system's reason: the document
// being written fails, those after it are not reached, and nothing partial is left.
TEST_P(CliFullDisk, StopsTheRunWithExitThree) {
    const FullCase& c = GetParam();
    const SmallDisk disk(scratch_.File("small"), "96k");
    if (!disk.Mounted()) {
        GTEST_SKIP() << "a tmpfs cannot be mounted here";
    }
    ASSERT_TRUE(testsupport::WriteXpsDocument(scratch_.File("docs/A.xps"),
                                              testsupport::StandardPages(300)));
    ASSERT_TRUE(testsupport::WriteXpsDocument(scratch_.File("docs/C.xps"),
                                              testsupport::StandardPages(3)));
    const std::string output = scratch_.File("small");
    Strings args = c.format;
    args.insert(args.end(), {"--jobs", "1", "--dpi", "300", "--output", output, "--report",
                             "r.jsonl", "docs/A.xps", "docs/One.xps", "docs/Two.xps",
                             "docs/C.xps"});
    const ProgramResult result =
        clitest::RunProgram(VELLORA_CONVERT, args, scratch_.Path(), Environment());
    EXPECT_EQ(result.exitCode, 3) << result.err;
    EXPECT_TRUE(Contains(result.err, "No space left on device")) << result.err;
    EXPECT_TRUE(Contains(result.err, "documents not reached")) << result.err;
    const auto report = ReadReport(scratch_.File("r.jsonl"));
    ASSERT_FALSE(report.empty());
    // Lines come in the order documents end: the one begun beside A may end first.
    const auto full = std::find_if(report.begin(), report.end(),
                                   [](const auto& line) { return line["input"] == "docs/A.xps"; });
    ASSERT_NE(full, report.end());
    EXPECT_EQ((*full)["status"], "failed");
    EXPECT_TRUE(Contains((*full)["reason"].get<std::string>(), "No space left on device"))
        << *full;
    // Documents begun beside it end aborted; the last is never reached.
    for (const auto& line : report) {
        if (line["input"] != "docs/A.xps") {
            EXPECT_EQ(line["status"], "aborted") << line;
            EXPECT_NE(line["input"], "docs/C.xps");
        }
    }
    EXPECT_EQ(HiddenFiles(output), Strings{}) << "a partial file";
    EXPECT_EQ(ListTree(scratch_.File("small")).size(), (*full)["outputs"].size())
        << "only finished pages stay";
    EXPECT_EQ(ListFolder(scratch_.File("tmp")), Strings{});
}

INSTANTIATE_TEST_SUITE_P(Disks, CliFullDisk,
                         testing::Values(FullCase{"output", {"--format", "png"}},
                                         FullCase{"outputPdf", {"--format", "pdf"}},
                                         FullCase{"outputMergedTiff",
                                                  {"--format", "tif", "--merge"}}),
                         [](const testing::TestParamInfo<FullCase>& param) {
                             return std::string(param.param.name);
                         });

// No page passes through the temporary folder, a merged TIFF's neither: a temporary folder
// with no room for a page does not stop a run.
TEST_F(Cli, ATemporaryFolderWithoutRoomForAPageIsEnough) {
    const SmallDisk disk(scratch_.File("small"), "96k");
    if (!disk.Mounted()) {
        GTEST_SKIP() << "a tmpfs cannot be mounted here";
    }
    ASSERT_TRUE(testsupport::WriteXpsDocument(scratch_.File("docs/C.xps"),
                                              testsupport::StandardPages(3)));
    auto env = Environment();
    env["TMPDIR"] = scratch_.File("small");
    const ProgramResult result = clitest::RunProgram(
        VELLORA_CONVERT,
        {"--quiet", "--format", "tif", "--merge", "--jobs", "2", "--dpi", "300", "--output", "out",
         "docs/C.xps", "docs/Two.xps"},
        scratch_.Path(), env);
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(ListTree(scratch_.File("out")), (Strings{"C.tif", "Two.tif"}));
    EXPECT_EQ(ListTree(scratch_.File("small")), Strings{});
}

}  // namespace
