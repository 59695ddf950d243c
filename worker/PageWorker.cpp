#include "worker/PageWorker.h"

#include <unistd.h>

#include <utility>

#include "engine/imgconv.h"
#include "job/EngineOptions.h"
#include "job/OutputNaming.h"
#include "worker/PdfDocument.h"

namespace worker {
namespace {

constexpr int kBmpInput = 1;  // the engine's input type for BMP files

// Writes one page bitmap as `output`; empty on success, else why not.
std::string Encode(const std::string& bitmap, const std::string& output, int formatCode,
                   const settings::ConvertSettings& settings) {
    const ImgConvHandle engine = ImgConv_Create();
    if (engine <= 0) {
        return "out of memory while writing " + output;
    }
    ImgConv_SetOption(engine, ICO_OUTPUT_FILE, output.c_str(), 0, nullptr);
    ImgConv_AddFile(engine, bitmap.c_str(), kBmpInput);
    job::SetEngineOptions(engine, formatCode, settings);
    const bool written = ImgConv_Convert(engine) == 1;
    std::string reason;
    if (!written) {
        const char* why = ImgConv_GetLastError(engine);
        reason = why != nullptr && why[0] != '\0' ? why : "cannot write " + output;
    }
    ImgConv_Destroy(engine);
    return reason;
}

}  // namespace

PageWorker::PageWorker(render::bridge::RenderBridge& renderer, std::string pageFolder,
                       const std::atomic<bool>& stop)
    : renderer_(renderer), pageFolder_(std::move(pageFolder)), stop_(stop) {}

bool PageWorker::Handle(const job::protocol::Request& request, ReplyFn reply) {
    using Kind = job::protocol::Request::Kind;
    switch (request.kind) {
        case Kind::Setup:
            formatCode_ = request.formatCode;
            settings_ = request.settings;
            strict_ = request.strict;
            ready_ = true;
            return true;
        case Kind::Count:
            return Count(request, reply);
        case Kind::Pages:
            return ready_ && Pages(request, reply);
        case Kind::Pdf:
            return ready_ && WritePdfDocument(renderer_, request, reply);
        case Kind::Invalid:
            break;
    }
    return false;
}

bool PageWorker::Count(const job::protocol::Request& request, ReplyFn reply) {
    const int count = renderer_.CountPages(request.document);
    std::string reason;
    if (count <= 0) {
        reason = renderer_.LastErrorText();
        if (reason.empty()) {
            reason = "cannot read the document (renderer code " + std::to_string(count) + ")";
        }
    }
    return reply(job::protocol::CountReplyLine(count, reason));
}

std::string PageWorker::RenderFailure(int page, int code) const {
    std::string reason = renderer_.LastErrorText();
    if (reason.empty()) {
        reason = "page " + std::to_string(page) + " could not be rendered (renderer code " +
                 std::to_string(code) + ")";
    }
    return reason;
}

bool PageWorker::Pages(const job::protocol::Request& request, ReplyFn reply) {
    const bool keepBitmaps = request.outputs.empty();
    for (int page = request.first; page <= request.last; ++page) {
        if (stop_.load()) {
            return false;
        }
        const std::string bitmap = job::PageBitmapPath(pageFolder_, request.baseName, page);
        const int code = renderer_.RenderPages(request.document, pageFolder_, request.baseName,
                                               page, page, settings_.xdpi, settings_.ydpi);
        const std::vector<std::string>& warnings = renderer_.Warnings();
        std::string line;
        if (code < 0) {
            ::unlink(bitmap.c_str());
            line = job::protocol::PageReplyLine(page, false, RenderFailure(page, code), {},
                                                warnings);
        } else if (strict_ && !warnings.empty()) {
            // A page not drawn as the document shows it is not written at all.
            ::unlink(bitmap.c_str());
            line = job::protocol::PageReplyLine(page, false, warnings.front(), {}, warnings);
        } else if (keepBitmaps) {
            line = job::protocol::PageReplyLine(page, true, {}, bitmap, warnings);
        } else {
            const std::string& output =
                request.outputs[static_cast<size_t>(page - request.first)];
            const std::string reason = Encode(bitmap, output, formatCode_, settings_);
            ::unlink(bitmap.c_str());
            line = job::protocol::PageReplyLine(page, reason.empty(), reason, {}, warnings);
        }
        if (!reply(line)) {
            return false;
        }
    }
    return reply(job::protocol::DoneReplyLine());
}

}  // namespace worker
