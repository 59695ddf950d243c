/*
 * Drives one worker process from launch to end. Launch starts it and sends the setup line,
 * AwaitReady interprets its first reply, and Start joins the two under a time limit. Received
 * bytes gather in buffer_, from which NextLine takes whole lines. End closes or kills the process,
 * after which ended_ makes Running false until the next Launch.
 */
#include "job/RenderWorker.h"

#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <filesystem>
#include <system_error>

#include "job/WorkerProtocol.h"

namespace job {

bool RenderWorker::Launch(const std::string& program, const std::string& rendererPath,
                          const std::string& setupLine, std::string* error) {
    std::vector<std::string> arguments{"--folder", folder_};
    if (!rendererPath.empty()) {
        arguments.insert(arguments.end(), {"--renderer", rendererPath});
    }
    // A fresh process object, an empty buffer and no task: nothing an earlier process sent or was
    // doing carries over to the new one.
    process_ = std::make_unique<platform::ChildProcess>();
    program_ = program;
    buffer_.clear();
    task_ = Task{};
    ended_ = false;
    if (!process_->Start(program, arguments, error)) {
        ended_ = true;
        return false;
    }
    // A worker that cannot load the renderer may be gone before the setup line arrives; its
    // first line still says why.
    setupSent_ = process_->Send(setupLine);
    return true;
}

RenderWorker::Readiness RenderWorker::AwaitReady(std::string* error) {
    // The result is kept rather than acted on at once, because a worker that has closed its side
    // may still have left a full line in the buffer. Only without such a line does a closed side
    // mean that it failed to start.
    const bool received = Receive();
    std::string line;
    if (!NextLine(&line)) {
        if (received) {
            return Readiness::Waiting;
        }
        *error = "the render worker " + program_ + " did not start: it " + End(true);
        return Readiness::Failed;
    }
    const protocol::Reply reply = protocol::ParseReply(line);
    // A Ready reply does not count when the setup line could not be sent, since the worker would
    // be running without its settings.
    if (reply.kind != protocol::Reply::Kind::Ready || !reply.ok || !setupSent_) {
        *error = reply.reason.empty() ? "the render worker " + program_ + " could not start"
                                      : reply.reason;
        End(true);
        return Readiness::Failed;
    }
    return Readiness::Ready;
}

bool RenderWorker::Start(const std::string& program, const std::string& rendererPath,
                         const std::string& setupLine, std::string* error) {
    if (!Launch(program, rendererPath, setupLine, error)) {
        return false;
    }
    // The worker says whether it could load the renderer before it takes any work.
    const auto deadline = Clock::now() + kStartTimeLimit;
    while (true) {
        switch (AwaitReady(error)) {
            case Readiness::Ready:
                return true;
            case Readiness::Failed:
                return false;
            case Readiness::Waiting:
                break;
        }
        // Time left is measured from one fixed deadline, so partial data or a poll cut short by a
        // signal goes round again without extending the limit. The test for zero or less comes
        // before poll, which would take a negative timeout as waiting without end.
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        pollfd watch{Socket(), POLLIN, 0};
        if (left.count() <= 0 || ::poll(&watch, 1, static_cast<int>(left.count())) == 0) {
            *error = "the render worker " + program + " did not answer";
            End(true);
            return false;
        }
    }
}

bool RenderWorker::Assign(const Task& task, const std::string& line,
                          Clock::time_point deadline) {
    // The task is recorded before sending, so after a failed send CurrentTask still tells which
    // work was lost.
    task_ = task;
    deadline_ = deadline;
    return process_ && process_->Send(line);
}

void RenderWorker::AskToStop() {
    if (process_) {
        process_->Signal(SIGTERM);
    }
}

void RenderWorker::Dismiss() {
    if (Running()) {
        process_->CloseInput();
    }
}

bool RenderWorker::Receive() {
    return process_ && process_->Receive(&buffer_) != platform::ChildProcess::ReadResult::End;
}

bool RenderWorker::NextLine(std::string* line) {
    return protocol::TakeLine(&buffer_, line);
}

std::string RenderWorker::End(bool kill) {
    if (!process_) {
        return {};
    }
    // Skipped once ended_ is set, so a second End only clears the folder again and repeats the
    // description.
    if (process_->Started() && !ended_) {
        process_->CloseInput();
        // Without `kill` the worker has two seconds to leave by itself after its input closes,
        // then it is killed.
        if (kill || !process_->WaitForExit(std::chrono::seconds(2))) {
            process_->Kill();
        }
    }
    ended_ = true;
    // Comes after the worker has exited or been killed, so that it does not fill the folder again.
    ClearFolder();
    return process_->EndDescription();
}

void RenderWorker::ClearFolder() const {
    std::error_code error;
    // Takes the folder itself along with its contents; the error code is ignored, so a failed
    // removal does not throw.
    std::filesystem::remove_all(folder_, error);
}

}  // namespace job
