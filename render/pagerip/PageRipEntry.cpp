// The library's entry points and its ordinal table: thin shells around one RenderSession per
// instance, which no exception leaves.

#include <new>

#include "render/pagerip/RenderSession.h"
#include "render/pagerip/pagerip.h"

namespace {

// The handle must come from PageRip_NewInstance and not be deleted yet, since the cast checks
// nothing. Null stays null, which is what the entry points test for.
render::pagerip::RenderSession* FromHandle(void* handle) {
    return static_cast<render::pagerip::RenderSession*>(handle);
}

// Runs the call and turns whatever it throws into a failure on the session, so the caller across
// the C boundary gets a code. The handlers use the session, so it must be tested for null before
// this is called.
template <typename Call>
int Guarded(render::pagerip::RenderSession* session, Call call) {
    try {
        return call();
    } catch (const std::bad_alloc&) {
        return session->Fail(PAGERIP_E_MEMORY, "");
    } catch (...) {
        return session->Fail(PAGERIP_E_RENDER, "unexpected failure inside the renderer");
    }
}

}  // namespace

extern "C" {

int PageRip_NewInstance(void** instance, void* /*caller*/) {
    // Checked first, because the handle is cleared next and every later failure then leaves it
    // null.
    if (!instance) {
        return PAGERIP_E_ARGUMENTS;
    }
    *instance = nullptr;
    auto* created = new (std::nothrow) render::pagerip::RenderSession;
    if (!created) {
        return PAGERIP_E_MEMORY;
    }
    // A session that did not start is deleted here, so the caller is left with nothing to free.
    if (!created->Started()) {
        delete created;
        return PAGERIP_E_INSTANCE;
    }
    *instance = created;
    return PAGERIP_OK;
}

int PageRip_InitWithArgs(void* instance, int argc, char** argv) {
    render::pagerip::RenderSession* session = FromHandle(instance);
    if (!session) {
        return PAGERIP_E_INSTANCE;
    }
    return Guarded(session, [&] { return session->Run(argc, argv); });
}

// Only what the session holds is released. The session itself lives on under the same handle and
// still has to go to PageRip_DeleteInstance.
int PageRip_Exit(void* instance) {
    render::pagerip::RenderSession* session = FromHandle(instance);
    if (!session) {
        return PAGERIP_E_INSTANCE;
    }
    // The kept document, cached fonts and images are of no use to the next document.
    session->Release();
    return PAGERIP_OK;
}

// Deleting null does nothing, so the handle of a failed PageRip_NewInstance may be passed here
// too.
void PageRip_DeleteInstance(void* instance) {
    delete FromHandle(instance);
}

int PageRip_CountPages(void* instance, const char* documentPath) {
    render::pagerip::RenderSession* session = FromHandle(instance);
    if (!session) {
        return PAGERIP_E_INSTANCE;
    }
    return Guarded(session, [&] { return session->CountPages(documentPath); });
}

int PageRip_WritePdf(void* instance, const char* documentPath, const char* outputPath,
                     const int* pages, int count) {
    render::pagerip::RenderSession* session = FromHandle(instance);
    if (!session) {
        return PAGERIP_E_INSTANCE;
    }
    return Guarded(session,
                   [&] { return session->WritePdf(documentPath, outputPath, pages, count); });
}

// Gives a text even without an instance, so the result can be printed unchecked.
const char* PageRip_GetLastError(void* instance) {
    render::pagerip::RenderSession* session = FromHandle(instance);
    return session ? session->LastError().c_str() : "no renderer instance";
}

const char* PageRip_GetWarnings(void* instance) {
    render::pagerip::RenderSession* session = FromHandle(instance);
    return session ? session->WarningLines().c_str() : "";
}

// An entry's place in the table is its number. Inserting or reordering would lead callers by
// number to another function, so additions belong at the end.
const void* const pagerip_ordinals[] = {
    reinterpret_cast<const void*>(&PageRip_NewInstance),
    reinterpret_cast<const void*>(&PageRip_InitWithArgs),
    reinterpret_cast<const void*>(&PageRip_Exit),
    reinterpret_cast<const void*>(&PageRip_DeleteInstance),
    reinterpret_cast<const void*>(&PageRip_CountPages),
    reinterpret_cast<const void*>(&PageRip_GetLastError),
    reinterpret_cast<const void*>(&PageRip_GetWarnings),
    reinterpret_cast<const void*>(&PageRip_WritePdf),
};

const int pagerip_ordinal_count = int(sizeof pagerip_ordinals / sizeof pagerip_ordinals[0]);

}  // extern "C"
