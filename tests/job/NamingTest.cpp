#include <gtest/gtest.h>

#include "common/OutputFormats.h"
#include "engine/imgconv.h"
#include "job/FormatMap.h"
#include "job/OutputNaming.h"
#include "job/OutputPlan.h"

namespace {

// The profile keeps the list position: each position keeps its engine code and extension.
TEST(FormatMap, EveryListPositionGivesItsCodeAndExtension) {
    struct Expected {
        int code;
        const char* extension;
    };
    const Expected table[] = {{ICF_JPG, ".jpg"}, {ICF_TIF, ".tif"}, {ICF_BMP, ".bmp"},
                              {ICF_PNG, ".png"}, {ICF_GIF, ".gif"}, {ICF_PCX, ".pcx"},
                              {ICF_WMF, ".wmf"}, {ICF_EMF, ".emf"}, {ICF_TGA, ".tga"},
                              {ICF_JP2, ".jp2"}, {ICF_JPC, ".jpc"}, {ICF_RAS, ".ras"}};
    for (int type = 0; type < 12; ++type) {
        const job::OutputFormat format = job::OutputFormatAt(type);
        EXPECT_EQ(format.code, table[type].code) << type;
        EXPECT_EQ(format.extension, table[type].extension) << type;
        EXPECT_EQ(common::formats::TypeOf(format.id), type);
    }
    // A position the list does not have (a damaged profile) gives JPEG.
    for (const int type : {-1, static_cast<int>(common::formats::kCount), 1000}) {
        EXPECT_EQ(job::OutputFormatAt(type).code, ICF_JPG) << type;
        EXPECT_EQ(job::OutputFormatAt(type).extension, ".jpg") << type;
    }
}

TEST(OutputNaming, DocumentFolder) {
    struct Case {
        const char* document;
        int mode;
        const char* output;
        int each;
        const char* folder;
    };
    for (const Case& c : {
             Case{"/docs/Report.xps", 0, "/out/", 0, "/docs/"},
             Case{"/docs/Report.xps", 0, "/out/", 1, "/docs/Report/"},
             Case{"/docs/Report.xps", 1, "/out/", 0, "/out/"},
             Case{"/docs/Report.xps", 1, "/out/", 1, "/out/Report/"},
             Case{"/docs/Report.xps", 1, "/out", 0, "/out/"},   // a missing '/' is added
             Case{"/docs/Report.xps", 5, "/out/", 2, "/out/"},  // any mode but 0, each not 1
             Case{"/a.b/c.d.xps", 0, "", 1, "/a.b/c.d/"},
         }) {
        EXPECT_EQ(job::DocumentOutputFolder(c.document, job::SplitDocumentPath(c.document).baseName,
                                            {0, c.mode, c.output}, c.each),
                  c.folder)
            << c.document << " mode " << c.mode << " each " << c.each;
    }
}

// A document found in a tree keeps its sub-folder below an output folder, not beside itself.
TEST(OutputNaming, TreesAreMirroredBelowTheOutputFolder) {
    const settings::OutputChoice toFolder{0, 1, "/out/"};
    const settings::OutputChoice beside{0, 0, "/out/"};
    EXPECT_EQ(job::DocumentOutputFolder("/a/2024/01/s.xps", "s", toFolder, 0, "2024/01/"),
              "/out/2024/01/");
    EXPECT_EQ(job::DocumentOutputFolder("/a/2024/01/s.xps", "s", toFolder, 1, "2024/01"),
              "/out/2024/01/s/");
    EXPECT_EQ(job::DocumentOutputFolder("/a/2024/01/s.xps", "s", beside, 0, "2024/01/"),
              "/a/2024/01/");
    EXPECT_EQ(job::NumberedBaseName("s", 1), "s");
    EXPECT_EQ(job::NumberedBaseName("s", 3), "s (3)");
}

// Paths that name one file on a case-blind folder count as the same output.
TEST(OutputNaming, ClaimedOutputsAreComparedAsTheFolderSeesThem) {
    job::RunOutputs run;
    run.Claim({"/out/x/Report.png"});
    for (const char* same : {"/out/x/Report.png", "/out//x/./report.PNG", "/OUT/X/REPORT.PNG"}) {
        EXPECT_FALSE(run.AreFree({"/out/y/a.png", same})) << same;
    }
    EXPECT_TRUE(run.AreFree({"/out/y/Report.png", "/out/x/Report.jpg", "/out/x/Report (2).png"}));
}

TEST(OutputNaming, SplitsDocumentPaths) {
    EXPECT_EQ(job::SplitDocumentPath("/docs/Report.xps").folder, "/docs/");
    EXPECT_EQ(job::SplitDocumentPath("/docs/Report.xps").baseName, "Report");
    EXPECT_EQ(job::SplitDocumentPath("/d.x/archive.tar.oxps").baseName, "archive.tar");
    EXPECT_EQ(job::SplitDocumentPath("/d.x/noext").baseName, "noext");
    EXPECT_EQ(job::SplitDocumentPath("/d/100%.xps").baseName, "100%");
    EXPECT_EQ(job::SplitDocumentPath("bare.xps").folder, "");
}

TEST(OutputNaming, FileNamesForTheThreeCases) {
    EXPECT_EQ(job::MergedTiffPath("/out/Report/", "Report"), "/out/Report/Report.tif");
    EXPECT_EQ(job::SinglePagePath("/out/", "Memo", ".png"), "/out/Memo.png");
    EXPECT_EQ(job::PagePath("/docs/", "Report", 2, ".jpg"), "/docs/Report_002.jpg");
    EXPECT_EQ(job::PagePath("/docs/", "v1.2", 12, ".png"), "/docs/v1.2_012.png");
    EXPECT_EQ(job::PageBitmapPath("/tmp/x/mtmp/", "Report", 7), "/tmp/x/mtmp/Report_007.bmp");
    EXPECT_EQ(job::PageBitmapPath("/t/", "R", 1000), "/t/R_1000.bmp");
}

}  // namespace
