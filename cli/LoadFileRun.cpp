/*
 * Collects the page images of a job while it runs and afterwards writes them up as load files.
 * LoadFileRun stands between the job and another listener, storing results by list position;
 * Documents then hands out the entries that have images, and WriteLoadFiles makes one file of them
 * for each kind asked for. Documents is therefore complete only once the job has finished.
 */
#include "cli/LoadFileRun.h"

namespace cli {

// A slot for each source is made up front, so results may arrive in any order and Documents still
// follows the list.
LoadFileRun::LoadFileRun(job::JobEvents& next, const std::vector<std::string>& sources)
    : next_(next), kept_(sources.size()) {
    for (size_t i = 0; i < sources.size(); ++i) {
        kept_[i].source = sources[i];
    }
}

void LoadFileRun::DocumentFinished(const job::DocumentResult& result) {
    const bool complete =
        result.outcome == job::Outcome::Succeeded || result.outcome == job::Outcome::Skipped;
    // The slot of a failed document keeps no images, which is how Documents comes to leave it out.
    if (complete && result.index >= 0 && static_cast<size_t>(result.index) < kept_.size()) {
        job::LoadDocument& document = kept_[static_cast<size_t>(result.index)];
        document.images = result.images;
        document.stamps = result.stamps;
    }
    // Forwarded whatever the outcome or index, and after the slot is filled.
    next_.DocumentFinished(result);
}

std::vector<job::LoadDocument> LoadFileRun::Documents() const {
    std::vector<job::LoadDocument> documents;
    for (const job::LoadDocument& document : kept_) {
        if (!document.images.empty()) {
            documents.push_back(document);
        }
    }
    return documents;
}

std::string WriteLoadFiles(const std::string& kinds, const std::vector<job::LoadDocument>& documents,
                           const std::string& folder, const std::string& suffix,
                           std::vector<std::string>* written, std::vector<std::string>* leftOut) {
    std::vector<job::LoadFileKind> parsed;
    // The whole list of kinds is parsed before anything is written, so a bad kind leaves no file
    // behind.
    if (std::string why; !job::ParseLoadFileKinds(kinds, &parsed, &why)) {
        return why;
    }
    for (const job::LoadFileKind kind : parsed) {
        const job::LoadFileText text = kind == job::LoadFileKind::Opt
                                           ? job::OptText(documents, folder, job::VolumeOf(folder))
                                           : job::DatText(documents);
        const std::string path = job::LoadFilePath(folder, kind, suffix);
        // The first failure ends the work; files finished before it remain named in `written`.
        if (std::string why; !job::WriteLoadFile(path, text.text, &why)) {
            return why;
        }
        written->push_back(path);
        for (const std::string& document : text.leftOut) {
            leftOut->push_back(path + " leaves out " + document);
        }
    }
    return {};
}

}  // namespace cli
