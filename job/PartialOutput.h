#pragma once

#include <map>
#include <string>
#include <vector>

namespace job {

// Removes what a render worker that died while writing the image at `outputPath` left of it.
// The engine writes every image into a hidden temporary file in the image's folder and renames
// it over the image once complete (common/AtomicWrite.h); a worker killed in between leaves that
// hidden file behind. Every such file of the image is removed; the image itself, and anything
// else, is left alone.
void RemovePartialOutput(const std::string& outputPath);

// What earlier runs that were killed (the out-of-memory killer, a batch system's time limit)
// left of the outputs this run is about to write: their hidden temporary files, and the claims
// of names they had picked (common::NameClaim). Only files no living writer holds are removed
// (common::RemoveIfAbandoned), so a run in another process, or on another machine sharing the
// folder, keeps what it is writing. Each folder is read once, on
// its first use: what this run writes there later is never looked at.
class AbandonedPartialOutputs {
public:
    // Removes the abandoned hidden files of these outputs; returns how many.
    int RemoveFor(const std::vector<std::string>& outputs);

private:
    std::map<std::string, std::vector<std::string>> hiddenNames_;  // by folder
};

}  // namespace job
