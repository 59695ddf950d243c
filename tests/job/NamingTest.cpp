#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "common/OutputFormats.h"
#include "engine/imgconv.h"
#include "job/FormatMap.h"
#include "job/OutputNaming.h"
#include "job/OutputPlan.h"
#include "tests/support/Files.h"
#include "tests/support/ScratchDir.h"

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
    // A name that is only dots, or nothing, would name a folder above or the folder itself.
    EXPECT_EQ(job::SplitDocumentPath("/d/...xps").baseName, "__");
    EXPECT_EQ(job::SplitDocumentPath("/d/..xps").baseName, "_");
    EXPECT_EQ(job::SplitDocumentPath("/d/.xps").baseName, "_");
    EXPECT_EQ(job::SplitDocumentPath("/d/..a.xps").baseName, "..a");
}

TEST(OutputNaming, FileNamesForTheThreeCases) {
    EXPECT_EQ(job::MergedTiffPath("/out/Report/", "Report"), "/out/Report/Report.tif");
    EXPECT_EQ(job::SinglePagePath("/out/", "Memo", ".png"), "/out/Memo.png");
    EXPECT_EQ(job::PagePath("/docs/", "Report", 2, ".jpg"), "/docs/Report_002.jpg");
    EXPECT_EQ(job::PagePath("/docs/", "v1.2", 12, ".png"), "/docs/v1.2_012.png");
    EXPECT_EQ(job::PagePath("/t/", "R", 1000, ".bmp"), "/t/R_1000.bmp");
}

job::OutputFormat FormatOf(common::formats::Format format) {
    return job::OutputFormatOf(format);
}

settings::OutputChoice Beside() {
    settings::OutputChoice choice;
    choice.mode = 0;
    return choice;
}

settings::OutputChoice Into(const std::string& folder) {
    settings::OutputChoice choice;
    choice.mode = 1;
    choice.output = folder;
    return choice;
}

// A document's output never replaces a file the run keeps intact, however the path reaches it
// (a link to its folder, a name in another case is the file system's business); the numbered
// name says why. A file that does not exist yet (a report about to be made) is kept by name.
TEST(OutputPlan, AnOutputNeverReplacesAFileTheRunKeepsIntact) {
    testsupport::ScratchDir scratch;
    const std::string contract = scratch.File("contract.pdf");
    testsupport::WriteFile(contract, "an XPS package");
    ASSERT_EQ(::symlink(scratch.Path().c_str(), scratch.File("link").c_str()), 0);
    ASSERT_EQ(::mkdir(scratch.File("out").c_str(), 0755), 0);
    settings::ConvertSettings settings;
    struct Case {
        std::string document;
        job::OutputFormat format;
        settings::OutputChoice choice;
        std::string intact;
        std::string output;  // the planned output, below the scratch folder
    };
    const Case cases[] = {
        {contract, FormatOf(common::formats::Format::Pdf), Beside(), contract, "contract (2).pdf"},
        {contract, FormatOf(common::formats::Format::Pdf), Into(scratch.File("link/")), contract,
         "link/contract (2).pdf"},
        {scratch.File("report.xps"), FormatOf(common::formats::Format::Png),
         Into(scratch.File("out")), scratch.File("link/out/report.png"), "out/report (2).png"},
        {scratch.File("report.xps"), FormatOf(common::formats::Format::Png),
         Into(scratch.File("out")), scratch.File("out/other.png"), "out/report.png"},
    };
    for (const Case& c : cases) {
        job::RunOutputs run;
        run.KeepIntact(c.intact, "it is kept");
        const job::OutputPlan plan =
            job::PlanDistinctOutputs(c.document, job::SplitDocumentPath(c.document).baseName, 1,
                                     {1}, c.format, settings, c.choice, {}, run);
        ASSERT_EQ(plan.outputs.size(), 1u);
        EXPECT_EQ(plan.outputs[0], scratch.File(c.output)) << c.intact;
        const bool numbered = c.output.find(" (2)") != std::string::npos;
        EXPECT_EQ(plan.numberedBecause, numbered ? "it is kept" : "") << c.intact;
    }
    EXPECT_EQ(testsupport::ReadFile(contract), "an XPS package");
    EXPECT_TRUE(job::SameFile(scratch.File("link/contract.pdf"), contract));
    EXPECT_TRUE(job::SameFile(scratch.File("out/new.png"), scratch.File("link/out/new.png")));
    EXPECT_FALSE(job::SameFile(scratch.File("out/new.png"), scratch.File("out/New.png.x")));
    EXPECT_TRUE(job::SameFile(scratch.File("gone/a/"), scratch.File("link/gone/a")));
    EXPECT_FALSE(job::SameFile(scratch.File("gone/a"), scratch.File("gone/b")));
}

// Names picked at run time are taken in the folder: a name another process holds is passed
// over as if it existed, both for a clash's numbered name and for "rename"; the claims go with
// the plan and leave nothing behind.
TEST(OutputPlan, NamesHeldByAnotherProcessArePassedOver) {
    testsupport::ScratchDir scratch;
    const std::string out = scratch.File("out/");
    settings::ConvertSettings settings;
    const job::OutputFormat png = FormatOf(common::formats::Format::Png);
    common::NameClaim elsewhere;  // another process's claim: another open file
    ASSERT_EQ(::mkdir(out.c_str(), 0755), 0);
    ASSERT_EQ(elsewhere.Take(out + "r (2).png", true), 0);
    {
        job::RunOutputs run;
        const job::OutputPlan first = job::PlanDistinctOutputs(scratch.File("a/r.xps"), "r", 1, {1},
                                                               png, settings, Into(out), {}, run);
        const job::OutputPlan second = job::PlanDistinctOutputs(
            scratch.File("b/r.xps"), "r", 1, {1}, png, settings, Into(out), {}, run);
        EXPECT_EQ(first.outputs, std::vector<std::string>{out + "r.png"});
        EXPECT_EQ(second.outputs, std::vector<std::string>{out + "r (3).png"});
        EXPECT_EQ(second.numberedName, "r (3)");
    }
    elsewhere.Release();

    // Rename: the own name while it is free, else the first renamed one free and unheld.
    testsupport::WriteFile(out + "p.png", "an earlier image");
    ASSERT_EQ(elsewhere.Take(out + "p (2).png", true), 0);
    settings.ifExists = settings::IfExists::Rename;
    {
        job::RunOutputs run;
        job::OutputPlan plan = job::PlanDistinctOutputs(scratch.File("p.xps"), "p", 2, {1, 2}, png,
                                                        settings, Into(out), {}, run);
        plan.outputs = {out + "p.png", out + "q.png"};
        job::ApplyIfExists(settings.ifExists, plan, run);
        EXPECT_EQ(plan.outputs, (std::vector<std::string>{out + "p (3).png", out + "q.png"}));
        // What this plan holds is refused to another process until the plan lets go.
        common::NameClaim late;
        EXPECT_EQ(late.Take(out + "q.png", true), EEXIST);
        EXPECT_EQ(late.Take(out + "p (3).png", true), EEXIST);
        plan.claims.clear();
        EXPECT_EQ(late.Take(out + "q.png", true), 0);
    }
    elsewhere.Release();
    std::vector<std::string> left;
    for (const std::string& name : testsupport::ListFolder(out)) {
        left.push_back(name);
    }
    EXPECT_EQ(left, std::vector<std::string>{"p.png"});
}

// Documents of one name flattened into one folder from different shards are found whatever
// the page counts turn out to be; within one shard, or mirrored, they are not.
TEST(OutputPlan, ClashesAcrossShardsAreFoundFromTheWholeList) {
    settings::ConvertSettings settings;
    const std::vector<std::string> docs = {"/in/a/report.xps", "/in/b/Report.xps", "/in/c/x.xps"};
    struct Case {
        std::vector<char> mine;
        std::vector<std::string> subFolders;
        std::string templateText;
        std::string clash;
    };
    const Case cases[] = {
        {{1, 0, 0}, {}, "", "/in/a/report.xps and /in/b/Report.xps"},
        {{0, 1, 1}, {}, "", "/in/b/Report.xps and /in/a/report.xps"},
        {{1, 1, 0}, {}, "", ""},
        {{1, 0, 0}, {"a/", "b/", "c/"}, "", ""},
        {{1, 0, 0}, {"a/", "b/", "c/"}, "{folder}/{name}_{page}", ""},
        {{1, 0, 0}, {"a/", "b/", "c/"}, "{name}_{page}", "/in/a/report.xps and /in/b/Report.xps"},
        {{0, 0, 1}, {}, "scan_{page}", "/in/c/x.xps and /in/a/report.xps"},
    };
    for (const Case& c : cases) {
        settings.nameTemplate = c.templateText;
        EXPECT_EQ(job::ClashAcrossShards(docs, c.subFolders, c.mine, settings, Into("/out/")),
                  c.clash);
    }
    EXPECT_EQ(job::ClashAcrossShards(docs, {}, {1, 0, 0}, settings, Beside()), "");
}

}  // namespace
