// The entry points that hand a page's rows to the caller's memory, and those that build a PDF
// of page images from the pictures the caller makes of them: thin shells around the
// instance's RenderSession, which no exception leaves. Reached by name (they have no ordinal).

#include <new>

#include "render/pagerip/RenderSession.h"
#include "render/pagerip/pagerip.h"

namespace {

// Takes the raw handle and tests it for null itself, so the entry points below need no check of
// their own. Their lambdas capture by reference, which holds because the call is over before this
// returns.
template <typename Call>
int Guarded(void* instance, Call call) {
    // A cast from void* checks nothing, so the handle must be a live one from PageRip_NewInstance.
    auto* session = static_cast<render::pagerip::RenderSession*>(instance);
    if (!session) {
        return PAGERIP_E_INSTANCE;
    }
    // Both handlers record the failure on the session, which is why the null test comes before the
    // try.
    try {
        return call(*session);
    } catch (const std::bad_alloc&) {
        return session->Fail(PAGERIP_E_MEMORY, "");
    } catch (...) {
        return session->Fail(PAGERIP_E_RENDER, "unexpected failure inside the renderer");
    }
}

}  // namespace

extern "C" {

int PageRip_PageSize(void* instance, const char* documentPath, int page, double xDpi, double yDpi,
                     int* width, int* height) {
    return Guarded(instance, [&](render::pagerip::RenderSession& session) {
        return session.PageSize(documentPath, page, xDpi, yDpi, width, height);
    });
}

int PageRip_PageText(void* instance, const char* documentPath, int page, double xDpi, double yDpi,
                     const char** text) {
    return Guarded(instance, [&](render::pagerip::RenderSession& session) {
        return session.PageText(documentPath, page, xDpi, yDpi, text);
    });
}

// The stride is the signed distance in bytes from one row to the next, and the buffer starts with
// firstRow. With firstRow 100 and a stride of 3000, row 102 begins at byte 6000.
int PageRip_RenderRows(void* instance, const char* documentPath, int page, double xDpi,
                       double yDpi, int firstRow, int rowCount, unsigned char* buffer,
                       ptrdiff_t stride) {
    return Guarded(instance, [&](render::pagerip::RenderSession& session) {
        return session.RenderRows(documentPath, page, xDpi, yDpi, firstRow, rowCount, buffer,
                                  stride);
    });
}

// Like the stamp and the background, this is set on the instance and not passed along with the
// rows, so it has to be called before the rows it should affect.
int PageRip_SetAntiAlias(void* instance, int graphicsBits, int textBits) {
    return Guarded(instance, [&](render::pagerip::RenderSession& session) {
        return session.SetAntiAlias(graphicsBits, textBits);
    });
}

// The output path is given only here. The calls that add pages and end the PDF name just the
// instance, so the session carries the PDF between them and the order is begin, add, end.
int PageRip_BeginImagePdf(void* instance, const char* outputPath) {
    return Guarded(instance, [&](render::pagerip::RenderSession& session) {
        return session.BeginImagePdf(outputPath);
    });
}

int PageRip_AddImagePdfPage(void* instance, const char* documentPath, int page, double xDpi,
                            double yDpi, const char* picturePath) {
    return Guarded(instance, [&](render::pagerip::RenderSession& session) {
        return session.AddImagePdfPage(documentPath, page, xDpi, yDpi, picturePath);
    });
}

// Any value but 0 counts as keep, so 1 and -1 mean the same.
int PageRip_EndImagePdf(void* instance, int keep) {
    return Guarded(instance, [&](render::pagerip::RenderSession& session) {
        return session.EndImagePdf(keep != 0);
    });
}

int PageRip_SetStamp(void* instance, const char* text, int corner, int turns) {
    return Guarded(instance, [&](render::pagerip::RenderSession& session) {
        return session.SetStamp(text, corner, turns);
    });
}

int PageRip_SetBackground(void* instance, int rgb) {
    return Guarded(instance, [&](render::pagerip::RenderSession& session) {
        return session.SetBackground(rgb);
    });
}

}  // extern "C"
