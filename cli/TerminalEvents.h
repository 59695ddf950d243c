#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "job/JobEvents.h"

namespace cli {

// Where the job's news goes on the command line. Any stream may be null.
struct TerminalOutputs {
    // Names in these lines have their control characters escaped (cli/EscapedText); N counts
    // the pages written.
    std::FILE* lines = nullptr;     // "PATH: Succeed, N pages" for each finished document, with
                                    // ", as \"NAME\"" when its outputs took a numbered name
    std::FILE* failures = nullptr;  // "PATH: Failed: REASON"; without `lines`, also the
                                    // status lines of documents that did not succeed
    std::FILE* progress = nullptr;  // a terminal: a line kept up to date while the job runs
    bool counters = false;          // the progress line counts pages, documents and failures
    std::FILE* report = nullptr;    // one JSON object a line for each finished document
};

// The job's events turned into the command line's words, and into the report. Several
// documents may be under way at once and finish in any order: their lines are printed in list
// order, each as soon as the documents before it are finished, while the report takes each
// document the moment it finishes.
class TerminalEvents : public job::JobEvents {
public:
    // `shown` names the job's documents, by index, as the user named them; `settings` goes
    // into every report line as it is.
    TerminalEvents(std::vector<std::string> shown, TerminalOutputs outputs,
                   nlohmann::ordered_json settings);

    void DocumentStarted(int index) override;
    void PhaseChanged(int index, job::Phase phase) override;
    void PagesDone(int index, int done, int total) override;
    void DocumentFinished(const job::DocumentResult& result) override;
    void JobFinished(const job::JobSummary& summary) override;

    // False once a report line could not be written in full.
    bool ReportWritten() const { return reportWritten_; }
    // False once a status or failure line could not be written to its stream.
    bool LinesWritten() const { return linesWritten_; }
    // The system's error (errno) of the first status line lost, 0 when not known.
    int LinesError() const { return linesError_; }

    // The report line for one finished document, without its newline; its fields in the
    // order the manual lists them.
    static std::string ReportLine(const std::string& input, const job::DocumentResult& result,
                                  const nlohmann::ordered_json& settings);

private:
    const std::string& Shown(int index) const;
    void PrintFinished(bool all);
    void ShowProgress();
    void ClearProgress();
    void WriteReport(const job::DocumentResult& result);

    std::vector<std::string> shown_;
    TerminalOutputs out_;
    nlohmann::ordered_json settings_;
    std::vector<int> pages_;      // per document: pages it has, once known
    std::vector<int> pagesDone_;  // per document: pages written so far
    // Per document, once finished and until printed: its line for `lines` and for `failures`
    // ("" for none).
    std::vector<std::pair<std::string, std::string>> pending_;
    std::vector<char> finishedFlags_;
    size_t printed_ = 0;  // the documents before this one are printed
    int current_ = -1;    // the document the progress line is about
    int finished_ = 0;
    int failed_ = 0;
    long long pagesDoneTotal_ = 0;
    bool progressShown_ = false;
    std::string progressLine_;  // what the progress line shows while shown
    bool reportWritten_ = true;
    bool linesWritten_ = true;
    int linesError_ = 0;
};

// The exit code a finished job calls for (see kExit* in CliOptions.h).
int ExitCodeFor(const job::JobSummary& summary, bool interrupted);

}  // namespace cli
