#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "job/FormatMap.h"
#include "job/JobEvents.h"
#include "job/JobFlags.h"
#include "settings/ConvertSettings.h"

namespace job {

// What a job is given as plain values when it starts.
struct JobSetup {
    settings::ConvertSettings settings;
    settings::OutputChoice choice;
    OutputFormat format;
    // The most render worker processes; 0: one per available processor. Workers are started
    // as work for them appears, never more than there are tasks to hand out.
    int workers = 0;
    // The memory all render workers may use together, in bytes; 0: the machine's default
    // (platform::DefaultMemoryLimit). A page starts only when its estimated peak fits beside
    // the pages under way (or nothing else is under way); one that would not fit alone fails.
    uint64_t memoryLimit = 0;
    bool skipExisting = false;  // a document whose outputs are all newer than it is skipped
    // A page the renderer could not draw as the document shows it fails its document (with
    // the page's first warning as reason) instead of being written with a warning.
    bool strictWarnings = false;
    std::string rendererPath;   // empty: the installed libpagerip.so
    std::string workerProgram;  // empty: the installed vellora-render-worker
    std::string tempRoot;       // empty: the process's private temporary folder
    // A worker that shows no progress on one page for this long is taken to hang.
    std::chrono::milliseconds pageTimeLimit{std::chrono::minutes(5)};
    std::chrono::milliseconds pause{200};  // between a document's first two phases
    // Per document in list order, or empty for none. `subFolders`: the document's folder within
    // a tree it was found in ("2024/march/"), mirrored below the output folder (see
    // DocumentOutputFolder). `refusals`: why a document cannot be converted at all (a missing
    // file, no XPS package); such a document fails with that reason when the job reaches it,
    // without a worker.
    std::vector<std::string> subFolders;
    std::vector<std::string> refusals;
    // Files no output may replace besides the documents themselves (the report); an output
    // that would be one of them takes a numbered name instead.
    std::vector<std::string> keepIntact;
};

// The conversion job. It reaches the documents in list order and converts them through a pool
// of render worker processes (job/WorkerPool): a worker counts a document's pages, then workers
// render windows of pages and write each page's image as soon as it is rendered, so the
// temporary folder never holds more than a few page bitmaps per worker. A merged TIFF is
// assembled here, page by page in page order, from the bitmaps the workers leave
// (job/MergedTiffSink). The reasons the job words itself are in job/FailureReasons. The pages of one document and several
// documents are under way at once; what is written does not depend on the number of workers.
//
// Every document's outputs are planned, in list order, before any of its pages is written: a
// document whose files another document of the run writes already takes a numbered name
// (PlanDistinctOutputs), so no output of the run replaces another.
//
// A worker that crashes or hangs fails the document it was working on (it is replaced and the
// job goes on). A stop request is honoured within one page: workers finish the page they are
// on (or are ended when that takes long, and at once when they write a whole-document file),
// documents under way end Aborted and leave no partial file, later ones are not reached.
//
// A full disk or quota (ENOSPC, EDQUOT) met while writing an output or a page bitmap ends the
// job as well: the document fails with the system's reason, the others under way end Aborted,
// later ones are not reached, and JobSummary::environmentError carries the reason.
//
// Under the run's memory limit a worker says what each page will need before drawing it; the
// page waits, in the order asked, until it fits beside the pages under way.
class ConversionJob {
public:
    ConversionJob(JobSetup setup, std::vector<std::string> documents, JobEvents& events,
                  JobFlags& flags);
    ~ConversionJob();
    ConversionJob(const ConversionJob&) = delete;
    ConversionJob& operator=(const ConversionJob&) = delete;

    // Runs the whole job on the calling thread.
    JobSummary Run();

private:
    class Scheduler;
    std::unique_ptr<Scheduler> scheduler_;
};

}  // namespace job
