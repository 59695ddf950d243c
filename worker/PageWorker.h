#pragma once

#include <atomic>
#include <string>
#include <vector>

#include "job/TextOutputs.h"
#include "job/WorkerProtocol.h"
#include "render/bridge/RenderBridge.h"
#include "worker/PageImage.h"

namespace worker {

// Carries out a job's requests in a render worker: counts a document's pages and writes
// windows of pages, each page's image through the engine straight from the renderer's rows
// (into a file of its own, or into the merged TIFF the job keeps).
// Every reply line goes to `reply` as soon as it is known. Under a memory limit each page's
// estimated peak goes to the job first, and the page starts when the job says "go" (read with
// `read`); a page that would not fit the limit even alone fails with that reason.
class PageWorker : private PageAdmission {
public:
    using ReplyFn = bool (*)(const std::string& line);
    // The job's next line; false when there is none (the job went away, or a stop request).
    using ReadFn = bool (*)(std::string* line);

    PageWorker(render::bridge::RenderBridge& renderer, std::string pageFolder,
               const std::atomic<bool>& stop, ReadFn read = nullptr);

    // False when the worker should end: a request it cannot understand, a reply that cannot be
    // sent, or a stop request.
    bool Handle(const job::protocol::Request& request, ReplyFn reply);

private:
    bool Count(const job::protocol::Request& request, ReplyFn reply);
    bool Pages(const job::protocol::Request& request, ReplyFn reply);
    Answer Admit(int page, int width, int height, std::string* refusal) override;
    // The page's image at `target`, and beside it its text files when they are asked for.
    // `stopped`: the job said to stop while the page waited for memory; nothing was written.
    job::protocol::Reply WritePage(const job::protocol::Request& request, int page,
                                   const std::string& target, bool* stopped);

    render::bridge::RenderBridge& renderer_;
    std::string pageFolder_;
    const std::atomic<bool>& stop_;
    ReadFn read_;
    ReplyFn reply_ = nullptr;  // of the window under way
    uint64_t memoryLimit_ = 0;
    bool ready_ = false;
    int formatCode_ = 0;
    bool strict_ = false;
    settings::ConvertSettings settings_;
    std::vector<job::TextKind> textKinds_;  // the text files beside each page image
};

}  // namespace worker
