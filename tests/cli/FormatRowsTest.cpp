// Each row of the format table through every layer that names a format: the --format name, the
// list position the profile keeps, the colour key the profile keeps, the engine code and the
// extension the job gives the files, and what the run's report says.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "cli/ApplyOptions.h"
#include "cli/CliOptions.h"
#include "cli/ReportSettings.h"
#include "common/OutputFormats.h"
#include "common/ProductWords.h"
#include "engine/imgconv.h"
#include "job/EngineOptions.h"
#include "job/FormatMap.h"
#include "job/WholeDocumentFormat.h"
#include "settings/ProfileSettings.h"
#include "settings/ProfileStore.h"
#include "tests/support/ScratchDir.h"

namespace {

namespace formats = common::formats;
using formats::FormatRow;
using testsupport::ScratchDir;

// What earlier versions wrote and showed, position by position: profiles keep the position
// and the colour key, scripts the --format name, people see the label.
struct Pinned {
    const char* cliName;
    const char* colourKey;
    const char* label;
};
constexpr std::array<Pinned, 12> kPinned = {{
    {"jpg", "jpgc", "JPEG Files(*.jpg)"},
    {"tif", "tifc", "TIFF Files(*.tif) "},
    {"bmp", "bmpc", "BMP Files(*.bmp)"},
    {"png", "pngc", "PNG Files(*.png)"},
    {"gif", "gifc", "GIF Files(*.gif)"},
    {"pcx", "pcxc", "PCX Files(*.pcx)"},
    {"wmf", "", "WMF Files(*.wmf)"},
    {"emf", "", "EMF Files(*.emf)"},
    {"tga", "tgac", "TGA Files(*.tga)"},
    {"jp2", "jp2c", "JPEG2000 Files(*.jp2)"},
    {"jpc", "jpcc", "JPEG2000 Files(*.jpc)"},
    {"ras", "rasc", "RAS Files(*.ras)"},
}};

TEST(FormatRows, EarlierPositionsKeepTheirNamesKeysAndLabels) {
    ASSERT_GE(formats::kCount, kPinned.size());
    for (size_t i = 0; i < kPinned.size(); ++i) {
        const FormatRow* row = formats::RowAt(static_cast<int>(i));
        ASSERT_NE(row, nullptr) << i;
        EXPECT_EQ(row->cliName, kPinned[i].cliName) << i;
        EXPECT_EQ(row->colourKey, kPinned[i].colourKey) << i;
        EXPECT_EQ(row->label, kPinned[i].label) << i;
        EXPECT_EQ(formats::kLabels[i], kPinned[i].label) << i;
    }
}

TEST(FormatRows, NamesKeysAndCodesAreEachRowsOwn) {
    for (const FormatRow& a : formats::kRows) {
        for (const FormatRow& b : formats::kRows) {
            if (&a == &b) {
                continue;
            }
            EXPECT_NE(a.cliName, b.cliName);
            // The two kinds of PDF share their extension, and neither is an engine format.
            const bool bothPdf =
                a.kind == formats::Kind::Document && b.kind == formats::Kind::Document;
            EXPECT_TRUE(bothPdf || a.extension != b.extension) << a.cliName << " " << b.cliName;
            EXPECT_TRUE(bothPdf || a.engineCode != b.engineCode) << a.cliName << " " << b.cliName;
            EXPECT_TRUE(a.colourKey.empty() || a.colourKey != b.colourKey) << a.colourKey;
        }
    }
}

settings::OutputChoice ChoiceFromCommandLine(const std::vector<std::string>& args,
                                             settings::ConvertSettings& s, std::string* error) {
    const cli::ParsedCommandLine parsed = cli::ParseCommandLine(args);
    EXPECT_EQ(parsed.action, cli::ParsedCommandLine::Action::Convert) << parsed.error;
    settings::OutputChoice choice;
    choice.type = 0;
    *error = cli::ApplyOptions(parsed.options, "/work", s, choice);
    return choice;
}

TEST(FormatRows, EveryRowRoundTripsThroughEachLayer) {
    ScratchDir folder;
    for (const FormatRow& row : formats::kRows) {
        SCOPED_TRACE(std::string(row.label));
        const int type = formats::TypeOf(row.id);

        // --format, also with a dot and in capitals, picks the row's list position.
        for (std::string name : {std::string(row.cliName), "." + std::string(row.cliName)}) {
            std::transform(name.begin(), name.end(), name.begin(), [](char c) {
                return c == '.' ? c : static_cast<char>(c - ('a' <= c && c <= 'z' ? 32 : 0));
            });
            const cli::ParsedCommandLine parsed = cli::ParseCommandLine({"--format", name, "a"});
            EXPECT_EQ(parsed.options.type, type) << name;
        }
        settings::ConvertSettings s;
        std::string error;
        const settings::OutputChoice choice =
            ChoiceFromCommandLine({"--format", std::string(row.cliName), "a.xps"}, s, &error);
        EXPECT_EQ(error, "");
        EXPECT_EQ(choice.type, type);

        // The job writes the row's engine code under the row's extension.
        const job::OutputFormat format = job::OutputFormatAt(type);
        EXPECT_EQ(format.id, row.id);
        EXPECT_EQ(format.code, row.engineCode);
        EXPECT_EQ(format.extension, "." + std::string(row.extension));
        // A Document format (PDF) is no engine format: its code names no row.
        EXPECT_EQ(formats::RowOfEngineCode(row.engineCode),
                  row.kind == formats::Kind::Document ? nullptr : &row);
        EXPECT_EQ(formats::RowOfCliName(row.cliName), &row);

        const nlohmann::ordered_json report = cli::ReportSettings(s, choice);
        EXPECT_EQ(report["format"], std::string(row.cliName));

        if (row.colourKey.empty()) {
            EXPECT_NE(row.kind, formats::Kind::Raster);
            EXPECT_TRUE(report["colour"].is_null());
            EXPECT_EQ(cli::ColourModeOf(s, type), "");
            ChoiceFromCommandLine({"--format", std::string(row.cliName), "--colour", "B&W", "a"}, s,
                                  &error);
            EXPECT_EQ(error, "--colour does not apply to " + std::string(row.cliName) + " output");
            continue;
        }

        // Each mode offered: stored under the row's key it reaches the report and the engine;
        // given as --colour it lands in the same place.
        for (const std::string_view mode : row.colours) {
            const std::string path = folder.File(std::string(row.cliName) + ".ini");
            ASSERT_TRUE(settings::ProfileStore(path).WriteString("Set", std::string(row.colourKey),
                                                                 std::string(mode)));
            settings::ConvertSettings stored = settings::ReadSettings(settings::ProfileStore(path));
            EXPECT_EQ(stored.Colour(row.id), mode);
            EXPECT_EQ(cli::ColourModeOf(stored, type), mode);
            EXPECT_EQ(cli::ReportSettings(stored, choice)["colour"], std::string(mode));
            const job::ColourDepth depth = job::ColourModeDepth(mode);
            // A PDF of page images has the engine write each page's picture in the mode.
            settings::ConvertSettings picture = stored;
            const int engineCode = row.kind == formats::Kind::Document
                                       ? job::PagePictureFormat(stored, &picture)
                                       : row.engineCode;
            const std::vector<job::EngineOption> options =
                job::EngineOptionsFor(engineCode, picture);
            ASSERT_FALSE(options.empty());
            EXPECT_EQ(options.back(), (job::EngineOption{ICO_BPP, depth.bpp})) << mode;
            EXPECT_EQ(
                std::count(options.begin(), options.end(), job::EngineOption{ICO_GRAYSCALE, 1}),
                depth.gray ? 1 : 0)
                << mode;

            settings::ConvertSettings given;
            ChoiceFromCommandLine(
                {"--format", std::string(row.cliName), "--colour", std::string(mode), "a"}, given,
                &error);
            EXPECT_EQ(error, "") << mode;
            EXPECT_EQ(given.Colour(row.id), mode);
            for (const FormatRow& other : formats::kRows) {
                if (other.id != row.id) {
                    EXPECT_EQ(given.Colour(other.id), "") << other.label;
                }
            }
        }
        for (const std::string_view mode : common::words::colour::kAll) {
            if (std::find(row.colours.begin(), row.colours.end(), mode) == row.colours.end()) {
                ChoiceFromCommandLine(
                    {"--format", std::string(row.cliName), "--colour", std::string(mode), "a"}, s,
                    &error);
                EXPECT_EQ(error, "--colour \"" + std::string(mode) + "\" is not offered for " +
                                     std::string(row.cliName) + " output");
            }
        }

        // A profile without the key gives the row's default mode.
        const settings::ConvertSettings empty =
            settings::ReadSettings(settings::ProfileStore(folder.File("none.ini")));
        EXPECT_EQ(empty.Colour(row.id), row.defaultColour);
    }
}

}  // namespace
