#pragma once

#include <string>
#include <vector>

#include "job/JobEvents.h"
#include "job/LoadFile.h"

namespace cli {

// Passes a job's events on to `next` and keeps, by list position, the page images (and stamps)
// of every document whose images are all in place, for the run's load files.
class LoadFileRun : public job::JobEvents {
public:
    // `sources`: the job's documents, in list order.
    LoadFileRun(job::JobEvents& next, const std::vector<std::string>& sources);

    void DocumentStarted(int index) override { next_.DocumentStarted(index); }
    void PhaseChanged(int index, job::Phase phase) override { next_.PhaseChanged(index, phase); }
    void PagesDone(int index, int done, int total) override { next_.PagesDone(index, done, total); }
    void DocumentFinished(const job::DocumentResult& result) override;
    void JobFinished(const job::JobSummary& summary) override { next_.JobFinished(summary); }

    // The documents with images, in list order.
    std::vector<job::LoadDocument> Documents() const;

private:
    job::JobEvents& next_;
    std::vector<job::LoadDocument> kept_;
};

// Writes the load files of `kinds` ("opt,dat") for `documents` into the output folder, each as
// a whole; `suffix` names a shard's files (".shard-2-of-8", empty for a run that is not split).
// The files written go to `written`, each document a file had to leave out, and why, to
// `leftOut`. Returns why a file could not be written, empty when all were.
std::string WriteLoadFiles(const std::string& kinds, const std::vector<job::LoadDocument>& documents,
                           const std::string& folder, const std::string& suffix,
                           std::vector<std::string>* written, std::vector<std::string>* leftOut);

}  // namespace cli
