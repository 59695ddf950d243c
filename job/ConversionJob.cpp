#include "job/ConversionJob.h"

#include <algorithm>
#include <climits>
#include <deque>
#include <filesystem>
#include <map>
#include <utility>

#include "common/Paths.h"
#include "job/FailureReasons.h"
#include "job/MergedTiffSink.h"
#include "job/NameLimits.h"
#include "job/NameTemplate.h"
#include "job/OutputNaming.h"
#include "job/OutputPlan.h"
#include "job/PageMemory.h"
#include "job/PageRanges.h"
#include "job/PartialOutput.h"
#include "job/RenderWorker.h"
#include "job/TextOutputs.h"
#include "job/WholeDocumentFormat.h"
#include "job/WorkerPool.h"
#include "job/WorkerProgram.h"
#include "job/WorkerProtocol.h"
#include "platform/ChildProcess.h"
#include "platform/MemoryLimit.h"

namespace job {
namespace {

using Clock = std::chrono::steady_clock;

// Longest wait between two looks at the stop flag.
constexpr std::chrono::milliseconds kStopPoll{25};
// Most pages handed to a worker at once; fewer near a document's end so workers finish together.
constexpr int kMostPagesPerWindow = 8;

// Pages of a merged file rendered ahead of the page being appended, per worker.
constexpr int kMergedLookAhead = 4;

// A page that waits for memory is not hanging: its time starts once it may start.
constexpr std::chrono::hours kWaitingForMemory{24 * 365};
// After a stop request, how long a worker may take to finish the page it is on before it is
// killed: the run ends within about this, whatever the page.
constexpr std::chrono::milliseconds kStopGrace{1500};

// Counted: the pages are known, the outputs wait for the documents before it to be planned.
enum class Stage { Waiting, Begun, Counting, Counted, Pages, Done };

struct DocumentRun {
    std::string path;
    std::string baseName;
    std::string subFolder;
    std::string refusal;
    uintmax_t bytes = 0;  // the document's file size, for the longest first
    Stage stage = Stage::Waiting;
    Clock::time_point started{};
    Clock::time_point readyAt{};    // Begun: when the pages may be counted
    int pages = 0;                  // the document's page count
    int chosen = 0;                 // pages chosen for conversion (all, without page ranges)
    std::vector<int> render;        // the chosen pages to render, in page order (not the kept ones)
    std::vector<int> slotOf;        // by page number: its output's place in plan.outputs, or -1
    std::vector<std::string> kept;  // outputs that existed and are kept
    size_t nextToDispatch = 0;      // first place in `render` no worker has been given
    int tasksInFlight = 0;
    int written = 0;
    bool converting = false;  // Phase::Converting announced
    bool failed = false;
    int failedPage = INT_MAX;
    std::string reason;
    bool aborted = false;
    OutputPlan plan;
    std::vector<char> pageWritten;
    // Merged TIFF only: the file under way, with the bitmaps that wait for their turn.
    std::unique_ptr<MergedTiffSink> merged;
    // What the renderer could not draw as the document shows it, by page.
    std::map<int, std::vector<std::string>> warnings;
};

// Pages accounted for: written, or kept as they were.
int Done(const DocumentRun& doc) {
    return doc.written + (doc.chosen - static_cast<int>(doc.render.size()));
}

}  // namespace

// Hands out the work and keeps the state of every document; the workers are the pool's.
class ConversionJob::Scheduler : private WorkerPool::Listener {
public:
    Scheduler(JobSetup setup, std::vector<std::string> documents, JobEvents& events,
              JobFlags& flags);
    JobSummary Run();

private:
    void RestartWorker(RenderWorker& worker);
    bool WorkRemains() const;

    void Dispatch();
    void GiveIdleWorkers();
    int TasksWaiting() const;
    bool GivePages(RenderWorker& worker);
    bool GiveCount(RenderWorker& worker);
    bool ReachNextDocument();
    int WindowSize(const DocumentRun& doc) const;
    int ThreadsFor(const RenderWorker& given) const;
    void Send(RenderWorker& worker, const RenderWorker::Task& task, const std::string& line,
              int pages = 1);

    void Wait();
    void OnLine(RenderWorker& worker, const std::string& line) override;
    void OnEnded(RenderWorker& worker) override { WorkerLost(worker, {}); }
    void OnOverdue(RenderWorker& worker) override { WorkerLost(worker, {}, true); }
    void HandleCount(int index, const protocol::Reply& reply);
    void HandlePage(int index, const protocol::Reply& reply);
    void AskForMemory(RenderWorker& worker, uint64_t needs);
    void ReleaseMemory(RenderWorker& worker);
    void AdmitWaitingPages();
    void PlanCountedDocuments();
    void StartPages(int index);
    const std::string& OutputOf(const DocumentRun& doc, int page) const;
    // `why` says what the worker did wrong; empty when it simply ended (crashed or left).
    void WorkerLost(RenderWorker& worker, const std::string& why, bool timedOut = false);

    void Fail(DocumentRun& doc, int page, std::string reason);
    void StopDispatching(DocumentRun& doc);
    void AppendReadyPages(int index);
    void AnnounceConverting(int index);
    void FinishIfComplete(int index);
    void Finish(int index, Outcome outcome);
    void BeginStop();
    void FailEverythingLeft(const std::string& reason);

    JobSetup setup_;
    std::vector<DocumentRun> docs_;
    JobEvents& events_;
    JobFlags& flags_;
    std::unique_ptr<WorkerPool> pool_;
    std::string environmentError_;
    int workerCount_ = 1;
    // One file per document (PDF, merged TIFF): of the documents whose pages wait, the largest
    // file is written first.
    bool oneFilePerDocument_ = false;
    std::vector<size_t> pageOrder_;  // the documents in the order their pages are handed out
    uint64_t memoryLimit_ = 0;
    std::deque<RenderWorker*> waitingForMemory_;  // in the order they asked
    int nextDoc_ = 0;
    int nextToPlan_ = 0;  // the documents before this one are planned or done
    RunOutputs runOutputs_;
    std::vector<PageRange> ranges_;
    std::vector<TextKind> textKinds_;  // the text files beside each page image
    bool stopping_ = false;
    std::string fullDisk_;  // the reason of the first failure a full disk or quota caused
    JobSummary summary_;
    AbandonedPartialOutputs abandoned_;
};

ConversionJob::ConversionJob(JobSetup setup, std::vector<std::string> documents, JobEvents& events,
                             JobFlags& flags)
    : scheduler_(
          std::make_unique<Scheduler>(std::move(setup), std::move(documents), events, flags)) {}

ConversionJob::~ConversionJob() = default;

JobSummary ConversionJob::Run() {
    return scheduler_->Run();
}

ConversionJob::Scheduler::Scheduler(JobSetup setup, std::vector<std::string> documents,
                                    JobEvents& events, JobFlags& flags)
    : setup_(std::move(setup)), events_(events), flags_(flags) {
    docs_.resize(documents.size());
    for (size_t i = 0; i < documents.size(); ++i) {
        docs_[i].path = std::move(documents[i]);
        docs_[i].baseName = SplitDocumentPath(docs_[i].path).baseName;
        if (i < setup_.subFolders.size()) {
            docs_[i].subFolder = setup_.subFolders[i];
        }
        if (i < setup_.refusals.size()) {
            docs_[i].refusal = setup_.refusals[i];
        }
        // An output of one document never replaces another document of the run (nor itself).
        runOutputs_.KeepIntact(docs_[i].path, std::string(common::FileNameOf(docs_[i].path)) +
                                                  " is a document of this run");
        std::error_code error;
        docs_[i].bytes = std::filesystem::file_size(docs_[i].path, error);
        pageOrder_.push_back(i);
    }
    for (const std::string& file : setup_.keepIntact) {
        runOutputs_.KeepIntact(file,
                               std::string(common::FileNameOf(file)) + " is a file of this run");
    }
    oneFilePerDocument_ = WritesOneFilePerDocument(setup_.format, setup_.settings);
    if (oneFilePerDocument_) {
        std::stable_sort(pageOrder_.begin(), pageOrder_.end(), [this](size_t a, size_t b) {
            return docs_[a].bytes > docs_[b].bytes;
        });
    }
    workerCount_ = setup_.workers > 0 ? setup_.workers : platform::AvailableProcessors();
    memoryLimit_ =
        setup_.memoryLimit > 0 ? setup_.memoryLimit : platform::DefaultMemoryLimit();
    // The command line and the window check both before a job starts; a job given bad ones
    // fails every document with the reason rather than guess.
    std::string refusal;
    if (!ParsePageRanges(setup_.settings.pages, &ranges_, &refusal)) {
        refusal = UnreadablePageRanges(setup_.settings.pages, refusal);
    } else if (!setup_.settings.nameTemplate.empty()) {
        const bool merged = WritesOneFilePerDocument(setup_.format, setup_.settings);
        CheckNameTemplate(setup_.settings.nameTemplate, merged || ChoosesOnePage(ranges_),
                          &refusal);
    }
    if (refusal.empty()) {
        refusal = WholeDocumentRefusal(setup_.format, setup_.settings);
    }
    if (refusal.empty()) {
        refusal = TextRefusal(setup_.format, setup_.settings);
        std::string why;
        ParseTextKinds(setup_.settings.text, &textKinds_, &why);
    }
    if (!refusal.empty()) {
        for (DocumentRun& doc : docs_) {
            doc.refusal = doc.refusal.empty() ? refusal : doc.refusal;
        }
    }
    pool_ = std::make_unique<WorkerPool>(
        setup_.workerProgram, setup_.rendererPath,
        protocol::SetupLine(setup_.format.code, setup_.settings, setup_.strictWarnings,
                            memoryLimit_));
}

JobSummary ConversionJob::Scheduler::Run() {
    if (!docs_.empty()) {
        // One worker to begin with (it shows that the renderer loads before any document is
        // reached); more only as work for them appears (Dispatch).
        if (!pool_->Start(1, setup_.tempRoot, &environmentError_)) {
            summary_.environmentError = environmentError_;
            FailEverythingLeft(environmentError_);
        }
        while (true) {
            // A full disk stops the run like a stop request: every later document would fail
            // the same way.
            if (!stopping_ && (flags_.stopRequested.load() != 0 || !fullDisk_.empty())) {
                BeginStop();
            }
            if (!stopping_) {
                Dispatch();
                if (pool_->Running() == 0 && WorkRemains()) {
                    FailEverythingLeft(environmentError_.empty() ? WorkersNotRestarted()
                                                                 : environmentError_);
                }
            }
            if (!pool_->AnyBusy() && !WorkRemains()) {
                break;
            }
            Wait();
        }
    }
    pool_->EndAll();
    summary_.stopped = stopping_ && fullDisk_.empty();
    if (!fullDisk_.empty()) {
        summary_.environmentError = fullDisk_;
    }
    events_.JobFinished(summary_);
    return summary_;
}

// --- workers ---------------------------------------------------------------------------------

void ConversionJob::Scheduler::RestartWorker(RenderWorker& worker) {
    if (std::string why; !pool_->Restart(worker, &why)) {
        environmentError_ = std::move(why);
    }
}

bool ConversionJob::Scheduler::WorkRemains() const {
    if (stopping_) {
        return std::any_of(docs_.begin(), docs_.end(), [](const DocumentRun& d) {
            return d.stage != Stage::Waiting && d.stage != Stage::Done;
        });
    }
    return std::any_of(docs_.begin(), docs_.end(),
                       [](const DocumentRun& d) { return d.stage != Stage::Done; });
}

// --- handing out work ------------------------------------------------------------------------

// Idle workers take what there is; then, while work is still waiting and fewer than the
// job's workers run, more are started for it: never more workers than tasks to hand out, so
// that a one-page document takes one process whatever --jobs says.
void ConversionJob::Scheduler::Dispatch() {
    GiveIdleWorkers();
    const int slots = workerCount_ - static_cast<int>(pool_->Workers().size());
    const int wanted = std::min(slots, TasksWaiting());
    if (wanted <= 0) {
        return;
    }
    if (std::string why; !pool_->Grow(wanted, &why)) {
        // The workers that run go on; the job only fails when none is left.
        environmentError_ = std::move(why);
        workerCount_ = static_cast<int>(pool_->Workers().size());
    }
    GiveIdleWorkers();
}

// Tasks that could be handed out now if there were idle workers: the pages of documents under
// way not yet given (a whole-document file is one task), the documents whose pages are to be
// counted, and the documents of the list that would be reached next.
int ConversionJob::Scheduler::TasksWaiting() const {
    const auto now = Clock::now();
    long long tasks = 0;
    bool pausing = false;
    long long active = 0;
    for (const DocumentRun& doc : docs_) {
        if (doc.stage == Stage::Pages && doc.nextToDispatch < doc.render.size()) {
            long long pages = static_cast<long long>(doc.render.size() - doc.nextToDispatch);
            if (WritesWholeDocument(setup_.format)) {
                pages = 1;
            } else if (doc.merged) {
                // No further than a merged file's look-ahead (GivePages).
                pages = std::min<long long>(
                    pages, kMergedLookAhead * static_cast<long long>(workerCount_) -
                               (static_cast<long long>(doc.nextToDispatch) - doc.merged->Appended()));
            }
            tasks += std::max<long long>(pages, 0);
        } else if (doc.stage == Stage::Begun) {
            pausing = true;
            tasks += doc.readyAt <= now ? 1 : 0;
        }
        active += doc.stage != Stage::Waiting && doc.stage != Stage::Done ? 1 : 0;
    }
    if (!pausing) {
        long long reachable = 2LL * workerCount_ - active;
        for (size_t i = static_cast<size_t>(nextDoc_); i < docs_.size() && reachable > 0; ++i) {
            if (docs_[i].refusal.empty()) {
                ++tasks;
                --reachable;
            }
        }
    }
    return static_cast<int>(std::min<long long>(tasks, INT_MAX));
}

void ConversionJob::Scheduler::GiveIdleWorkers() {
    for (const auto& worker : pool_->Workers()) {
        if (!worker->Running() || worker->Busy()) {
            continue;
        }
        // Pages of documents under way first, oldest document first; then pages to count; then
        // the next document of the list.
        while (!GivePages(*worker) && !GiveCount(*worker)) {
            if (!ReachNextDocument()) {
                break;
            }
        }
    }
}

int ConversionJob::Scheduler::WindowSize(const DocumentRun& doc) const {
    const int left = static_cast<int>(doc.render.size() - doc.nextToDispatch);
    return std::clamp(left / (2 * workerCount_), 1, kMostPagesPerWindow);
}

void ConversionJob::Scheduler::Send(RenderWorker& worker, const RenderWorker::Task& task,
                                    const std::string& line, int pages) {
    DocumentRun& doc = docs_[static_cast<size_t>(task.document)];
    ++doc.tasksInFlight;
    if (!worker.Assign(task, line, Clock::now() + setup_.pageTimeLimit * pages)) {
        WorkerLost(worker, "could not be reached");
    }
}

// The threads a worker may use on the pages it is given: its own, and once nothing is left to
// hand out (the last pages of the last document), those of the workers that stay idle, so that
// a big last page is drawn and written on every core.
int ConversionJob::Scheduler::ThreadsFor(const RenderWorker& given) const {
    if (nextDoc_ < static_cast<int>(docs_.size())) {
        return 1;
    }
    for (const DocumentRun& doc : docs_) {
        const bool pagesToCome =
            doc.stage == Stage::Begun || doc.stage == Stage::Counting ||
            doc.stage == Stage::Counted ||
            (doc.stage == Stage::Pages && doc.nextToDispatch < doc.render.size());
        if (pagesToCome) {
            return 1;
        }
    }
    // The cores of idle workers, and of those the job never needed to start; no more than
    // the machine has (--jobs may ask for more workers than processors).
    int threads = 1 + std::max(0, workerCount_ - static_cast<int>(pool_->Workers().size()));
    for (const auto& worker : pool_->Workers()) {
        if (worker.get() != &given && worker->Running() && !worker->Busy()) {
            ++threads;
        }
    }
    return std::min(threads, std::max(platform::AvailableProcessors(), 1));
}

bool ConversionJob::Scheduler::GivePages(RenderWorker& worker) {
    for (const size_t i : pageOrder_) {
        DocumentRun& doc = docs_[i];
        if (doc.stage != Stage::Pages || doc.nextToDispatch >= doc.render.size()) {
            continue;
        }
        if (WritesWholeDocument(setup_.format)) {
            // The renderer writes the chosen pages as one file in one go, with a page's time
            // for each page.
            RenderWorker::Task task;
            task.kind = RenderWorker::Task::Kind::Pages;
            task.document = static_cast<int>(i);
            task.first = doc.render.front();
            task.last = doc.render.back();
            task.current = task.first;
            doc.nextToDispatch = doc.render.size();
            Send(worker, task, protocol::PdfLine(doc.path, doc.plan.outputs.front(), doc.render),
                 static_cast<int>(doc.render.size()));
            return true;
        }
        int window = WindowSize(doc);
        // A merged file takes its pages in order: bitmaps rendered far ahead of the page being
        // appended would only pile up in the temporary folder.
        if (doc.merged) {
            window = std::min(window, kMergedLookAhead * workerCount_ -
                                          (static_cast<int>(doc.nextToDispatch) -
                                           doc.merged->Appended()));
            if (window <= 0) {
                continue;
            }
        }
        // A window is a run of consecutive chosen pages: the pages between ranges are never
        // rendered.
        RenderWorker::Task task;
        task.kind = RenderWorker::Task::Kind::Pages;
        task.document = static_cast<int>(i);
        task.first = doc.render[doc.nextToDispatch];
        task.last = task.first;
        ++doc.nextToDispatch;
        while (task.last - task.first + 1 < window && doc.nextToDispatch < doc.render.size() &&
               doc.render[doc.nextToDispatch] == task.last + 1) {
            ++task.last;
            ++doc.nextToDispatch;
        }
        task.current = task.first;
        std::vector<std::string> outputs;
        for (int page = task.first; !doc.plan.merged && page <= task.last; ++page) {
            outputs.push_back(OutputOf(doc, page));
        }
        Send(worker, task,
             protocol::PagesLine(doc.path, doc.plan.baseName, task.first, task.last, outputs,
                                 ThreadsFor(worker)));
        return true;
    }
    return false;
}

bool ConversionJob::Scheduler::GiveCount(RenderWorker& worker) {
    const auto now = Clock::now();
    for (size_t i = 0; i < docs_.size(); ++i) {
        DocumentRun& doc = docs_[i];
        if (doc.stage != Stage::Begun || doc.readyAt > now) {
            continue;
        }
        doc.stage = Stage::Counting;
        events_.PhaseChanged(static_cast<int>(i), Phase::Rendering);
        RenderWorker::Task task;
        task.kind = RenderWorker::Task::Kind::Count;
        task.document = static_cast<int>(i);
        Send(worker, task, protocol::CountLine(doc.path));
        return true;
    }
    return false;
}

bool ConversionJob::Scheduler::ReachNextDocument() {
    if (nextDoc_ >= static_cast<int>(docs_.size())) {
        return false;
    }
    // A document still in its pause has not really begun: the next one waits for it, so the
    // list is reached one document after the other.
    if (std::any_of(docs_.begin(), docs_.end(),
                    [](const DocumentRun& d) { return d.stage == Stage::Begun; })) {
        return false;
    }
    const auto active = std::count_if(docs_.begin(), docs_.end(), [](const DocumentRun& d) {
        return d.stage != Stage::Waiting && d.stage != Stage::Done;
    });
    // Two documents a worker. More begun at once would show them all under way, and a stop or
    // a full disk would end them Aborted where they were never reached.
    if (active >= 2 * workerCount_) {
        return false;
    }
    const int index = nextDoc_++;
    DocumentRun& doc = docs_[static_cast<size_t>(index)];
    doc.stage = Stage::Begun;
    doc.started = Clock::now();
    doc.readyAt = doc.started + setup_.pause;
    events_.DocumentStarted(index);
    if (!doc.refusal.empty()) {
        Fail(doc, 0, doc.refusal);
        Finish(index, Outcome::Failed);
        return true;
    }
    return setup_.pause.count() <= 0;
}

// --- replies ---------------------------------------------------------------------------------

void ConversionJob::Scheduler::Wait() {
    // The stop flag is looked at often, and a document's pause ends on time.
    auto timeout = std::chrono::duration_cast<std::chrono::milliseconds>(kStopPoll);
    const auto now = Clock::now();
    for (const DocumentRun& doc : docs_) {
        if (doc.stage == Stage::Begun) {
            timeout = std::min(
                timeout, std::chrono::duration_cast<std::chrono::milliseconds>(doc.readyAt - now));
        }
    }
    pool_->Wait(timeout, *this);
}

void ConversionJob::Scheduler::OnLine(RenderWorker& worker, const std::string& line) {
    const protocol::Reply reply = protocol::ParseReply(line);
    RenderWorker::Task& task = worker.CurrentTask();
    using Kind = protocol::Reply::Kind;
    if (task.kind == RenderWorker::Task::Kind::Count && reply.kind == Kind::Count) {
        const int index = task.document;
        worker.Release();
        --docs_[static_cast<size_t>(index)].tasksInFlight;
        HandleCount(index, reply);
        return;
    }
    if (task.kind == RenderWorker::Task::Kind::Pages && reply.kind == Kind::Needs &&
        reply.page == task.current && reply.page <= task.last && task.needs == 0 &&
        reply.needs > 0 && !WritesWholeDocument(setup_.format)) {
        AskForMemory(worker, reply.needs);
        return;
    }
    if (task.kind == RenderWorker::Task::Kind::Pages && reply.kind == Kind::Page &&
        reply.page == task.current && reply.page <= task.last &&
        (task.needs == 0 || task.admitted)) {
        ReleaseMemory(worker);
        task.current = reply.page + 1;
        if (WritesWholeDocument(setup_.format)) {
            // The chosen pages, which need not follow each other; after a failure, nothing.
            const std::vector<int>& render = docs_[static_cast<size_t>(task.document)].render;
            const auto next = std::upper_bound(render.begin(), render.end(), reply.page);
            task.current = reply.ok && next != render.end() ? *next : task.last + 1;
        }
        worker.SetDeadline(Clock::now() + setup_.pageTimeLimit);
        HandlePage(task.document, reply);
        AdmitWaitingPages();
        return;
    }
    if (task.kind == RenderWorker::Task::Kind::Pages && reply.kind == Kind::Done &&
        task.current > task.last) {
        const int index = task.document;
        worker.Release();
        --docs_[static_cast<size_t>(index)].tasksInFlight;
        FinishIfComplete(index);
        return;
    }
    WorkerLost(worker, "sent an answer out of turn");
}

// --- memory ----------------------------------------------------------------------------------

void ConversionJob::Scheduler::AskForMemory(RenderWorker& worker, uint64_t needs) {
    worker.CurrentTask().needs = needs;
    worker.SetDeadline(Clock::now() + kWaitingForMemory);
    waitingForMemory_.push_back(&worker);
    AdmitWaitingPages();
}

void ConversionJob::Scheduler::ReleaseMemory(RenderWorker& worker) {
    worker.CurrentTask().needs = 0;
    worker.CurrentTask().admitted = false;
    waitingForMemory_.erase(
        std::remove(waitingForMemory_.begin(), waitingForMemory_.end(), &worker),
        waitingForMemory_.end());
}

// Starts the waiting pages, first asked first, while each fits beside the pages under way; a
// page that does not fit waits for one to finish, and so do the pages behind it. A page starts
// alone whatever it needs (the worker refuses one past the limit itself).
void ConversionJob::Scheduler::AdmitWaitingPages() {
    while (!waitingForMemory_.empty()) {
        uint64_t inUse = 0;
        for (const auto& worker : pool_->Workers()) {
            const RenderWorker::Task& task = worker->CurrentTask();
            if (worker->Running() && task.admitted) {
                inUse += task.needs;
            }
        }
        RenderWorker& next = *waitingForMemory_.front();
        if (inUse > 0 && next.CurrentTask().needs > memoryLimit_ - std::min(inUse, memoryLimit_)) {
            return;
        }
        waitingForMemory_.pop_front();
        next.CurrentTask().admitted = true;
        next.SetDeadline(Clock::now() + setup_.pageTimeLimit);
        if (!next.Tell(protocol::GoLine())) {
            WorkerLost(next, "could not be reached");
        }
    }
}

void ConversionJob::Scheduler::HandleCount(int index, const protocol::Reply& reply) {
    DocumentRun& doc = docs_[static_cast<size_t>(index)];
    if (doc.aborted) {
        FinishIfComplete(index);
        return;
    }
    if (reply.count <= 0) {
        Fail(doc, 0, reply.reason.empty() ? DocumentUnreadable() : reply.reason);
        Finish(index, Outcome::Failed);
        return;
    }
    doc.pages = reply.count;
    doc.render = ChosenPages(ranges_, doc.pages);
    if (doc.render.empty()) {
        Fail(doc, 0, NoChosenPageInDocument(setup_.settings.pages, doc.pages));
        Finish(index, Outcome::Failed);
        return;
    }
    doc.chosen = static_cast<int>(doc.render.size());
    doc.stage = Stage::Counted;
    PlanCountedDocuments();
}

// Plans, in list order, every counted document whose predecessors are all planned or done, so a
// document's names depend on the documents before it and never on which count came back first.
void ConversionJob::Scheduler::PlanCountedDocuments() {
    // After a stop request the documents waiting here end Aborted instead.
    while (!stopping_ && nextToPlan_ < static_cast<int>(docs_.size())) {
        const int index = nextToPlan_;
        const Stage stage = docs_[static_cast<size_t>(index)].stage;
        if (stage == Stage::Counted) {
            ++nextToPlan_;
            StartPages(index);
        } else if (stage == Stage::Done) {
            ++nextToPlan_;
        } else {
            break;
        }
    }
}

void ConversionJob::Scheduler::StartPages(int index) {
    DocumentRun& doc = docs_[static_cast<size_t>(index)];
    doc.plan = PlanDistinctOutputs(doc.path, doc.baseName, doc.pages, doc.render, setup_.format,
                                   setup_.settings, setup_.choice, doc.subFolder, runOutputs_);
    // Hidden files killed runs left of these outputs go first, whether or not they are redone.
    abandoned_.RemoveFor(WithTextOutputs(doc.plan.outputs, textKinds_));
    if (setup_.skipExisting &&
        OutputsAreCurrent(WithTextOutputs(doc.plan.outputs, textKinds_), doc.path)) {
        Finish(index, Outcome::Skipped);
        return;
    }
    const std::vector<char> kept = ApplyIfExists(setup_.settings.ifExists, doc.plan, runOutputs_);
    abandoned_.RemoveFor(WithTextOutputs(doc.plan.outputs, textKinds_));
    // Kept pages are not rendered; a kept merged file keeps all of them.
    doc.slotOf.assign(static_cast<size_t>(doc.pages) + 1, -1);
    std::vector<int> render;
    for (size_t slot = 0; slot < doc.plan.pages.size(); ++slot) {
        const size_t output = doc.plan.merged ? 0 : slot;
        if (kept[output] == 0) {
            render.push_back(doc.plan.pages[slot]);
        }
        doc.slotOf[static_cast<size_t>(doc.plan.pages[slot])] = static_cast<int>(output);
    }
    for (size_t output = 0; output < kept.size(); ++output) {
        if (kept[output] != 0) {
            doc.kept.push_back(doc.plan.outputs[output]);
        }
    }
    doc.render = std::move(render);
    doc.pageWritten.assign(doc.plan.outputs.size(), 0);
    // The template's sub-folders, as well as the document's output folder.
    std::vector<std::string> folders{doc.plan.folder};
    for (const std::string& output : doc.plan.outputs) {
        std::string folder = output.substr(0, output.rfind('/') + 1);
        if (std::find(folders.begin(), folders.end(), folder) == folders.end()) {
            folders.push_back(std::move(folder));
        }
    }
    // A name the system would refuse for its length fails the document before any folder of it
    // is made.
    for (const std::string& output : doc.plan.outputs) {
        if (std::string why = NameTooLong(output); !doc.render.empty() && !why.empty()) {
            Fail(doc, 0, std::move(why));
            Finish(index, Outcome::Failed);
            return;
        }
    }
    for (const std::string& folder : folders) {
        if (std::string why;
            !doc.render.empty() && !MakeOutputFolderBelow(doc.plan.root, folder, &why)) {
            Fail(doc, 0, std::move(why));
            Finish(index, Outcome::Failed);
            return;
        }
    }
    if (doc.plan.merged && !doc.render.empty() && !WritesWholeDocument(setup_.format)) {
        doc.merged = std::make_unique<MergedTiffSink>(doc.plan.outputs.front(), setup_.settings,
                                                      doc.render, doc.path);
    }
    doc.stage = Stage::Pages;
    events_.PagesDone(index, doc.chosen - static_cast<int>(doc.render.size()), doc.chosen);
    FinishIfComplete(index);
}

const std::string& ConversionJob::Scheduler::OutputOf(const DocumentRun& doc, int page) const {
    return doc.plan.outputs[static_cast<size_t>(doc.slotOf[static_cast<size_t>(page)])];
}

void ConversionJob::Scheduler::HandlePage(int index, const protocol::Reply& reply) {
    DocumentRun& doc = docs_[static_cast<size_t>(index)];
    const int page = reply.page;
    if (!reply.warnings.empty()) {
        doc.warnings[page] = reply.warnings;
    }
    if (!reply.ok) {
        Fail(doc, page, reply.reason.empty() ? PageNotRendered(page) : reply.reason);
        if (doc.merged) {
            doc.merged->StopAt(page);
            StopDispatching(doc);
        }
    } else if (doc.merged) {
        doc.merged->Offer(page, reply.bitmap);
    } else {
        doc.pageWritten[static_cast<size_t>(doc.slotOf[static_cast<size_t>(page)])] = 1;
        ++doc.written;
        AnnounceConverting(index);
        events_.PagesDone(index, Done(doc), doc.chosen);
    }
    if (doc.merged) {
        AppendReadyPages(index);
    }
}

void ConversionJob::Scheduler::AppendReadyPages(int index) {
    DocumentRun& doc = docs_[static_cast<size_t>(index)];
    while (doc.merged->TurnIsReady()) {
        const int page = doc.merged->NextTurn();
        AnnounceConverting(index);
        if (std::string why; !doc.merged->AppendNext(&why)) {
            Fail(doc, page, std::move(why));
            StopDispatching(doc);
            break;
        }
        ++doc.written;
        events_.PagesDone(index, Done(doc), doc.chosen);
    }
}

void ConversionJob::Scheduler::AnnounceConverting(int index) {
    DocumentRun& doc = docs_[static_cast<size_t>(index)];
    if (!doc.converting) {
        doc.converting = true;
        events_.PhaseChanged(index, Phase::Converting);
    }
}

void ConversionJob::Scheduler::WorkerLost(RenderWorker& worker, const std::string& why,
                                          bool timedOut) {
    const RenderWorker::Task task = worker.CurrentTask();
    const std::string ended = worker.End(true);
    ReleaseMemory(worker);
    worker.Release();
    if (task.kind != RenderWorker::Task::Kind::None) {
        DocumentRun& doc = docs_[static_cast<size_t>(task.document)];
        --doc.tasksInFlight;
        // Killed while the engine wrote the page's image, it leaves the image's hidden file.
        if (task.kind == RenderWorker::Task::Kind::Pages &&
            (!doc.plan.merged || WritesWholeDocument(setup_.format)) && task.current <= task.last) {
            for (const std::string& output :
                 WithTextOutputs({OutputOf(doc, task.current)}, textKinds_)) {
                RemovePartialOutput(output);
            }
        }
        // After a stop request a worker leaves as soon as its page is done, or is ended when it
        // takes longer (or writes a whole document): that is no fault of the document.
        if (!stopping_) {
            LostTask lost;
            lost.counting = task.kind == RenderWorker::Task::Kind::Count;
            lost.page = lost.counting ? 0 : task.current;
            Fail(doc, lost.page,
                 timedOut         ? WorkerTimedOut(lost, setup_.pageTimeLimit)
                 : !why.empty()   ? WorkerMisbehaved(lost, why)
                                  : RendererCrashed(lost, ended));
            StopDispatching(doc);
            if (doc.merged) {
                // Bitmaps it left for the merged file went with its page folder.
                doc.merged->StopAppending();
            }
        }
        if (doc.stage == Stage::Counting && doc.tasksInFlight == 0) {
            Finish(task.document, stopping_ ? Outcome::Aborted : Outcome::Failed);
        } else {
            FinishIfComplete(task.document);
        }
    }
    if (!stopping_) {
        RestartWorker(worker);
    }
    AdmitWaitingPages();
}

// --- documents -------------------------------------------------------------------------------

void ConversionJob::Scheduler::Fail(DocumentRun& doc, int page, std::string reason) {
    // The reason of the earliest page is kept, so it does not depend on which worker was first.
    if (fullDisk_.empty() && !stopping_ && TellsOfFullDisk(reason)) {
        fullDisk_ = reason;
    }
    if (!doc.failed || page < doc.failedPage) {
        doc.failed = true;
        doc.failedPage = page;
        doc.reason = std::move(reason);
    }
}

void ConversionJob::Scheduler::StopDispatching(DocumentRun& doc) {
    doc.nextToDispatch = std::max(doc.nextToDispatch, doc.render.size());
}

void ConversionJob::Scheduler::FinishIfComplete(int index) {
    DocumentRun& doc = docs_[static_cast<size_t>(index)];
    if (doc.stage == Stage::Done || doc.tasksInFlight > 0) {
        return;
    }
    if (doc.aborted) {
        Finish(index, Outcome::Aborted);
    } else if (doc.stage == Stage::Pages && doc.nextToDispatch >= doc.render.size()) {
        Finish(index, doc.failed ? Outcome::Failed : Outcome::Succeeded);
    }
}

void ConversionJob::Scheduler::Finish(int index, Outcome outcome) {
    DocumentRun& doc = docs_[static_cast<size_t>(index)];
    // A stop that comes after the last page was written ends nothing.
    if (outcome == Outcome::Aborted && !doc.failed && doc.chosen > 0 && Done(doc) == doc.chosen) {
        outcome = Outcome::Succeeded;
    }
    DocumentResult result;
    result.index = index;
    result.pages = doc.pages;
    if (doc.merged) {
        // Only a complete file replaces what was there: a failed or stopped document leaves any
        // earlier file at the path as it was.
        const bool keep = outcome == Outcome::Succeeded && doc.written > 0;
        std::string why;
        if (!doc.merged->Finish(keep, &why) && outcome != Outcome::Aborted) {
            Fail(doc, 0, why);
            outcome = Outcome::Failed;
        } else if (keep) {
            result.outputs.push_back(doc.plan.outputs.front());
        }
        doc.merged.reset();
    } else if (outcome == Outcome::Skipped) {
        result.outputs = WithTextOutputs(doc.plan.outputs, textKinds_);
    } else {
        for (size_t page = 0; page < doc.pageWritten.size(); ++page) {
            if (doc.pageWritten[page] != 0) {
                for (std::string& output :
                     WithTextOutputs({doc.plan.outputs[page]}, textKinds_)) {
                    result.outputs.push_back(std::move(output));
                }
            }
        }
    }
    result.numberedName = doc.plan.numberedName;
    result.numberedBecause = doc.plan.numberedBecause;
    // The outputs are in place (or given up): the names taken for them are free again.
    doc.plan.claims.clear();
    result.kept = doc.kept;
    for (const auto& [page, texts] : doc.warnings) {
        result.warnings.insert(result.warnings.end(), texts.begin(), texts.end());
    }
    result.outcome = outcome;
    result.pagesDone = doc.written;
    if (outcome == Outcome::Failed) {
        result.reason = doc.reason;
    }
    result.elapsed =
        std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - doc.started);
    doc.stage = Stage::Done;
    switch (outcome) {
        case Outcome::Succeeded:
            ++summary_.succeeded;
            summary_.withWarnings += result.warnings.empty() ? 0 : 1;
            break;
        case Outcome::Failed:
            ++summary_.failed;
            break;
        case Outcome::Aborted:
            ++summary_.aborted;
            break;
        case Outcome::Skipped:
            ++summary_.skipped;
            break;
    }
    events_.DocumentFinished(result);
    // Documents after it may have waited for it to be planned.
    PlanCountedDocuments();
}

void ConversionJob::Scheduler::BeginStop() {
    stopping_ = true;
    for (size_t i = 0; i < docs_.size(); ++i) {
        DocumentRun& doc = docs_[i];
        if (doc.stage == Stage::Waiting || doc.stage == Stage::Done) {
            continue;
        }
        // The document a full disk failed stays failed; the others under way end Aborted.
        doc.aborted = !(doc.failed && !fullDisk_.empty());
        StopDispatching(doc);
        if (doc.merged) {
            doc.merged->StopAppending();
        }
        FinishIfComplete(static_cast<int>(i));
    }
    // A worker finishes the page it is on; one that takes longer than the grace is ended (its
    // page would be lost with the stop either way). A worker writing a whole document (a PDF)
    // is ended at once: the renderer runs the document's pages into one file in a single call,
    // which nothing could resume, so it is not waited for; its hidden partial file is removed
    // (WorkerLost) and the document ends Aborted.
    const auto deadline = Clock::now() + kStopGrace;
    for (const auto& worker : pool_->Workers()) {
        if (!worker->Running() || !worker->Busy()) {
            continue;
        }
        if (worker->CurrentTask().kind == RenderWorker::Task::Kind::Pages &&
            WritesWholeDocument(setup_.format)) {
            WorkerLost(*worker, {});
            continue;
        }
        worker->AskToStop();
        worker->SetDeadline(std::min(worker->Deadline(), deadline));
    }
}

void ConversionJob::Scheduler::FailEverythingLeft(const std::string& reason) {
    for (size_t i = 0; i < docs_.size(); ++i) {
        DocumentRun& doc = docs_[i];
        if (doc.stage == Stage::Done || doc.tasksInFlight > 0) {
            continue;
        }
        if (doc.stage == Stage::Waiting) {
            doc.stage = Stage::Begun;
            doc.started = Clock::now();
            nextDoc_ = std::max(nextDoc_, static_cast<int>(i) + 1);
            events_.DocumentStarted(static_cast<int>(i));
        }
        Fail(doc, 0, reason);
        Finish(static_cast<int>(i), Outcome::Failed);
    }
}

}  // namespace job
