// The job from end to end with a stand-in renderer library and the real engine.

#include <gtest/gtest.h>
#include <tiffio.h>

#include <memory>
#include <string>
#include <vector>

#include "RecordingView.h"
#include "Scratch.h"
#include "job/ConversionJob.h"
#include "job/JobTexts.h"
#include "render/bridge/RenderBridge.h"
#include "settings/FileHelper.h"
#include "settings/ProfileSettings.h"
#include "tests/support/TestDocuments.h"

namespace {

using jobtest::IsDir;
using jobtest::IsFile;
using jobtest::ListTree;
using jobtest::RecordingView;
using Strings = std::vector<std::string>;

const Strings kConverted = {"Converting.", "Converting..", "Converting...", "Succeed"};

class JobFlow : public testing::Test {
protected:
    void SetUp() override {
        settings::CFileHelper().CreateFolderPath(docs_);
        settings::CFileHelper().CreateFolderPath(out_);
        ASSERT_EQ(bridge_.LoadRenderer(), 1);
    }

    // A stand-in document: its text tells the stand-in renderer what to do.
    std::string Doc(const std::string& name, const std::string& script) {
        jobtest::WriteText(docs_ + name, script);
        return docs_ + name;
    }

    job::JobSetup Setup(int type, int multpage = 0, int each = 0) {
        job::JobSetup setup;
        setup.settings = settings::ReadSettings(settings::ProfileStore(scratch_ / "none.ini"));
        setup.settings.each = each;
        setup.settings.multpage = multpage;
        setup.choice = {type, 1, out_};
        setup.formatItemText = job::FormatItemText(type);
        setup.pause = std::chrono::milliseconds(0);
        return setup;
    }

    void Run(RecordingView& view, job::JobSetup setup) {
        flags_.converting = 1;
        job::ConversionJob(std::move(setup), bridge_, view, flags_).Run();
        EXPECT_EQ(flags_.converting.load(), 0);
        EXPECT_EQ(flags_.stopRequested.load(), 0);
        EXPECT_FALSE(IsDir(temp_ + "mtmp")) << "page bitmaps must not stay behind";
    }

    jobtest::Scratch scratch_;
    std::string docs_ = scratch_ / "docs/";
    std::string out_ = scratch_ / "out/";
    std::string temp_ = scratch_ / "tmp/";
    render::RenderBridge bridge_{FAKE_RENDERER_PATH, temp_};
    job::JobFlags flags_;
};

bool StartsWith(const std::string& text, const std::string& prefix) {
    return text.compare(0, prefix.size(), prefix) == 0;
}

TEST_F(JobFlow, OnePageSeveralPagesAndAFailureInBetween) {
    RecordingView view(
        {Doc("Memo.xps", "pages=1"), docs_ + "Missing.xps", Doc("Report.xps", "pages=3")});
    Run(view, Setup(3 /* PNG */, 0, 1));

    EXPECT_EQ(view.history[0], kConverted);
    EXPECT_EQ(view.history[1], (Strings{"Converting.", "Converting..", "Failed"}));
    EXPECT_EQ(view.history[2], kConverted);
    EXPECT_EQ(view.progress, (std::vector<int>{33, 66, 100}));
    EXPECT_EQ(ListTree(out_), (Strings{"Memo/Memo.png", "Report/Report_001.png",
                                       "Report/Report_002.png", "Report/Report_003.png"}));
    EXPECT_FALSE(IsDir(out_ + "Missing")) << "a failed document gets no folder";
    EXPECT_TRUE(StartsWith(jobtest::ReadText(out_ + "Report/Report_002.png"), "\x89PNG"));

    ASSERT_GE(view.calls.size(), 5u);
    EXPECT_EQ(view.calls.front(), "Counter Selected: 1");
    EXPECT_EQ(Strings(view.calls.end() - 4, view.calls.end()),
              (Strings{"ButtonIcon 134", "ButtonText Start Converting", "EnableEditing 1",
                       "SelectOnly 0"}));
}

TEST_F(JobFlow, ImagesGoBesideTheDocumentInSourceMode) {
    RecordingView view({Doc("Two.xps", "pages=2")});
    job::JobSetup setup = Setup(2 /* BMP */);
    setup.choice.mode = 0;
    Run(view, setup);
    EXPECT_EQ(view.statuses[0], "Succeed");
    EXPECT_TRUE(IsFile(docs_ + "Two_001.bmp"));
    EXPECT_TRUE(IsFile(docs_ + "Two_002.bmp"));
    testsupport::BmpImage page;
    ASSERT_TRUE(testsupport::ReadBmp(docs_ + "Two_002.bmp", &page));
    EXPECT_EQ(page.width, 10);  // the stand-in's page 2
    EXPECT_EQ(ListTree(out_), Strings{});
}

TEST_F(JobFlow, LongPathsAndAnEmptyList) {
    const std::string deep = docs_ + std::string(120, 'a') + "/" + std::string(120, 'b') + "/" +
                             std::string(120, 'c') + "/";
    settings::CFileHelper().CreateFolderPath(deep);
    const std::string name = std::string(100, 'd');
    jobtest::WriteText(deep + name + ".xps", "pages=2");
    RecordingView view({deep + name + ".xps"});
    job::JobSetup setup = Setup(5 /* PCX */, 0, 1);
    setup.choice.mode = 0;
    Run(view, setup);
    EXPECT_EQ(view.statuses[0], "Succeed");
    EXPECT_TRUE(IsFile(deep + name + "/" + name + "_002.pcx"));

    RecordingView empty({});
    Run(empty, Setup(0));
    EXPECT_EQ(empty.calls,
              (Strings{"Counter Selected: 1", "ButtonIcon 134", "ButtonText Start Converting",
                       "EnableEditing 1", "SelectOnly 0"}));
}

std::vector<int> TiffPageWidths(const std::string& path) {
    std::vector<int> widths;
    std::unique_ptr<TIFF, void (*)(TIFF*)> tiff(TIFFOpen(path.c_str(), "r"), TIFFClose);
    if (!tiff) {
        return widths;
    }
    do {
        uint32_t width = 0;
        TIFFGetField(tiff.get(), TIFFTAG_IMAGEWIDTH, &width);
        widths.push_back(static_cast<int>(width));
    } while (TIFFReadDirectory(tiff.get()));
    return widths;
}

TEST_F(JobFlow, MergedTiffTakesThePagesByNumber) {
    RecordingView view({Doc("50%off.xps", "pages=3"), Doc("One.xps", "pages=1")});
    job::JobSetup setup = Setup(1 /* TIFF */, 1, 1);
    setup.settings.compress = 1;  // LZW
    Run(view, setup);

    EXPECT_EQ(view.history[0], kConverted);
    EXPECT_EQ(view.history[1], kConverted);
    EXPECT_EQ(ListTree(out_), (Strings{"50%off/50%off.tif", "One/One.tif"}));
    EXPECT_EQ(TiffPageWidths(out_ + "50%off/50%off.tif"), (std::vector<int>{9, 10, 11}));
    EXPECT_EQ(TiffPageWidths(out_ + "One/One.tif"), (std::vector<int>{9}));
}

TEST_F(JobFlow, FailedWritesAndRenderErrorsGiveFailedButKeepWhatWasWritten) {
    settings::CFileHelper().CreateFolderPath(scratch_ / "blocked/");
    RecordingView view({Doc("Bad.xps", "pages=3\ncorrupt=2"),
                        Doc("Cut.xps", "pages=4\nfail_after=2"), Doc("Good.xps", "pages=2")});
    Run(view, Setup(0 /* JPEG */));

    EXPECT_EQ(view.statuses, (Strings{"Failed", "Failed", "Succeed"}));
    EXPECT_EQ(ListTree(out_), (Strings{"Bad_001.jpg", "Bad_003.jpg", "Cut_001.jpg", "Cut_002.jpg",
                                       "Good_001.jpg", "Good_002.jpg"}));
}

TEST_F(JobFlow, WithoutARendererEveryDocumentFails) {
    // The bridge has no page folder yet: nothing may be collected (or deleted) anywhere else.
    render::RenderBridge unloaded(scratch_ / "no-such-library.so", temp_);
    RecordingView view({Doc("A.xps", "pages=1"), Doc("B.xps", "pages=1")});
    flags_.converting = 1;
    job::ConversionJob(Setup(0), unloaded, view, flags_).Run();
    EXPECT_EQ(view.statuses, (Strings{"Failed", "Failed"}));
    EXPECT_TRUE(unloaded.pageFiles.empty());
    EXPECT_EQ(flags_.converting.load(), 0);
}

TEST_F(JobFlow, UnwritableOutputFolderFailsEveryDocument) {
    jobtest::WriteText(scratch_ / "file", "not a folder");
    RecordingView view({Doc("A.xps", "pages=1"), Doc("B.xps", "pages=2")});
    job::JobSetup setup = Setup(4 /* GIF */);
    setup.choice.output = scratch_ / "file/sub/";
    Run(view, setup);
    EXPECT_EQ(view.statuses, (Strings{"Failed", "Failed"}));
    EXPECT_EQ(view.history[0].back(), "Failed");
}

struct StopCase {
    const char* name;
    int pages;
    int type;
    int multpage;
    const char* atStatus;  // press stop when entry 0 gets this status ...
    int atPages;           // ... or when it reports this many pages done
    const char* status;    // entry 0's final status
    Strings files;
};

class JobStop : public JobFlow, public testing::WithParamInterface<StopCase> {};

TEST_P(JobStop, StopsAtItsCheckPointsOnly) {
    const StopCase& c = GetParam();
    RecordingView view({Doc("A.xps", "pages=" + std::to_string(c.pages)), Doc("B.xps", "pages=1")});
    auto press = [this] { flags_.stopRequested = 1; };
    if (c.atStatus != nullptr) {
        view.OnStatus(0, c.atStatus, press);
    } else {
        view.OnPages(0, c.atPages, press);
    }
    Run(view, Setup(c.type, c.multpage));

    EXPECT_EQ(view.statuses[0], c.status) << c.name;
    EXPECT_EQ(view.statuses[1], "Ready") << c.name << ": later entries keep their text";
    EXPECT_EQ(view.history.count(1), 0u) << c.name;
    EXPECT_EQ(ListTree(out_), c.files) << c.name;
    EXPECT_EQ(view.calls.back(), "SelectOnly 0");
}

INSTANTIATE_TEST_SUITE_P(
    Table, JobStop,
    testing::Values(
        StopCase{"during render", 3, 0, 0, "Converting..", 0, "Aborted", {}},
        StopCase{"before the first page", 3, 0, 0, "Converting...", 0, "Aborted", {}},
        StopCase{"while page 2 of 5", 5, 0, 0, nullptr, 2, "Aborted", {"A_001.jpg", "A_002.jpg"}},
        StopCase{"during the last page",
                 3,
                 0,
                 0,
                 nullptr,
                 3,
                 "Succeed",
                 {"A_001.jpg", "A_002.jpg", "A_003.jpg"}},
        StopCase{"during a one-page document", 1, 0, 0, nullptr, 1, "Succeed", {"A.jpg"}},
        StopCase{"while merged pages are added", 3, 1, 1, "Converting...", 0, "Aborted", {}},
        StopCase{"while the merged file is written", 3, 1, 1, nullptr, 3, "Succeed", {"A.tif"}}));

}  // namespace
