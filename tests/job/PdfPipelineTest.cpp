// PDF through the whole job, with the real renderer in the render workers: one file per
// document holding the chosen pages, named as the other formats name a document's one file,
// read back with pdfinfo; settings a vector PDF cannot honour fail the documents with a reason
// and write nothing.

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "job/ConversionJob.h"
#include "job/FormatMap.h"
#include "settings/ProfileSettings.h"
#include "tests/job/RecordingEvents.h"
#include "tests/support/Corpus.h"
#include "tests/support/Files.h"
#include "tests/support/ScratchDir.h"
#include "tests/support/TestDocuments.h"
#include "tests/support/Tools.h"

namespace {

using jobtest::RecordingEvents;
using testsupport::ListFolder;
using Strings = std::vector<std::string>;

// pdfinfo's page count of a file; -1 when it cannot read it.
int PdfPageCount(const std::string& pdf) {
    std::string report;
    // The path and the tool name go as separate arguments, and a non-zero exit code is taken as an
    // unreadable file.
    if (testsupport::RunTool({testsupport::FindTool("pdfinfo"), pdf}, &report) != 0) {
        return -1;
    }
    std::istringstream lines(report);
    for (std::string line; std::getline(lines, line);) {
        // rfind with position 0 matches only at the start of the line, so "Pages:" inside another
        // line, such as a title, is passed over.
        if (line.rfind("Pages:", 0) == 0) {
            // Drops the six characters of "Pages:"; stoi skips the blanks before the number, so
            // "Pages:   5" gives 5.
            return std::stoi(line.substr(6));
        }
    }
    return -1;
}

// Each test gets its own scratch folder and flags, while the runs within one test share both, so
// each run needs an output folder of its own.
class PdfPipeline : public testing::Test {
protected:
    job::JobSetup Setup(const std::string& out) {
        job::JobSetup setup;
        // No test here writes none.ini, so the settings do not depend on a profile of the user.
        setup.settings = settings::ReadSettings(settings::ProfileStore(scratch_.File("none.ini")));
        // Mode 1 sends the files to the given folder instead of beside their documents, which lets
        // the tests count what a run wrote by listing that folder.
        setup.choice = {0, 1, out};
        setup.format = job::OutputFormatOf(common::formats::Format::Pdf);
        setup.workers = 2;
        setup.tempRoot = scratch_.File("tmp/");
        setup.pause = std::chrono::milliseconds(0);
        return setup;
    }

    testsupport::ScratchDir scratch_;
    job::JobFlags flags_;
};

TEST_F(PdfPipeline, OneFilePerDocumentWithTheChosenPages) {
    // The page counts below rest on pdfinfo; the refusal test does without it.
    if (testsupport::FindTool("pdfinfo").empty()) {
        GTEST_SKIP() << "poppler-utils is not installed";
    }
    // The order matters: index 0 must stay the five-page document, for its result and for the
    // second run.
    Strings documents = {scratch_.File("Five.xps"), scratch_.File("One.xps")};
    ASSERT_TRUE(testsupport::WriteXpsDocument(documents[0], testsupport::StandardPages(5)));
    ASSERT_TRUE(testsupport::WriteXpsDocument(documents[1], testsupport::StandardPages(1)));
    const Strings samples = testsupport::XpsCorpusFiles("minbar");
    documents.insert(documents.end(), samples.begin(), samples.end());

    // Every page of every document.
    {
        const std::string out = scratch_.File("all/");
        RecordingEvents events(documents.size());
        job::ConversionJob(Setup(out), documents, events, flags_).Run();
        EXPECT_EQ(events.summary.succeeded, static_cast<int>(documents.size()))
            << events.results[0].reason;
        EXPECT_EQ(PdfPageCount(out + "Five.pdf"), 5);
        // Five pages must still be reported as a single output path.
        EXPECT_EQ(events.results[0].outputs, Strings{out + "Five.pdf"});
        EXPECT_EQ(PdfPageCount(out + "One.pdf"), 1);
        EXPECT_EQ(ListFolder(out).size(), documents.size()) << "one file per document";
    }
    // Ranges with a gap: the file holds the chosen pages only.
    {
        const std::string out = scratch_.File("chosen/");
        job::JobSetup setup = Setup(out);
        // Picks pages 2, 3 and 5, so the count must be 3; filling the gap would give 4, and
        // ignoring the choice 5.
        setup.settings.pages = "2-3,5";
        RecordingEvents events(1);
        job::ConversionJob(setup, {documents[0]}, events, flags_).Run();
        EXPECT_EQ(events.summary.succeeded, 1) << events.results[0].reason;
        EXPECT_EQ(PdfPageCount(out + "Five.pdf"), 3);
        EXPECT_EQ(ListFolder(out), Strings{"Five.pdf"});
    }
    // Checked after both runs, so neither may leave anything in the shared temporary folder.
    EXPECT_EQ(ListFolder(scratch_.File("tmp/")), Strings{});
}

TEST_F(PdfPipeline, ResizingOrRotatingIsRefusedAndWritesNothing) {
    const std::string document = scratch_.File("Doc.xps");
    ASSERT_TRUE(testsupport::WriteXpsDocument(document, testsupport::StandardPages(2)));
    // One setting per pass, so each refusal must give its own reason.
    for (const bool resize : {true, false}) {
        const std::string out = scratch_.File(resize ? "resized/" : "rotated/");
        job::JobSetup setup = Setup(out);
        if (resize) {
            setup.settings.resize = 1;
        } else {
            setup.settings.angle = 90;
        }
        RecordingEvents events(1);
        job::ConversionJob(setup, {document}, events, flags_).Run();
        EXPECT_EQ(events.summary.succeeded, 0);
        EXPECT_NE(events.results[0].reason.find(resize ? "resizing" : "rotating"),
                  std::string::npos)
            << events.results[0].reason;
        EXPECT_EQ(ListFolder(out), Strings{});
    }
}

}  // namespace
