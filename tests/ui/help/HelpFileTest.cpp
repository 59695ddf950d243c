#include "ui/help/HelpFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "tests/support/ScratchDir.h"

namespace {

namespace fs = std::filesystem;

// The help page is found beside the program (build tree) or in the shared data folder of an
// installed program, whichever exists; beside the program wins.
TEST(HelpFile, FoundBesideTheProgramOrWhereItIsInstalled) {
    testsupport::ScratchDir scratch;
    const fs::path prefix = scratch.Path();
    const fs::path program = prefix / "bin" / "vellora";
    fs::create_directories(program.parent_path());
    const fs::path beside = prefix / "bin" / "help.html";
    const fs::path installed = prefix / "share" / "vellora" / "help.html";

    EXPECT_EQ(ui::help::LocateHelpFileFor(program.string()), beside.string());

    fs::create_directories(installed.parent_path());
    std::ofstream(installed) << "<html></html>";
    EXPECT_EQ(ui::help::LocateHelpFileFor(program.string()), installed.string());

    std::ofstream(beside) << "<html></html>";
    EXPECT_EQ(ui::help::LocateHelpFileFor(program.string()), beside.string());
}

// The tests' own build tree has the page beside the programs.
TEST(HelpFile, TheBuildTreeHasItBesideThePrograms) {
    EXPECT_TRUE(fs::is_regular_file(ui::help::LocateHelpFile())) << ui::help::LocateHelpFile();
}

}  // namespace
