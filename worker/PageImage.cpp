/*
 * Turns one document page into an image file by connecting the renderer, which draws rows, to the
 * engine, which encodes them. WritePageImage sets the renderer's anti-aliasing and background,
 * asks for the page size, passes the optional admission check, then gives the engine its options
 * and SupplyRows as the row source. SupplyRows draws the block it is asked for and records
 * failures and warnings in a RowSupply, which WritePageImage reads afterwards to pick the reason.
 * Once the engine has run, the result is ok exactly when that reason is empty.
 */
#include "worker/PageImage.h"

#include <cstddef>

#include "common/OutputFormats.h"
#include "engine/imgconv.h"
#include "job/EngineOptions.h"

namespace worker {
namespace {

// What the engine's row source needs, and what it met.
struct RowSupply {
    render::bridge::RenderBridge* renderer;
    const std::string* document;
    int page;
    int xdpi;
    int ydpi;
    // Compared with the end of each block to recognise the last one.
    int height;
    bool strict;
    int code = 0;          // the renderer's code for rows it could not draw
    bool refused = false;  // strict, and the page had warnings
    std::vector<std::string> warnings;
};

// Returns 1 to go on and 0 to give up; as that says nothing of the cause, the renderer's code or
// the refusal is left in supply.
int SupplyRows(void* context, int firstRow, int rowCount, unsigned char* rows, ptrdiff_t stride) {
    auto& supply = *static_cast<RowSupply*>(context);
    supply.code = supply.renderer->RenderRows(*supply.document, supply.page, supply.xdpi,
                                              supply.ydpi, firstRow, rowCount, rows, stride);
    // With a height of 1000, a block of 232 rows from row 768 is the last: 768 + 232 = 1000.
    if (supply.code < 0 || firstRow + rowCount == supply.height) {
        // The page's warnings are all known once its last row is drawn, before anything is
        // written.
        supply.warnings = supply.renderer->Warnings();
    }
    if (supply.code < 0) {
        return 0;
    }
    if (supply.strict && !supply.warnings.empty()) {
        supply.refused = true;
        return 0;
    }
    return 1;
}

std::string RendererFailure(const render::bridge::RenderBridge& renderer, int page, int code) {
    std::string reason = renderer.LastErrorText();
    if (reason.empty()) {
        reason = "page " + std::to_string(page) + " could not be rendered (renderer code " +
                 std::to_string(code) + ")";
    }
    return reason;
}

void SetFormat(ImgConvHandle engine, const PageImageFormat& format, const std::string& output) {
    job::SetEngineOptions(engine, format.formatCode, *format.settings);
    if (format.mergedPlace > 0) {
        // Straight into the merged file, after the pages other windows put there.
        ImgConv_SetOption(engine, ICO_TIFF_FILE, output.c_str(), 0, nullptr);
        ImgConv_SetOption(engine, ICO_MULTIPAGE, nullptr, 1, nullptr);
        ImgConv_SetOption(engine, ICO_PAGE_TOTAL, nullptr, format.mergedTotal, nullptr);
        ImgConv_SetOption(engine, ICO_MERGED_PLACE, nullptr, format.mergedPlace, nullptr);
    }
    // Cores the job has no other work for (the last pages) help with this one.
    if (format.threads > 1) {
        ImgConv_SetOption(engine, ICO_THREADS, nullptr, format.threads, nullptr);
    }
}

}  // namespace

PageImageResult WritePageImage(render::bridge::RenderBridge& renderer, const std::string& document,
                               int page, const std::string& output,
                               const PageImageFormat& format) {
    PageImageResult result;
    const int xdpi = format.settings->xdpi;
    const int ydpi = format.settings->ydpi;
    int width = 0;
    int height = 0;
    if (const int code =
            renderer.SetAntiAlias(format.settings->antialias, format.settings->textAntialias);
        code < 0) {
        result.reason = RendererFailure(renderer, page, code);
        return result;
    }
    // Pages of a merged TIFF and formats without alpha are drawn on white; a choice that takes
    // the alpha away (fewer colours, a rotation) fails the page in the engine, saying why.
    const common::formats::FormatRow* row = common::formats::RowOfEngineCode(format.formatCode);
    // Alpha needs all of these: the transparent choice, a file of its own, and a known format with
    // alpha. The same flag picks the pixel layout given to the engine below, so the renderer's
    // background and the rows' format agree.
    const bool transparent = format.settings->background == settings::kTransparentBackground &&
                             format.mergedPlace == 0 && row != nullptr && row->alpha;
    const int background = transparent ? render::bridge::RenderBridge::kTransparentBackground
                           : format.settings->background == settings::kTransparentBackground
                               ? render::bridge::RenderBridge::kWhiteBackground
                               : format.settings->background;
    if (const int code = renderer.SetBackground(background); code < 0) {
        result.reason = RendererFailure(renderer, page, code);
        return result;
    }
    if (const int code = renderer.PageSize(document, page, xdpi, ydpi, &width, &height);
        code < 0) {
        result.reason = RendererFailure(renderer, page, code);
        result.warnings = renderer.Warnings();
        return result;
    }
    // Comes before the engine handle is created, so these returns have nothing to destroy. Stop
    // sets no reason here, so a caller has to look at stopped to tell it from a failure.
    if (format.admission != nullptr) {
        switch (format.admission->Admit(page, width, height, &result.reason)) {
            case PageAdmission::Answer::Go:
                break;
            case PageAdmission::Answer::Refused:
                return result;
            case PageAdmission::Answer::Stop:
                result.stopped = true;
                return result;
        }
    }
    const ImgConvHandle engine = ImgConv_Create();
    if (engine <= 0) {
        result.reason = "out of memory while writing " + output;
        return result;
    }
    // The engine gets the address of this local, which in turn points at the caller's renderer and
    // document; all of them outlive the handle, destroyed below.
    RowSupply supply{&renderer, &document, page, xdpi, ydpi, height, format.strict, 0, false, {}};
    ImgConv_SetOption(engine, ICO_OUTPUT_FILE, output.c_str(), 0, nullptr);
    SetFormat(engine, format, output);
    ImgConv_SetOption(engine, ICO_SOURCE_NAME, document.c_str(), 0, nullptr);
    ImgConv_SetOption(engine, ICO_SOURCE_PAGE, nullptr, page, nullptr);
    bool written = ImgConv_AddImageRows(engine, width, height, transparent ? ICP_BGRA32 : ICP_BGR24,
                                        xdpi, ydpi, SupplyRows, &supply) == 1;
    if (written) {
        written = ImgConv_Convert(engine) == 1;
    }
    // The most specific cause wins: a renderer failure or a strict refusal makes SupplyRows return
    // 0, so the engine's own message is used only when neither happened.
    if (supply.code < 0) {
        result.reason = RendererFailure(renderer, page, supply.code);
    } else if (supply.refused) {
        result.reason = supply.warnings.front();
    } else if (!written) {
        // The text comes from the engine handle, so it is copied into the result before
        // ImgConv_Destroy.
        const char* why = ImgConv_GetLastError(engine);
        result.reason = why != nullptr && why[0] != '\0' ? why : "cannot write " + output;
    }
    ImgConv_Destroy(engine);
    result.ok = result.reason.empty();
    result.warnings = std::move(supply.warnings);
    return result;
}

}  // namespace worker
