// Failed documents say why, in the words the user sees on standard error and in the report;
// --skip-existing resumes a run; shards run as separate processes report every document once.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/cli/CliFixture.h"
#include "tests/cli/ReportLines.h"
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
using clitest::ReadReport;
using clitest::Strings;
using nlohmann::json;
using testsupport::ListTree;

// How the program is run for a case.
enum class Run {
    kPlain,
    kFileSizeLimit,    // prlimit --fsize: writes beyond it fail as on a full disk
    kNoOverride,       // as root, without the privilege to write anywhere (setpriv)
    kStandInRenderer,  // a copy of the program whose renderer is a stand-in that crashes or
                       // hangs as the document says
};

struct ReasonCase {
    const char* name;
    void (*prepare)(
        const testsupport::ScratchDir& scratch);  // makes docs/Bad.xps and what it needs
    Strings options;
    Run run;
    Strings words;  // what the reason says, beyond naming the document
};

void PrintTo(const ReasonCase& c, std::ostream* out) {
    *out << c.name;
}

void NotXps(const testsupport::ScratchDir& s) {
    testsupport::WriteFile(s.File("docs/Bad.xps"),
                           "Dear reader, this is a letter, not a package.\n");
}
void Empty(const testsupport::ScratchDir& s) {
    testsupport::WriteFile(s.File("docs/Bad.xps"), "");
}
void MissingPart(const testsupport::ScratchDir& s) {
    std::vector<testsupport::ZipEntry> entries =
        testsupport::XpsPackageEntries(testsupport::StandardPages(2));
    entries.erase(std::remove_if(entries.begin(), entries.end(),
                                 [](const testsupport::ZipEntry& e) {
                                     return e.name == "Documents/1/Pages/2.fpage";
                                 }),
                  entries.end());
    ASSERT_TRUE(testsupport::WriteZip(s.File("docs/Bad.xps"), entries));
}
void GoodButLocked(const testsupport::ScratchDir& s) {
    ASSERT_TRUE(
        testsupport::WriteXpsDocument(s.File("docs/Bad.xps"), testsupport::StandardPages(1)));
    fs::create_directories(s.File("out/Bad"));
    fs::permissions(s.File("out/Bad"), fs::perms(0555));
}
void Good(const testsupport::ScratchDir& s) {
    ASSERT_TRUE(
        testsupport::WriteXpsDocument(s.File("docs/Bad.xps"), testsupport::StandardPages(1)));
}
void CrashOnFirstPage(const testsupport::ScratchDir& s) {
    // The stand-in renderer reads its "documents" as scripts.
    testsupport::WriteFile(s.File("docs/Bad.xps"), "pages=2\ncrash=1\n");
}
void HangOnSecondPage(const testsupport::ScratchDir& s) {
    testsupport::WriteFile(s.File("docs/Bad.xps"), "pages=2\nhang=2\n");
}

const ReasonCase kReasons[] = {
    {"not an XPS file", NotXps, {}, Run::kPlain, {"not an XPS package"}},
    {"empty file", Empty, {}, Run::kPlain, {"not an XPS package"}},
    {"a named part is missing",
     MissingPart,
     {},
     Run::kPlain,
     {"page 2", "/Documents/1/Pages/2.fpage"}},
    {"the renderer crashes",
     CrashOnFirstPage,
     {},
     Run::kStandInRenderer,
     {"renderer crashed", "page 1"}},
    {"a page runs past the time limit",
     HangOnSecondPage,
     {"--page-time-limit", "1"},
     Run::kStandInRenderer,
     {"time limit of 1 s on page 2"}},
};

// Writes that fail in the render worker: its reason must carry the engine's words (the file and
// the system's error), and a file-size limit must fail the write, not end the worker.
const ReasonCase kWriteReasons[] = {
    {"output folder not writable",
     GoodButLocked,
     {"--each"},
     Run::kNoOverride,
     {"out/Bad/Bad.jpg", "Permission denied"}},
    {"disk full (file-size limit)",
     Good,
     {"--format", "tif", "--compress", "Uncompressed", "--resize", "3000x3000"},
     Run::kFileSizeLimit,
     {"out/Bad.tif", "File too large"}},
};

class CliReasons : public Cli, public testing::WithParamInterface<ReasonCase> {
protected:
    // A copy of the program and its worker whose renderer is the stand-in.
    std::string ProgramWithStandInRenderer() {
        const fs::path built = fs::path(VELLORA_CONVERT).parent_path();
        fs::create_directories(scratch_.File("alone/bin"));
        fs::create_directories(scratch_.File("alone/lib"));
        fs::copy_file(VELLORA_CONVERT, scratch_.File("alone/bin/vellora-convert"));
        fs::copy_file(VELLORA_WORKER,
                      scratch_.File("alone/bin/") + fs::path(VELLORA_WORKER).filename().string());
        for (const fs::directory_entry& entry : fs::directory_iterator(built / "../lib")) {
            const std::string name = entry.path().filename();
            if (name.rfind("libimgconv.so", 0) == 0) {
                fs::create_symlink(fs::canonical(entry.path()), scratch_.File("alone/lib/" + name));
            }
        }
        fs::create_symlink(VELLORA_FAKE_RENDERER, scratch_.File("alone/lib/libpagerip.so"));
        return scratch_.File("alone/bin/vellora-convert");
    }
};

TEST_P(CliReasons, FailedDocumentsSayWhy) {
    const ReasonCase& c = GetParam();
    c.prepare(scratch_);
    Strings args = {"--report", "report.jsonl", "--dpi", "96", "--output", "out"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    args.insert(args.end(), {"docs/Bad.xps", "docs/One.xps"});
    std::string program = VELLORA_CONVERT;
    switch (c.run) {
        case Run::kPlain:
            break;
        case Run::kFileSizeLimit:
            // Room for the page bitmaps of 2 x 1 inches, not for a 27 MB TIFF.
            args.insert(args.begin(), {"--fsize=4000000", "--", program});
            program = "prlimit";
            break;
        case Run::kNoOverride:
            if (::geteuid() == 0) {
                args.insert(args.begin(),
                            {"--inh-caps=-dac_override,-dac_read_search",
                             "--bounding-set=-dac_override,-dac_read_search", "--", program});
                program = "setpriv";
            }
            break;
        case Run::kStandInRenderer:
            if (std::string(VELLORA_FAKE_RENDERER).empty()) {
                GTEST_SKIP() << "no stand-in renderer in this build";
            }
            program = ProgramWithStandInRenderer();
            break;
    }
    // A good document beside the bad one still converts, where it can: the stand-in renderer
    // reads no real documents, and under the size limit the good one is as large as the bad.
    const bool alone = c.run == Run::kStandInRenderer || c.run == Run::kFileSizeLimit;
    if (alone) {
        args.pop_back();
    }
    const ProgramResult result = clitest::RunProgram(program, args, scratch_.Path(), Environment());
    fs::permissions(scratch_.File("out"), fs::perms(0755));
    if (fs::exists(scratch_.File("out/Bad"))) {
        fs::permissions(scratch_.File("out/Bad"), fs::perms(0755));
    }
    EXPECT_EQ(result.exitCode, 1) << result.err;

    // One line on standard error: the document, "Failed", and why.
    const std::string prefix = "docs/Bad.xps: Failed: ";
    // A sanitizer build's crashing worker adds its own report to the shared standard error;
    // the program's lines are those that name a document or the program.
    Strings errors;
    for (const std::string& line : Lines(result.err)) {
        if (line.rfind("docs/", 0) == 0 || line.rfind("vellora-convert:", 0) == 0) {
            errors.push_back(line);
        }
    }
    ASSERT_EQ(errors.size(), 1u) << result.err;
    ASSERT_EQ(errors[0].rfind(prefix, 0), 0u) << errors[0];
    const std::string reason = errors[0].substr(prefix.size());
    EXPECT_GE(reason.size(), 8u) << "a reason in words: " << reason;
    for (const std::string& word : c.words) {
        EXPECT_TRUE(Contains(reason, word)) << word << " in: " << reason;
    }
    EXPECT_TRUE(Contains(result.out, "docs/Bad.xps: Failed, ")) << result.out;
    if (!alone) {
        EXPECT_TRUE(Contains(result.out, "docs/One.xps: Succeed, 1 page\n")) << result.out;
    }

    // The report tells the same reason.
    const std::vector<json> report = ReadReport(scratch_.File("report.jsonl"));
    const auto entry = std::find_if(report.begin(), report.end(), [](const json& line) {
        return line["input"] == "docs/Bad.xps";
    });
    ASSERT_NE(entry, report.end());
    EXPECT_EQ((*entry)["status"], "failed");
    EXPECT_EQ((*entry)["reason"], reason);
}

std::string CaseName(const testing::TestParamInfo<ReasonCase>& param) {
    std::string name = param.param.name;
    for (char& ch : name) {
        ch = std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
    }
    return name;
}

INSTANTIATE_TEST_SUITE_P(Table, CliReasons, testing::ValuesIn(kReasons), CaseName);
INSTANTIATE_TEST_SUITE_P(Writes, CliReasons, testing::ValuesIn(kWriteReasons), CaseName);

// A Letter page at 600 dpi in JPEG XL needs far more than the limit, and fails with that
// reason before it is drawn; the small page beside it fits and is written. The report carries
// the limit with the run's settings.
TEST_F(Cli, APageThatCannotFitTheMemoryLimitFailsWithTheReason) {
    ASSERT_TRUE(testsupport::WriteXpsDocument(scratch_.File("docs/Letter.xps"),
                                              testsupport::StandardPages(1, 816, 1056)));
    const ProgramResult result =
        Convert({"--format", "jxl", "--dpi", "600", "--memory-limit", "150M", "--report",
                 "report.jsonl", "--output", "out", "docs/Letter.xps", "docs/One.xps"});
    EXPECT_EQ(result.exitCode, 1) << result.err;
    // The figure follows the format's factor in the table of formats.
    const Strings errors = Lines(result.err);
    ASSERT_EQ(errors.size(), 1u) << result.err;
    EXPECT_EQ(errors[0].rfind("docs/Letter.xps: Failed: page 1 needs about ", 0), 0u) << errors[0];
    EXPECT_TRUE(Contains(errors[0], " MiB of memory, the limit is 150 MiB")) << errors[0];
    EXPECT_TRUE(Contains(result.out, "docs/One.xps: Succeed, 1 page\n")) << result.out;
    EXPECT_EQ(ListTree(scratch_.File("out")), Strings{"One.jxl"});
    const std::vector<json> report = ReadReport(scratch_.File("report.jsonl"));
    ASSERT_EQ(report.size(), 2u);
    for (const json& line : report) {
        EXPECT_EQ(line["settings"]["memory_limit"], uint64_t{150} << 20) << line;
    }
}

// Modification times of every file below a folder.
std::map<std::string, fs::file_time_type> Times(const std::string& folder) {
    std::map<std::string, fs::file_time_type> times;
    for (const std::string& file : ListTree(folder)) {
        times[file] = fs::last_write_time(folder + "/" + file);
    }
    return times;
}

TEST_F(Cli, SkipExistingResumesAndConvertsNothingTwice) {
    ProgramResult result =
        Convert({"--skip-existing", "--format", "png", "--output", "out", "docs"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out, "docs/One.xps: Succeed, 1 page\ndocs/Two.xps: Succeed, 2 pages\n");
    const auto before = Times(scratch_.File("out"));
    ASSERT_EQ(before.size(), 3u);

    result =
        Convert({"--skip-existing", "--report", "-", "--format", "png", "--output", "out", "docs"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(Times(scratch_.File("out")), before) << "nothing written again";
    const Strings lines = Lines(result.out);
    ASSERT_EQ(lines.size(), 2u) << "standard output carries only the report: " << result.out;
    for (const std::string& line : lines) {
        const json entry = json::parse(line);
        EXPECT_EQ(entry["status"], "skipped") << line;
        EXPECT_FALSE(entry["outputs"].empty()) << line;
    }

    // A document newer than its outputs, or one of whose outputs is gone, is converted again.
    fs::remove(scratch_.File("out/Two_002.png"));
    result = Convert({"--skip-existing", "--format", "png", "--output", "out", "docs"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out, "docs/One.xps: Skipped, 1 page\ndocs/Two.xps: Succeed, 2 pages\n");
    EXPECT_EQ(ListTree(scratch_.File("out")).size(), 3u);

    // Without the option, outputs are replaced as before.
    result = Convert({"--format", "png", "--output", "out", "docs"});
    EXPECT_EQ(result.out, "docs/One.xps: Succeed, 1 page\ndocs/Two.xps: Succeed, 2 pages\n");
}

TEST_F(Cli, ShardReportsNameEveryDocumentOnceAndASecondRoundSkipsThemAll) {
    fs::create_directories(scratch_.File("archive"));
    fs::create_directories(scratch_.File("reports"));
    for (int i = 0; i < 8; ++i) {
        ASSERT_TRUE(testsupport::WriteXpsDocument(
            scratch_.File("archive/Scan" + std::to_string(i) + ".xps"),
            testsupport::StandardPages(1 + i % 2)));
    }
    testsupport::WriteFile(scratch_.File("archive/Broken.xps"), "not a package");
    const int shards = 3;
    for (const bool second : {false, true}) {
        SCOPED_TRACE(second ? "second round" : "first round");
        const auto before = Times(scratch_.File("out"));
        std::map<std::string, int> seen;
        for (int i = 0; i < shards; ++i) {
            const std::string report = "reports/shard-" + std::to_string(i) + ".jsonl";
            const ProgramResult result =
                Convert({"--shard", std::to_string(i) + "/" + std::to_string(shards),
                         "--skip-existing", "--report", report, "--output", "out", "archive"});
            EXPECT_TRUE(result.exitCode == 0 || result.exitCode == 1) << result.err;
            bool failed = false;
            for (const json& entry : ReadReport(scratch_.File(report))) {
                ++seen[entry["input"].get<std::string>()];
                const std::string status = entry["status"];
                if (entry["input"] == "archive/Broken.xps") {
                    EXPECT_EQ(status, "failed");
                    EXPECT_FALSE(entry["reason"].get<std::string>().empty());
                    failed = true;
                } else {
                    EXPECT_EQ(status, second ? "skipped" : "succeeded") << entry.dump();
                    EXPECT_EQ(entry["settings"]["format"], "jpg");
                }
            }
            EXPECT_EQ(result.exitCode, failed ? 1 : 0);
        }
        EXPECT_EQ(seen.size(), 9u);
        for (const auto& [input, count] : seen) {
            EXPECT_EQ(count, 1) << input;
        }
        if (second) {
            EXPECT_EQ(Times(scratch_.File("out")), before) << "the second round writes nothing";
        }
    }
}

}  // namespace
