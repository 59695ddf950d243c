/*
 * Has the renderer write the chosen pages as one PDF, then turns that single result into the page
 * replies and the closing done reply.
 */
#include "worker/PdfDocument.h"

namespace worker {

bool WritePdfDocument(render::bridge::RenderBridge& renderer, const job::protocol::Request& request,
                      bool (*reply)(const std::string& line), int background) {
    // Only 0 to 0xFFFFFF is a colour; a negative value, for example, gives white.
    const bool colour = background >= 0 && background <= 0xFFFFFF;
    int code = renderer.SetBackground(colour ? background
                                             : render::bridge::RenderBridge::kWhiteBackground);
    // A refused background skips the writing and shares the failure path below.
    if (code >= 0) {
        code = renderer.WritePdf(request.document, request.outputs.front(), request.pages);
    }
    const std::vector<std::string>& warnings = renderer.Warnings();
    if (code < 0) {
        std::string reason = renderer.LastErrorText();
        if (reason.empty()) {
            reason = "cannot write " + request.outputs.front() + " (renderer code " +
                     std::to_string(code) + ")";
        }
        // One failed reply stands for the whole file, so `pages` must not be empty.
        if (!reply(
                job::protocol::PageReplyLine(request.pages.front(), false, reason, {}, warnings))) {
            return false;
        }
        return reply(job::protocol::DoneReplyLine());
    }
    // Each page's warnings go with its own reply.
    for (const int page : request.pages) {
        // The colon keeps page 1 from also taking the warnings of page 12.
        const std::string prefix = "page " + std::to_string(page) + ":";
        std::vector<std::string> mine;
        for (const std::string& warning : warnings) {
            if (warning.rfind(prefix, 0) == 0) {
                mine.push_back(warning);
            }
        }
        if (!reply(job::protocol::PageReplyLine(page, true, {}, {}, mine))) {
            return false;
        }
    }
    return reply(job::protocol::DoneReplyLine());
}

}  // namespace worker
