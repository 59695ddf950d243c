// The job with the real renderer and engine: what a parallel run writes is what a one-worker
// run writes, byte for byte, and a broken page fails its document with the renderer's words.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "job/ConversionJob.h"
#include "settings/ProfileSettings.h"
#include "tests/job/RecordingEvents.h"
#include "tests/support/Corpus.h"
#include "tests/support/Files.h"
#include "tests/support/ScratchDir.h"
#include "tests/support/TestDocuments.h"

namespace {

using jobtest::RecordingEvents;
using testsupport::ListFolder;
using testsupport::ListTree;
using Strings = std::vector<std::string>;

// Each test gets a new fixture, so the scratch folder and the job flags start fresh. Within one
// test every run shares the same flags_ and the same tmp/ folder below scratch_.
class RealPipeline : public testing::Test {
protected:
    // `type` picks the format twice, in the choice and through OutputFormatAt, and the two must
    // agree. No test writes none.ini, so the values a result depends on are set here in code, such
    // as 96 dpi both ways.
    job::JobSetup Setup(int type, int multpage, int workers, const std::string& out) {
        job::JobSetup setup;
        setup.settings = settings::ReadSettings(settings::ProfileStore(scratch_.File("none.ini")));
        setup.settings.xdpi = setup.settings.ydpi = 96;
        setup.settings.multpage = multpage;
        setup.settings.each = 1;
        setup.choice = {type, 1, out};
        setup.format = job::OutputFormatAt(type);
        setup.workers = workers;
        setup.tempRoot = scratch_.File("tmp/");
        setup.pause = std::chrono::milliseconds(0);
        return setup;
    }

    // Every file below `folder` with its bytes, as one text.
    static std::string Snapshot(const std::string& folder) {
        // Each file's name goes in before its bytes, so a missing, extra or renamed file changes
        // the text just as a changed byte does. `folder` must end in '/', because the name is
        // appended to it directly.
        std::string all;
        for (const std::string& file : ListTree(folder)) {
            all += file + "\n" + testsupport::ReadFile(folder + file) + "\n";
        }
        return all;
    }

    testsupport::ScratchDir scratch_;
    job::JobFlags flags_;
};

TEST_F(RealPipeline, OneWorkerAndSeveralWriteTheSameBytes) {
    // Nine pages beside one page give the two-worker run documents of very unequal length to share
    // out.
    Strings documents = {scratch_.File("Long.xps"), scratch_.File("Short.xps")};
    ASSERT_TRUE(testsupport::WriteXpsDocument(documents[0], testsupport::StandardPages(9)));
    ASSERT_TRUE(testsupport::WriteXpsDocument(documents[1], testsupport::StandardPages(1)));
    for (const std::string& sample : testsupport::XpsCorpusFiles("minbar")) {
        documents.push_back(sample);
    }
    for (const auto& [type, multpage] : {std::pair{3, 0} /* PNG */, std::pair{1, 1} /* TIFF */}) {
        std::vector<std::string> snapshots;
        for (int workers : {1, 2}) {
            // Each run writes to a folder of its own, for example out-3-2/ for type 3 with two
            // workers, so a snapshot holds the files of one run only.
            const std::string out =
                scratch_.File("out-" + std::to_string(type) + "-" + std::to_string(workers) + "/");
            RecordingEvents events(documents.size());
            job::ConversionJob(Setup(type, multpage, workers, out), documents, events, flags_)
                .Run();
            EXPECT_EQ(events.summary.succeeded, static_cast<int>(documents.size()))
                << events.results[0].reason;
            snapshots.push_back(Snapshot(out));
        }
        // Two empty snapshots would be equal too, so the size shows that something was written.
        EXPECT_GT(snapshots[0].size(), 1000u);
        // EXPECT_EQ would print both snapshots on a mismatch, image bytes and all.
        EXPECT_TRUE(snapshots[0] == snapshots[1]) << "type " << type;
    }
    // All four runs used this folder, so a temporary file left by any of them shows up here.
    EXPECT_EQ(ListFolder(scratch_.File("tmp/")), Strings{});
}

TEST_F(RealPipeline, ABrokenMiddlePageFailsItsDocumentWithTheRenderersWords) {
    std::vector<testsupport::ZipEntry> parts =
        testsupport::XpsPackageEntries(testsupport::StandardPages(3));
    for (testsupport::ZipEntry& part : parts) {
        if (part.name.find("2.fpage") != std::string::npos) {
            // Only this page's markup is spoiled and the zip is built as usual, so the document
            // still opens and pages 1 and 3 can be rendered.
            part.data = "<FixedPage xmlns=\"broken";  // not XML
        }
    }
    ASSERT_TRUE(testsupport::WriteZip(scratch_.File("Broken.xps"), parts));
    RecordingEvents events(1);
    job::ConversionJob(Setup(3, 0, 2, scratch_.File("out/")), {scratch_.File("Broken.xps")}, events,
                       flags_)
        .Run();
    ASSERT_EQ(events.outcomes, Strings{"Failed"});
    EXPECT_NE(events.results[0].reason.find("page 2"), std::string::npos)
        << events.results[0].reason;
    // The good pages around the broken one are still delivered, and they keep their page numbers:
    // 002 stays a gap.
    EXPECT_EQ(ListTree(scratch_.File("out/")),
              (Strings{"Broken/Broken_001.png", "Broken/Broken_003.png"}));
}

}  // namespace
