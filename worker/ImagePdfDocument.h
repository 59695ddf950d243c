#pragma once

#include <atomic>
#include <string>

#include "job/WorkerProtocol.h"
#include "render/bridge/RenderBridge.h"
#include "settings/ConvertSettings.h"

namespace worker {

// How a PDF of page images is made: the job's settings (the pdf-image row's colour mode, the
// JPEG page's quality, black and white's threshold and dither, the resolution and
// anti-aliasing) and where the worker may put a page's picture for the renderer to take up.
struct ImagePdfSetup {
    const settings::ConvertSettings* settings = nullptr;
    bool strict = false;     // a page with warnings fails the file with its first one
    std::string pageFolder;  // the worker's own folder, ending with '/'
    const std::atomic<bool>* stop = nullptr;
};

// Carries out a job's "pdf" request with "images": one page at a time, the page is drawn and
// the engine writes its picture into the worker's folder; the renderer lays it on a PDF page
// the size of the XPS page with the page's words invisibly over it, from the same drawing;
// the picture is removed. The file appears at the request's output only complete. Then, as for
// a PDF, a page reply for every page (with its warnings) or one failed page reply on the first
// page naming the page that failed, then the done reply. False when a reply could not be sent
// or the job asked to stop (the file under way is then dropped).
bool WriteImagePdfDocument(render::bridge::RenderBridge& renderer,
                           const job::protocol::Request& request, const ImagePdfSetup& setup,
                           bool (*reply)(const std::string& line));

}  // namespace worker
