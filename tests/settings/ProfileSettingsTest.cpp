/*
 * Checks how the text of an INI profile becomes typed settings and back, and where the profile and
 * the default output folder are found. The reading tests put a small profile into a ScratchDir,
 * wrap its path in a ProfileStore and compare what ReadSettings or ReadOutputChoice returns with a
 * table of cases. Tests whose result depends on the home or config folder first create a
 * UserEnvironment, which changes variables of the whole process and puts them back at the end.
 * Such tests must not run in parallel threads of one process.
 */
#include "common/OutputFormats.h"
#include "settings/ProfileSettings.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

#include "settings/FileHelper.h"
#include "settings/UserFolders.h"
#include "tests/support/Files.h"
#include "tests/support/ScratchDir.h"

namespace {

using settings::ProfileStore;
using testsupport::ScratchDir;
using testsupport::WriteFile;

// Points HOME and XDG_CONFIG_HOME at a private folder for the test's duration.
class UserEnvironment {
public:
    // The initialiser list saves both variables before the body changes them. XDG_CONFIG_HOME is
    // removed rather than set, so a test starts with the fallback below HOME and sets the variable
    // itself when it needs one.
    UserEnvironment() : saved_home_(Get("HOME")), saved_config_(Get("XDG_CONFIG_HOME")) {
        ::setenv("HOME", (home_.File("home")).c_str(), 1);
        ::unsetenv("XDG_CONFIG_HOME");
    }
    // The body runs before the members are destroyed, so the saved values are still there and the
    // scratch folder goes away only after HOME has stopped pointing into it.
    ~UserEnvironment() {
        Restore("HOME", saved_home_);
        Restore("XDG_CONFIG_HOME", saved_config_);
    }
    // A copy would restore the variables a second time, possibly in the middle of another test.
    UserEnvironment(const UserEnvironment&) = delete;
    UserEnvironment& operator=(const UserEnvironment&) = delete;

    std::string Home() const { return home_.File("home"); }
    // Ends with a slash, so tests append names such as "cfg" directly.
    std::string Root() const { return home_.Path() + "/"; }

private:
    // Keeps an unset variable (nullopt) apart from an empty one, so that Restore can bring back
    // either state. The text is copied because a later setenv may invalidate the pointer that
    // getenv returned.
    static std::optional<std::string> Get(const char* name) {
        const char* value = std::getenv(name);
        return value ? std::optional<std::string>(value) : std::nullopt;
    }
    static void Restore(const char* name, const std::optional<std::string>& value) {
        if (value) {
            ::setenv(name, value->c_str(), 1);
        } else {
            ::unsetenv(name);
        }
    }
    ScratchDir home_;
    std::optional<std::string> saved_home_;
    std::optional<std::string> saved_config_;
};

TEST(ReadSettings, DefaultsWithoutAProfile) {
    ScratchDir folder;
    // The file is never written, so each value below is the default of its key.
    const settings::ConvertSettings s = settings::ReadSettings(ProfileStore(folder.File("no.ini")));
    EXPECT_EQ(s.xdpi, 72);
    EXPECT_EQ(s.ydpi, 72);
    EXPECT_EQ(s.width, 594);
    EXPECT_EQ(s.height, 842);
    EXPECT_EQ(s.resize, 0);
    EXPECT_EQ(s.fit, settings::ResizeFit::Exact);
    EXPECT_EQ(s.fitEnlarge, 0);
    EXPECT_EQ(s.metadata, 0);
    EXPECT_EQ(s.angle, 0);
    EXPECT_EQ(s.each, 0);
    using common::formats::Format;
    for (const Format format : {Format::Bmp, Format::Png, Format::Pcx, Format::Tga, Format::Jp2,
                                Format::Ras, Format::Jpc, Format::Jpg, Format::Tif}) {
        EXPECT_EQ(s.Colour(format), "True Color") << common::formats::Row(format).label;
    }
    // The defaults that differ from "True Color": GIF gets a 256 colour choice, WMF and EMF get an
    // empty one.
    EXPECT_EQ(s.Colour(Format::Gif), "256 Color");
    EXPECT_EQ(s.Colour(Format::Wmf), "");
    EXPECT_EQ(s.Colour(Format::Emf), "");
    EXPECT_EQ(s.JQu, 75);
    EXPECT_EQ(s.TJQu, 75);
    EXPECT_EQ(s.compress, 3);
    EXPECT_EQ(s.multpage, 0);
}

TEST(ReadSettings, ClampsOnlyTheResolution) {
    ScratchDir folder;
    const std::string path = folder.File("Profile.ini");
    struct Case {
        const char* xdpi;
        const char* ydpi;
        int x;
        int y;
    };
    // The resolution is held within 72 to 600. "50" and "-3" rise to 72, "1200" drops to 600, and
    // "150" and "599" stay. Empty text and "abc" count as the number 0, not as a missing key, and
    // end at 72 through the same lower limit.
    for (const Case& c : {Case{"50", "-3", 72, 72}, Case{"1200", "600", 600, 600},
                          Case{"", "abc", 72, 72}, Case{"150", "599", 150, 599}}) {
        WriteFile(path, std::string("[Set]\nxdpi=") + c.xdpi + "\nydpi=" + c.ydpi + "\n");
        const settings::ConvertSettings s = settings::ReadSettings(ProfileStore(path));
        EXPECT_EQ(s.xdpi, c.x) << c.xdpi;
        EXPECT_EQ(s.ydpi, c.y) << c.ydpi;
    }

    // These values come back exactly as stored, even zero, negative or large ones: width=0 does
    // not turn into the default 594, and TJQu=300 is not cut to a smaller number. The section is
    // spelled [SET] here, which also shows that its case does not matter.
    WriteFile(path,
              "[SET]\nwidth=0\nJQu=0\ncompress=9\nangle=45\nheight=-5\nTJQu=300\ngifc=b&w\n"
              "multpage=1\neach=1\nresize=1\n");
    const settings::ConvertSettings s = settings::ReadSettings(ProfileStore(path));
    EXPECT_EQ(s.width, 0);
    EXPECT_EQ(s.height, -5);
    EXPECT_EQ(s.JQu, 0);
    EXPECT_EQ(s.TJQu, 300);
    EXPECT_EQ(s.compress, 9);
    EXPECT_EQ(s.angle, 45);
    EXPECT_EQ(s.Colour(common::formats::Format::Gif), "b&w");
    EXPECT_EQ(s.multpage, 1);
    EXPECT_EQ(s.each, 1);
    EXPECT_EQ(s.resize, 1);
}

TEST(ReadSettings, MetadataWordsAndUnknownOnes) {
    ScratchDir folder;
    const std::string path = folder.File("Profile.ini");
    struct Case {
        const char* word;
        int metadata;
    };
    // Only the exact lower-case word "full" switches metadata on. "Full" and "1" read as 0, just
    // like "basic".
    for (const Case& c :
         {Case{"full", 1}, Case{"basic", 0}, Case{"Full", 0}, Case{"1", 0}, Case{"", 0}}) {
        WriteFile(path, std::string("[Set]\nMetadata=") + c.word + "\n");
        EXPECT_EQ(settings::ReadSettings(ProfileStore(path)).metadata, c.metadata) << c.word;
    }
    EXPECT_EQ(settings::MetadataWord(1), std::string("full"));
    EXPECT_EQ(settings::MetadataWord(0), std::string("basic"));
}

TEST(ReadSettings, ResizeFitWordsAndUnknownOnes) {
    ScratchDir folder;
    const std::string path = folder.File("Profile.ini");
    using settings::ResizeFit;
    struct Case {
        const char* word;
        ResizeFit fit;
    };
    // Words are matched with their case, so "Box" is as unknown as an empty value, and both fall
    // back to Exact.
    for (const Case& c : {Case{"width", ResizeFit::Width}, Case{"height", ResizeFit::Height},
                          Case{"box", ResizeFit::Box}, Case{"exact", ResizeFit::Exact},
                          Case{"Box", ResizeFit::Exact}, Case{"", ResizeFit::Exact}}) {
        // ResizeEnlarge=7 must come back as 1: a non-zero number is reduced to a plain flag.
        WriteFile(path, std::string("[Set]\nResizeFit=") + c.word + "\nResizeEnlarge=7\n");
        const settings::ConvertSettings s = settings::ReadSettings(ProfileStore(path));
        EXPECT_EQ(s.fit, c.fit) << c.word;
        EXPECT_EQ(s.fitEnlarge, 1) << c.word;
        // The way back is checked only for words that ResizeFitWord can produce. "Box" and the
        // empty word also read as Exact, but Exact is written as "exact", so comparing them would
        // fail.
        if (c.fit != ResizeFit::Exact || std::string(c.word) == "exact") {
            EXPECT_EQ(settings::ResizeFitWord(c.fit), std::string(c.word));
        }
    }
}

TEST(ReadSettings, StampKeysAndStartNumbersThatCannotBeRead) {
    ScratchDir folder;
    const std::string path = folder.File("Profile.ini");
    EXPECT_EQ(settings::ReadSettings(ProfileStore(folder.File("no.ini"))).stampStart, 1u);
    struct Case {
        const char* start;
        uint64_t read;
    };
    // 5000000000 does not fit in 32 bits, so the number must be read as a 64-bit one. A stored 0
    // is kept, while text that is rejected gives the default 1. Unlike GetInt, this reader does
    // not accept leading digits: "12x" gives 1, not 12. The 16-digit number would fit in uint64_t,
    // so it is turned down by a limit on the value and not by overflow.
    for (const Case& c : {Case{"5000000000", 5000000000ull}, Case{"0", 0}, Case{"-3", 1},
                          Case{"12x", 1}, Case{"1000000000000000", 1}, Case{"", 1}}) {
        WriteFile(path, std::string("[Set]\nStamp=ABC{seq:07}\nStampAt=tl\nStampStart=") +
                            c.start + "\n");
        const settings::ConvertSettings s = settings::ReadSettings(ProfileStore(path));
        // The {seq:07} part is stored text at this stage and must come back unexpanded.
        EXPECT_EQ(s.stamp, "ABC{seq:07}");
        EXPECT_EQ(s.stampAt, "tl");
        EXPECT_EQ(s.stampStart, c.read) << c.start;
    }
}

TEST(ReadSettings, BackgroundWordsAndUnknownOnes) {
    ScratchDir folder;
    const std::string path = folder.File("Profile.ini");
    struct Case {
        const char* word;
        int background;
        const char* written;  // the word it is written back as
    };
    // Words and hex digits are accepted in either case, but are written back in lower case.
    // "#FFFFFF" has the same value as white and so becomes "white". Five or seven digits, the
    // non-hex letter G and the unknown word "black" all fall back to white.
    for (const Case& c : {Case{"white", 0xFFFFFF, "white"},
                          Case{"TRANSPARENT", settings::kTransparentBackground, "transparent"},
                          Case{"#00A0ff", 0x00A0FF, "#00a0ff"}, Case{"#000000", 0, "#000000"},
                          Case{"#FFFFFF", 0xFFFFFF, "white"}, Case{"#0A0B0", 0xFFFFFF, "white"},
                          Case{"#0A0B0C0", 0xFFFFFF, "white"}, Case{"#GG0000", 0xFFFFFF, "white"},
                          Case{"black", 0xFFFFFF, "white"}, Case{"", 0xFFFFFF, "white"}}) {
        WriteFile(path, std::string("[Set]\nBackground=") + c.word + "\n");
        const settings::ConvertSettings s = settings::ReadSettings(ProfileStore(path));
        EXPECT_EQ(s.background, c.background) << c.word;
        EXPECT_EQ(settings::BackgroundWord(s.background), c.written) << c.word;
        // Reading the written word must give the same colour again, so saving and loading
        // repeatedly does not change the setting.
        EXPECT_EQ(settings::BackgroundFromWord(c.written), c.background) << c.word;
    }
    EXPECT_EQ(settings::ReadSettings(ProfileStore(folder.File("none.ini"))).background,
              settings::kWhiteBackground);
}

TEST(OutputChoice, ReadingRulesAndDefaultFolder) {
    // Must exist before the first ReadOutputChoice, because the default output folder is derived
    // from HOME.
    UserEnvironment env;
    ScratchDir folder;
    const std::string path = folder.File("Profile.ini");

    const settings::OutputChoice fresh = settings::ReadOutputChoice(ProfileStore(path));
    EXPECT_EQ(fresh.type, 0);
    EXPECT_EQ(fresh.mode, 1);
    EXPECT_EQ(fresh.output, env.Root() + "home/My Doc/");
    EXPECT_FALSE(testsupport::Exists(fresh.output)) << "the default folder is not created";

    struct Case {
        const char* text;
        int type;
        int mode;
        std::string output;
    };
    // A mode other than 0 or 1 becomes 1, as 2 and -1 show, while type=15 is kept. "/srv/out"
    // gains its closing slash, "/srv/out/" does not get a second one, and an empty output gives
    // the same default folder as a missing profile.
    for (const Case& c : {Case{"[Set]\ntype=15\nmode=2\noutput=/srv/out/\n", 15, 1, "/srv/out/"},
                          Case{"[Set]\ntype=3\nmode=0\noutput=/srv/out\n", 3, 0, "/srv/out/"},
                          Case{"[Set]\nmode=-1\noutput=\n", 0, 1, fresh.output}}) {
        WriteFile(path, c.text);
        const settings::OutputChoice choice = settings::ReadOutputChoice(ProfileStore(path));
        EXPECT_EQ(choice.type, c.type) << c.text;
        EXPECT_EQ(choice.mode, c.mode) << c.text;
        EXPECT_EQ(choice.output, c.output) << c.text;
    }
}

TEST(OutputChoice, WrittenChoiceReadsBack) {
    ScratchDir folder;
    const ProfileStore store(folder.File("Profile.ini"));
    ASSERT_TRUE(settings::WriteOutputChoice(store, {7, 0, "/data/images/"}));
    // Compares the raw file, so the order of the keys is fixed here as well: output, type, mode.
    EXPECT_EQ(testsupport::ReadFile(store.Path()), "[Set]\noutput=/data/images/\ntype=7\nmode=0\n");
    const settings::OutputChoice back = settings::ReadOutputChoice(store);
    EXPECT_EQ(back.type, 7);
    EXPECT_EQ(back.mode, 0);
    EXPECT_EQ(back.output, "/data/images/");
}

TEST(LocateProfile, UnderTheConfigHomeWithFoldersCreated) {
    UserEnvironment env;
    // With XDG_CONFIG_HOME unset, the config folder is .config below HOME.
    EXPECT_EQ(settings::ProfilePath(), env.Home() + "/.config/Pelquin/Vellora/Profile.ini");

    ::setenv("XDG_CONFIG_HOME", "relative/cfg", 1);  // not absolute: ignored
    EXPECT_EQ(settings::ProfilePath(), env.Home() + "/.config/Pelquin/Vellora/Profile.ini");

    ::setenv("XDG_CONFIG_HOME", (env.Root() + "cfg").c_str(), 1);
    // LocateProfile returns the same kind of path as ProfilePath, but also creates the folders
    // leading to it.
    const std::string path = settings::LocateProfile();
    EXPECT_EQ(path, env.Root() + "cfg/Pelquin/Vellora/Profile.ini");
    EXPECT_TRUE(testsupport::IsFolder(env.Root() + "cfg/Pelquin/Vellora"));
    EXPECT_FALSE(testsupport::Exists(path)) << "the file itself waits for the first write";
}

TEST(DefaultOutputRoot, ParentOfTheDesktopFolder) {
    UserEnvironment env;
    const std::string home = env.Home();
    ::setenv("XDG_CONFIG_HOME", (env.Root() + "cfg").c_str(), 1);
    // The config folder has to be there first, since user-dirs.dirs is written straight into it
    // below.
    settings::CFileHelper().CreateFolderPath(env.Root() + "cfg/");
    const std::string dirs = env.Root() + "cfg/user-dirs.dirs";

    EXPECT_EQ(settings::CFileHelper().GetDefaultOutputRoot(), home + "/");  // no user-dirs.dirs
    struct Case {
        const char* text;
        std::string root;
    };
    // The result is the parent of the desktop folder: "/data/desk/top/" gives "/data/desk/", its
    // closing slash not counting as a level. A desktop equal to the home folder gives home itself,
    // not the folder above it. A relative path, or a file without the desktop key, gives home too.
    for (const Case& c : {Case{"# c\nXDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\n", home + "/"},
                          Case{"XDG_DESKTOP_DIR=\"/data/desk/top/\"\n", "/data/desk/"},
                          Case{"XDG_DESKTOP_DIR=\"$HOME/\"\n", home + "/"},
                          Case{"XDG_DESKTOP_DIR=\"relative\"\n", home + "/"},
                          Case{"XDG_DOCUMENTS_DIR=\"/x/y\"\n", home + "/"}}) {
        WriteFile(dirs, c.text);
        EXPECT_EQ(settings::CFileHelper().GetDefaultOutputRoot(), c.root) << c.text;
    }
}

}  // namespace
