/*
 * Keeps a set of render worker processes: starts them in batches, watches their sockets with poll
 * and passes what they send to a listener. Start settles the program path and the root folder that
 * Grow needs, so it comes first. Grow launches a batch and AwaitAllReady holds it until each
 * worker is ready; only then does it join workers_. Wait is the step to repeat, reading through
 * Drain and then checking deadlines, and EndAll empties the pool.
 */
#include "job/WorkerPool.h"

#include <poll.h>

#include <algorithm>
#include <thread>
#include <utility>

#include "common/Paths.h"
#include "job/FailureReasons.h"
#include "job/OutputPlan.h"
#include "job/WorkerProgram.h"
#include "platform/PrivateTempDir.h"

namespace job {

WorkerPool::WorkerPool(std::string program, std::string rendererPath, std::string setupLine)
    : program_(std::move(program)),
      rendererPath_(std::move(rendererPath)),
      setupLine_(std::move(setupLine)) {}

WorkerPool::~WorkerPool() {
    EndAll();
}

bool WorkerPool::Start(int count, const std::string& tempRoot, std::string* why) {
    program_ = program_.empty() ? FindWorkerProgram() : program_;
    if (program_.empty()) {
        *why = WorkerNotInstalled(kWorkerProgramName);
        return false;
    }
    std::string root = common::WithTrailingSlash(tempRoot);
    std::string tempWhy;
    if (root.empty()) {
        root = platform::PrivateTempDir::CurrentPath(&tempWhy);
    }
    if (root.empty()) {
        *why = tempWhy.empty() ? TemporaryFolderNotMade() : tempWhy;
        return false;
    }
    if (!MakeOutputFolder(root, why)) {
        return false;
    }
    root_ = std::move(root);
    return Grow(count, why);
}

bool WorkerPool::Grow(int count, std::string* why) {
    // The new workers load their renderers side by side; the pool waits for all of them.
    std::vector<std::unique_ptr<RenderWorker>> added;
    for (int i = 0; i < count; ++i) {
        // Counting both lists keeps the folder numbers unique: with two workers in the pool, a
        // batch of two gets "render-2/" and "render-3/". Restart works on the same object, so a
        // lost worker keeps its place in workers_.
        const size_t slot = workers_.size() + added.size();
        auto worker = std::make_unique<RenderWorker>(root_ + "render-" + std::to_string(slot) + "/");
        if (!worker->Launch(program_, rendererPath_, setupLine_, why)) {
            for (auto& launched : added) {
                launched->End(true);
            }
            return false;
        }
        added.push_back(std::move(worker));
    }
    if (!AwaitAllReady(added, why)) {
        for (auto& launched : added) {
            launched->End(true);
        }
        return false;
    }
    for (auto& worker : added) {
        workers_.push_back(std::move(worker));
    }
    return true;
}

bool WorkerPool::AwaitAllReady(const std::vector<std::unique_ptr<RenderWorker>>& workers,
                               std::string* why) {
    std::vector<RenderWorker*> waiting;
    for (const auto& worker : workers) {
        waiting.push_back(worker.get());
    }
    // One limit covers the whole batch, not one per worker.
    const auto deadline = Clock::now() + RenderWorker::kStartTimeLimit;
    while (!waiting.empty()) {
        for (auto it = waiting.begin(); it != waiting.end();) {
            const RenderWorker::Readiness readiness = (*it)->AwaitReady(why);
            if (readiness == RenderWorker::Readiness::Failed) {
                // A renderer that cannot be loaded fails the same way in every worker.
                return false;
            }
            it = readiness == RenderWorker::Readiness::Ready ? waiting.erase(it) : it + 1;
        }
        if (waiting.empty()) {
            break;
        }
        std::vector<pollfd> watched;
        for (RenderWorker* worker : waiting) {
            watched.push_back({worker->Socket(), POLLIN, 0});
        }
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        // Tested before poll because a negative timeout would make it wait without end. A poll
        // broken off by a signal returns -1, and the loop goes round with the time left worked out
        // anew.
        if (left.count() <= 0 ||
            ::poll(watched.data(), watched.size(), static_cast<int>(left.count())) == 0) {
            *why = WorkerDidNotAnswer(program_);
            return false;
        }
    }
    return true;
}

bool WorkerPool::Restart(RenderWorker& worker, std::string* why) {
    return worker.Start(program_, rendererPath_, setupLine_, why);
}

int WorkerPool::Running() const {
    return static_cast<int>(std::count_if(workers_.begin(), workers_.end(),
                                          [](const auto& w) { return w->Running(); }));
}

bool WorkerPool::AnyBusy() const {
    return std::any_of(workers_.begin(), workers_.end(),
                       [](const auto& w) { return w->Running() && w->Busy(); });
}

// The listener must not call Grow or EndAll from its calls here: both change workers_, and EndAll
// destroys the objects `owners` points to.
void WorkerPool::Wait(std::chrono::milliseconds timeout, Listener& listener) {
    std::vector<pollfd> watched;
    std::vector<RenderWorker*> owners;
    const auto now = Clock::now();
    for (auto& worker : workers_) {
        if (!worker->Running()) {
            continue;
        }
        watched.push_back({worker->Socket(), POLLIN, 0});
        owners.push_back(worker.get());
        if (worker->Busy()) {
            // With 1000 ms asked for and a deadline 300 ms away, the wait is 300 ms. A deadline
            // already past gives a negative value, raised to 0 below so that poll returns at once.
            timeout = std::min(timeout, std::chrono::duration_cast<std::chrono::milliseconds>(
                                            worker->Deadline() - now));
        }
    }
    const int waitMs = static_cast<int>(std::max<int64_t>(timeout.count(), 0));
    // Without running workers the time is slept away, so a caller looping on Wait does not spin.
    if (watched.empty()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(waitMs));
    } else if (::poll(watched.data(), watched.size(), waitMs) > 0) {
        for (size_t i = 0; i < watched.size(); ++i) {
            // Any event counts, as poll reports a hang-up or an error without being asked for it.
            if (watched[i].revents != 0) {
                Drain(*owners[i], listener);
            }
        }
    }
    // The clock and the deadlines are read after the lines are handled, so a worker that ended or
    // had its deadline moved meanwhile is judged by its new state.
    const auto after = Clock::now();
    for (auto& worker : workers_) {
        if (worker->Running() && worker->Busy() && worker->Deadline() <= after) {
            listener.OnOverdue(*worker);
        }
    }
}

void WorkerPool::Drain(RenderWorker& worker, Listener& listener) {
    const bool open = worker.Receive();
    std::string line;
    // Lines received before the close are handed on first, and OnEnded follows them. Running is
    // asked each time because the listener may end the worker on a line.
    while (worker.Running() && worker.NextLine(&line)) {
        listener.OnLine(worker, line);
    }
    if (!open && worker.Running()) {
        listener.OnEnded(worker);
    }
}

void WorkerPool::EndAll() {
    // All are told first, so that they wind down side by side.
    for (auto& worker : workers_) {
        worker->Dismiss();
    }
    for (auto& worker : workers_) {
        worker->End(false);
    }
    // Emptying the list makes a second call, such as the destructor's after an explicit one, do
    // nothing.
    workers_.clear();
}

}  // namespace job
