// The library's entry points and its ordinal table.

#include <new>

#include "Arguments.h"
#include "DocumentRenderer.h"
#include "MemoryBudget.h"
#include "MuPdfPages.h"
#include "OutputTemplate.h"
#include "pagerip.h"

namespace {

struct Instance {
    pagerip::MemoryBudget budget;  // outlives the context, which allocates from it
    fz_context* ctx = nullptr;
};

Instance* FromHandle(void* handle) {
    return static_cast<Instance*>(handle);
}

int Run(Instance* instance, int argc, const char* const* argv) {
    pagerip::RenderRequest request;
    int code = pagerip::ParseArguments(argc, argv, &request);
    if (code != PAGERIP_OK) {
        return code;
    }
    pagerip::OutputTemplate names;
    if (!names.Parse(request.outputTemplate)) {
        return PAGERIP_E_ARGUMENTS;
    }
    return pagerip::RenderDocument(instance->ctx, request, names);
}

}  // namespace

extern "C" {

int PageRip_NewInstance(void** instance, void* /*caller*/) {
    if (!instance) {
        return PAGERIP_E_ARGUMENTS;
    }
    *instance = nullptr;
    auto* created = new (std::nothrow) Instance;
    if (!created) {
        return PAGERIP_E_MEMORY;
    }
    created->ctx = pagerip::mu::NewContext(&created->budget);
    if (!created->ctx) {
        delete created;
        return PAGERIP_E_INSTANCE;
    }
    *instance = created;
    return PAGERIP_OK;
}

int PageRip_InitWithArgs(void* instance, int argc, char** argv) {
    if (!instance) {
        return PAGERIP_E_INSTANCE;
    }
    if (argc < 1 || !argv) {
        return PAGERIP_E_ARGUMENTS;
    }
    for (int i = 0; i < argc; ++i) {
        if (!argv[i]) {
            return PAGERIP_E_ARGUMENTS;
        }
    }
    try {
        return Run(FromHandle(instance), argc, argv);
    } catch (const std::bad_alloc&) {
        return PAGERIP_E_MEMORY;
    } catch (...) {
        return PAGERIP_E_RENDER;
    }
}

int PageRip_Exit(void* instance) {
    if (!instance) {
        return PAGERIP_E_INSTANCE;
    }
    // Cached fonts and images are of no use to the next document.
    fz_empty_store(FromHandle(instance)->ctx);
    return PAGERIP_OK;
}

void PageRip_DeleteInstance(void* instance) {
    Instance* doomed = FromHandle(instance);
    if (!doomed) {
        return;
    }
    pagerip::mu::DropContext(doomed->ctx);
    delete doomed;
}

const void* const pagerip_ordinals[] = {
    reinterpret_cast<const void*>(&PageRip_NewInstance),
    reinterpret_cast<const void*>(&PageRip_InitWithArgs),
    reinterpret_cast<const void*>(&PageRip_Exit),
    reinterpret_cast<const void*>(&PageRip_DeleteInstance),
};

const int pagerip_ordinal_count = int(sizeof pagerip_ordinals / sizeof pagerip_ordinals[0]);

}  // extern "C"
