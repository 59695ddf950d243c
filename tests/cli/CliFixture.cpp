/*
 * Gives each test a prepared scratch folder, runs the converter in it with an environment pointing
 * there, and checks after every Convert that tmp is empty again.
 */
#include "tests/cli/CliFixture.h"

#include <filesystem>

#include "tests/support/TestDocuments.h"

namespace clitest {

void Cli::SetUp() {
    for (const char* folder : {"home/", "cfg/", "tmp/", "docs/"}) {
        std::filesystem::create_directories(scratch_.File(folder));
    }
    ASSERT_TRUE(testsupport::WriteXpsDocument(scratch_.File("docs/One.xps"),
                                              testsupport::StandardPages(1)));
    ASSERT_TRUE(testsupport::WriteXpsDocument(scratch_.File("docs/Two.xps"),
                                              testsupport::StandardPages(2)));
}

ProgramResult Cli::Convert(const Strings& args, const std::string& input) {
    ProgramResult result = RunProgram(VELLORA_CONVERT, args, scratch_.Path(), Environment(), input);
    // Checked whatever the exit code, so failed runs must clean up too; being non-fatal, it still
    // lets the caller have the result.
    EXPECT_EQ(testsupport::ListFolder(scratch_.File("tmp")), Strings{})
        << "temporary files left behind";
    return result;
}

std::map<std::string, std::string> Cli::Environment() const {
    return {{"HOME", scratch_.File("home")},
            {"XDG_CONFIG_HOME", scratch_.File("cfg")},
            {"TMPDIR", scratch_.File("tmp")}};
}

std::string Cli::Identify(const std::string& path) {
    // The escaped \n is expanded by identify itself, once per image, so a two-page TIFF gives two
    // lines.
    const ProgramResult result =
        RunProgram("identify", {"-format", "%m %w %h %[type] %r\\n", path}, "/", {});
    return result.exitCode == 0 ? result.out : std::string();
}

}  // namespace clitest
