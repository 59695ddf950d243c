// A stand-in renderer for the bridge's tests. Its behaviour is fixed when it is compiled:
//   FAKE_NEW_CODE         result of NewInstance (default 0)
//   FAKE_INIT_CODE        result of InitWithArgs (default 0)
//   FAKE_PAGES            the document's pages: CountPages' result, and the page files
//                         InitWithArgs writes through the output template, from -dFirstPage to
//                         -dLastPage when given (default 0)
//   FAKE_MISSING_ORDINAL  ordinal whose table entry is empty (default none)
//   FAKE_NO_TABLE         export no ordinal table at all
// Every call but GetLastError is appended to the file named by $FAKE_PAGERIP_LOG, with the
// argument vector.
// GetLastError gives "fake failure N" after a call that returned the negative code N.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#ifndef FAKE_NEW_CODE
#define FAKE_NEW_CODE 0
#endif
#ifndef FAKE_INIT_CODE
#define FAKE_INIT_CODE 0
#endif
#ifndef FAKE_PAGES
#define FAKE_PAGES 0
#endif
#ifndef FAKE_MISSING_ORDINAL
#define FAKE_MISSING_ORDINAL 0
#endif

#define FAKE_EXPORT __attribute__((visibility("default")))

namespace {

int instanceToken = 0;
std::string lastError;

int Outcome(int code) {
    lastError = code < 0 ? "fake failure " + std::to_string(code) : "";
    return code;
}

void Log(const std::string& line) {
    const char* path = std::getenv("FAKE_PAGERIP_LOG");
    if (!path) {
        return;
    }
    if (FILE* file = std::fopen(path, "a")) {
        std::fprintf(file, "%s\n", line.c_str());
        std::fclose(file);
    }
}

std::string Handle(void* instance) {
    return instance == &instanceToken ? "ours" : "foreign";
}

// Expands the one "%03d" of the template the bridge builds; "%%" becomes '%'.
std::string PageName(const std::string& pattern, int page) {
    std::string out;
    for (size_t i = 0; i < pattern.size(); ++i) {
        if (pattern.compare(i, 4, "%03d") == 0) {
            char number[16];
            std::snprintf(number, sizeof number, "%03d", page);
            out += number;
            i += 3;
        } else if (pattern.compare(i, 2, "%%") == 0) {
            out += '%';
            ++i;
        } else {
            out += pattern[i];
        }
    }
    return out;
}

}  // namespace

extern "C" {

FAKE_EXPORT int PageRip_NewInstance(void** instance, void* caller) {
    Log(std::string("new caller=") + (caller ? "set" : "null"));
    *instance = &instanceToken;
    return Outcome(FAKE_NEW_CODE);
}

FAKE_EXPORT int PageRip_InitWithArgs(void* instance, int argc, char** argv) {
    Log("init " + Handle(instance) + " argc=" + std::to_string(argc));
    for (int i = 0; i <= argc; ++i) {
        Log("arg" + std::to_string(i) + "=" + (argv[i] ? argv[i] : "(null)"));
    }
    const char* prefix = "-sOutputFile=";
    int first = 1;
    int last = FAKE_PAGES;
    for (int i = 0; i < argc; ++i) {
        if (std::strncmp(argv[i], "-dFirstPage=", 12) == 0) {
            first = std::atoi(argv[i] + 12);
        } else if (std::strncmp(argv[i], "-dLastPage=", 11) == 0) {
            last = std::min(std::atoi(argv[i] + 11), FAKE_PAGES);
        }
    }
    for (int i = 0; i < argc; ++i) {
        if (std::strncmp(argv[i], prefix, std::strlen(prefix)) == 0) {
            for (int page = first; page <= last; ++page) {
                const std::string name = PageName(argv[i] + std::strlen(prefix), page);
                if (FILE* file = std::fopen(name.c_str(), "wb")) {
                    std::fputs("page", file);
                    std::fclose(file);
                }
            }
        }
    }
    return Outcome(FAKE_INIT_CODE);
}

FAKE_EXPORT int PageRip_Exit(void* instance) {
    Log("exit " + Handle(instance));
    return 0;
}

FAKE_EXPORT void PageRip_DeleteInstance(void* instance) {
    Log("delete " + Handle(instance));
}

FAKE_EXPORT int PageRip_CountPages(void* instance, const char* documentPath) {
    Log("count " + Handle(instance) + " " + documentPath);
    return Outcome(FAKE_INIT_CODE < 0 ? FAKE_INIT_CODE : FAKE_PAGES);
}

FAKE_EXPORT const char* PageRip_GetLastError(void* /*instance*/) {
    return lastError.c_str();
}

FAKE_EXPORT const char* PageRip_GetWarnings(void* /*instance*/) {
    return "";
}

#ifndef FAKE_NO_TABLE
FAKE_EXPORT extern const void* const pagerip_ordinals[];
FAKE_EXPORT extern const int pagerip_ordinal_count;
const void* const pagerip_ordinals[] = {
    FAKE_MISSING_ORDINAL == 1 ? nullptr : reinterpret_cast<const void*>(&PageRip_NewInstance),
    FAKE_MISSING_ORDINAL == 2 ? nullptr : reinterpret_cast<const void*>(&PageRip_InitWithArgs),
    FAKE_MISSING_ORDINAL == 3 ? nullptr : reinterpret_cast<const void*>(&PageRip_Exit),
    FAKE_MISSING_ORDINAL == 4 ? nullptr : reinterpret_cast<const void*>(&PageRip_DeleteInstance),
    FAKE_MISSING_ORDINAL == 5 ? nullptr : reinterpret_cast<const void*>(&PageRip_CountPages),
    FAKE_MISSING_ORDINAL == 6 ? nullptr : reinterpret_cast<const void*>(&PageRip_GetLastError),
    FAKE_MISSING_ORDINAL == 7 ? nullptr : reinterpret_cast<const void*>(&PageRip_GetWarnings),
};
const int pagerip_ordinal_count = 7;
#endif

}  // extern "C"
