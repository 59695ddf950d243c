/*
 * Builds a searchable PDF in memory page by page and writes it out in one go at the end. Begin
 * makes the output file and an empty document, AddPage appends a picture with its invisible words,
 * and Finish writes the document through the file and commits it. A non-null doc_ is what marks a
 * PDF as under way; without it AddPage and Finish refuse. MuPDF errors unwind by longjmp, so what
 * an fz_try block acquires is declared before it, marked with fz_var and, where it is temporary,
 * dropped in fz_always.
 */
#include "render/pagerip/ImagePdf.h"

#include <cstring>

#include "render/pagerip/InvisibleText.h"
#include "render/pagerip/PagePicture.h"
#include "render/pagerip/PdfOutput.h"
#include "render/pagerip/pagerip.h"

namespace render::pagerip {
namespace {

// Called in fz_catch: the failure, MuPDF's message on one line after `what`.
Result Caught(fz_context* ctx, int otherwise, const std::string& what) {
    std::string why = fz_caught_message(ctx);
    const size_t cut = why.find_first_of("\r\n");
    if (cut != std::string::npos) {
        why.erase(cut);
    }
    // Running out of memory keeps its own code, whatever code the caller passes for other
    // failures.
    return Result::Fail(fz_caught(ctx) == FZ_ERROR_MEMORY ? PAGERIP_E_MEMORY : otherwise,
                        what + ": " + why);
}

}  // namespace

Result ImagePdf::Begin(const std::string& target) {
    Abandon();
    auto file = std::make_unique<common::AtomicWrite>(target);
    if (!file->Create(common::NewFileMode())) {
        return Result::Fail(PAGERIP_E_WRITE,
                            "cannot write " + target + ": " + std::strerror(file->Error()));
    }
    pdf_document* doc = nullptr;
    fz_var(doc);
    fz_try(ctx_) {
        doc = pdf_create_document(ctx_);
    }
    fz_catch(ctx_) {
        return Caught(ctx_, PAGERIP_E_WRITE, "cannot write " + target);
    }
    // The members are set only once both the file and the document exist, so a non-null doc_
    // implies a non-null file_, which Finish relies on. After a failed Begin nothing is under way.
    doc_ = doc;
    file_ = std::move(file);
    target_ = target;
    pages_ = 0;
    return Result::Ok();
}

Result ImagePdf::AddPage(const mu::Page& page, const std::string& picturePath, int* lostSpans) {
    *lostSpans = 0;
    if (!doc_) {
        return Result::Fail(PAGERIP_E_ARGUMENTS, "no PDF of page images is under way");
    }
    fz_image* image = nullptr;
    // Loaded before the fz_try, so a failure here has nothing to release; from then on fz_always
    // drops the image.
    if (Result loaded = LoadPagePicture(ctx_, picturePath, &image); !loaded) {
        return loaded;
    }
    fz_buffer* contents = nullptr;
    pdf_obj* resources = nullptr;
    pdf_obj* added = nullptr;
    fz_device* writer = nullptr;
    fz_device* text = nullptr;
    int lost = 0;
    fz_var(contents);
    fz_var(resources);
    fz_var(added);
    fz_var(writer);
    fz_var(text);
    fz_var(lost);
    fz_try(ctx_) {
        const fz_rect box = fz_bound_page(ctx_, page.page);
        resources = pdf_new_dict(ctx_, doc_, 2);
        contents = fz_new_buffer(ctx_, 4096);
        // Every glyph the writer puts down is neither filled nor stroked: the writer sets a
        // mode only to change from the filling it takes as given, which it is never asked to.
        fz_append_string(ctx_, contents, "3 Tr\n");
        // Flips the y axis, as MuPDF counts down from the top and PDF up from the bottom: in a box
        // from 0,0 to 612,792 a point at y 100 lands at 692.
        writer = pdf_new_pdf_device(ctx_, doc_, fz_make_matrix(1, 0, 0, -1, -box.x0, box.y1),
                                    resources, contents);
        // An image fills the unit square, so this matrix stretches it over the whole box. It goes
        // in before the text, which then lies on top.
        fz_fill_image(ctx_, writer, image,
                      fz_make_matrix(box.x1 - box.x0, 0, 0, box.y1 - box.y0, box.x0, box.y0), 1,
                      fz_default_color_params);
        text = NewInvisibleTextDevice(ctx_, writer);
        if (page.list) {
            fz_run_display_list(ctx_, page.list, text, fz_identity, fz_infinite_rect, nullptr);
        } else {
            fz_run_page(ctx_, page.page, text, fz_identity, nullptr);
        }
        // The text device feeds the writer, so it is closed first and its losses are read once it
        // has seen the whole page. The writer must be closed before its contents and resources go
        // into a page.
        fz_close_device(ctx_, text);
        lost = LostSpans(text);
        fz_close_device(ctx_, writer);
        added = pdf_add_page(ctx_, doc_, box, 0, resources, contents);
        // -1 appends at the end, so pages come in the order of the AddPage calls.
        pdf_insert_page(ctx_, doc_, -1, added);
    }
    fz_always(ctx_) {
        fz_drop_device(ctx_, text);
        fz_drop_device(ctx_, writer);
        // These drops give up only the local references; the document keeps what it took in. After
        // an early failure some pointers are still null, which MuPDF's drop functions accept.
        pdf_drop_obj(ctx_, added);
        pdf_drop_obj(ctx_, resources);
        fz_drop_buffer(ctx_, contents);
        fz_drop_image(ctx_, image);
    }
    fz_catch(ctx_) {
        return Caught(ctx_, PAGERIP_E_RENDER, "the page could not be added to the PDF");
    }
    *lostSpans = lost;
    ++pages_;
    return Result::Ok();
}

Result ImagePdf::Finish() {
    if (!doc_) {
        return Result::Fail(PAGERIP_E_ARGUMENTS, "no PDF of page images is under way");
    }
    fz_output* out = nullptr;
    int code = PAGERIP_OK;
    std::string why;
    fz_var(out);
    fz_var(code);
    fz_try(ctx_) {
        out = NewAtomicOutput(ctx_, *file_);
        pdf_write_options options = pdf_default_write_options;
        options.do_compress = 1;
        pdf_write_document(ctx_, doc_, out, &options);
        // Closing flushes the last bytes and may throw, so it belongs inside the try; dropping the
        // output would not report that failure.
        fz_close_output(ctx_, out);
    }
    fz_always(ctx_) {
        fz_drop_output(ctx_, out);
    }
    fz_catch(ctx_) {
        code = fz_caught(ctx_) == FZ_ERROR_MEMORY ? PAGERIP_E_MEMORY : PAGERIP_E_WRITE;
        why = fz_caught_message(ctx_);
    }
    // Commits only after the whole document is written and the output dropped, so a partly written
    // file never replaces the target.
    if (code == PAGERIP_OK && !file_->Commit()) {
        code = PAGERIP_E_WRITE;
        why = std::strerror(file_->Error());
    }
    // Copied because Abandon clears target_, and the message below still needs it.
    const std::string target = target_;
    // Runs after success too, so Discard is also called on a file already committed.
    Abandon();
    if (code != PAGERIP_OK) {
        const size_t cut = why.find_first_of("\r\n");
        if (cut != std::string::npos) {
            why.erase(cut);
        }
        return Result::Fail(code, "cannot write " + target + ": " + why);
    }
    return Result::Ok();
}

// May be called in any state and repeatedly, since each part is released only if present; Begin,
// Finish and the destructor all count on this.
void ImagePdf::Abandon() {
    if (doc_) {
        pdf_drop_document(ctx_, doc_);
        doc_ = nullptr;
    }
    if (file_) {
        file_->Discard();
        file_.reset();
    }
    target_.clear();
    pages_ = 0;
}

}  // namespace render::pagerip
