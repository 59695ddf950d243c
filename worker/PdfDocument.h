#pragma once

#include <string>

#include "job/WorkerProtocol.h"
#include "render/bridge/RenderBridge.h"

namespace worker {

// Carries out a job's "pdf" request: the renderer writes the chosen pages of the document as one
// PDF file (render/pagerip/PdfExport.h), which appears only complete. Then a page reply for
// every page, or one failed page reply naming the first page when the file could not be
// written; then the done reply. False when a reply could not be sent. Pages are drawn on
// `background` (0xRRGGBB; anything else is white).
bool WritePdfDocument(render::bridge::RenderBridge& renderer, const job::protocol::Request& request,
                      bool (*reply)(const std::string& line), int background);

}  // namespace worker
