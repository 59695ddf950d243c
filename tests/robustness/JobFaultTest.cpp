// The whole job with the engine's fault seam armed in the processes that write (the render
// workers, which also write a merged TIFF's pages into the job's file): for every N, the Nth
// write of a three-page document fails. Whatever fails, the document is reported failed, no
// output is half-written, an existing output is kept or completely replaced, and the temporary
// folder is left empty. Each run goes in a child process, so that the job's own writes are
// armed too.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "engine/io/FaultSeam.h"
#include "job/ConversionJob.h"
#include "settings/ProfileSettings.h"
#include "tests/job/RecordingEvents.h"
#include "tests/support/Files.h"
#include "tests/support/ScratchDir.h"
#include "tests/support/TestDocuments.h"

namespace {

using Strings = std::vector<std::string>;

struct Family {
    const char* name;
    int type;  // index of the format list
    int multpage;
    Strings outputs;
};

const Family kFamilies[] = {
    {"BMP", 2, 0, {"Doc_001.bmp", "Doc_002.bmp", "Doc_003.bmp"}},
    {"PNG", 3, 0, {"Doc_001.png", "Doc_002.png", "Doc_003.png"}},
    {"JPEG", 0, 0, {"Doc_001.jpg", "Doc_002.jpg", "Doc_003.jpg"}},
    {"TIFF merged", 1, 1, {"Doc.tif"}},
    {"EMF", 7, 0, {"Doc_001.emf", "Doc_002.emf", "Doc_003.emf"}},
};

enum RunResult { kReportedFailed = 0, kReportedSucceeded = 1, kOther = 2 };

class JobFaults : public testing::TestWithParam<Family> {
protected:
    job::JobSetup MakeSetup() {
        const Family& family = GetParam();
        job::JobSetup setup;
        setup.settings = settings::ReadSettings(settings::ProfileStore(scratch_.File("none.ini")));
        setup.settings.xdpi = setup.settings.ydpi = 96;
        setup.settings.multpage = family.multpage;
        setup.settings.each = 0;
        setup.choice = {family.type, 1, scratch_.File("out/")};
        setup.format = job::OutputFormatAt(family.type);
        setup.workers = 1;
        setup.tempRoot = scratch_.File("tmp/");
        setup.pause = std::chrono::milliseconds(0);
        if (const char* wrapper = std::getenv("VELLORA_WORKER_WRAPPER")) {
            setup.workerProgram = wrapper;
        }
        return setup;
    }

    // One job run in a child process, with the seam armed as `plan` says (empty: not at all).
    RunResult Run(const std::string& plan) {
        std::fflush(nullptr);
        const pid_t child = ::fork();
        if (child == 0) {
            if (!plan.empty()) {
                ::setenv(engine::io::faults::kFaultVariable, plan.c_str(), 1);
            }
            jobtest::RecordingEvents events(1);
            job::JobFlags flags;
            job::ConversionJob(MakeSetup(), {scratch_.File("Doc.xps")}, events, flags).Run();
            const std::string outcome = events.outcomes.empty() ? "" : events.outcomes[0];
            if (std::getenv("VELLORA_SHOW_REASONS") != nullptr && !events.results.empty()) {
                std::printf("%s: %s\n", outcome.c_str(), events.results[0].reason.c_str());
                std::fflush(stdout);
            }
            ::_exit(outcome == "Failed"      ? kReportedFailed
                    : outcome == "Succeeded" ? kReportedSucceeded
                                             : kOther);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        return WIFEXITED(status) ? RunResult(WEXITSTATUS(status)) : kOther;
    }

    void PutExistingOutputs() {
        std::system(("rm -rf '" + scratch_.File("out") + "'").c_str());
        std::system(("mkdir -p '" + scratch_.File("out") + "'").c_str());
        for (const std::string& name : GetParam().outputs) {
            testsupport::WriteFile(scratch_.File("out/" + name), "existing " + name);
        }
    }

    testsupport::ScratchDir scratch_;
};

TEST_P(JobFaults, AnyFailingWriteFailsTheDocumentAndLeavesNoPartialFile) {
    if (!engine::io::faults::kCompiledIn) {
        GTEST_SKIP() << "this build has no fault seam (CMake option VELLORA_FAULT_SEAM)";
    }
    const Family& family = GetParam();
    ASSERT_TRUE(
        testsupport::WriteXpsDocument(scratch_.File("Doc.xps"), testsupport::StandardPages(3)));
    PutExistingOutputs();
    ASSERT_EQ(Run(""), kReportedSucceeded);
    std::map<std::string, std::string> reference;
    for (const std::string& name : family.outputs) {
        reference[name] = testsupport::ReadFile(scratch_.File("out/" + name));
        ASSERT_NE(reference[name], "existing " + name);
    }

    int points = 0;
    int kept = 0;
    int replaced = 0;
    for (int n = 1; n < 1000; ++n) {
        SCOPED_TRACE("failing write " + std::to_string(n));
        PutExistingOutputs();
        const RunResult result = Run("write:" + std::to_string(n));
        if (result == kReportedSucceeded) {
            break;  // the conversion takes fewer writes than n
        }
        ++points;
        EXPECT_EQ(result, kReportedFailed);
        Strings expected = family.outputs;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(testsupport::ListFolder(scratch_.File("out/")), expected) << "files left over";
        EXPECT_EQ(testsupport::ListFolder(scratch_.File("tmp/")), Strings{})
            << "temporary files left";
        for (const std::string& name : family.outputs) {
            const std::string bytes = testsupport::ReadFile(scratch_.File("out/" + name));
            if (bytes == "existing " + name) {
                ++kept;
            } else if (bytes == reference[name]) {
                ++replaced;
            } else {
                ADD_FAILURE() << name << " is half-written (" << bytes.size() << " bytes)";
            }
        }
    }
    EXPECT_GT(points, 3);
    std::printf("job %-12s write points %3d  outputs kept %3d  replaced %3d\n", family.name, points,
                kept, replaced);
}

INSTANTIATE_TEST_SUITE_P(Families, JobFaults, testing::ValuesIn(kFamilies),
                         [](const testing::TestParamInfo<Family>& param) {
                             std::string name = param.param.name;
                             std::replace(name.begin(), name.end(), ' ', '_');
                             return name;
                         });

}  // namespace
