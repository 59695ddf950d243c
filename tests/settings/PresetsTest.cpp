#include "settings/Presets.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "settings/IniText.h"
#include "settings/ProfileKeys.h"
#include "settings/ProfileSettings.h"
#include "settings/ProfileStore.h"
#include "tests/support/Files.h"
#include "tests/support/ScratchDir.h"

namespace {

using settings::PresetShelf;
using testsupport::ReadFile;
using testsupport::ScratchDir;
using testsupport::WriteFile;
using Outcome = PresetShelf::Outcome;

// Names become file names in the preset folder: every one that could reach another file, hide
// itself, break a line or read differently in the window is refused with a reason.
TEST(PresetName, AcceptsFileNamesOfTheirOwnAndRefusesTheRest) {
    struct Case {
        std::string name;
        bool accepted;
    };
    const Case cases[] = {
        {"web", true},
        {"Print 300 dpi", true},
        {"fax-ready_2.v1", true},
        {"Caf\xC3\xA9 \xE2\x80\x94 fine", true},
        {std::string(64, 'n'), true},
        {"", false},
        {std::string(65, 'n'), false},
        {"a/b", false},
        {"/etc/passwd", false},
        {"back\\slash", false},
        {"..", false},
        {"../up", false},
        {"a..b", false},
        {".", false},
        {".hidden", false},
        {" leading", false},
        {"trailing ", false},
        {"tab\there", false},
        {"line\nbreak", false},
        {"delete\x7F", false},
        {"c1\xC2\x85", false},
        {"latin1\xE9", false},
        {"overlong\xC0\xAF", false},
        {"surrogate\xED\xA0\x80", false},
        {"cut\xE2\x80", false},
    };
    for (const Case& c : cases) {
        const std::string problem = settings::PresetNameProblem(c.name);
        EXPECT_EQ(problem.empty(), c.accepted) << "'" << c.name << "': " << problem;
    }
}

// What a preset holds of a profile: every key but the window's own and the output folder, new
// keys the code here knows nothing of included, values that need quotes kept as they read.
TEST(PresetText, HoldsEveryKeyOfTheProfileButTheWindowsOwn) {
    const std::string profile =
        "[Set]\r\n"
        "type=3\r\nmode=1\r\noutput=/home/u/out/\r\nWindowX=10\r\nWindowMaximized=1\r\n"
        "RecentOutput1=/a/\r\nRecentOutput8=/b/\r\nAddFile=/home/u/x.xps\r\nSubFolders=1\r\n"
        "xdpi=300\r\npngc=256 Color\r\nNameTemplate=\" {name} \"\r\nBackground=transparent\r\n"
        "[Other]\r\nkept=elsewhere\r\n";
    const std::string preset = settings::PresetFromProfile(profile);
    const auto entries = settings::IniEntries(preset, settings::kSection);
    std::vector<std::string> keys;
    for (const auto& entry : entries) {
        keys.push_back(entry.first);
    }
    EXPECT_EQ(keys,
              (std::vector<std::string>{"type", "xdpi", "pngc", "NameTemplate", "Background"}));
    EXPECT_EQ(settings::FindIniValue(preset, "Set", "NameTemplate"), " {name} ");
    EXPECT_EQ(settings::FindIniValue(preset, "Set", "pngc"), "256 Color");
    EXPECT_EQ(settings::FindIniValue(preset, "Other", "kept"), std::nullopt);
}

// Choosing a preset replaces the profile's settings whole: a key the preset lacks goes back to
// its default, and the window's own keys and other sections stay.
TEST(PresetText, ChoosingOneReplacesEverySettingAndKeepsTheWindowsKeys) {
    const std::string profile =
        "; my settings\n[Set]\nWindowX=40\nxdpi=600\nThreshold=auto\noutput=/out/\ntype=1\n"
        "RecentOutput2=/r/\n[Other]\nkept=1\n";
    const std::string preset = "[Set]\nxdpi=150\ntype=4\n";
    const std::string chosen = settings::ProfileWithPreset(profile, preset);
    EXPECT_EQ(settings::FindIniValue(chosen, "Set", "xdpi"), "150");
    EXPECT_EQ(settings::FindIniValue(chosen, "Set", "type"), "4");
    EXPECT_EQ(settings::FindIniValue(chosen, "Set", "Threshold"), std::nullopt);
    EXPECT_EQ(settings::FindIniValue(chosen, "Set", "WindowX"), "40");
    EXPECT_EQ(settings::FindIniValue(chosen, "Set", "output"), "/out/");
    EXPECT_EQ(settings::FindIniValue(chosen, "Set", "RecentOutput2"), "/r/");
    EXPECT_EQ(settings::FindIniValue(chosen, "Other", "kept"), "1");
    EXPECT_EQ(chosen.rfind("; my settings\n", 0), 0u);
    // A preset with window keys in it (written by hand) does not move the window.
    const std::string meddling = settings::ProfileWithPreset(profile, "[Set]\nWindowX=999\n");
    EXPECT_EQ(settings::FindIniValue(meddling, "Set", "WindowX"), "40");
}

// The record written as keys reads back as the same record, field for field.
TEST(PresetText, WrittenSettingsReadBackTheSame) {
    settings::ConvertSettings s = settings::ReadSettings(settings::ProfileStore(""));
    s.each = 1;
    s.angle = 270;
    s.xdpi = 300;
    s.ydpi = 150;
    s.width = 1000;
    s.height = 0;
    s.resize = 1;
    s.fit = settings::ResizeFit::Width;
    s.fitEnlarge = 1;
    s.antialias = 0;
    s.textAntialias = 2;
    s.threshold = settings::kThresholdFound;
    s.dither = 2;
    s.Colour(common::formats::Format::Tif) = "B&W";
    s.Colour(common::formats::Format::Png) = "256 Grays";
    s.JQu = 91;
    s.TJQu = 33;
    s.compress = 1;
    s.multpage = 1;
    s.webpQu = 5;
    s.webpLossless = 1;
    s.avifQu = 6;
    s.avifLossless = 1;
    s.jxlQu = 7;
    s.jxlLossless = 1;
    s.pages = "2-4,9-";
    s.nameTemplate = "  {name} p{page:04}";
    s.ifExists = settings::IfExists::Rename;
    s.text = "txt,json";
    s.background = 0x3366CC;
    s.metadata = 1;
    s.stamp = "ABC{seq:07}";
    s.stampStart = 5000000000ull;
    s.stampAt = "tl";
    ScratchDir folder;
    ASSERT_TRUE(WriteFile(folder.File("p.ini"), settings::WithSettings("", s)));
    EXPECT_TRUE(settings::ReadSettings(settings::ProfileStore(folder.File("p.ini"))) == s);
}

// The folder of presets: names listed as a person looks them up, files that are no preset of
// this folder passed over, and every change made whole, without leftovers.
TEST(PresetShelfTest, ListsWritesRenamesAndDeletes) {
    ScratchDir root;
    const PresetShelf shelf(root.File("Presets"));
    std::vector<std::string> names;
    std::string why;
    ASSERT_TRUE(shelf.Names(&names, &why)) << why;  // no folder yet: none
    EXPECT_TRUE(names.empty());

    for (const char* name : {"web", "Archive", "b&w fax"}) {
        ASSERT_TRUE(shelf.Write(name, "[Set]\nxdpi=200\n", &why)) << why;
    }
    ASSERT_TRUE(shelf.Write("web", "[Set]\nxdpi=300\n", &why)) << why;
    EXPECT_EQ(ReadFile(shelf.PathOf("web")), "[Set]\nxdpi=300\n");
    // What else lies in the folder: a killed write's leftover, other files, a folder.
    WriteFile(root.File("Presets/.web.ini.vellora-abc123.part"), "[Set]\n");
    WriteFile(root.File("Presets/notes.txt"), "[Set]\n");
    ::mkdir(root.File("Presets/folder.ini").c_str(), 0700);
    ASSERT_TRUE(shelf.Names(&names, &why)) << why;
    EXPECT_EQ(names, (std::vector<std::string>{"Archive", "b&w fax", "web"}));

    EXPECT_EQ(shelf.Rename("web", "Archive", &why), Outcome::Refused);
    EXPECT_NE(why.find("already"), std::string::npos) << why;
    EXPECT_EQ(ReadFile(shelf.PathOf("Archive")), "[Set]\nxdpi=200\n");
    EXPECT_EQ(shelf.Rename("web", "Web 300", &why), Outcome::Done) << why;
    EXPECT_EQ(shelf.Rename("web", "other", &why), Outcome::Missing);
    EXPECT_EQ(shelf.Rename("Web 300", "../out", &why), Outcome::Refused);
    EXPECT_EQ(shelf.Remove("Archive", &why), Outcome::Done) << why;
    EXPECT_EQ(shelf.Remove("Archive", &why), Outcome::Missing);
    EXPECT_NE(why.find("no preset 'Archive'"), std::string::npos) << why;
    EXPECT_EQ(shelf.Remove("../Presets/web", &why), Outcome::Refused);
    ASSERT_TRUE(shelf.Names(&names, &why)) << why;
    EXPECT_EQ(names, (std::vector<std::string>{"b&w fax", "Web 300"}));
    EXPECT_EQ(root.List("Presets"),
              (std::vector<std::string>{".web.ini.vellora-abc123.part", "Web 300.ini",
                                        "b&w fax.ini", "folder.ini", "notes.txt"}));
    EXPECT_FALSE(shelf.Write("../escape", "[Set]\n", &why));
    EXPECT_EQ(root.List(), (std::vector<std::string>{"Presets"}));
}

// A preset that is missing, or a file that is no preset, is refused with a reason naming it.
TEST(PresetShelfTest, ReadRefusesMissingAndCorruptPresets) {
    ScratchDir root;
    const PresetShelf shelf(root.Path());
    struct Case {
        const char* name;
        std::string contents;  // empty: nothing written
        Outcome outcome;
        const char* reason;
    };
    const Case cases[] = {
        {"good", "\xEF\xBB\xBF[set]\r\nxdpi=300\r\n", Outcome::Done, ""},
        {"empty section", "[Set]\n", Outcome::Done, ""},
        {"absent", "", Outcome::Missing, "there is no preset 'absent'"},
        {"binary", std::string("[Set]\nxdpi=3\0\x01\x02", 13), Outcome::Refused, "binary"},
        {"other section", "[Print]\nxdpi=300\n", Outcome::Refused, "no [Set] section"},
        {"plain text", "xdpi=300\n", Outcome::Refused, "no [Set] section"},
        {"huge", "[Set]\n" + std::string(2 << 20, ';'), Outcome::Refused, "larger"},
    };
    for (const Case& c : cases) {
        if (!c.contents.empty()) {
            ASSERT_TRUE(WriteFile(shelf.PathOf(c.name), c.contents));
        }
        std::string text;
        std::string why;
        EXPECT_EQ(shelf.Read(c.name, &text, &why), c.outcome) << c.name << ": " << why;
        EXPECT_NE(why.find(c.reason), std::string::npos) << c.name << ": " << why;
        EXPECT_EQ(text.empty(), c.outcome != Outcome::Done) << c.name;
    }
    ::mkdir(shelf.PathOf("a folder").c_str(), 0700);
    std::string text;
    std::string why;
    EXPECT_EQ(shelf.Read("a folder", &text, &why), Outcome::Refused);
    EXPECT_NE(why.find("cannot be read"), std::string::npos) << why;
}

// A folder that cannot be made is said, and nothing is left half-made.
TEST(PresetShelfTest, WriteSaysWhyTheFolderCannotBeMade) {
    ScratchDir root;
    ASSERT_TRUE(WriteFile(root.File("Pelquin"), "a file in the way"));
    const PresetShelf shelf(root.File("Pelquin/Vellora/Presets"));
    std::string why;
    EXPECT_FALSE(shelf.Write("web", "[Set]\n", &why));
    EXPECT_NE(why.find("cannot be made"), std::string::npos) << why;
    EXPECT_EQ(ReadFile(root.File("Pelquin")), "a file in the way");
}

}  // namespace
