// vellora-convert's presets: stored from a command line, run, listed, deleted and refused, with
// the program run on documents built here and the presets in the private configuration folder.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "tests/cli/CliFixture.h"

namespace {

using clitest::Cli;
using clitest::Contains;
using clitest::ProgramResult;
using clitest::Strings;
using testsupport::ListFolder;
using testsupport::ReadFile;
using testsupport::WriteFile;

class CliPresets : public Cli {
protected:
    std::string PresetPath(const std::string& name) const {
        return scratch_.File("cfg/Pelquin/Vellora/Presets/" + name + ".ini");
    }
    std::string ProfilePath() const { return scratch_.File("cfg/Pelquin/Vellora/Profile.ini"); }
    void WriteProfile(const std::string& text) {
        std::filesystem::create_directories(scratch_.File("cfg/Pelquin/Vellora"));
        ASSERT_TRUE(WriteFile(ProfilePath(), text));
    }
    // The files below a folder, by their paths inside it, sorted.
    Strings FilesBelow(const std::string& folder) const {
        Strings names;
        const std::filesystem::path root = scratch_.File(folder);
        if (std::filesystem::is_directory(root)) {
            for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
                if (entry.is_regular_file()) {
                    names.push_back(entry.path().lexically_relative(root).string());
                }
            }
        }
        std::sort(names.begin(), names.end());
        return names;
    }
    // Every file below two folders, compared by name and bytes.
    void ExpectSameFiles(const std::string& a, const std::string& b) {
        const Strings names = FilesBelow(a);
        ASSERT_FALSE(names.empty()) << a;
        EXPECT_EQ(names, FilesBelow(b));
        for (const std::string& name : names) {
            EXPECT_TRUE(ReadFile(scratch_.File(a + "/" + name)) ==
                        ReadFile(scratch_.File(b + "/" + name)))
                << name << " differs between " << a << " and " << b;
        }
    }
};

// A preset stored from options converts to the same bytes as the options themselves, whatever
// the profile says by the time it is used; keys the command line has no option for come from
// the profile it was stored over.
TEST_F(CliPresets, AStoredPresetConvertsAsItsOptionsDo) {
    const Strings optionSets[] = {
        {"--format", "png", "--dpi", "110", "--colour", "256 Grays", "--rotate", "90"},
        {"--format", "tif", "--dpi", "96x120", "--compress", "CCITT FAX4", "--threshold", "200",
         "--merge", "--name", "{name}-all"},
        {"--format", "webp", "--quality", "41", "--fit", "x300", "--pages", "1", "--each"},
    };
    WriteProfile("[Set]\njpgc=256 Grays\nWindowX=5\nFutureKey=kept as it is\n");
    int run = 0;
    for (const Strings& options : optionSets) {
        const std::string name = "set " + std::to_string(++run);
        SCOPED_TRACE(name);
        WriteProfile("[Set]\njpgc=256 Grays\nWindowX=5\nFutureKey=kept as it is\n");
        Strings direct = options;
        direct.insert(direct.end(), {"--output", "direct" + std::to_string(run), "docs"});
        ProgramResult result = Convert(direct);
        ASSERT_EQ(result.exitCode, 0) << result.err;

        Strings save = options;
        save.insert(save.end(), {"--save-preset", name});
        result = Convert(save);
        ASSERT_EQ(result.exitCode, 0) << result.err;
        EXPECT_EQ(result.out, "Saved preset " + name + " in " + PresetPath(name) + "\n");
        const std::string stored = ReadFile(PresetPath(name));
        EXPECT_TRUE(Contains(stored, "FutureKey=kept as it is\n")) << stored;
        EXPECT_FALSE(Contains(stored, "WindowX")) << stored;
        EXPECT_EQ(ListFolder(scratch_.File("cfg/Pelquin/Vellora/Presets")).size(),
                  static_cast<size_t>(run));

        // The profile no longer matters: the preset is where the settings start.
        WriteProfile("[Set]\ntype=0\nxdpi=600\nydpi=600\nangle=180\nresize=1\n");
        result = Convert({"--preset", name, "--output", "preset" + std::to_string(run), "docs"});
        ASSERT_EQ(result.exitCode, 0) << result.err;
        ExpectSameFiles("direct" + std::to_string(run), "preset" + std::to_string(run));
    }
}

// Options given with --preset are laid over it; --save-preset over --preset stores the sum.
TEST_F(CliPresets, OptionsOverrideThePresetTheyAreGivenWith) {
    ASSERT_EQ(Convert({"--format", "png", "--dpi", "144", "--save-preset", "big"}).exitCode, 0);
    ASSERT_EQ(Convert({"--preset", "big", "--output", "big", "docs/One.xps"}).exitCode, 0);
    ASSERT_EQ(
        Convert({"--preset", "big", "--dpi", "72", "--output", "small", "docs/One.xps"}).exitCode,
        0);
    ASSERT_EQ(Convert({"--format", "png", "--output", "plain", "docs/One.xps"}).exitCode, 0);
    EXPECT_TRUE(Contains(Identify(scratch_.File("big/One.png")), "PNG 288 144"))
        << Identify(scratch_.File("big/One.png"));
    ExpectSameFiles("small", "plain");

    ProgramResult result = Convert({"--preset", "big", "--rotate", "90", "--save-preset", "tall"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    ASSERT_EQ(Convert({"--preset", "tall", "--output", "tall", "docs/One.xps"}).exitCode, 0);
    EXPECT_TRUE(Contains(Identify(scratch_.File("tall/One.png")), "PNG 144 288"))
        << Identify(scratch_.File("tall/One.png"));
    // Stored with documents: they are converted too.
    result =
        Convert({"--format", "bmp", "--save-preset", "bmp", "--output", "both", "docs/One.xps"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(ListFolder(scratch_.File("both")), Strings{"One.bmp"});
    EXPECT_TRUE(Contains(ReadFile(PresetPath("bmp")), "type=2\n")) << ReadFile(PresetPath("bmp"));
}

TEST_F(CliPresets, ListsAndDeletes) {
    ProgramResult result = Convert({"--list-presets"});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out, "");
    for (const char* name : {"zeta", "Alpha", "beta 2"}) {
        ASSERT_EQ(Convert({"--save-preset", name, "--quiet"}).exitCode, 0) << name;
    }
    result = Convert({"--list-presets"});
    EXPECT_EQ(result.out, "Alpha\nbeta 2\nzeta\n");
    result = Convert({"--delete-preset", "Alpha"});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    result = Convert({"--delete-preset", "Alpha"});
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_TRUE(Contains(result.err, "there is no preset 'Alpha'")) << result.err;
    EXPECT_EQ(Convert({"--list-presets"}).out, "beta 2\nzeta\n");
}

// What cannot be a preset, or be done with one, is refused before anything is converted or
// stored, with a reason naming it.
TEST_F(CliPresets, RefusalsConvertAndStoreNothing) {
    ASSERT_EQ(Convert({"--save-preset", "kept", "--quiet"}).exitCode, 0);
    std::filesystem::create_directories(scratch_.File("cfg/Pelquin/Vellora/Presets"));
    ASSERT_TRUE(WriteFile(PresetPath("notes"), "just some text\n"));
    ASSERT_TRUE(WriteFile(scratch_.File("other.ini"), "[Set]\n"));
    const struct {
        Strings args;
        const char* reason;
    } cases[] = {
        {{"--preset", "missing"}, "there is no preset 'missing'"},
        {{"--preset", "notes"}, "is no preset: it has no [Set] section"},
        {{"--preset", "../Profile"}, "invalid value '../Profile' for --preset"},
        {{"--save-preset", ".hidden"}, "cannot begin with a dot"},
        {{"--save-preset", "a/b"}, "cannot hold '/'"},
        {{"--save-preset", std::string(65, 'x')}, "longer than 64 bytes"},
        {{"--preset", "kept", "--profile", "other.ini"}, "give one"},
        {{"--list-presets"}, "takes no documents"},
        {{"--delete-preset", "kept"}, "takes no documents"},
        {{"--save-preset", "new", "--format", "png", "--merge"}, "--merge applies to tif"},
    };
    for (const auto& c : cases) {
        Strings args = c.args;
        args.insert(args.end(), {"--output", "out", "docs"});
        const ProgramResult result = Convert(args);
        EXPECT_EQ(result.exitCode, 2) << c.reason;
        EXPECT_TRUE(Contains(result.err, c.reason)) << result.err;
    }
    EXPECT_FALSE(std::filesystem::exists(scratch_.File("out")));
    EXPECT_EQ(ListFolder(scratch_.File("cfg/Pelquin/Vellora/Presets")),
              (Strings{"kept.ini", "notes.ini"}));
    // A file that is no preset is still listed: using it says what is wrong with it.
    EXPECT_EQ(Convert({"--list-presets"}).out, "kept\nnotes\n");
}

// A preset that cannot be written is the machine's fault, and nothing is converted.
TEST_F(CliPresets, APresetThatCannotBeWrittenStopsTheRun) {
    std::filesystem::create_directories(scratch_.File("cfg/Pelquin/Vellora"));
    ASSERT_TRUE(WriteFile(scratch_.File("cfg/Pelquin/Vellora/Presets"), "a file in the way"));
    const ProgramResult result =
        Convert({"--save-preset", "web", "--output", "out", "docs/One.xps"});
    EXPECT_EQ(result.exitCode, 3);
    EXPECT_TRUE(Contains(result.err, "cannot be written: Not a directory")) << result.err;
    EXPECT_FALSE(std::filesystem::exists(scratch_.File("out")));
}

}  // namespace
