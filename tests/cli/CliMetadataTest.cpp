// What vellora-convert's files say besides their pixels (--metadata), read back by exiftool, an
// independent reader of every format's metadata.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <map>
#include <string>
#include <vector>

#include "tests/cli/CliFixture.h"
#include "tests/cli/ReportLines.h"
#include "tests/support/TestDocuments.h"

namespace {

using clitest::Cli;
using clitest::Contains;
using clitest::ProgramResult;
using clitest::Strings;
using Tags = std::map<std::string, std::string>;

// 300 dpi as PNG and BMP keep it: pixels per metre.
constexpr const char* k300DpiPerMetre = "11811";
constexpr const char* kProgram = "Pelquin Vellora ";  // and the version

class CliMetadata : public Cli {
protected:
    // exiftool's tags of every directory of `file`, "Group:Tag" (the group of the place they
    // were found in: IFD0, IFD1, JFIF, XMP-dc, ICC_Profile...) to the value as text.
    Tags Read(const std::string& file) {
        const ProgramResult result =
            clitest::RunProgram("exiftool", {"-j", "-a", "-G1", "-n", file}, "/", {});
        EXPECT_EQ(result.exitCode, 0)
            << "exiftool (libimage-exiftool-perl) could not read " << file << ": " << result.err;
        Tags tags;
        const nlohmann::json read = nlohmann::json::parse(result.out, nullptr, false);
        if (!read.is_array() || read.empty()) {
            return tags;
        }
        for (const auto& [key, value] : read.front().items()) {
            tags[key] = value.is_string() ? value.get<std::string>() : value.dump();
        }
        return tags;
    }

    // The tags of `file` after converting docs/Two.xps at 300 dpi with `options`.
    Tags Convert300(const Strings& options, const std::string& folder, const std::string& file) {
        Strings args = options;
        args.insert(args.end(), {"--dpi", "300", "--output", folder, "docs/Two.xps"});
        const ProgramResult result = Convert(args);
        EXPECT_EQ(result.exitCode, 0) << result.err;
        return Read(scratch_.File(folder + "/" + file));
    }
};

// Each format that carries a resolution carries 300 dpi, and with full metadata the sRGB
// profile (a gray one for gray files), the source document and page and the program; basic
// metadata adds neither. The true-colour pages come to the writers as rows, the gray and
// palette pages as whole pictures: both paths are here.
TEST_F(CliMetadata, EveryFormatCarriesWhatItsKindOfMetadataSays) {
    const Tags rgb = {{"ICC-header:ColorSpaceData", "RGB "},
                      {"ICC_Profile:ProfileDescription", "sRGB built-in"}};
    const Tags gray = {{"ICC-header:ColorSpaceData", "GRAY"},
                       {"ICC_Profile:ProfileDescription", "Gray, sRGB tone curve"}};
    const Tags source = {{"XMP-dc:Source", "Two.xps"}, {"XMP-prism:StartingPage", "2"}};
    const Tags exif300 = {
        {"IFD0:XResolution", "300"}, {"IFD0:YResolution", "300"}, {"IFD0:ResolutionUnit", "2"}};
    const Tags png300 = {{"PNG-pHYs:PixelsPerUnitX", k300DpiPerMetre},
                         {"PNG-pHYs:PixelsPerUnitY", k300DpiPerMetre}};
    const Tags jfif300 = {{"JFIF:XResolution", "300"}, {"JFIF:YResolution", "300"}};
    const Tags tiffSource = {{"IFD0:DocumentName", "Two.xps"}, {"IFD0:PageName", "Page 2"}};
    const Strings fullOnly = {"ICC_Profile:ProfileDescription", "XMP-dc:Source",
                              "XMP-xmp:CreatorTool", "IFD0:DocumentName", "IFD0:Software"};
    const struct {
        Strings options;
        const char* file;
        std::vector<Tags> expected;
        bool full;
    } cases[] = {
        {{"--format", "png"}, "Two_002.png", {png300}, false},
        {{"--format", "jpg"}, "Two_002.jpg", {jfif300}, false},
        {{"--format", "tif"}, "Two_002.tif", {exif300}, false},
        {{"--format", "webp"}, "Two_002.webp", {exif300}, false},
        {{"--format", "avif", "--metadata", "basic"}, "Two_002.avif", {exif300}, false},
        {{"--format", "jxl"}, "Two_002.jxl", {exif300}, false},
        {{"--format", "bmp"},
         "Two_002.bmp",
         {{{"File:PixelsPerMeterX", k300DpiPerMetre}, {"File:PixelsPerMeterY", k300DpiPerMetre}}},
         false},
        {{"--format", "png"}, "Two_002.png", {png300, rgb, source}, true},
        {{"--format", "png", "--colour", "B&W"}, "Two_002.png", {png300, gray, source}, true},
        {{"--format", "png", "--colour", "16 Color"}, "Two_002.png", {png300, rgb, source}, true},
        {{"--format", "jpg"}, "Two_002.jpg", {jfif300, rgb, source}, true},
        {{"--format", "jpg", "--colour", "256 Grays"},
         "Two_002.jpg",
         {jfif300, gray, source},
         true},
        {{"--format", "tif"}, "Two_002.tif", {exif300, rgb, source, tiffSource}, true},
        {{"--format", "tif", "--compress", "CCITT FAX4"},
         "Two_002.tif",
         {exif300, gray, source, tiffSource},
         true},
        {{"--format", "tif", "--colour", "256 Color", "--compress", "LZW"},
         "Two_002.tif",
         {exif300, rgb, source, tiffSource},
         true},
        {{"--format", "webp"}, "Two_002.webp", {exif300, rgb, source}, true},
        {{"--format", "webp", "--colour", "256 Grays", "--lossless"},
         "Two_002.webp",
         {exif300, rgb, source},
         true},
        {{"--format", "avif"}, "Two_002.avif", {exif300, rgb, source}, true},
        {{"--format", "avif", "--colour", "256 Grays"},
         "Two_002.avif",
         {exif300, gray, source},
         true},
        {{"--format", "jxl"}, "Two_002.jxl", {exif300, source}, true},
        {{"--format", "jxl", "--colour", "256 Grays"}, "Two_002.jxl", {exif300, source}, true},
    };
    int run = 0;
    for (const auto& c : cases) {
        const std::string folder = "out" + std::to_string(++run);
        Strings options = c.options;
        if (c.full) {
            options.insert(options.end(), {"--metadata", "full"});
        }
        SCOPED_TRACE(folder + ": " + testing::PrintToString(options));
        const Tags tags = Convert300(options, folder, c.file);
        ASSERT_FALSE(tags.empty());
        EXPECT_EQ(tags.count("ExifTool:Warning"), 0u) << tags.at("ExifTool:Warning");
        for (const Tags& expected : c.expected) {
            for (const auto& [tag, value] : expected) {
                EXPECT_EQ(tags.count(tag) ? tags.at(tag) : "(none)", value) << tag;
            }
        }
        if (c.full) {
            ASSERT_TRUE(tags.count("XMP-xmp:CreatorTool"));
            EXPECT_EQ(tags.at("XMP-xmp:CreatorTool").rfind(kProgram, 0), 0u)
                << tags.at("XMP-xmp:CreatorTool");
        } else {
            for (const std::string& tag : fullOnly) {
                EXPECT_EQ(tags.count(tag), 0u) << tag << " in a file of basic metadata";
            }
        }
    }
}

// The source reaches every page of a merged TIFF by the document's own page numbers, and a
// name with characters XML keeps for itself comes back as it is.
TEST_F(CliMetadata, SourceOfEachPageAndNamesThatNeedEscaping) {
    const std::string name = "R&D <draft> \"1\".xps";
    ASSERT_TRUE(testsupport::WriteXpsDocument(scratch_.File("docs/" + name),
                                              testsupport::StandardPages(3)));
    ASSERT_EQ(Convert({"--format", "tif", "--merge", "--pages", "2-3", "--metadata", "full",
                       "--output", "merged", "docs/" + name})
                  .exitCode,
              0);
    const Tags merged = Read(scratch_.File("merged/R&D <draft> \"1\".tif"));
    for (const char* page : {"IFD0", "IFD1"}) {
        EXPECT_EQ(merged.count(std::string(page) + ":DocumentName")
                      ? merged.at(std::string(page) + ":DocumentName")
                      : "(none)",
                  name)
            << page;
    }
    EXPECT_EQ(merged.count("IFD0:PageName") ? merged.at("IFD0:PageName") : "", "Page 2");
    EXPECT_EQ(merged.count("IFD1:PageName") ? merged.at("IFD1:PageName") : "", "Page 3");

    ASSERT_EQ(Convert({"--format", "png", "--pages", "3", "--metadata", "full", "--output", "png",
                       "docs/" + name})
                  .exitCode,
              0);
    const Tags png = Read(scratch_.File("png/R&D <draft> \"1\"_003.png"));
    EXPECT_EQ(png.count("XMP-dc:Source") ? png.at("XMP-dc:Source") : "(none)", name);
    EXPECT_EQ(png.count("XMP-prism:StartingPage") ? png.at("XMP-prism:StartingPage") : "", "3");

    // The same page gives the same file on every run: nothing in the profile or the packet
    // changes with the time.
    ASSERT_EQ(Convert({"--format", "png", "--pages", "3", "--metadata", "full", "--output", "again",
                       "docs/" + name})
                  .exitCode,
              0);
    EXPECT_EQ(testsupport::ReadFile(scratch_.File("again/R&D <draft> \"1\"_003.png")),
              testsupport::ReadFile(scratch_.File("png/R&D <draft> \"1\"_003.png")));
}

// A Letter page at 300 dpi (2550 x 3300 pixels) is an AVIF grid of cells, coded one by one: the
// file's metadata is still the page's.
TEST_F(CliMetadata, AvifGridCarriesThePagesMetadata) {
    ASSERT_TRUE(testsupport::WriteXpsDocument(scratch_.File("docs/Letter.xps"),
                                              testsupport::StandardPages(1, 816, 1056)));
    ASSERT_EQ(Convert({"--format", "avif", "--dpi", "300", "--metadata", "full", "--output", "grid",
                       "docs/Letter.xps"})
                  .exitCode,
              0);
    const Tags tags = Read(scratch_.File("grid/Letter.avif"));
    EXPECT_EQ(tags.count("IFD0:XResolution") ? tags.at("IFD0:XResolution") : "", "300");
    EXPECT_EQ(tags.count("ICC_Profile:ProfileDescription")
                  ? tags.at("ICC_Profile:ProfileDescription")
                  : "",
              "sRGB built-in");
    EXPECT_EQ(tags.count("XMP-dc:Source") ? tags.at("XMP-dc:Source") : "", "Letter.xps");
    EXPECT_EQ(tags.count("XMP-prism:StartingPage") ? tags.at("XMP-prism:StartingPage") : "", "1");
}

TEST_F(CliMetadata, ReportNamesTheKindAndRefusalsSayWhy) {
    ASSERT_EQ(Convert({"--format", "webp", "--metadata", "full", "--output", "out", "--report",
                       "report.jsonl", "docs/One.xps"})
                  .exitCode,
              0);
    const std::vector<nlohmann::json> report = clitest::ReadReport(scratch_.File("report.jsonl"));
    ASSERT_EQ(report.size(), 1u);
    EXPECT_EQ(report.front()["settings"]["metadata"], "full");

    const struct {
        Strings args;
        const char* reason;
    } refusals[] = {
        {{"--metadata", "full", "--format", "bmp"}, "--metadata full does not apply to bmp"},
        {{"--metadata", "full", "--format", "pdf"}, "--metadata full does not apply to pdf"},
        {{"--metadata", "all"}, "invalid value 'all' for --metadata"},
    };
    for (const auto& c : refusals) {
        Strings args = c.args;
        args.insert(args.end(), {"--output", "refused", "docs/One.xps"});
        const ProgramResult result = Convert(args);
        EXPECT_EQ(result.exitCode, 2) << c.reason;
        EXPECT_TRUE(Contains(result.err, c.reason)) << result.err;
        EXPECT_FALSE(testsupport::Exists(scratch_.File("refused"))) << c.reason;
    }
    // Basic applies to every format: it is what they always wrote.
    EXPECT_EQ(Convert({"--metadata", "basic", "--format", "gif", "--output", "gif", "docs/One.xps"})
                  .exitCode,
              0);
}

}  // namespace
