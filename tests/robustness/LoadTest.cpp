// Long-running: a batch of 1,000 documents and one document of 1,000 pages go through the real
// pipeline with the memory of the job's process flat from the first hundred on, every output
// written and nothing left in the temporary folder. Run by CI in the sanitizer-free build only.

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "job/ConversionJob.h"
#include "settings/ProfileSettings.h"
#include "tests/support/Files.h"
#include "tests/support/ScratchDir.h"
#include "tests/support/TestDocuments.h"

namespace {

using Strings = std::vector<std::string>;

// Resident memory of this process, in KiB.
long ResidentKiB() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        // Searching backwards from position 0 can match only at the very start, so this is a
        // prefix test.
        if (line.rfind("VmRSS:", 0) == 0) {
            // The label is six characters long; stol skips the blanks after it and stops at the
            // unit, so "VmRSS:   5120 kB" gives 5120.
            return std::stol(line.substr(6));
        }
    }
    // No such line, or no readable status file, gives -1, which the tests' check that atHundred is
    // above 0 turns into a failure when it happens at the first sample.
    return -1;
}

// Samples the job's memory after the 100th unit of work (document or page) and at the end.
class MemoryEvents : public job::JobEvents {
public:
    void DocumentStarted(int) override {}
    void PhaseChanged(int, job::Phase) override {}
    // This is the path that takes the sample for the single long document, where the count of
    // finished documents gets no further than 1.
    void PagesDone(int, int done, int) override { Sample(done); }
    void DocumentFinished(const job::DocumentResult& result) override {
        ++finished;
        succeeded += result.outcome == job::Outcome::Succeeded ? 1 : 0;
        // Keeps the first reason only, for the message of the succeeded check; later failures do
        // not overwrite it.
        if (result.outcome != job::Outcome::Succeeded && firstFailure.empty()) {
            firstFailure = result.reason;
        }
        // Failed documents count as units too, so the sample falls on the 100th document finished,
        // whatever its outcome.
        Sample(finished);
    }
    void JobFinished(const job::JobSummary&) override {
        atEnd = ResidentKiB();
        std::printf("resident memory: %ld KiB after 100, %ld KiB at the end\n", atHundred, atEnd);
    }

    int finished = 0;
    int succeeded = 0;
    std::string firstFailure;
    long atHundred = -1;
    long atEnd = -1;

private:
    void Sample(int units) {
        // The count has to hit 100 exactly: if progress went from 99 to 101, atHundred would stay
        // at -1 and the test would fail. The second condition keeps the first sample should the
        // count pass 100 again.
        if (units == 100 && atHundred < 0) {
            atHundred = ResidentKiB();
        }
    }
};

class Load : public testing::Test {
protected:
    job::JobSetup MakeSetup() {
        job::JobSetup setup;
        // No test here writes none.ini, so the settings do not depend on the profile of whoever
        // runs the test.
        setup.settings = settings::ReadSettings(settings::ProfileStore(scratch_.File("none.ini")));
        setup.settings.xdpi = setup.settings.ydpi = 72;
        setup.settings.each = 0;
        // The index 2 has to agree with the one given to OutputFormatAt below. BMP writes one file
        // per page, which the tests' count of 1000 outputs relies on.
        setup.choice = {2 /* BMP */, 1, scratch_.File("out/")};
        setup.format = job::OutputFormatAt(2);
        setup.tempRoot = scratch_.File("tmp/");
        setup.pause = std::chrono::milliseconds(0);
        return setup;
    }

    testsupport::ScratchDir scratch_;
    job::JobFlags flags_;
};

// 16 MiB of growth allowed between the two samples. Spread over the 900 units after the hundredth
// that is about 18 KiB each, so a steady leak of 20 KiB per document or page (18000 KiB) goes over
// the limit of 16384.
constexpr long kFlatKiB = 16 * 1024;

TEST_F(Load, AThousandDocumentsWithFlatMemoryAndNoLeftovers) {
    Strings documents;
    for (int i = 0; i < 1000; ++i) {
        documents.push_back(scratch_.File("Doc" + std::to_string(i) + ".xps"));
        // All documents are written before the job starts, so the memory this takes is already in
        // the first sample and does not count as growth.
        ASSERT_TRUE(testsupport::WriteXpsDocument(documents.back(), testsupport::StandardPages(1)));
    }
    MemoryEvents events;
    job::ConversionJob(MakeSetup(), documents, events, flags_).Run();
    EXPECT_EQ(events.succeeded, 1000) << events.firstFailure;
    EXPECT_EQ(testsupport::ListFolder(scratch_.File("out/")).size(), 1000u);
    EXPECT_EQ(testsupport::ListFolder(scratch_.File("tmp/")), Strings{});
    // Stops here if no sample was taken, since the difference below means nothing with atHundred
    // at -1.
    ASSERT_GT(events.atHundred, 0);
    EXPECT_LT(events.atEnd - events.atHundred, kFlatKiB)
        << "KiB after 100 documents: " << events.atHundred << ", after 1000: " << events.atEnd;
}

TEST_F(Load, AThousandPageDocumentWithFlatMemoryAndNoLeftovers) {
    const std::string document = scratch_.File("Long.xps");
    ASSERT_TRUE(testsupport::WriteXpsDocument(document, testsupport::StandardPages(1000)));
    MemoryEvents events;
    job::ConversionJob(MakeSetup(), {document}, events, flags_).Run();
    EXPECT_EQ(events.succeeded, 1) << events.firstFailure;
    EXPECT_EQ(testsupport::ListFolder(scratch_.File("out/")).size(), 1000u);
    EXPECT_EQ(testsupport::ListFolder(scratch_.File("tmp/")), Strings{});
    ASSERT_GT(events.atHundred, 0);
    EXPECT_LT(events.atEnd - events.atHundred, kFlatKiB)
        << "KiB after 100 pages: " << events.atHundred << ", after 1000: " << events.atEnd;
}

}  // namespace
