#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/ChildProcess.h"

namespace job {

// The job's side of one render worker process: the process, what it has sent that is not yet
// read as lines, the task it is on and when that task must show progress next.
class RenderWorker {
public:
    using Clock = std::chrono::steady_clock;
    // How long a worker may take to load the renderer.
    static constexpr std::chrono::seconds kStartTimeLimit{60};

    struct Task {
        enum class Kind { None, Count, Pages };
        Kind kind = Kind::None;
        int document = -1;
        int first = 0;
        int last = 0;
        int current = 0;  // the page being rendered
        uint64_t needs = 0;     // the memory the current page asked for, 0 before it asks
        bool admitted = false;  // the current page was told to start
    };

    // `folder` is the worker's own page folder (ends with '/').
    explicit RenderWorker(std::string folder) : folder_(std::move(folder)) {}

    // Starts the process and hands it its setup line, then waits until the worker says it has
    // loaded the renderer; false with `error` set when it cannot run.
    bool Start(const std::string& program, const std::string& rendererPath,
               const std::string& setupLine, std::string* error);
    // The same in two steps, so that several workers load their renderers side by side:
    // Launch starts the process and hands it its setup line; AwaitReady reads what the worker
    // has sent and says whether it has loaded the renderer yet. `error` is set on Failed.
    enum class Readiness { Waiting, Ready, Failed };
    bool Launch(const std::string& program, const std::string& rendererPath,
                const std::string& setupLine, std::string* error);
    Readiness AwaitReady(std::string* error);
    bool Running() const { return process_ && process_->Started() && !ended_; }

    // Hands the worker a task; false when it can no longer be reached.
    bool Assign(const Task& task, const std::string& line, Clock::time_point deadline);
    // Sends a line within the task under way; false when the worker can no longer be reached.
    bool Tell(const std::string& line) { return process_ && process_->Send(line); }
    bool Busy() const { return task_.kind != Task::Kind::None; }
    Task& CurrentTask() { return task_; }
    void Release() { task_ = Task{}; }

    Clock::time_point Deadline() const { return deadline_; }
    void SetDeadline(Clock::time_point deadline) { deadline_ = deadline; }

    int Socket() const { return process_ ? process_->Socket() : -1; }
    // Reads what has arrived; false once the worker has closed its side.
    bool Receive();
    bool NextLine(std::string* line);

    // Asks the worker to finish the page it is on and leave.
    void AskToStop();
    // Tells an idle worker that no more work comes: it leaves (End then only waits for it).
    void Dismiss();
    // Kills it (when it runs) and removes whatever it left in its page folder; returns how it
    // ended, for messages.
    std::string End(bool kill);
    // Removes the files in the page folder (the worker may not have had the chance).
    void ClearFolder() const;

    const std::string& Folder() const { return folder_; }

private:
    std::string folder_;
    std::string program_;
    bool setupSent_ = false;
    std::unique_ptr<platform::ChildProcess> process_;
    std::string buffer_;
    Task task_;
    Clock::time_point deadline_{};
    bool ended_ = false;
};

}  // namespace job
