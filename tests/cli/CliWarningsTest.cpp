// Pages the renderer could not draw as the document shows them, through the real program: a
// warning on standard error and in the report, a failure with --strict; and JPEG XR images
// drawn in their colours.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/cli/CliFixture.h"
#include "tests/support/Files.h"
#include "tests/support/TestDocuments.h"

namespace {

using clitest::Cli;
using clitest::Lines;
using clitest::ProgramResult;
using clitest::Strings;
using nlohmann::json;

std::string Fixture(const std::string& name) {
    return testsupport::ReadFile(std::string(VELLORA_SOURCE_DIR) + "/tests/render/pagerip/data/" + name);
}

// The report's entries by their input; lines come in the order documents finish.
std::map<std::string, json> ByInput(const std::string& text) {
    std::map<std::string, json> entries;
    for (const std::string& line : Lines(text)) {
        const json entry = json::parse(line);
        entries[entry["input"].get<std::string>()] = entry;
    }
    return entries;
}

// A PNG whose signature is right and whose header chunk is not.
const std::string kDamagedPng = std::string("\x89PNG\r\n\x1a\n", 8) + "\0\0\0\x0dIHDR-damaged-";

class CliWarnings : public Cli {
protected:
    void SetUp() override {
        Cli::SetUp();
        // Page 1 clean, page 2 a damaged PNG, page 3 a JPEG XR picture.
        ASSERT_TRUE(testsupport::WriteImageXpsDocument(
            scratch_.File("docs/Pictures.xps"),
            {{}, {"bad.png", kDamagedPng}, {"photo.wdp", Fixture("jxr-rgb.jxr")}}));
    }
};

TEST_F(CliWarnings, ADamagedImageIsAWarningAndTheDocumentSucceeds) {
    const ProgramResult result = Convert({"--format", "bmp", "--output", "out", "--report",
                                          "report.jsonl", "docs/Pictures.xps", "docs/One.xps"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out,
              "docs/Pictures.xps: Succeed with warnings, 3 pages\ndocs/One.xps: Succeed, 1 page\n");
    const Strings errors = Lines(result.err);
    ASSERT_EQ(errors.size(), 1u) << result.err;
    EXPECT_EQ(errors[0].rfind("docs/Pictures.xps: Succeed with warnings: page 2: an image could "
                              "not be drawn (",
                              0),
              0u)
        << errors[0];

    auto report = ByInput(testsupport::ReadFile(scratch_.File("report.jsonl")));
    ASSERT_EQ(report.size(), 2u);
    const json pictures = report["docs/Pictures.xps"];
    EXPECT_EQ(pictures["status"], "succeeded");
    ASSERT_EQ(pictures["warnings"].size(), 1u);
    EXPECT_EQ(pictures["warnings"][0], errors[0].substr(errors[0].find("page 2: ")));
    EXPECT_EQ(pictures["outputs"].size(), 3u);
    EXPECT_EQ(report["docs/One.xps"]["warnings"], json::array());

    // The JPEG XR page shows its picture's colour over the image area.
    testsupport::BmpImage page;
    ASSERT_TRUE(testsupport::ReadBmp(scratch_.File("out/Pictures_003.bmp"), &page));
    const int x = page.width / 4;
    const int y = page.height / 4;
    EXPECT_LE(testsupport::ColourDistance(page.Pixel(x, y), 0xC81E3C), 3)
        << std::hex << page.Pixel(x, y);
    EXPECT_EQ(page.Pixel(page.width * 3 / 4, y), 0xFFFFFFu);
}

TEST_F(CliWarnings, StrictFailsTheDocumentWithItsFirstWarning) {
    const ProgramResult result =
        Convert({"--strict", "--format", "png", "--output", "out", "--report", "-",
                 "docs/Pictures.xps", "docs/One.xps"});
    EXPECT_EQ(result.exitCode, 1) << result.err;
    auto report = ByInput(result.out);
    ASSERT_EQ(report.size(), 2u) << result.out;
    const json pictures = report["docs/Pictures.xps"];
    EXPECT_EQ(pictures["status"], "failed");
    const std::string reason = pictures["reason"];
    EXPECT_EQ(reason.rfind("page 2: an image could not be drawn (", 0), 0u) << reason;
    EXPECT_EQ(pictures["warnings"], json({reason}));
    EXPECT_EQ(report["docs/One.xps"]["status"], "succeeded");
    EXPECT_EQ(result.err, "docs/Pictures.xps: Failed: " + reason + "\n");
    // The page with the warning is not written; the others are.
    EXPECT_EQ(testsupport::ListTree(scratch_.File("out")),
              (Strings{"One.png", "Pictures_001.png", "Pictures_003.png"}));
}

}  // namespace
