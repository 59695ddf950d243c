// vellora-convert in scripts and on clusters: lists of paths, shards run as separate processes,
// GNU parallel, and the exit codes scripts act on.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/cli/CliFixture.h"
#include "tests/cli/ProgramRun.h"
#include "tests/support/Files.h"
#include "tests/support/ScratchDir.h"
#include "tests/support/TestDocuments.h"

namespace {

namespace fs = std::filesystem;
using clitest::Cli;
using clitest::Contains;
using clitest::Lines;
using clitest::ProgramResult;
using clitest::Strings;
using testsupport::IsFile;
using testsupport::ListTree;

// The document's file name in a "PATH: Status, N pages" line.
std::string DocumentOf(const std::string& line) {
    const std::string path = line.substr(0, line.find(": "));
    return path.substr(path.find_last_of('/') + 1);
}

class CliShards : public Cli {
protected:
    static constexpr int kDocuments = 9;

    void SetUp() override {
        Cli::SetUp();
        fs::create_directories(scratch_.File("archive"));
        for (int i = 0; i < kDocuments; ++i) {
            ASSERT_TRUE(testsupport::WriteXpsDocument(
                scratch_.File("archive/Scan" + std::to_string(i) + ".xps"),
                testsupport::StandardPages(1)));
        }
    }

    // How often each document was reported finished over all the given outputs.
    static std::map<std::string, int> Finished(const Strings& outputs) {
        std::map<std::string, int> seen;
        for (const std::string& out : outputs) {
            for (const std::string& line : Lines(out)) {
                EXPECT_TRUE(Contains(line, ": Succeed, 1 page")) << line;
                ++seen[DocumentOf(line)];
            }
        }
        return seen;
    }

    static void ExpectEachDocumentOnce(const std::map<std::string, int>& seen) {
        EXPECT_EQ(seen.size(), size_t(kDocuments));
        for (const auto& [name, count] : seen) {
            EXPECT_EQ(count, 1) << name;
        }
    }
};

TEST_F(Cli, FilesFromAListFileOrStandardInput) {
    testsupport::WriteFile(scratch_.File("list"), "docs/Two.xps\n\ndocs/One.xps\n");
    ProgramResult result = Convert({"--files-from", "list", "--format", "png", "--output", "a"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out, "docs/Two.xps: Succeed, 2 pages\ndocs/One.xps: Succeed, 1 page\n")
        << "the list's order";

    // As find -print0 writes it, on standard input, beside a path on the command line.
    ASSERT_TRUE(testsupport::WriteXpsDocument(scratch_.File("docs/with blank.xps"),
                                              testsupport::StandardPages(1)));
    testsupport::WriteFile(scratch_.File("stdin"),
                           std::string("docs/with blank.xps\0docs/Two.xps\0", 33));
    result = Convert({"--output", "b", "--files-from", "-", "--null", "docs/One.xps"},
                     scratch_.File("stdin"));
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(Lines(result.out),
              (Strings{"docs/One.xps: Succeed, 1 page", "docs/with blank.xps: Succeed, 1 page",
                       "docs/Two.xps: Succeed, 2 pages"}));
    EXPECT_EQ(ListTree(scratch_.File("b")),
              (Strings{"One.jpg", "Two_001.jpg", "Two_002.jpg", "with blank.jpg"}));

    // A list that cannot be read is a usage error (a missing entry in it fails alone).
    result = Convert({"--files-from", "none.list"});
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_TRUE(Contains(result.err, "none.list: No such file or directory")) << result.err;
    EXPECT_EQ(result.out, "");
}

TEST_F(CliShards, SeparateProcessesSplitAFolderWithoutOverlap) {
    Strings outputs;
    for (int index = 0; index < 3; ++index) {
        const ProgramResult result = Convert({"--shard", std::to_string(index) + "/3", "--format",
                                              "png", "--output", "out", "archive"});
        ASSERT_EQ(result.exitCode, 0) << result.err;
        outputs.push_back(result.out);
    }
    ExpectEachDocumentOnce(Finished(outputs));
    EXPECT_EQ(ListTree(scratch_.File("out")).size(), size_t(kDocuments));

    // A machine that mounts the archive elsewhere, or names it by another path, agrees.
    for (int index = 0; index < 3; ++index) {
        const ProgramResult result = Convert({"--shard", std::to_string(index) + "/3", "--output",
                                              "abs", scratch_.File("archive/")});
        ASSERT_EQ(result.exitCode, 0) << result.err;
        Strings here;
        Strings there;
        for (const std::string& line : Lines(result.out)) {
            here.push_back(DocumentOf(line));
        }
        for (const std::string& line : Lines(outputs[size_t(index)])) {
            there.push_back(DocumentOf(line));
        }
        EXPECT_EQ(here, there) << "shard " << index;
    }
}

// The script shipped for a few machines over ssh, with this machine (":") as the only one.
TEST_F(CliShards, GnuParallelRunsTheShards) {
    testsupport::WriteFile(scratch_.File("hosts"), ":\n");
    std::map<std::string, std::string> env = Environment();
    env["PATH"] = fs::path(VELLORA_CONVERT).parent_path().string() + ":/usr/bin:/bin";
    const ProgramResult result = clitest::RunProgram(
        std::string(VELLORA_SOURCE_DIR) + "/deploy/parallel/convert-over-ssh.sh",
        {"hosts", "4", "archive", "out", "--format", "png"}, scratch_.Path(), env);
    ASSERT_EQ(result.exitCode, 0) << result.err;
    ExpectEachDocumentOnce(Finished({result.out}));
    size_t images = 0;
    for (const std::string& file : ListTree(scratch_.File("out"))) {
        images += file.rfind("reports/", 0) == 0 ? 0 : 1;
    }
    EXPECT_EQ(images, size_t(kDocuments));

    // A shard that fails a document makes the script fail with the shards' own code.
    testsupport::WriteFile(scratch_.File("archive/Broken.xps"), "not a package");
    const ProgramResult again = clitest::RunProgram(
        std::string(VELLORA_SOURCE_DIR) + "/deploy/parallel/convert-over-ssh.sh",
        {"hosts", "4", "archive", "out2", "--format", "png"}, scratch_.Path(), env);
    EXPECT_EQ(again.exitCode, 1) << again.err;
}

struct ParallelCase {
    const char* name;
    const char* hosts;  // the hosts file; nullptr: there is none
    Strings options;    // for vellora-convert
    bool broken;        // the archive holds a document that fails
    int code;
};

class ParallelScript : public CliShards, public testing::WithParamInterface<ParallelCase> {};

// The script's exit codes, over machines that are up, down (ssh cannot reach them) or bare (the
// program is not installed there): a stand-in ssh runs the "remote" commands on this machine.
TEST_P(ParallelScript, ExitCodeTable) {
    const ParallelCase& c = GetParam();
    if (c.hosts != nullptr) {
        testsupport::WriteFile(scratch_.File("hosts"), c.hosts);
    }
    if (c.broken) {
        testsupport::WriteFile(scratch_.File("archive/Broken.xps"), "not a package");
    }
    std::map<std::string, std::string> env = Environment();
    env["PATH"] = fs::path(VELLORA_CONVERT).parent_path().string() + ":/usr/bin:/bin";
    env["PARALLEL_SSH"] = std::string(VELLORA_SOURCE_DIR) + "/tests/cli/stand-in-ssh.sh";
    Strings args = {"hosts", "2", "archive", "out", "--format", "png"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    const ProgramResult result = clitest::RunProgram(
        std::string(VELLORA_SOURCE_DIR) + "/deploy/parallel/convert-over-ssh.sh", args,
        scratch_.Path(), env);
    EXPECT_EQ(result.exitCode, c.code) << result.err;
    if (c.code == 0 || c.code == 1) {
        // Every document once in the reports of this N, whichever machine ran its shard.
        std::map<std::string, int> seen;
        for (const char* report : {"out/reports/2-shards/shard-0.jsonl",
                                          "out/reports/2-shards/shard-1.jsonl"}) {
            for (const std::string& line : Lines(testsupport::ReadFile(scratch_.File(report)))) {
                const nlohmann::json entry = nlohmann::json::parse(line);
                ++seen[fs::path(entry.at("input").get<std::string>()).filename().string()];
            }
        }
        EXPECT_EQ(seen.size(), size_t(kDocuments + (c.broken ? 1 : 0)));
        for (const auto& [name, count] : seen) {
            EXPECT_EQ(count, 1) << name;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, ParallelScript,
    testing::Values(ParallelCase{"AllUp", ":\n", {}, false, 0},
                    ParallelCase{"ADownMachineIsPassedOver", "1/down\n:\n", {}, false, 0},
                    ParallelCase{"AMachineWithoutTheProgramIsPassedOver", "1/bare\n:\n", {}, false,
                                 0},
                    ParallelCase{"FailedDocuments", ":\n", {}, true, 1},
                    ParallelCase{"NoHostsFile", nullptr, {}, false, 2},
                    ParallelCase{"OptionsTheProgramRefuses", ":\n", {"--dpi", "5"}, false, 2},
                    ParallelCase{"NoMachineAnswers", "1/down\n", {}, false, 3},
                    ParallelCase{"NoMachineHasTheProgram", "1/bare\n", {}, false, 3}),
    [](const testing::TestParamInfo<ParallelCase>& param) { return param.param.name; });

// Ctrl-C in the terminal (SIGINT to the script, parallel and the shard under way): 130.
TEST_F(CliShards, ParallelScriptInterrupted) {
    ASSERT_TRUE(testsupport::WriteXpsDocument(scratch_.File("archive/Long.xps"),
                                              testsupport::StandardPages(80)));
    testsupport::WriteFile(scratch_.File("hosts"), ":\n");
    std::map<std::string, std::string> env = Environment();
    env["PATH"] = fs::path(VELLORA_CONVERT).parent_path().string() + ":/usr/bin:/bin";
    clitest::ProgramRun run("setsid",
                            {std::string(VELLORA_SOURCE_DIR) + "/deploy/parallel/convert-over-ssh.sh",
                             "hosts", "1", "archive", "out", "--format", "png", "--dpi", "600",
                             "--jobs", "1"},
                            scratch_.Path(), env);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!IsFile(scratch_.File("out/Long_001.png")) &&
           std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_TRUE(IsFile(scratch_.File("out/Long_001.png"))) << "the shard never began";
    ASSERT_EQ(::kill(-run.pid(), SIGINT), 0);
    const ProgramResult result = run.Wait();
    EXPECT_EQ(result.exitCode, 130) << result.err;
    EXPECT_FALSE(IsFile(scratch_.File("out/Long_080.png")));
}

// The Slurm array script, run as three array tasks would run it.
TEST_F(CliShards, SlurmArrayScriptTakesItsShardFromTheTaskId) {
    Strings outputs;
    for (int task = 0; task < 3; ++task) {
        std::map<std::string, std::string> env = Environment();
        env["PATH"] = fs::path(VELLORA_CONVERT).parent_path().string() + ":/usr/bin:/bin";
        env["SLURM_ARRAY_TASK_ID"] = std::to_string(task);
        env["SLURM_ARRAY_TASK_COUNT"] = "3";
        env["SLURM_ARRAY_TASK_MIN"] = "0";
        env["SLURM_CPUS_PER_TASK"] = "1";
        const ProgramResult result = clitest::RunProgram(
            "bash",
            {std::string(VELLORA_SOURCE_DIR) + "/deploy/slurm/convert-array.sbatch", "archive",
             "out", "--format", "png"},
            scratch_.Path(), env);
        ASSERT_EQ(result.exitCode, 0) << result.err;
        outputs.push_back(result.out);
    }
    ExpectEachDocumentOnce(Finished(outputs));

    // Outside an array it refuses to start.
    const ProgramResult alone = clitest::RunProgram(
        "bash",
        {std::string(VELLORA_SOURCE_DIR) + "/deploy/slurm/convert-array.sbatch", "archive", "out"},
        scratch_.Path(), Environment());
    EXPECT_NE(alone.exitCode, 0);
    EXPECT_TRUE(Contains(alone.err, "job array")) << alone.err;
}

// A report's folder is made for it, like the output folder.
TEST_F(Cli, ReportFolderIsMade) {
    const ProgramResult result =
        Convert({"--report", "reports/4-shards/shard-0.jsonl", "--output", "out/a/b", "docs"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(Lines(testsupport::ReadFile(scratch_.File("reports/4-shards/shard-0.jsonl"))).size(),
              2u);
}

struct EnvironmentCase {
    Strings args;
    std::string tmpdir;  // relative to the scratch folder; empty: the fixture's
    const char* message;  // part of the error text: the system's reason, naming the place
};

class CliEnvironment : public Cli, public testing::WithParamInterface<EnvironmentCase> {};

// The machine's faults are exit code 3 with the system's reason, before any document is begun;
// 2 stays for the command line's.
TEST_P(CliEnvironment, ExitsWithThreeNamingThePlace) {
    const EnvironmentCase& c = GetParam();
    std::map<std::string, std::string> env = Environment();
    if (!c.tmpdir.empty()) {
        env["TMPDIR"] = c.tmpdir[0] == '/' ? c.tmpdir : scratch_.File(c.tmpdir);
    }
    Strings args = c.args;
    args.push_back("docs");
    const ProgramResult result =
        clitest::RunProgram(VELLORA_CONVERT, args, scratch_.Path(), env);
    EXPECT_EQ(result.exitCode, 3);
    EXPECT_TRUE(Contains(result.err, c.message)) << result.err;
    EXPECT_EQ(result.out, "");
    EXPECT_FALSE(IsFile(scratch_.File("docs/One.jpg")));
    EXPECT_FALSE(IsFile(scratch_.File("out/One.jpg")));
}

INSTANTIATE_TEST_SUITE_P(
    Table, CliEnvironment,
    testing::Values(
        EnvironmentCase{{"--report", "docs/One.xps/r.jsonl"}, "",
                        "cannot write the report docs/One.xps/r.jsonl: Not a directory"},
        EnvironmentCase{{"--report", "/proc/none/r.jsonl"}, "",
                        "cannot make the folder /proc/none for the report /proc/none/r.jsonl: "
                        "No such"},
        EnvironmentCase{{"--report", "docs"}, "", "cannot write the report docs: Is a directory"},
        EnvironmentCase{{"--output", "docs/One.xps/out"}, "", "docs/One.xps/out: Not a directory"},
        EnvironmentCase{{"--output", "out"}, "none", "none (TMPDIR): No such file or directory"},
        EnvironmentCase{{"--output", "out"}, "docs/One.xps", "(TMPDIR): Not a directory"},
        EnvironmentCase{{"--output", "out"}, "/proc",
                        "cannot create a temporary folder in /proc"}));

TEST_F(Cli, EnvironmentFaultsExitWithThree) {
    // A report that loses its lines on a full disk: the documents are converted, the shard is
    // worth running again elsewhere.
    ProgramResult result = Convert({"--report", "/dev/full", "--output", "out", "docs"});
    EXPECT_EQ(result.exitCode, 3);
    EXPECT_TRUE(Contains(result.err, "the report /dev/full could not be written in full"))
        << result.err;
    EXPECT_TRUE(IsFile(scratch_.File("out/Two_002.jpg")));

    // A run that cannot start leaves the last run's report as it was.
    testsupport::WriteFile(scratch_.File("last.jsonl"), "{\"input\":\"docs/One.xps\"}\n");
    std::map<std::string, std::string> env = Environment();
    env["TMPDIR"] = scratch_.File("none");
    result = clitest::RunProgram(VELLORA_CONVERT, {"--report", "last.jsonl", "docs"},
                                 scratch_.Path(), env);
    EXPECT_EQ(result.exitCode, 3);
    EXPECT_EQ(testsupport::ReadFile(scratch_.File("last.jsonl")),
              "{\"input\":\"docs/One.xps\"}\n");

    // A copy of the program with its engine but no render worker beside it, then with the
    // worker but no renderer anywhere it looks: the job finds either, every document fails with
    // the reason and the run ends with it.
    const fs::path built = fs::path(VELLORA_CONVERT).parent_path().parent_path() / "lib";
    fs::create_directories(scratch_.File("alone/bin"));
    fs::create_directories(scratch_.File("alone/lib"));
    fs::copy_file(VELLORA_CONVERT, scratch_.File("alone/bin/vellora-convert"));
    for (const fs::directory_entry& entry : fs::directory_iterator(built)) {
        const std::string name = entry.path().filename();
        if (name.rfind("libimgconv.so", 0) == 0) {
            fs::create_symlink(entry.path(), scratch_.File("alone/lib/" + name));
        }
    }
    const auto runAlone = [&](const std::string& missing) {
        const ProgramResult alone = clitest::RunProgram(
            scratch_.File("alone/bin/vellora-convert"), {"docs"}, scratch_.Path(), Environment());
        EXPECT_EQ(alone.exitCode, 3) << missing;
        const size_t last = alone.err.rfind("vellora-convert: ");
        ASSERT_NE(last, std::string::npos) << alone.err;
        EXPECT_TRUE(Contains(alone.err.substr(last), missing)) << alone.err;
        EXPECT_TRUE(Contains(alone.err, "docs/One.xps: Failed: ")) << alone.err;
        EXPECT_FALSE(Contains(alone.out, "Succeed")) << alone.out;
        EXPECT_FALSE(IsFile(scratch_.File("docs/One.jpg")));
    };
    runAlone("vellora-render-worker");
    if (!std::string(VELLORA_WORKER).empty()) {
        fs::copy_file(VELLORA_WORKER, scratch_.File("alone/bin/vellora-render-worker"));
        runAlone("libpagerip.so");
    }
}

}  // namespace
