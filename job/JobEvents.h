#pragma once

#include <chrono>
#include <string>
#include <vector>

namespace job {

// The steps a document goes through, in this order; a document may finish from any of them.
enum class Phase {
    Begun,       // the job has reached the document
    Rendering,   // its pages are being counted and rendered
    Converting,  // its first page bitmap is being written in the output format
};

enum class Outcome {
    Succeeded,  // every output was written (or kept, when existing files are kept)
    Failed,     // something was not written; `reason` says what and why
    Aborted,    // a stop request ended the document
    Skipped,    // every output already existed and was newer than the document
};

// How one document ended.
struct DocumentResult {
    int index = -1;  // position in the job's document list
    Outcome outcome = Outcome::Failed;
    int pages = 0;       // pages the document has (0 when it could not be opened)
    int pagesDone = 0;   // pages written (kept ones are not written)
    std::string reason;  // one line, empty unless the document failed
    std::vector<std::string> outputs;  // files written (or found, when skipped), in page order
    // The numbered base name ("Report (2)") the outputs were made from because an earlier
    // document of the run writes the files of the document's own name; empty otherwise.
    std::string numberedName;
    // Why numbered when the document's own name would have replaced a file the run keeps
    // intact ("x.pdf is a document of this run"); empty otherwise.
    std::string numberedBecause;
    // Files that were there before the run and stay untouched by the "keep" policy for
    // existing files; their pages count as done, not written.
    std::vector<std::string> kept;
    // What the renderer could not draw as the document shows it (an image it could not decode,
    // a font it had to replace, an element it left out), one line each naming its page
    // ("page 3: ..."), in page order. A document that succeeded with warnings is still
    // Succeeded; the window and the command line say it succeeded with warnings.
    std::vector<std::string> warnings;
    // For a document whose page images are all in place (succeeded or skipped, one image a
    // page): each chosen page's image, and its stamp when the run stamps pages, in page order.
    std::vector<std::string> images;
    std::vector<std::string> stamps;
    std::chrono::milliseconds elapsed{0};
};

struct JobSummary {
    int succeeded = 0;
    int failed = 0;
    int aborted = 0;
    int skipped = 0;
    bool stopped = false;  // a stop request ended the job early
    // Set when no document could be converted because the job's surroundings are missing
    // something (the renderer, its worker program, a temporary folder).
    std::string environmentError;
    int withWarnings = 0;  // of the succeeded ones, those with warnings
};

// What a running job tells its surroundings. Calls come from the thread that runs the job, one
// at a time; for each document DocumentStarted comes first and DocumentFinished last, and
// documents are started in list order (several may be under way at once). The window and the
// command line turn them into their own words and icons.
class JobEvents {
public:
    virtual ~JobEvents() = default;

    virtual void DocumentStarted(int index) = 0;
    virtual void PhaseChanged(int index, Phase phase) = 0;
    virtual void PagesDone(int index, int done, int total) = 0;
    virtual void DocumentFinished(const DocumentResult& result) = 0;
    virtual void JobFinished(const JobSummary& summary) = 0;
};

}  // namespace job
