#pragma once

#include <chrono>
#include <string>

namespace job {

// The words of the reasons the job gives itself, for a document that fails or a job that
// cannot start. Reasons that come from a worker, the renderer or the engine are carried up as
// they are; these are the ones the job words where it sees the failure.

// A job that cannot start: the machine lacks something every document needs.
std::string WorkerNotInstalled(const std::string& programName);
std::string WorkerDidNotAnswer(const std::string& program);
std::string WorkersNotRestarted();
std::string TemporaryFolderNotMade();

// A document refused before it is opened: the settings ask for what cannot be done.
std::string UnreadablePageRanges(const std::string& ranges, const std::string& why);

// A document whose pages could not be counted, or none of whose chosen pages it has.
std::string DocumentUnreadable();
std::string NoChosenPageInDocument(const std::string& ranges, int pages);
// A page the worker said it could not render, without a reason of its own.
std::string PageNotRendered(int page);

// A worker that left its task: what it was on (counting the pages, or a page), and how it
// went: past its time limit, with something it did wrong (`misdeed`), or simply gone (`ended`:
// how the process ended, empty when not known).
struct LostTask {
    bool counting = false;
    int page = 0;
};
std::string WorkerTimedOut(const LostTask& task, std::chrono::milliseconds limit);
std::string WorkerMisbehaved(const LostTask& task, const std::string& misdeed);
std::string RendererCrashed(const LostTask& task, const std::string& ended);

// Whether a reason tells of a full disk or a full quota (ENOSPC, EDQUOT): the machine's fault,
// which every later document would meet too. Reasons from the workers, the renderer and the
// engine end with the system's words for the error (strerror, from the same C library as
// here), which is what is looked for.
bool TellsOfFullDisk(const std::string& reason);

// A duration as a person reads it: "300 s", "0.5 s".
std::string Seconds(std::chrono::milliseconds duration);

}  // namespace job
