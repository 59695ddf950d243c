#include "job/FailureReasons.h"

#include <cerrno>
#include <cstring>

namespace job {
namespace {

std::string Where(const LostTask& task) {
    return task.counting ? "while opening the document" : "on page " + std::to_string(task.page);
}

}  // namespace

std::string WorkerNotInstalled(const std::string& programName) {
    return "the render worker " + programName + " is not installed beside the program";
}

std::string WorkerDidNotAnswer(const std::string& program) {
    return "the render worker " + program + " did not answer";
}

std::string WorkersNotRestarted() {
    return "the render workers could not be restarted";
}

bool TellsOfFullDisk(const std::string& reason) {
    for (const int error : {ENOSPC, EDQUOT}) {
        const char* words = std::strerror(error);
        if (words != nullptr && words[0] != '\0' && reason.find(words) != std::string::npos) {
            return true;
        }
    }
    return false;
}

std::string TemporaryFolderNotMade() {
    return "cannot create the temporary folder";
}

std::string UnreadablePageRanges(const std::string& ranges, const std::string& why) {
    return "the page ranges '" + ranges + "' cannot be read: " + why;
}

std::string DocumentUnreadable() {
    return "cannot read the document";
}

std::string NoChosenPageInDocument(const std::string& ranges, int pages) {
    return "none of the chosen pages (" + ranges + ") is in the document: it has " +
           std::to_string(pages) + (pages == 1 ? " page" : " pages");
}

std::string PageNotRendered(int page) {
    return "page " + std::to_string(page) + " could not be rendered";
}

std::string WorkerTimedOut(const LostTask& task, std::chrono::milliseconds limit) {
    return "the renderer ran past its time limit of " + Seconds(limit) + " " + Where(task);
}

std::string WorkerMisbehaved(const LostTask& task, const std::string& misdeed) {
    return "the render worker " + misdeed + " " + Where(task);
}

std::string RendererCrashed(const LostTask& task, const std::string& ended) {
    return "the renderer crashed " + Where(task) + " (the render worker " +
           (ended.empty() ? std::string("ended") : ended) + ")";
}

std::string Seconds(std::chrono::milliseconds duration) {
    const auto tenths = duration.count() / 100;
    return std::to_string(tenths / 10) +
           (tenths % 10 != 0 ? "." + std::to_string(tenths % 10) : "") + " s";
}

}  // namespace job
