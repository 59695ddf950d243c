/*
 * Carries out the job's requests one at a time and reports through reply lines; a false result
 * tells the caller to end the worker. A setup request must come before pages or PDFs, because it
 * stores the format, settings and memory limit they use. For a window of pages, each page has its
 * words read, its stamp set, its image written and then its text files. Under a memory limit the
 * image writer is given this object as its admission, which asks the job and waits for its answer
 * in the middle of a page.
 */
#include "worker/PageWorker.h"

#include <utility>

#include "job/PageMemory.h"
#include "worker/ImagePdfDocument.h"
#include "worker/PageImage.h"
#include "worker/PageStamp.h"
#include "worker/PageWords.h"
#include "worker/PdfDocument.h"
#include "worker/TextFiles.h"

namespace worker {

PageWorker::PageWorker(render::bridge::RenderBridge& renderer, std::string pageFolder,
                       const std::atomic<bool>& stop, ReadFn read)
    : renderer_(renderer), pageFolder_(std::move(pageFolder)), stop_(stop), read_(read) {}

bool PageWorker::Handle(const job::protocol::Request& request, ReplyFn reply) {
    using Kind = job::protocol::Request::Kind;
    switch (request.kind) {
        case Kind::Setup:
            formatCode_ = request.formatCode;
            settings_ = request.settings;
            strict_ = request.strict;
            // Admit calls `read_` without testing it, so without a reader the limit is switched
            // off.
            memoryLimit_ = read_ != nullptr ? request.memoryLimit : 0;
            // Kinds that cannot be parsed do not fail the setup; the pages are then written
            // without text files.
            if (std::string why; !job::ParseTextKinds(settings_.text, &textKinds_, &why)) {
                textKinds_.clear();
            }
            ready_ = true;
            return true;
        case Kind::Count:
            // Counting uses none of the stored settings, so it works before any setup.
            return Count(request, reply);
        case Kind::Pages:
            return ready_ && Pages(request, reply);
        case Kind::Pdf:
            if (ready_ && request.pageImages) {
                return WriteImagePdfDocument(renderer_, request,
                                             {&settings_, strict_, pageFolder_, &stop_}, reply);
            }
            return ready_ && WritePdfDocument(renderer_, request, reply, settings_.background);
        case Kind::Go:  // only ever the answer to a page's needs
        case Kind::Invalid:
            break;
    }
    return false;
}

bool PageWorker::Count(const job::protocol::Request& request, ReplyFn reply) {
    const int count = renderer_.CountPages(request.document);
    std::string reason;
    // A count of zero is reported as a failure too. The reply is still sent, so an unreadable
    // document does not end the worker.
    if (count <= 0) {
        reason = renderer_.LastErrorText();
        if (reason.empty()) {
            reason = "cannot read the document (renderer code " + std::to_string(count) + ")";
        }
    }
    return reply(job::protocol::CountReplyLine(count, reason));
}

bool PageWorker::Pages(const job::protocol::Request& request, ReplyFn reply) {
    // Kept for Admit, which is reached through the image writer and has no reply parameter of its
    // own.
    reply_ = reply;
    // Outputs are indexed from the window's first page: in a window starting at 5, page 7 goes to
    // outputs[2].
    for (int page = request.first; page <= request.last; ++page) {
        if (stop_.load()) {
            return false;
        }
        // A page is written straight from the renderer's rows, into a file of its own or, for
        // a merged TIFF, into the file the job keeps.
        const std::string& target = request.outputs.empty()
                                        ? request.merged.file
                                        : request.outputs[static_cast<size_t>(page - request.first)];
        bool stopped = false;
        const job::protocol::Reply written = WritePage(request, page, target, &stopped);
        // A stopped page gets no reply, and neither does the rest of the window.
        if (stopped) {
            return false;
        }
        // A failed page is reported like a good one and the loop goes on, so one bad page does not
        // cost the others.
        const std::string line = job::protocol::PageReplyLine(page, written.ok, written.reason,
                                                              std::string(), written.warnings);
        if (!reply(line)) {
            return false;
        }
    }
    return reply(job::protocol::DoneReplyLine());
}

PageAdmission::Answer PageWorker::Admit(int page, int width, int height, std::string* refusal) {
    const uint64_t needs = job::PageMemoryEstimate(formatCode_, settings_, width, height);
    // Refused without asking the job, since no wait could make room for the page; an estimate
    // equal to the limit still passes.
    if (needs > memoryLimit_) {
        *refusal = job::PageExceedsMemoryLimit(page, needs, memoryLimit_);
        return Answer::Refused;
    }
    if (!reply_(job::protocol::NeedsReplyLine(page, needs))) {
        return Answer::Stop;
    }
    std::string line;
    // The read blocks until the job answers, so the stop flag is tested after it. Any line other
    // than "go" is used up here and counts as a stop, not as a request to handle.
    if (!read_(&line) || stop_.load() ||
        job::protocol::ParseRequest(line).kind != job::protocol::Request::Kind::Go) {
        return Answer::Stop;
    }
    return Answer::Go;
}

job::protocol::Reply PageWorker::WritePage(const job::protocol::Request& request, int page,
                                           const std::string& target, bool* stopped) {
    job::protocol::Reply result;
    // No output names means a merged file, which gets no text files.
    const bool merged = request.outputs.empty();
    // The words are read first, from the display list the rows are then drawn from: the page
    // is parsed once for both.
    const bool withText = !merged && !textKinds_.empty();
    PageWords words;
    std::string textWarning;
    if (withText) {
        std::string lines;
        int width = 0;
        int height = 0;
        // Size and text are asked for at the same resolution, so the word boxes and the geometry
        // share one pixel grid.
        int code = renderer_.PageSize(request.document, page, settings_.xdpi, settings_.ydpi,
                                      &width, &height);
        if (code >= 0) {
            code = renderer_.PageText(request.document, page, settings_.xdpi, settings_.ydpi,
                                      &lines);
            if (code < 0) {
                const std::string why = renderer_.LastErrorText();
                textWarning = "page " + std::to_string(page) +
                              ": its text could not be read, its text files are empty" +
                              (why.empty() ? std::string() : " (" + why + ")");
            }
        }
        // If the size could not be read, `lines` is empty and no box is mapped, so the zero page
        // size is never divided by.
        words = ReadPageWords(lines, page, ImageGeometry(width, height, settings_));
        // In strict mode unreadable text fails the page here, before any image is drawn.
        if (strict_ && !textWarning.empty()) {
            result.reason = textWarning;
            result.warnings = {textWarning};
            return result;
        }
    }
    PageImageFormat format;
    format.formatCode = formatCode_;
    format.settings = &settings_;
    if (merged) {
        // With place 10 for a window starting at page 5, page 7 takes place 12.
        format.mergedPlace = request.merged.place + (page - request.first);
        format.mergedTotal = request.merged.total;
    }
    format.strict = strict_;
    format.threads = request.threads;
    // Without a limit no admission is handed over, so no needs line is sent and nothing waits for
    // the job.
    format.admission = memoryLimit_ > 0 ? this : nullptr;
    // The stamp must be set before the image is written, as the rows are drawn during that call.
    if (std::string why; !StampPage(renderer_, request, page, settings_, &why)) {
        result.reason = why;
        return result;
    }
    const PageImageResult written = WritePageImage(renderer_, request.document, page, target, format);
    if (written.stopped) {
        *stopped = true;
        return result;
    }
    result.ok = written.ok;
    result.reason = written.reason;
    result.warnings = written.warnings;
    // Text files follow only a written image, so a failed page leaves no new ones beside it.
    if (written.ok && withText) {
        // Added after the image's warnings were assigned, which would otherwise overwrite it.
        if (!textWarning.empty()) {
            result.warnings.push_back(textWarning);
        }
        // Without a slash, rfind gives npos, and adding 1 wraps to 0, so the whole target is the
        // name.
        const std::string imageName = target.substr(target.rfind('/') + 1);
        // A text file that cannot be written turns the page's reply into a failure although its
        // image is already in place.
        if (std::string why; !WriteTextFiles(words, textKinds_,
                                              job::TextOutputsOf(target, textKinds_), imageName,
                                              &why)) {
            result.ok = false;
            result.reason = why;
        }
    }
    return result;
}

}  // namespace worker
