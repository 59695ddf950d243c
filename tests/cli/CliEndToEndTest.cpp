// vellora-convert run as a program on documents built here and on the sample documents.

#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "tests/cli/CliFixture.h"
#include "tests/cli/ProgramRun.h"
#include "tests/support/Corpus.h"
#include "tests/support/Files.h"
#include "tests/support/ScratchDir.h"
#include "tests/support/TestDocuments.h"

namespace {

using clitest::Cli;
using clitest::Contains;
using clitest::ProgramResult;
using clitest::Strings;
using testsupport::IsFile;
using testsupport::ListFolder;
using testsupport::ListTree;

struct FormatCase {
    const char* ext;
    const char* magick;  // what identify calls it; empty: a metafile, checked by its header
};

class CliFormats : public Cli, public testing::WithParamInterface<FormatCase> {};

TEST_P(CliFormats, EveryPageBecomesAnImageOthersCanRead) {
    const FormatCase& c = GetParam();
    const ProgramResult result =
        Convert({"--format", c.ext, "--output", "out", "--dpi", "96", "docs"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out, "docs/One.xps: Succeed, 1 page\ndocs/Two.xps: Succeed, 2 pages\n");
    const std::string ext = c.ext;
    ASSERT_EQ(ListTree(scratch_.File("out")),
              (Strings{"One." + ext, "Two_001." + ext, "Two_002." + ext}));
    for (const std::string& name : ListTree(scratch_.File("out"))) {
        const std::string path = scratch_.File("out/" + name);
        if (c.magick[0] != '\0') {
            // Two by one inch at 96 dpi.
            EXPECT_TRUE(Contains(Identify(path), std::string(c.magick) + " 192 96 ")) << name;
            continue;
        }
        const std::string bytes = testsupport::ReadFile(path);
        ASSERT_GE(bytes.size(), 44u) << name;
        if (ext == "emf") {
            EXPECT_EQ(bytes.substr(0, 4), std::string("\x01\0\0\0", 4)) << name;
            EXPECT_EQ(bytes.substr(40, 4), " EMF") << name;
        } else {
            const bool placeable = bytes.substr(0, 4) == "\xD7\xCD\xC6\x9A";
            const bool plain = (bytes[0] == 1 || bytes[0] == 2) && bytes[1] == 0 &&
                               bytes.substr(2, 2) == std::string("\x09\0", 2);
            EXPECT_TRUE(placeable || plain) << name;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    AllFormats, CliFormats,
    testing::Values(FormatCase{"jpg", "JPEG"}, FormatCase{"tif", "TIFF"}, FormatCase{"bmp", "BMP3"},
                    FormatCase{"png", "PNG"}, FormatCase{"gif", "GIF"}, FormatCase{"pcx", "PCX"},
                    FormatCase{"wmf", ""}, FormatCase{"emf", ""}, FormatCase{"tga", "TGA"},
                    FormatCase{"jp2", "JP2"}, FormatCase{"jpc", "J2K"}, FormatCase{"ras", "SUN"}),
    [](const testing::TestParamInfo<FormatCase>& param) { return std::string(param.param.ext); });

TEST_F(Cli, MergedTiffInAFolderPerDocument) {
    const ProgramResult result = Convert({"--format", "tif", "--merge", "--each", "--compress",
                                          "ccitt-fax4", "--output", "out", "docs/Two.xps"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(ListTree(scratch_.File("out")), Strings{"Two/Two.tif"});
    const std::string info = Identify(scratch_.File("out/Two/Two.tif"));
    EXPECT_EQ(info.rfind("TIFF 144 72 Bilevel ", 0), 0u) << info;
    EXPECT_EQ(std::count(info.begin(), info.end(), '\n'), 2) << "two pages";
}

TEST_F(Cli, ImagesGoBesideTheDocumentWithoutOutput) {
    const ProgramResult result = Convert({"--format=png", "docs/One.xps"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_TRUE(IsFile(scratch_.File("docs/One.png")));
}

TEST_F(Cli, ProfileSettingsWithOptionsOnTop) {
    testsupport::WriteFile(scratch_.File("p.ini"),
                           "[Set]\ntype=3\nxdpi=144\nydpi=144\npngc=256 Grays\nbmpc=B&W\n");
    ProgramResult result = Convert({"--profile", "p.ini", "--output", "a", "docs/One.xps"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_TRUE(Contains(Identify(scratch_.File("a/One.png")), "PNG 288 144 Gray"))
        << "from profile";

    result = Convert({"--profile", "p.ini", "--format", "png", "--dpi", "72x144", "--colour",
                      "true color", "--output", "b", "docs/One.xps"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const std::string info = Identify(scratch_.File("b/One.png"));
    EXPECT_TRUE(Contains(info, "PNG 144 144 ") && Contains(info, "DirectClass sRGB")) << info;

    // The user's own profile is read when there is one.
    std::filesystem::create_directories(scratch_.File("cfg/Pelquin/Vellora"));
    testsupport::WriteFile(scratch_.File("cfg/Pelquin/Vellora/Profile.ini"),
                           "[Set]\ntype=2\nangle=90\n");
    result = Convert({"--output", "c", "docs/One.xps"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_TRUE(Contains(Identify(scratch_.File("c/One.bmp")), "BMP3 72 144 "));
}

TEST_F(Cli, BadDocumentsFailWithoutStoppingTheRest) {
    ASSERT_TRUE(testsupport::WriteZip(scratch_.File("docs/Broken.xps"), {{"junk.txt", "not xps"}}));
    testsupport::WriteFile(scratch_.File("docs/Empty.xps"), "");
    const ProgramResult result = Convert({"--format", "jpg", "--output", "out", "docs"});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.out,
              "docs/Broken.xps: Failed, 0 pages\ndocs/Empty.xps: Failed, 0 pages\n"
              "docs/One.xps: Succeed, 1 page\ndocs/Two.xps: Succeed, 2 pages\n");
    EXPECT_EQ(ListTree(scratch_.File("out")), (Strings{"One.jpg", "Two_001.jpg", "Two_002.jpg"}));
}

TEST_F(Cli, SampleDocuments) {
    const std::string corpus = testsupport::XpsCorpusDir();
    if (corpus.empty()) {
        GTEST_SKIP() << "no sample documents";
    }
    ProgramResult result = Convert({"--format", "png", "--output", "minbar", corpus + "/minbar"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_TRUE(Contains(result.out, "mb06.xps: Succeed, 3 pages\n"));
    EXPECT_TRUE(IsFile(scratch_.File("minbar/mb06_003.png")));
    EXPECT_TRUE(IsFile(scratch_.File("minbar/mb01.png")));

    // Malformed documents convert or fail cleanly; the good one after them still converts.
    result = Convert(
        {"--format", "jpg", "--output", "malformed", corpus + "/malformed", "docs/One.xps"});
    EXPECT_TRUE(result.exitCode == 0 || result.exitCode == 1) << result.err;
    EXPECT_TRUE(Contains(result.out, "docs/One.xps: Succeed, 1 page\n")) << result.out;
    const size_t documents = testsupport::XpsCorpusFiles("malformed").size() + 1;
    EXPECT_EQ(static_cast<size_t>(std::count(result.out.begin(), result.out.end(), '\n')),
              documents);
    EXPECT_EQ(result.exitCode == 1, Contains(result.out, ": Failed,"));
    for (const std::string& name : ListTree(scratch_.File("malformed"))) {
        EXPECT_TRUE(Contains(Identify(scratch_.File("malformed/" + name)), "JPEG ")) << name;
    }
}

struct UsageCase {
    Strings args;
    const char* message;  // part of the error text
};

class CliUsage : public Cli, public testing::WithParamInterface<UsageCase> {};

TEST_P(CliUsage, ExitsWithTwoNamingTheFault) {
    const ProgramResult result = Convert(GetParam().args);
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_TRUE(Contains(result.err, GetParam().message)) << result.err;
    EXPECT_EQ(result.out, "");
    EXPECT_FALSE(testsupport::IsFolder(scratch_.File("out")));
    EXPECT_FALSE(IsFile(scratch_.File("docs/One.jpg")));
}

INSTANTIATE_TEST_SUITE_P(
    Table, CliUsage,
    testing::Values(
        UsageCase{{}, "no document"}, UsageCase{{"--bogus", "docs"}, "--bogus"},
        UsageCase{{"--format", "xyz", "docs"}, "'xyz' for --format"},
        UsageCase{{"--dpi", "50", "docs"}, "'50' for --dpi"},
        UsageCase{{"--dpi", "100x", "docs"}, "'100x' for --dpi"},
        UsageCase{{"--quality", "0", "docs"}, "'0' for --quality"},
        UsageCase{{"--rotate", "45", "docs"}, "'45' for --rotate"},
        UsageCase{{"--resize", "800", "docs"}, "'800' for --resize"},
        UsageCase{{"--colour", "purple", "docs"}, "'purple' for --colour"},
        UsageCase{{"--compress", "zip", "--format", "tif", "docs"}, "'zip' for --compress"},
        UsageCase{{"--format", "jpg", "--colour", "16 Color", "docs"}, "not offered for jpg"},
        UsageCase{{"--format", "wmf", "--colour", "B&W", "docs"}, "--colour"},
        UsageCase{{"--format", "png", "--merge", "docs"}, "--merge"},
        UsageCase{{"--format", "tif", "--compress", "JPEG", "--colour", "B&W", "docs"}, "--colour"},
        UsageCase{{"--each=1", "docs"}, "--each"}, UsageCase{{"docs", "--output"}, "--output"},
        UsageCase{{"--profile", "missing.ini", "docs"}, "missing.ini"},
        UsageCase{{"--shard", "4/4", "docs"}, "'4/4' for --shard"},
        UsageCase{{"--jobs", "0", "docs"}, "'0' for --jobs"},
        UsageCase{{"--null", "docs"}, "--null applies to --files-from only"}));

TEST_F(Cli, QuietPrintsOnlyFailures) {
    testsupport::WriteFile(scratch_.File("docs/Empty.xps"), "");
    const ProgramResult result = Convert({"--quiet", "--output", "out", "docs"});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.out, "");
    const std::string prefix = "docs/Empty.xps: Failed: ";
    EXPECT_EQ(result.err.rfind(prefix, 0), 0u) << result.err;
    EXPECT_GT(result.err.size(), prefix.size() + 1) << "the reason follows";
    EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
    EXPECT_TRUE(IsFile(scratch_.File("out/Two_002.jpg")));
}

TEST_F(Cli, HelpAndVersion) {
    ProgramResult result = Convert({"--help"});
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_TRUE(Contains(result.out, "Usage: vellora-convert [OPTIONS] PATH..."));
    result = Convert({"--version"});
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_TRUE(Contains(result.out, "Pelquin Vellora"));
}

TEST_F(Cli, InterruptStopsAtTheNextStopPointAndCleansUp) {
    ASSERT_TRUE(testsupport::WriteXpsDocument(scratch_.File("docs/Two.xps"),
                                              testsupport::StandardPages(80)));
    clitest::ProgramRun run(VELLORA_CONVERT,
                            {"--jobs", "1", "--format", "png", "--dpi", "600", "--output", "out",
                             "docs/Two.xps", "docs/One.xps"},
                            scratch_.Path(), Environment());
    // Interrupt while the long document's pages are being rendered.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    auto rendering = [&] { return !ListTree(scratch_.File("out")).empty(); };
    while (!rendering() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_EQ(::kill(run.pid(), SIGINT), 0);
    const ProgramResult result = run.Wait();
    EXPECT_EQ(result.exitCode, 130);
    // The count is of the pages written before the stop.
    EXPECT_EQ(result.out.rfind("docs/Two.xps: Aborted, ", 0), 0u) << result.out;
    EXPECT_EQ(std::count(result.out.begin(), result.out.end(), '\n'), 1) << "One.xps is not begun";
    EXPECT_TRUE(Contains(result.err, "interrupted")) << result.err;
    EXPECT_LT(ListTree(scratch_.File("out")).size(), 80u);
    EXPECT_EQ(ListFolder(scratch_.File("tmp")), Strings{}) << "temporary files left behind";
}

}  // namespace
