/*
 * Turns a job's events into status lines, failure lines, a one-line progress display and JSON
 * report lines. Events update the counts and redraw the progress line; a finished document also
 * has its text built at once, goes to the report straight away, and is parked until the documents
 * before it are finished. The job's end releases whatever is still parked behind documents that
 * never finished. Failed writes are remembered in flags rather than thrown, for the caller to ask
 * about after the run.
 */
#include "cli/TerminalEvents.h"

#include <cerrno>
#include <utility>

#include "cli/CliOptions.h"
#include "cli/EscapedText.h"
#include "job/OutcomeText.h"

namespace cli {
namespace {

std::string PageCount(int pages) {
    return std::to_string(pages) + (pages == 1 ? " page" : " pages");
}

const char* ReportStatus(job::Outcome outcome) {
    switch (outcome) {
        case job::Outcome::Succeeded:
            return "succeeded";
        case job::Outcome::Failed:
            return "failed";
        case job::Outcome::Aborted:
            return "aborted";
        case job::Outcome::Skipped:
            return "skipped";
    }
    return "failed";
}

// False when the line could not be written (a full disk behind a redirection, /dev/full).
bool PutLine(std::FILE* stream, const std::string& line) {
    const bool put = std::fputs(line.c_str(), stream) >= 0 && std::fputc('\n', stream) != EOF;
    // Streams are buffered, so a full disk may show up at the flush alone; the flush stands first
    // in the test so that it runs even when the put failed.
    return std::fflush(stream) == 0 && put;
}

}  // namespace

int ExitCodeFor(const job::JobSummary& summary, bool interrupted) {
    // Interruption outranks failure: a stopped run with 3 failed documents still gives
    // kExitInterrupted.
    if (interrupted || summary.stopped) {
        return kExitInterrupted;
    }
    return summary.failed > 0 || summary.aborted > 0 ? kExitFailed : kExitSucceeded;
}

TerminalEvents::TerminalEvents(std::vector<std::string> shown, TerminalOutputs outputs,
                               nlohmann::ordered_json settings)
    : shown_(std::move(shown)),
      out_(outputs),
      settings_(std::move(settings)),
      pages_(shown_.size(), 0),
      pagesDone_(shown_.size(), 0),
      pending_(shown_.size()),
      finishedFlags_(shown_.size(), 0) {}

const std::string& TerminalEvents::Shown(int index) const {
    // at() throws std::out_of_range for a bad index; a negative one becomes a huge size_t in the
    // cast, so it is caught too.
    return shown_.at(static_cast<size_t>(index));
}

void TerminalEvents::DocumentStarted(int index) {
    (void)Shown(index);  // an index outside the list is a fault of the caller
    current_ = index;
    ShowProgress();
}

void TerminalEvents::PhaseChanged(int index, job::Phase) {
    current_ = index;
    ShowProgress();
}

void TerminalEvents::PagesDone(int index, int done, int total) {
    const size_t at = static_cast<size_t>(index);
    (void)Shown(index);
    // `done` is a running count for the document, so the total takes the difference: 5 after 3
    // adds 2, and a repeated 5 adds nothing.
    pagesDoneTotal_ += done - pagesDone_[at];
    pagesDone_[at] = done;
    pages_[at] = total;
    current_ = index;
    ShowProgress();
}

void TerminalEvents::DocumentFinished(const job::DocumentResult& result) {
    const std::string& shown = Shown(result.index);
    const size_t at = static_cast<size_t>(result.index);
    // Settles the total on the final count, which may differ from the last PagesDone: 4 after 5
    // takes one page off again.
    pagesDoneTotal_ += result.pagesDone - pagesDone_[at];
    pagesDone_[at] = result.pagesDone;
    ++finished_;
    const bool failed = result.outcome == job::Outcome::Failed;
    if (failed) {
        ++failed_;
    }
    // Wiped before printing, since the progress line and the status lines may share one terminal.
    ClearProgress();

    // A terminal line shows names with their control characters escaped; the report keeps
    // them exact. The count is of the pages written; a skipped document's, of the pages it
    // has (all of them are there already).
    const std::string named = EscapedText(shown);
    const int pages = result.outcome == job::Outcome::Skipped ? result.pages : result.pagesDone;
    std::string status = named + ": " + job::ResultStatusText(result) + ", " + PageCount(pages);
    if (!result.numberedName.empty()) {
        status += ", as \"" + EscapedText(result.numberedName) + "\"";
        if (!result.numberedBecause.empty()) {
            status += " (" + EscapedText(result.numberedBecause) + ")";
        }
    }
    if (!result.kept.empty()) {
        status += ", " + std::to_string(result.kept.size()) +
                  (result.kept.size() == 1 ? " existing file kept" : " existing files kept");
    }
    const bool succeeded =
        result.outcome == job::Outcome::Succeeded || result.outcome == job::Outcome::Skipped;
    auto& [line, failureLine] = pending_[at];
    line = out_.lines != nullptr ? status : std::string();
    // A failure with a reason goes to the failure stream even when `lines` has its status; without
    // `lines`, an aborted document or a failure without a reason sends its status there instead.
    if (failed && !result.reason.empty()) {
        failureLine = named + ": Failed: " + EscapedText(result.reason);
    } else if (out_.lines == nullptr && !succeeded) {
        failureLine = status;
    } else if (result.outcome == job::Outcome::Succeeded) {
        // Each warning on a line of its own, so that a pipeline can pick them out.
        for (const std::string& warning : result.warnings) {
            failureLine += (failureLine.empty() ? "" : "\n") + named + ": " +
                           common::words::status::kSucceedWithWarnings + ": " +
                           EscapedText(warning);
        }
    }
    finishedFlags_[at] = 1;
    WriteReport(result);
    // With documents 0 and 2 finished and 1 under way, 0 is printed and 2 stays in pending_ until
    // 1 is done.
    PrintFinished(false);
    ShowProgress();
}

// With `all`, also the finished documents after one that never finished (a stopped job).
void TerminalEvents::PrintFinished(bool all) {
    for (size_t i = printed_; i < pending_.size(); ++i) {
        // The flags run 0 unfinished, 1 finished, 2 printed.
        if (finishedFlags_[i] == 0) {
            if (!all) {
                break;
            }
            continue;
        }
        auto& [line, failureLine] = pending_[i];
        if (!line.empty() && out_.lines != nullptr && !PutLine(out_.lines, line)) {
            // errno is taken while linesWritten_ is still true, so a later loss cannot replace the
            // first one's reason.
            linesError_ = linesWritten_ ? errno : linesError_;
            linesWritten_ = false;
        }
        if (!failureLine.empty() && out_.failures != nullptr &&
            !PutLine(out_.failures, failureLine)) {
            linesWritten_ = false;
        }
        line.clear();
        failureLine.clear();
        finishedFlags_[i] = 2;  // printed
        // printed_ moves over an unbroken run of printed documents; when `all` prints past a gap,
        // it stays at the gap.
        if (printed_ == i) {
            ++printed_;
        }
    }
    while (printed_ < finishedFlags_.size() && finishedFlags_[printed_] == 2) {
        ++printed_;
    }
}

void TerminalEvents::JobFinished(const job::JobSummary&) {
    ClearProgress();
    PrintFinished(true);
}

std::string TerminalEvents::ReportLine(const std::string& input, const job::DocumentResult& result,
                                       const nlohmann::ordered_json& settings) {
    nlohmann::ordered_json line;
    line["input"] = input;
    line["status"] = ReportStatus(result.outcome);
    line["pages"] = result.pages;
    line["pages_written"] = result.pagesDone;
    line["outputs"] = result.outputs;
    line["kept"] = result.kept;
    // An empty reason is written as null, while empty stamps leave their field out.
    line["reason"] =
        result.reason.empty() ? nlohmann::ordered_json() : nlohmann::ordered_json(result.reason);
    line["warnings"] = result.warnings;
    if (!result.stamps.empty()) {
        line["stamps"] = result.stamps;
    }
    line["milliseconds"] = result.elapsed.count();
    line["settings"] = settings;
    // Names that are not UTF-8 are kept readable instead of stopping the report.
    return line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

void TerminalEvents::WriteReport(const job::DocumentResult& result) {
    if (out_.report == nullptr) {
        return;
    }
    const std::string line = ReportLine(Shown(result.index), result, settings_) + "\n";
    if (std::fwrite(line.data(), 1, line.size(), out_.report) != line.size() ||
        std::fflush(out_.report) != 0) {
        reportWritten_ = false;
    }
}

void TerminalEvents::ShowProgress() {
    if (out_.progress == nullptr || current_ < 0) {
        return;
    }
    const size_t at = static_cast<size_t>(current_);
    std::string line;
    if (out_.counters) {
        line = std::to_string(finished_) + "/" + std::to_string(shown_.size()) + " documents, " +
               PageCount(static_cast<int>(pagesDoneTotal_)) + ", " + std::to_string(failed_) +
               " failed";
    } else {
        // Whole documents are counted, rounded down: 2 of 3 finished shows 66%, and 100% waits for
        // the last one.
        const size_t percent = shown_.empty() ? 0 : size_t(finished_) * 100 / shown_.size();
        line = "[" + std::to_string(current_ + 1) + "/" + std::to_string(shown_.size()) + "] " +
               std::to_string(percent) + "% " + EscapedText(shown_[at]);
        if (pages_[at] > 0) {
            line +=
                ": page " + std::to_string(pagesDone_[at]) + " of " + std::to_string(pages_[at]);
        } else {
            line += ": rendering";
        }
    }
    if (progressShown_ && line == progressLine_) {
        return;  // nothing new to show
    }
    // The carriage return goes to the line's start and the escape sequence erases to its end, so a
    // shorter text leaves nothing of a longer one behind.
    std::fprintf(out_.progress, "\r\033[K%s", line.c_str());
    std::fflush(out_.progress);
    progressShown_ = true;
    progressLine_ = std::move(line);
}

void TerminalEvents::ClearProgress() {
    if (out_.progress != nullptr && progressShown_) {
        std::fputs("\r\033[K", out_.progress);
        std::fflush(out_.progress);
        // With this false, the next ShowProgress draws again even when the text is unchanged.
        progressShown_ = false;
    }
}

}  // namespace cli
