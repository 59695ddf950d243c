/*
 * Opens the codec libraries at run time and fills a table of function pointers for each. Every
 * loader does its work in a function-local static, so the outcome, failure included, is kept for
 * the rest of the process and a failed load is not tried again. Open and Find share one reason
 * string: the first failure fills it, later lookups then do nothing, and Result hands out a table
 * only while it is empty.
 */
#include "engine/codecs/CodecLibraries.h"

#include <dlfcn.h>

#include <cstring>

namespace engine::codecs::libraries {
namespace {

template <typename Functions>
struct Loaded {
    Functions functions;
    std::string why;  // empty when loaded
};

void* Open(const char* soname, std::string* why) {
    // RTLD_NOW makes unresolved symbols fail here, where the reason can be reported, not at a
    // later call.
    void* library = ::dlopen(soname, RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
        const char* error = ::dlerror();
        *why = std::string("cannot load ") + soname + ": " + (error ? error : "not found");
    }
    return library;
}

template <typename Function>
void Find(void* library, const char* soname, const char* name, Function* function,
          std::string* why) {
    // Keeps the first reason; a null library would otherwise make dlsym search elsewhere.
    if (library == nullptr || !why->empty()) {
        return;
    }
    void* symbol = ::dlsym(library, name);
    if (symbol == nullptr) {
        *why = std::string("cannot load ") + soname + ": it has no " + name;
        return;
    }
    static_assert(sizeof(symbol) == sizeof(*function));
    // Copies the pointer's bits, since C++ does not guarantee a cast from an object pointer to a
    // function pointer.
    std::memcpy(function, &symbol, sizeof(symbol));
}

template <typename Functions>
const Functions* Result(const Loaded<Functions>& loaded, std::string* why) {
    if (!loaded.why.empty()) {
        if (why != nullptr) {
            *why = loaded.why;
        }
        return nullptr;
    }
    return &loaded.functions;
}


}  // namespace

const Avif* LoadAvif(std::string* why) {
    static const Loaded<Avif> loaded = [] {
        Loaded<Avif> l;
        void* library = Open(VELLORA_AVIF_SONAME, &l.why);
// One list entry is both the symbol looked up and the member filled, so the two names cannot drift
// apart.
#define VELLORA_FIND_AVIF(name) Find(library, VELLORA_AVIF_SONAME, #name, &l.functions.name, &l.why);
        VELLORA_AVIF_FUNCTIONS(VELLORA_FIND_AVIF)
#undef VELLORA_FIND_AVIF
        return l;
    }();
    return Result(loaded, why);
}

const Jxl* LoadJxl(std::string* why) {
    static const Loaded<Jxl> loaded = [] {
        Loaded<Jxl> l;
        void* library = Open(VELLORA_JXL_SONAME, &l.why);
#define VELLORA_FIND_JXL(name) Find(library, VELLORA_JXL_SONAME, #name, &l.functions.name, &l.why);
        VELLORA_JXL_FUNCTIONS(VELLORA_FIND_JXL)
#undef VELLORA_FIND_JXL
        void* threads = l.why.empty() ? Open(VELLORA_JXL_THREADS_SONAME, &l.why) : nullptr;
#define VELLORA_FIND_JXL_THREADS(name) \
    Find(threads, VELLORA_JXL_THREADS_SONAME, #name, &l.functions.name, &l.why);
        // If the main library failed, threads is null and the reason is set, so these lookups
        // return at once.
        VELLORA_JXL_THREADS_FUNCTIONS(VELLORA_FIND_JXL_THREADS)
#undef VELLORA_FIND_JXL_THREADS
        return l;
    }();
    return Result(loaded, why);
}

const Webp* LoadWebp(std::string* why) {
    static const Loaded<Webp> loaded = [] {
        Loaded<Webp> l;
        void* library = Open(VELLORA_WEBP_SONAME, &l.why);
#define VELLORA_FIND_WEBP(name) Find(library, VELLORA_WEBP_SONAME, #name, &l.functions.name, &l.why);
        VELLORA_WEBP_FUNCTIONS(VELLORA_FIND_WEBP)
#undef VELLORA_FIND_WEBP
        void* mux = l.why.empty() ? Open(VELLORA_WEBPMUX_SONAME, &l.why) : nullptr;
#define VELLORA_FIND_WEBPMUX(name) \
    Find(mux, VELLORA_WEBPMUX_SONAME, #name, &l.functions.name, &l.why);
        VELLORA_WEBPMUX_FUNCTIONS(VELLORA_FIND_WEBPMUX)
#undef VELLORA_FIND_WEBPMUX
        return l;
    }();
    return Result(loaded, why);
}

}  // namespace engine::codecs::libraries
