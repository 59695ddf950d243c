#include "tests/cli/CliFixture.h"

#include <filesystem>

#include "tests/support/TestDocuments.h"

namespace clitest {

void Cli::SetUp() {
    for (const char* folder : {"home/", "cfg/", "tmp/", "docs/"}) {
        std::filesystem::create_directories(scratch_ / folder);
    }
    ASSERT_TRUE(
        testsupport::WriteXpsDocument(scratch_ / "docs/One.xps", testsupport::StandardPages(1)));
    ASSERT_TRUE(
        testsupport::WriteXpsDocument(scratch_ / "docs/Two.xps", testsupport::StandardPages(2)));
}

ProgramResult Cli::Convert(const Strings& args, const std::string& input) {
    ProgramResult result = RunProgram(VELLORA_CONVERT, args, scratch_.path(), Environment(), input);
    EXPECT_EQ(jobtest::ListFolder(scratch_ / "tmp"), Strings{}) << "temporary files left behind";
    return result;
}

std::map<std::string, std::string> Cli::Environment() const {
    return {{"HOME", scratch_ / "home"},
            {"XDG_CONFIG_HOME", scratch_ / "cfg"},
            {"TMPDIR", scratch_ / "tmp"}};
}

std::string Cli::Identify(const std::string& path) {
    const ProgramResult result =
        RunProgram("identify", {"-format", "%m %w %h %[type] %r\\n", path}, "/", {});
    return result.exitCode == 0 ? result.out : std::string();
}

}  // namespace clitest
