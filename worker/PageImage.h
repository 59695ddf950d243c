#pragma once

#include <string>
#include <vector>

#include "render/bridge/RenderBridge.h"
#include "settings/ConvertSettings.h"

namespace worker {

// How writing one page came out.
struct PageImageResult {
    bool ok = false;
    bool stopped = false;               // the job went away or asked to stop before the page began
    std::string reason;                 // why not, when not ok
    std::vector<std::string> warnings;  // what the renderer could not draw as the document shows it
};

// Asked once a page's size is known and before it is drawn: whether it may start now, must
// fail (with the reason in `refusal`), or the worker is to stop.
class PageAdmission {
public:
    enum class Answer { Go, Refused, Stop };
    virtual Answer Admit(int page, int width, int height, std::string* refusal) = 0;

protected:
    virtual ~PageAdmission() = default;
};

// What to write a page as: the engine's format code and the job's settings, and for a page of
// a merged TIFF its place in the file (the output is then the file the job keeps).
struct PageImageFormat {
    int formatCode = 0;
    const settings::ConvertSettings* settings = nullptr;
    int mergedPlace = 0;  // from 1; 0: a file of its own
    int mergedTotal = 0;  // the pages of the merged file
    bool strict = false;  // a page with warnings is not written and fails with its first one
    int threads = 1;      // threads the engine may use on the page
    PageAdmission* admission = nullptr;  // none: every page starts at once
};

// Renders page `page` of `document` at the settings' resolution and writes it as `output`: the
// engine asks the renderer for the page's rows, which go straight into the engine's picture, so
// no page file is made on the way. A failure writes nothing; it is the renderer's (with its
// code when it gives no words), the engine's, or the page's first warning in strict mode.
PageImageResult WritePageImage(render::bridge::RenderBridge& renderer, const std::string& document,
                               int page, const std::string& output, const PageImageFormat& format);

}  // namespace worker
