#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "job/RenderWorker.h"

namespace job {

// The job's render worker processes: started as the job finds work for them (several side by
// side), each with its own page folder in the temporary folder, watched in one poll loop,
// replaced when one is lost and ended together. The pool knows nothing of documents: what the
// workers send goes to a listener, line by line.
class WorkerPool {
public:
    using Clock = RenderWorker::Clock;

    // What the pool sees while it waits, handed on as it comes.
    class Listener {
    public:
        virtual void OnLine(RenderWorker& worker, const std::string& line) = 0;
        // The worker closed its side (it crashed or left) while the pool still counted it.
        virtual void OnEnded(RenderWorker& worker) = 0;
        // A busy worker showed no progress before its deadline.
        virtual void OnOverdue(RenderWorker& worker) = 0;

    protected:
        virtual ~Listener() = default;
    };

    // `program`: the worker program (empty: the installed one); `rendererPath` and `setupLine`
    // go to every worker the pool starts.
    WorkerPool(std::string program, std::string rendererPath, std::string setupLine);
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    // Starts `count` workers with their page folders below `tempRoot` (empty: the process's
    // private temporary folder) and waits until every one has loaded its renderer, so that a
    // renderer that cannot be loaded fails the job before any document is reached. False, with
    // the reason in `why`, when they cannot all start.
    bool Start(int count, const std::string& tempRoot, std::string* why);
    // Starts `count` more workers the same way (after Start); false, with the reason in `why`,
    // when they cannot all start: then none of them is added and the running ones go on.
    bool Grow(int count, std::string* why);
    // Starts a lost worker again; false, with the reason in `why`, when it cannot.
    bool Restart(RenderWorker& worker, std::string* why);

    const std::vector<std::unique_ptr<RenderWorker>>& Workers() const { return workers_; }
    int Running() const;
    bool AnyBusy() const;

    // Waits at most `timeout`, less when a busy worker's deadline comes sooner, for what the
    // workers send and hands it to `listener`; then tells it of the workers past their deadline.
    void Wait(std::chrono::milliseconds timeout, Listener& listener);

    // Tells every worker that no more work comes and waits for all of them to end.
    void EndAll();

private:
    bool AwaitAllReady(const std::vector<std::unique_ptr<RenderWorker>>& workers,
                       std::string* why);
    void Drain(RenderWorker& worker, Listener& listener);

    std::string program_;
    std::string rendererPath_;
    std::string setupLine_;
    std::string root_;  // where the workers' page folders are made
    std::vector<std::unique_ptr<RenderWorker>> workers_;
};

}  // namespace job
