// The job from end to end: real render worker processes driving a stand-in renderer library,
// and the real engine.

#include <gtest/gtest.h>
#include <tiffio.h>

#include <atomic>
#include <cctype>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "job/ConversionJob.h"
#include "job/WorkerProgram.h"
#include "platform/ChildProcess.h"
#include "settings/FileHelper.h"
#include "settings/ProfileSettings.h"
#include "tests/job/RecordingEvents.h"
#include "tests/support/Files.h"
#include "tests/support/ScratchDir.h"
#include "tests/support/TestDocuments.h"

namespace {

using jobtest::RecordingEvents;
using testsupport::IsFile;
using testsupport::IsFolder;
using testsupport::ListFolder;
using testsupport::ListTree;
using Strings = std::vector<std::string>;

const Strings kConverted = {"Started", "Rendering", "Converting", "Succeeded"};

class JobFlow : public testing::Test {
protected:
    void SetUp() override {
        settings::CFileHelper().CreateFolderPath(docs_);
        settings::CFileHelper().CreateFolderPath(out_);
        settings::CFileHelper().CreateFolderPath(temp_);
    }

    // A stand-in document: its text tells the stand-in renderer what to do.
    std::string Doc(const std::string& name, const std::string& script) {
        std::filesystem::create_directories(std::filesystem::path(docs_ + name).parent_path());
        testsupport::WriteFile(docs_ + name, script);
        return docs_ + name;
    }

    job::JobSetup Setup(int type, int multpage = 0, int each = 0, int workers = 2) {
        job::JobSetup setup;
        setup.settings = settings::ReadSettings(settings::ProfileStore(scratch_.File("none.ini")));
        setup.settings.each = each;
        setup.settings.multpage = multpage;
        setup.choice = {type, 1, out_};
        setup.format = job::OutputFormatAt(type);
        setup.workers = workers;
        setup.rendererPath = FAKE_RENDERER_PATH;
        setup.tempRoot = temp_;
        setup.pause = std::chrono::milliseconds(0);
        return setup;
    }

    job::JobSummary Run(RecordingEvents& events, job::JobSetup setup, Strings documents) {
        const job::JobSummary summary =
            job::ConversionJob(std::move(setup), std::move(documents), events, flags_).Run();
        EXPECT_EQ(events.jobFinished, 1);
        EXPECT_EQ(ListFolder(temp_), Strings{}) << "nothing may stay in the temporary folder";
        return summary;
    }

    testsupport::ScratchDir scratch_;
    std::string docs_ = scratch_.File("docs/");
    std::string out_ = scratch_.File("out/");
    std::string temp_ = scratch_.File("tmp/");
    job::JobFlags flags_;
};

bool StartsWith(const std::string& text, const std::string& prefix) {
    return text.compare(0, prefix.size(), prefix) == 0;
}

TEST_F(JobFlow, OnePageSeveralPagesAndAFailureInBetween) {
    RecordingEvents events(3);
    Run(events, Setup(3 /* PNG */, 0, 1),
        {Doc("Memo.xps", "pages=1"), docs_ + "Missing.xps", Doc("Report.xps", "pages=3")});

    EXPECT_EQ(events.history[0], kConverted);
    EXPECT_EQ(events.history[1], (Strings{"Started", "Rendering", "Failed"}));
    EXPECT_EQ(events.results[1].reason, "not a test document");
    EXPECT_EQ(events.history[2], kConverted);
    EXPECT_EQ(events.started, (std::vector<int>{0, 1, 2})) << "documents start in list order";
    EXPECT_EQ(ListTree(out_), (Strings{"Memo/Memo.png", "Report/Report_001.png",
                                       "Report/Report_002.png", "Report/Report_003.png"}));
    EXPECT_EQ(events.results[2].outputs,
              (Strings{out_ + "Report/Report_001.png", out_ + "Report/Report_002.png",
                       out_ + "Report/Report_003.png"}));
    EXPECT_EQ(events.results[2].pagesDone, 3);
    EXPECT_FALSE(IsFolder(out_ + "Missing")) << "a failed document gets no folder";
    EXPECT_TRUE(StartsWith(testsupport::ReadFile(out_ + "Report/Report_002.png"), "\x89PNG"));
    EXPECT_EQ(events.summary.succeeded, 2);
    EXPECT_EQ(events.summary.failed, 1);
}

TEST_F(JobFlow, ImagesGoBesideTheDocumentInSourceModeAndLongPathsWork) {
    const std::string deep = docs_ + std::string(120, 'a') + "/" + std::string(120, 'b') + "/";
    settings::CFileHelper().CreateFolderPath(deep);
    const std::string name = std::string(100, 'd');
    testsupport::WriteFile(deep + name + ".xps", "pages=2");
    RecordingEvents events(2);
    job::JobSetup setup = Setup(2 /* BMP */);
    setup.choice.mode = 0;
    Run(events, setup, {Doc("Two.xps", "pages=2"), deep + name + ".xps"});
    EXPECT_EQ(events.outcomes, (Strings{"Succeeded", "Succeeded"}));
    testsupport::BmpImage page;
    ASSERT_TRUE(testsupport::ReadBmp(docs_ + "Two_002.bmp", &page));
    EXPECT_EQ(page.width, 10);  // the stand-in's page 2
    EXPECT_TRUE(IsFile(deep + name + "_002.bmp"));
    EXPECT_EQ(ListTree(out_), Strings{});

    RecordingEvents none(0);
    Run(none, Setup(0), {});
    EXPECT_EQ(none.events, Strings{"JobFinished"});
}

// Each page's width and its PageNumber tag as "index/total".
std::vector<int> TiffPageWidths(const std::string& path, Strings* numbers = nullptr) {
    std::vector<int> widths;
    std::unique_ptr<TIFF, void (*)(TIFF*)> tiff(TIFFOpen(path.c_str(), "r"), TIFFClose);
    if (!tiff) {
        return widths;
    }
    do {
        uint32_t width = 0;
        TIFFGetField(tiff.get(), TIFFTAG_IMAGEWIDTH, &width);
        widths.push_back(static_cast<int>(width));
        uint16_t index = 0;
        uint16_t total = 0;
        if (numbers != nullptr &&
            TIFFGetField(tiff.get(), TIFFTAG_PAGENUMBER, &index, &total) == 1) {
            numbers->push_back(std::to_string(index) + "/" + std::to_string(total));
        }
    } while (TIFFReadDirectory(tiff.get()));
    return widths;
}

TEST_F(JobFlow, MergedTiffTakesThePagesInOrderWhileOtherWorkersGoOn) {
    // Three workers: the slow document's pages go into its file one window after another, more
    // than one window long, while another worker writes the second document.
    RecordingEvents events(2);
    job::JobSetup setup = Setup(1 /* TIFF */, 1, 1, 3);
    setup.settings.compress = 1;  // LZW
    Run(events, setup, {Doc("50%off.xps", "pages=12\ndelay_ms=15"), Doc("One.xps", "pages=1")});

    EXPECT_EQ(events.history[0], kConverted);
    EXPECT_EQ(events.history[1], kConverted);
    EXPECT_EQ(ListTree(out_), (Strings{"50%off/50%off.tif", "One/One.tif"}));
    EXPECT_EQ(TiffPageWidths(out_ + "50%off/50%off.tif"),
              (std::vector<int>{9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20}));
    Strings numbers;
    EXPECT_EQ(TiffPageWidths(out_ + "One/One.tif", &numbers), (std::vector<int>{9}));
    EXPECT_EQ(numbers, Strings{"0/1"}) << "pages counted from 0, with the document's total";
}

TEST_F(JobFlow, AFailingPageFailsItsDocumentAndTheOtherPagesAreStillWritten) {
    RecordingEvents events(3);
    // Room for the corrupt page's 70000 x 70000 pixels, so that the engine is the one to refuse.
    job::JobSetup setup = Setup(0 /* JPEG */);
    setup.memoryLimit = uint64_t{1} << 40;
    Run(events, setup,
        {Doc("Bad.xps", "pages=3\ncorrupt=2"), Doc("Cut.xps", "pages=4\nfail_after=2"),
         Doc("Good.xps", "pages=2")});

    EXPECT_EQ(events.outcomes, (Strings{"Failed", "Failed", "Succeeded"}));
    EXPECT_EQ(ListTree(out_), (Strings{"Bad_001.jpg", "Bad_003.jpg", "Cut_001.jpg", "Cut_002.jpg",
                                       "Good_001.jpg", "Good_002.jpg"}));
    // The engine's own words: the page it was given is larger than it takes.
    EXPECT_TRUE(StartsWith(events.results[0].reason, "Cannot load the picture in memory: ") &&
                events.results[0].reason.find("exceeded") != std::string::npos)
        << events.results[0].reason;
    EXPECT_EQ(events.results[1].reason, "page 3 could not be rendered")
        << "the earliest failing page names the reason, whichever worker saw it first";
}

TEST_F(JobFlow, PageWarningsComeInPageOrderAndStrictFailsTheDocument) {
    // Three workers on a slow document: the warnings of pages 5 and 2 arrive in any order.
    const std::string script = "pages=6\ndelay_ms=10\nwarn=5\nwarn=2";
    const Strings pageWarnings = {"page 2: fake warning", "page 5: fake warning"};
    {
        RecordingEvents events(2);
        Run(events, Setup(3 /* PNG */, 0, 0, 3),
            {Doc("Warned.xps", script), Doc("Clean.xps", "pages=2")});
        EXPECT_EQ(events.outcomes, (Strings{"Succeeded", "Succeeded"}));
        EXPECT_EQ(events.results[0].warnings, pageWarnings);
        EXPECT_EQ(events.results[0].outputs.size(), 6u);
        EXPECT_EQ(events.results[1].warnings, Strings{});
        EXPECT_EQ(events.summary.succeeded, 2);
        EXPECT_EQ(events.summary.withWarnings, 1);
    }
    std::filesystem::remove_all(out_);
    settings::CFileHelper().CreateFolderPath(out_);
    {
        // Strict: the pages with warnings are not written and the first one is the reason.
        RecordingEvents events(2);
        job::JobSetup setup = Setup(3 /* PNG */, 0, 0, 3);
        setup.strictWarnings = true;
        Run(events, setup, {Doc("Warned.xps", script), Doc("Clean.xps", "pages=2")});
        EXPECT_EQ(events.outcomes, (Strings{"Failed", "Succeeded"}));
        EXPECT_EQ(events.results[0].reason, "page 2: fake warning");
        EXPECT_EQ(events.results[0].warnings, pageWarnings);
        EXPECT_EQ(ListTree(out_), (Strings{"Clean_001.png", "Clean_002.png", "Warned_001.png",
                                           "Warned_003.png", "Warned_004.png", "Warned_006.png"}));
    }
    {
        // Strict, all pages in one file: the file is not made.
        RecordingEvents events(1);
        job::JobSetup setup = Setup(1 /* TIFF */, 1, 0, 3);
        setup.strictWarnings = true;
        Run(events, setup, {Doc("Merged.xps", script)});
        EXPECT_EQ(events.outcomes, Strings{"Failed"});
        EXPECT_EQ(events.results[0].reason, "page 2: fake warning");
        EXPECT_FALSE(IsFile(out_ + "Merged.tif"));
    }
}

TEST_F(JobFlow, MissingRendererOrWorkerFailsEveryDocumentWithTheReason) {
    RecordingEvents events(2);
    job::JobSetup setup = Setup(0);
    setup.rendererPath = scratch_.File("no-such-library.so");
    const job::JobSummary summary =
        Run(events, setup, {Doc("A.xps", "pages=1"), Doc("B.xps", "pages=1")});
    EXPECT_EQ(events.outcomes, (Strings{"Failed", "Failed"}));
    EXPECT_NE(summary.environmentError.find("no-such-library.so"), std::string::npos)
        << summary.environmentError;
    EXPECT_EQ(events.results[1].reason, summary.environmentError);

    RecordingEvents noWorker(1);
    setup = Setup(0);
    setup.workerProgram = scratch_.File("no-such-worker");
    Run(noWorker, setup, {Doc("C.xps", "pages=1")});
    EXPECT_EQ(noWorker.outcomes, Strings{"Failed"});
    EXPECT_NE(noWorker.results[0].reason.find("no-such-worker"), std::string::npos);
}

TEST_F(JobFlow, UnwritableOutputFolderFailsEveryDocument) {
    testsupport::WriteFile(scratch_.File("file"), "not a folder");
    RecordingEvents events(2);
    job::JobSetup setup = Setup(4 /* GIF */);
    setup.choice.output = scratch_.File("file/sub/");
    Run(events, setup, {Doc("A.xps", "pages=1"), Doc("B.xps", "pages=2")});
    EXPECT_EQ(events.outcomes, (Strings{"Failed", "Failed"}));
    EXPECT_EQ(events.results[0].reason,
              "cannot create folder " + scratch_.File("file/sub: Not a directory"));
}

TEST_F(JobFlow, ACrashingOrHangingRendererFailsOnlyItsDocument) {
    RecordingEvents events(5);
    job::JobSetup setup = Setup(3 /* PNG */);
    setup.pageTimeLimit = std::chrono::milliseconds(1500);
    Run(events, setup,
        {Doc("Crash.xps", "pages=3\ncrash=2"), Doc("Good.xps", "pages=2"),
         Doc("Hang.xps", "pages=2\nhang=1"), Doc("CrashOpen.xps", "pages=2\ncrash=0"),
         Doc("After.xps", "pages=1")});
    EXPECT_EQ(events.outcomes, (Strings{"Failed", "Succeeded", "Failed", "Failed", "Succeeded"}));
    EXPECT_NE(events.results[0].reason.find("the renderer crashed on page 2"), std::string::npos)
        << events.results[0].reason;
    EXPECT_NE(events.results[2].reason.find("ran past its time limit of 1.5 s on page 1"),
              std::string::npos)
        << events.results[2].reason;
    EXPECT_NE(events.results[3].reason.find("crashed while opening the document"),
              std::string::npos)
        << events.results[3].reason;
    EXPECT_TRUE(IsFile(out_ + "Good_002.png"));
    EXPECT_TRUE(IsFile(out_ + "After.png"));
    EXPECT_FALSE(IsFile(out_ + "Crash_002.png"));
}

TEST_F(JobFlow, AWorkerThatDiesWhileWritingAPageLeavesNoPartialFile) {
    // The engine writes each image into a hidden file beside it and renames it when complete;
    // a worker that dies in between leaves that file for the job to remove. The long name is
    // one whose hidden name the engine must shorten.
    const std::string longName = std::string(240, 'L');
    RecordingEvents events(3);
    Run(events, Setup(3 /* PNG */),
        {Doc("Cut.xps", "pages=3\ndie_writing=2"), Doc(longName + ".xps", "pages=2\ndie_writing=2"),
         Doc("After.xps", "pages=1")});
    EXPECT_EQ(events.outcomes, (Strings{"Failed", "Failed", "Succeeded"}));
    EXPECT_NE(events.results[0].reason.find("on page 2"), std::string::npos)
        << events.results[0].reason;
    for (const std::string& name : ListFolder(out_)) {
        EXPECT_NE(name.front(), '.') << "a partial file was left: " << name;
    }
    EXPECT_TRUE(IsFile(out_ + "Cut_001.png"));
    EXPECT_FALSE(IsFile(out_ + "Cut_002.png"));
    EXPECT_TRUE(IsFile(out_ + longName + "_001.png"));
    EXPECT_TRUE(IsFile(out_ + "After.png"));

    // A merged TIFF's page dies half-written into the file the job keeps: the document fails,
    // its file goes, an older one at the path stays as it was.
    std::filesystem::remove_all(out_);
    settings::CFileHelper().CreateFolderPath(out_);
    testsupport::WriteFile(out_ + "Cut.tif", "older");
    RecordingEvents merged(2);
    Run(merged, Setup(1 /* TIFF */, 1),
        {Doc("Cut.xps", "pages=3\ndie_writing=2"), Doc("After.xps", "pages=2")});
    EXPECT_EQ(merged.outcomes, (Strings{"Failed", "Succeeded"}));
    EXPECT_NE(merged.results[0].reason.find("on page 2"), std::string::npos)
        << merged.results[0].reason;
    EXPECT_EQ(ListFolder(out_), (Strings{"After.tif", "Cut.tif"}));
    EXPECT_EQ(testsupport::ReadFile(out_ + "Cut.tif"), "older");
    EXPECT_EQ(TiffPageWidths(out_ + "After.tif"), (std::vector<int>{9, 10}));
}

TEST_F(JobFlow, OutputsDoNotDependOnTheNumberOfWorkers) {
    for (int type : {0 /* JPEG */, 1 /* TIFF merged */, 7 /* EMF */}) {
        std::vector<std::string> trees;
        for (int workers : {1, 3}) {
            const std::string out =
                scratch_.File("out-" + std::to_string(type) + "-" + std::to_string(workers) + "/");
            job::JobSetup setup = Setup(type, type == 1 ? 1 : 0, 1, workers);
            setup.choice.output = out;
            RecordingEvents events(3);
            Run(events, setup,
                {Doc("A.xps", "pages=7\ndelay_ms=3"), Doc("B.xps", "pages=1"),
                 Doc("C.xps", "pages=5\ncorrupt=4")});
            std::string tree;
            for (const std::string& file : ListTree(out)) {
                tree += file + "=" + testsupport::ReadFile(out + file) + "\n";
            }
            trees.push_back(tree);
            EXPECT_EQ(events.outcomes, (Strings{"Succeeded", "Succeeded", "Failed"}));
        }
        EXPECT_FALSE(trees[0].empty());
        EXPECT_TRUE(trees[0] == trees[1]) << "type " << type << ": files differ";
    }
}

// The worker is started through a script that keeps a copy of every line the job sends it.
TEST_F(JobFlow, OnlyTheLastPagesAreGivenTheCoresOfIdleWorkers) {
    const std::string log = scratch_.File("requests.log");
    const std::string wrapper = scratch_.File("logging-worker.sh");
    testsupport::WriteFile(wrapper, "#!/bin/sh\ntee -a '" + log + "' | '" +
                                        job::FindWorkerProgram() + "' \"$@\"\n");
    std::filesystem::permissions(wrapper, std::filesystem::perms::owner_all);
    const auto pagesLines = [&log] {
        Strings lines;
        std::istringstream in(testsupport::ReadFile(log));
        for (std::string line; std::getline(in, line);) {
            if (line.find("\"op\":\"pages\"") != std::string::npos) {
                lines.push_back(line);
            }
        }
        std::filesystem::remove(log);
        return lines;
    };
    struct Case {
        const char* what;
        int workers;
        Strings documents;
        bool lastHasThreads;
    };
    const Case cases[] = {
        {"one page, two workers", 2, {"pages=1"}, true},
        {"one page, three workers", 3, {"pages=1"}, true},
        {"one page, one worker", 1, {"pages=1"}, false},
        {"a second document still to come", 2, {"pages=1", "pages=1\ncount_ms=300"}, true},
    };
    for (const Case& c : cases) {
        job::JobSetup setup = Setup(3, 0, 0, c.workers);
        setup.workerProgram = wrapper;
        Strings documents;
        for (size_t i = 0; i < c.documents.size(); ++i) {
            documents.push_back(Doc("T" + std::to_string(i) + ".xps", c.documents[i]));
        }
        RecordingEvents events(static_cast<int>(documents.size()));
        Run(events, setup, documents);
        const Strings lines = pagesLines();
        ASSERT_EQ(lines.size(), documents.size()) << c.what;
        // Every page line but the last leaves work to hand out, so it is given one thread.
        for (size_t i = 0; i + 1 < lines.size(); ++i) {
            EXPECT_EQ(lines[i].find("threads"), std::string::npos) << c.what << ": " << lines[i];
        }
        // As many as the job's workers, and no more than the machine's processors.
        const int threads = std::min(c.workers, std::max(platform::AvailableProcessors(), 1));
        const std::string expected = "\"threads\":" + std::to_string(threads);
        EXPECT_EQ(lines.back().find(expected) != std::string::npos,
                  c.lastHasThreads && threads > 1)
            << c.what << ": " << lines.back();
    }
}

TEST_F(JobFlow, NoPageGoesThroughTheTemporaryFolder) {
    for (int multpage : {0, 1}) {
        std::atomic<bool> running{true};
        size_t peak = 0;
        std::thread watcher([&] {
            while (running.load()) {
                size_t files = 0;
                for (const std::string& folder : ListFolder(temp_)) {
                    files += ListFolder(temp_ + folder).size();
                }
                peak = std::max(peak, files);
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        });
        RecordingEvents events(1);
        // Each page takes a few milliseconds, so that a page file would be seen on a busy
        // machine.
        Run(events, Setup(1 /* TIFF */, multpage, 0, 2),
            {Doc("Long.xps", "pages=60\nhold_ms=3")});
        running = false;
        watcher.join();
        EXPECT_EQ(events.outcomes, Strings{"Succeeded"});
        // Pages go from the renderer to the engine in memory, and a merged TIFF's straight
        // into its file.
        EXPECT_EQ(peak, 0u) << "page files in the temporary folder, merged " << multpage;
        if (multpage == 1) {
            EXPECT_EQ(TiffPageWidths(out_ + "Long.tif").size(), 60u);
        }
    }
}

TEST_F(JobFlow, SkipExistingSkipsDocumentsWhoseOutputsAreNewer) {
    const Strings documents = {Doc("A.xps", "pages=2"), Doc("B.xps", "pages=1")};
    RecordingEvents first(2);
    Run(first, Setup(3), documents);
    ASSERT_EQ(first.outcomes, (Strings{"Succeeded", "Succeeded"}));

    testsupport::WriteFile(out_ + "A_002.png", "kept");  // later than the document
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    Doc("B.xps", "pages=1\n");  // changed after its output
    job::JobSetup setup = Setup(3);
    setup.skipExisting = true;
    RecordingEvents second(2);
    const job::JobSummary summary = Run(second, setup, documents);
    EXPECT_EQ(second.outcomes, (Strings{"Skipped", "Succeeded"}));
    EXPECT_EQ(summary.skipped, 1);
    EXPECT_EQ(second.results[0].outputs, (Strings{out_ + "A_001.png", out_ + "A_002.png"}));
    EXPECT_EQ(testsupport::ReadFile(out_ + "A_002.png"), "kept");
}

TEST_F(JobFlow, TextFilesGoBesideEachImageAndUnreadableTextIsAWarning) {
    job::JobSetup setup = Setup(3 /* PNG */, 0, 0, 2);
    setup.settings.text = "json,txt,hocr";
    setup.settings.resize = 1;  // the boxes are scaled with the image: 12 x 6 becomes 24 x 12
    setup.settings.width = 24;
    setup.settings.height = 12;
    RecordingEvents events(2);
    Run(events, setup, {Doc("Text.xps", "pages=3\ntext_fail=2"), Doc("One.xps", "pages=1")});
    EXPECT_EQ(events.outcomes, (Strings{"Succeeded", "Succeeded"}));
    EXPECT_EQ(events.results[0].warnings,
              Strings{"page 2: its text could not be read, its text files are empty (the text of "
                      "page 2 could not be read)"});
    EXPECT_EQ(events.results[0].outputs,
              (Strings{out_ + "Text_001.png", out_ + "Text_001.txt", out_ + "Text_001.hocr",
                       out_ + "Text_001.json", out_ + "Text_002.png", out_ + "Text_002.txt",
                       out_ + "Text_002.hocr", out_ + "Text_002.json", out_ + "Text_003.png",
                       out_ + "Text_003.txt", out_ + "Text_003.hocr", out_ + "Text_003.json"}));
    EXPECT_EQ(testsupport::ReadFile(out_ + "Text_003.txt"), "Page 3\n");
    EXPECT_EQ(testsupport::ReadFile(out_ + "Text_002.txt"), "");
    EXPECT_EQ(testsupport::ReadFile(out_ + "One.txt"), "Page 1\n");
    // Page 3 is drawn 11 x 6 and written 24 x 12: its second word, at 5..11 x 1..5, lands at
    // 10..24 x 2..10.
    const std::string hocr = testsupport::ReadFile(out_ + "Text_003.hocr");
    EXPECT_NE(hocr.find("class=\"ocr_page\" id=\"page_3\" title=\"image &quot;Text_003.png&quot;; "
                        "bbox 0 0 24 12"),
              std::string::npos)
        << hocr;
    EXPECT_NE(hocr.find("title=\"bbox 10 2 24 10; x_fsize 10.0\">3</span>"), std::string::npos)
        << hocr;

    // Strict: a page whose text cannot be read fails its document and is not written.
    std::filesystem::remove_all(out_);
    settings::CFileHelper().CreateFolderPath(out_);
    setup.strictWarnings = true;
    RecordingEvents strict(1);
    Run(strict, setup, {Doc("Text.xps", "pages=3\ntext_fail=2")});
    EXPECT_EQ(strict.outcomes, Strings{"Failed"});
    EXPECT_FALSE(IsFile(out_ + "Text_002.png"));
    EXPECT_FALSE(IsFile(out_ + "Text_002.txt"));
    EXPECT_TRUE(IsFile(out_ + "Text_003.hocr"));
}

TEST_F(JobFlow, TextFilesAreRefusedWithOneFilePerDocument) {
    job::JobSetup setup = Setup(1 /* TIFF */, 1);
    setup.settings.text = "txt";
    RecordingEvents events(1);
    Run(events, setup, {Doc("Merged.xps", "pages=2")});
    EXPECT_EQ(events.outcomes, Strings{"Failed"});
    EXPECT_NE(events.results[0].reason.find("merged TIFF"), std::string::npos);
    EXPECT_EQ(ListTree(out_), Strings{});
}

struct StopCase {
    const char* name;
    int pages;
    int type;
    int multpage;
    int atPhase;  // press stop when entry 0 enters this phase (-1: see atPages) ...
    int atPages;  // ... or when it reports this many pages done
    const char* outcome;
    Strings files;
    const char* pageUnderWay = nullptr;  // the page a worker may be on when stop comes: kept whole
};

class JobStop : public JobFlow, public testing::WithParamInterface<StopCase> {};

TEST_P(JobStop, StopsWithinAPage) {
    const StopCase& c = GetParam();
    RecordingEvents events(2);
    auto press = [this] { flags_.stopRequested = 1; };
    if (c.atPhase >= 0) {
        events.OnPhase(0, static_cast<job::Phase>(c.atPhase), press);
    } else {
        events.OnPages(0, c.atPages, press);
    }
    const std::string script = "pages=" + std::to_string(c.pages) + "\ndelay_ms=20";
    const job::JobSummary summary = Run(events, Setup(c.type, c.multpage, 0, 1),
                                        {Doc("A.xps", script), Doc("B.xps", "pages=1")});

    EXPECT_EQ(events.outcomes[0], c.outcome) << c.name;
    EXPECT_EQ(events.history.count(1), 0u) << c.name << ": later documents are not reached";
    Strings files = ListTree(out_);
    if (c.pageUnderWay != nullptr && files.size() == c.files.size() + 1 &&
        files.back() == c.pageUnderWay) {
        files.pop_back();
    }
    EXPECT_EQ(files, c.files) << c.name;
    EXPECT_TRUE(summary.stopped);
}

// Documents of one name in one output folder: the first in the list keeps its name, the later
// ones take the first numbered name whose files no earlier document writes, whichever count
// comes back first and however many workers there are.
TEST_F(JobFlow, NoDocumentWritesAnotherOnesFile) {
    struct Case {
        const char* name;
        int multpage;
        int each;
        Strings tree;
        std::vector<Strings> outputs;  // per document, relative to the output folder
    };
    const Case cases[] = {
        {"a file per page",
         0,
         0,
         {"Report.png", "Report_001 (2).png", "Report_001.png", "Report_002.png",
          "report (2).png"},
         // A one-page Report.png meets none of a two-page Report's files: it keeps its name.
         {{"Report_001.png", "Report_002.png"},
          {"Report.png"},
          {"Report_001 (2).png"},
          {"report (2).png"}}},
        {"merged",
         1,
         0,
         {"Report (2).tif", "Report.tif", "Report_001.tif", "report (3).tif"},
         {{"Report.tif"}, {"Report (2).tif"}, {"Report_001.tif"}, {"report (3).tif"}}},
        {"each in its own folder",
         0,
         1,
         {"Report (2)/Report (2).png", "Report/Report_001.png", "Report/Report_002.png",
          "Report_001/Report_001.png", "report (3)/report (3).png"},
         {{"Report/Report_001.png", "Report/Report_002.png"},
          {"Report (2)/Report (2).png"},
          {"Report_001/Report_001.png"},
          {"report (3)/report (3).png"}}},
    };
    // The first document's pages are counted last. Letter case does not tell names apart.
    for (const Case& c : cases) {
        for (const int workers : {1, 3}) {
            SCOPED_TRACE(std::string(c.name) + ", workers " + std::to_string(workers));
            std::filesystem::remove_all(out_);
            settings::CFileHelper().CreateFolderPath(out_);
            const Strings documents = {Doc("a/Report.xps", "pages=2\ncount_ms=300"),
                                       Doc("b/Report.xps", "pages=1"),
                                       Doc("c/Report_001.xps", "pages=1"),
                                       Doc("d/report.xps", "pages=1")};
            const Strings& tree = c.tree;
            const std::vector<Strings>& outputs = c.outputs;
            RecordingEvents events(documents.size());
            Run(events, Setup(c.multpage == 1 ? 1 /* TIFF */ : 3 /* PNG */, c.multpage, c.each,
                              workers),
                documents);
            EXPECT_EQ(events.outcomes,
                      (Strings{"Succeeded", "Succeeded", "Succeeded", "Succeeded"}));
            EXPECT_EQ(ListTree(out_), tree);
            for (size_t i = 0; i < outputs.size(); ++i) {
                Strings expected;
                for (const std::string& name : outputs[i]) {
                    expected.push_back(out_ + name);
                }
                EXPECT_EQ(events.results[i].outputs, expected) << "document " << i;
            }
        }
    }
}

// A document the list already knows it cannot convert fails with that reason, in its place,
// and the others convert; documents found in a tree mirror it below the output folder.
TEST_F(JobFlow, RefusedDocumentsFailAloneAndTreesAreMirrored) {
    job::JobSetup setup = Setup(3 /* PNG */);
    setup.subFolders = {"2024/01/", "", "2024/02/"};
    setup.refusals = {"", "no such file or folder", ""};
    RecordingEvents events(3);
    const job::JobSummary summary =
        Run(events, setup,
            {Doc("2024/01/scan.xps", "pages=1"), docs_ + "gone.xps", Doc("2024/02/scan.xps", "pages=2")});
    EXPECT_EQ(events.history[1], (Strings{"Started", "Failed"})) << "no worker was asked";
    EXPECT_EQ(events.results[1].reason, "no such file or folder");
    EXPECT_EQ(events.outcomes, (Strings{"Succeeded", "Failed", "Succeeded"}));
    EXPECT_EQ(ListTree(out_),
              (Strings{"2024/01/scan.png", "2024/02/scan_001.png", "2024/02/scan_002.png"}));
    EXPECT_EQ(summary.failed, 1);
}

constexpr int kRendering = static_cast<int>(job::Phase::Rendering);
constexpr int kConverting = static_cast<int>(job::Phase::Converting);

INSTANTIATE_TEST_SUITE_P(
    Table, JobStop,
    testing::Values(
        StopCase{"while counting", 3, 0, 0, kRendering, 0, "Aborted", {}},
        StopCase{"at the first page", 3, 0, 0, kConverting, 0, "Aborted", {"A_001.jpg"}},
        StopCase{"after page 2 of 6",
                 6,
                 0,
                 0,
                 -1,
                 2,
                 "Aborted",
                 {"A_001.jpg", "A_002.jpg"},
                 "A_003.jpg"},
        StopCase{"after the last page",
                 3,
                 0,
                 0,
                 -1,
                 3,
                 "Succeeded",
                 {"A_001.jpg", "A_002.jpg", "A_003.jpg"}},
        StopCase{"after a one-page document", 1, 0, 0, -1, 1, "Succeeded", {"A.jpg"}},
        StopCase{"while merged pages are added", 3, 1, 1, kConverting, 0, "Aborted", {}},
        StopCase{"after the last merged page", 3, 1, 1, -1, 3, "Succeeded", {"A.tif"}}),
    [](const testing::TestParamInfo<StopCase>& param) {
        std::string name;
        for (const char* c = param.param.name; *c != '\0'; ++c) {
            name += std::isalnum(static_cast<unsigned char>(*c)) != 0 ? *c : '_';
        }
        return name;
    });

}  // namespace

namespace {

// The most pages drawn at once, from the stand-in renderer's log of pages started and ended.
int MostPagesAtOnce(const std::string& log) {
    std::istringstream in(testsupport::ReadFile(log));
    int now = 0;
    int most = 0;
    for (std::string what, page; in >> what >> page;) {
        now += what == "start" ? 1 : -1;
        most = std::max(most, now);
    }
    return most;
}

}  // namespace

// A page's estimate (the worker's own memory and its pixels times the format's factor: some
// 25 MiB for these 1000 x 1000 bitmaps) is weighed against the run's limit before it is drawn.
// Under a limit that holds one page, the pages follow each other, and the time one waits is not
// held against it; under a larger one they are drawn side by side; a page that cannot fit
// alone fails with the reason, undrawn.
TEST_F(JobFlow, PagesStartOnlyWhenTheyFitTheMemoryLimit) {
    const std::string log = scratch_.File("pages.log");
    struct Case {
        const char* what;
        uint64_t limit;
        int mostAtOnce;
    };
    const Case cases[] = {
        {"room for one page", uint64_t{40} << 20, 1},
        {"room for three pages", uint64_t{200} << 20, 3},
    };
    const std::string script = "pages=1\nsize=1000\nhold_ms=600\nlog=" + log;
    for (const Case& c : cases) {
        std::filesystem::remove(log);
        std::filesystem::remove_all(out_);
        job::JobSetup setup = Setup(2 /* BMP */, 0, 0, 3);
        setup.memoryLimit = c.limit;
        setup.pageTimeLimit = std::chrono::milliseconds(1500);
        RecordingEvents events(3);
        Run(events, setup, {Doc("A.xps", script), Doc("B.xps", script), Doc("C.xps", script)});
        EXPECT_EQ(events.outcomes, (Strings{"Succeeded", "Succeeded", "Succeeded"}))
            << c.what << ": " << events.results[2].reason;
        EXPECT_EQ(ListTree(out_), (Strings{"A.bmp", "B.bmp", "C.bmp"})) << c.what;
        if (c.mostAtOnce == 1) {
            EXPECT_EQ(MostPagesAtOnce(log), 1) << c.what;
        } else {
            EXPECT_GE(MostPagesAtOnce(log), 2) << c.what;
        }
    }

    std::filesystem::remove(log);
    std::filesystem::remove_all(out_);
    job::JobSetup setup = Setup(2 /* BMP */, 0, 0, 2);
    setup.memoryLimit = uint64_t{25} << 20;
    RecordingEvents events(2);
    Run(events, setup,
        {Doc("Big.xps", "pages=1\nsize=2000\nlog=" + log), Doc("Small.xps", "pages=2")});
    EXPECT_EQ(events.outcomes, (Strings{"Failed", "Succeeded"}));
    EXPECT_EQ(events.results[0].reason, "page 1 needs about 27 MiB of memory, the limit is 25 MiB");
    EXPECT_FALSE(std::filesystem::exists(log)) << "the page was never drawn";
    EXPECT_EQ(ListTree(out_), (Strings{"Small_001.bmp", "Small_002.bmp"}));
}


