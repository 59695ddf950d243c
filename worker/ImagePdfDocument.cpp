/*
 * Builds a PDF out of page pictures: for each requested page WritePageImage makes a temporary
 * picture, AddImagePdfPage adds it to the document the renderer has open, and the picture is
 * deleted. BeginImagePdf must succeed first, and each way out after it closes the document with
 * EndImagePdf, true to finish and false to give up. Page replies are sent only once the outcome
 * for the whole file is known.
 */
#include "worker/ImagePdfDocument.h"

#include <unistd.h>

#include <vector>

#include "engine/imgconv.h"
#include "job/WholeDocumentFormat.h"
#include "worker/PageImage.h"

namespace worker {
namespace {

std::string RendererReason(const render::bridge::RenderBridge& renderer, const std::string& what,
                           int code) {
    const std::string reason = renderer.LastErrorText();
    return reason.empty() ? what + " (renderer code " + std::to_string(code) + ")" : reason;
}

// The one failed page reply (on the first page, as the job waits for it) and the done reply.
bool Failed(const job::protocol::Request& request, const std::string& reason,
            const std::vector<std::string>& warnings, bool (*reply)(const std::string& line)) {
    return reply(job::protocol::PageReplyLine(request.pages.front(), false, reason, {}, warnings)) &&
           reply(job::protocol::DoneReplyLine());
}

}  // namespace

bool WriteImagePdfDocument(render::bridge::RenderBridge& renderer,
                           const job::protocol::Request& request, const ImagePdfSetup& setup,
                           bool (*reply)(const std::string& line)) {
    const std::string& output = request.outputs.front();
    if (const int code = renderer.BeginImagePdf(output); code < 0) {
        return Failed(request, RendererReason(renderer, "cannot write " + output, code), {},
                      reply);
    }
    settings::ConvertSettings pictureSettings;
    PageImageFormat format;
    format.formatCode = job::PagePictureFormat(*setup.settings, &pictureSettings);
    format.settings = &pictureSettings;
    format.strict = setup.strict;
    // One name serves the whole job, since each page's picture is removed before the next is
    // written.
    const std::string picture =
        setup.pageFolder + "page-picture" + (format.formatCode == ICF_JPG ? ".jpg" : ".bmp");
    std::vector<std::vector<std::string>> warnings;
    for (const int page : request.pages) {
        // Checked between pages, so a page under way is finished first; no reply is sent on this
        // path.
        if (setup.stop != nullptr && setup.stop->load()) {
            renderer.EndImagePdf(false);
            return false;
        }
        const PageImageResult drawn =
            WritePageImage(renderer, request.document, page, picture, format);
        std::vector<std::string> mine = drawn.warnings;
        std::string reason = drawn.reason;
        if (drawn.ok) {
            const int code = renderer.AddImagePdfPage(request.document, page,
                                                      pictureSettings.xdpi, pictureSettings.ydpi,
                                                      picture);
            if (code < 0) {
                reason = RendererReason(renderer, "page " + std::to_string(page) +
                                                      " could not be added to the PDF", code);
            } else {
                mine.insert(mine.end(), renderer.Warnings().begin(), renderer.Warnings().end());
                // WritePageImage has already failed a strict page over its drawing warnings; this
                // catches those the renderer reports while adding the picture.
                if (setup.strict && !mine.empty()) {
                    reason = mine.front();
                }
            }
        }
        ::unlink(picture.c_str());
        if (!reason.empty()) {
            renderer.EndImagePdf(false);
            // If page 3 of pages 1 to 3 fails, the reply still goes to page 1, carrying page 3's
            // reason and warnings.
            return Failed(request, reason, mine, reply);
        }
        warnings.push_back(std::move(mine));
    }
    if (const int code = renderer.EndImagePdf(true); code < 0) {
        return Failed(request, RendererReason(renderer, "cannot write " + output, code), {},
                      reply);
    }
    // Ending the document can still fail, so success is reported only from here; warnings[i]
    // belongs to pages[i] because each page added pushed one list.
    for (size_t i = 0; i < request.pages.size(); ++i) {
        if (!reply(job::protocol::PageReplyLine(request.pages[i], true, {}, {}, warnings[i]))) {
            return false;
        }
    }
    return reply(job::protocol::DoneReplyLine());
}

}  // namespace worker
