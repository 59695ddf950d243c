// A stand-in for libpagerip.so: its entry points and the ordinal table, writing plain
// 24-bit BMP pages into the output template's place.
//
// The "document" is a small text file of lines "name=value":
//   pages=N        pages to write (default: $FAKERIP_PAGES, else 1)
//   fail_after=K   write only K pages, then return an error (default: $FAKERIP_FAIL_AFTER)
//   delay_ms=D     wait D ms before writing (default: $FAKERIP_DELAY_MS, else 0)
//   count_ms=C     wait C ms before answering how many pages there are
//   hold_ms=H      wait H ms after writing each page's bitmap, so that it stays in its folder
//                  long enough for a test that watches the folder to see it
//   corrupt=K      page K is written as a file that is no BMP; into memory, it is larger than
//                  the engine takes a picture (70000 x 70000 pixels)
//   warn=K         page K is drawn with a warning, "page K: fake warning" (repeatable)
//   size=W         every page is W x W pixels into memory (a big page, to weigh in memory)
//   log=PATH       each page drawn into memory adds "start N" when its first rows are asked
//                  for and "end N" after its last, N being "<document's file name>:<page>"
//   text_fail=K    page K's text cannot be read; any other page's text is the two words
//                  "Page" and K, side by side on its one line
//   crash=K        the process crashes when page K is rendered (0: when the pages are counted)
//   hang=K         rendering page K never ends (0: counting never ends)
//   die_writing=K  the process dies while the engine writes page K's image: page K's bitmap is
//                  written, then a tiny file-size limit makes the next file write past it end
//                  the process (with SIGXFSZ, which the worker otherwise ignores)
// -dFirstPage / -dLastPage choose the pages written (the whole document by default).
// Page k is (8 + k) x 6 pixels, so tests can tell pages apart by their width. A missing
// document writes nothing and returns -1.

#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "common/ByteOrder.h"

#define FAKE_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

struct Instance {
    int initCalls = 0;
    std::string lastError;
    std::string warnings;
    std::string text;
};

struct Script {
    int pages = 1;
    int failAfter = -1;
    int delayMs = 0;
    int corrupt = 0;
    int crash = -1;
    int hang = -1;
    int dieWriting = -1;
    int holdMs = 0;
    int countMs = 0;
    int size = 0;
    std::string log;
    std::vector<int> warn;
    int textFail = -1;
};

int EnvInt(const char* name, int fallback) {
    const char* value = std::getenv(name);
    return value != nullptr && value[0] != '\0' ? std::atoi(value) : fallback;
}

bool ReadScript(const std::string& path, Script* script) {
    std::ifstream in(path);
    if (!in) {
        return false;
    }
    script->pages = EnvInt("FAKERIP_PAGES", 1);
    script->failAfter = EnvInt("FAKERIP_FAIL_AFTER", -1);
    script->delayMs = EnvInt("FAKERIP_DELAY_MS", 0);
    std::string line;
    while (std::getline(in, line)) {
        const size_t equals = line.find('=');
        if (equals == std::string::npos) {
            continue;
        }
        const std::string name = line.substr(0, equals);
        if (name == "log") {
            script->log = line.substr(equals + 1);
            continue;
        }
        const int value = std::atoi(line.c_str() + equals + 1);
        if (name == "pages") {
            script->pages = value;
        } else if (name == "fail_after") {
            script->failAfter = value;
        } else if (name == "delay_ms") {
            script->delayMs = value;
        } else if (name == "corrupt") {
            script->corrupt = value;
        } else if (name == "crash") {
            script->crash = value;
        } else if (name == "hang") {
            script->hang = value;
        } else if (name == "die_writing") {
            script->dieWriting = value;
        } else if (name == "hold_ms") {
            script->holdMs = value;
        } else if (name == "count_ms") {
            script->countMs = value;
        } else if (name == "size") {
            script->size = value;
        } else if (name == "warn") {
            script->warn.push_back(value);
        } else if (name == "text_fail") {
            script->textFail = value;
        }
    }
    return true;
}

// Expands the one "%0Nd" or "%d" of the template; "%%" stands for '%'.
std::string Expand(const std::string& pattern, int page) {
    std::string out;
    for (size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] != '%') {
            out.push_back(pattern[i]);
            continue;
        }
        if (i + 1 < pattern.size() && pattern[i + 1] == '%') {
            out.push_back('%');
            ++i;
            continue;
        }
        size_t j = i + 1;
        size_t width = 0;
        while (j < pattern.size() && pattern[j] >= '0' && pattern[j] <= '9') {
            width = width * 10 + static_cast<size_t>(pattern[j] - '0');
            ++j;
        }
        std::string number = std::to_string(page);
        if (number.size() < width) {
            number.insert(0, width - number.size(), '0');
        }
        out += number;
        i = j;  // skips the 'd'
    }
    return out;
}

bool WriteBmp(const std::string& path, int width, int height, uint32_t rgb) {
    const uint32_t stride = (static_cast<uint32_t>(width) * 3 + 3) & ~3u;
    const uint32_t dataSize = stride * static_cast<uint32_t>(height);
    std::string out;
    out += "BM";
    common::AppendLe32(out, 54 + dataSize);
    common::AppendLe32(out, 0);
    common::AppendLe32(out, 54);
    common::AppendLe32(out, 40);
    common::AppendLe32(out, static_cast<uint32_t>(width));
    common::AppendLe32(out, static_cast<uint32_t>(height));
    common::AppendLe16(out, 1);
    common::AppendLe16(out, 24);
    common::AppendLe32(out, 0);
    common::AppendLe32(out, dataSize);
    common::AppendLe32(out, 2835);
    common::AppendLe32(out, 2835);
    common::AppendLe32(out, 0);
    common::AppendLe32(out, 0);
    for (int y = 0; y < height; ++y) {
        std::string row;
        for (int x = 0; x < width; ++x) {
            row.push_back(static_cast<char>(rgb & 0xFF));
            row.push_back(static_cast<char>((rgb >> 8) & 0xFF));
            row.push_back(static_cast<char>((rgb >> 16) & 0xFF));
        }
        row.resize(stride, '\0');
        out += row;
    }
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << out;
    return static_cast<bool>(file);
}

}  // namespace

FAKE_EXPORT int PageRip_NewInstance(void** instance, void* /*caller*/) {
    *instance = new Instance();
    return 0;
}

// After page `page`'s bitmap is written: the engine's first file write past a few bytes of its
// image ends the process, so the hidden file the engine writes into is left as it is.
void DieInTheNextWrite(const Script& script, int page) {
    if (script.dieWriting != page) {
        return;
    }
    const rlimit noCore{0, 0};
    ::setrlimit(RLIMIT_CORE, &noCore);
    ::signal(SIGXFSZ, SIG_DFL);
    const rlimit tiny{64, 64};
    ::setrlimit(RLIMIT_FSIZE, &tiny);
}

void Misbehave(const Script& script, int page) {
    if (script.crash == page) {
        ::raise(SIGSEGV);
    }
    if (script.hang == page) {
        for (;;) {
            ::pause();
        }
    }
}

FAKE_EXPORT int PageRip_InitWithArgs(void* instance, int argc, char** argv) {
    Instance& self = *static_cast<Instance*>(instance);
    self.initCalls++;
    self.lastError.clear();
    self.warnings.clear();
    std::string pattern;
    int first = 1;
    int last = -1;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg.rfind("-sOutputFile=", 0) == 0) {
            pattern = arg.substr(13);
        } else if (arg.rfind("-dFirstPage=", 0) == 0) {
            first = std::atoi(arg.c_str() + 12);
        } else if (arg.rfind("-dLastPage=", 0) == 0) {
            last = std::atoi(arg.c_str() + 11);
        }
    }
    Script script;
    if (argc < 2 || pattern.empty() || !ReadScript(argv[argc - 1], &script)) {
        self.lastError = "not a test document";
        return -1;
    }
    if (script.delayMs > 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(script.delayMs));
    }
    if (last < 0 || last > script.pages) {
        last = script.pages;
    }
    const int written = script.failAfter >= 0 && script.failAfter < last ? script.failAfter : last;
    for (int page = first; page <= written; ++page) {
        Misbehave(script, page);
        const std::string path = Expand(pattern, page);
        if (page == script.corrupt) {
            std::ofstream(path, std::ios::binary) << "not a bitmap";
            continue;
        }
        const uint32_t colour = 0x102030u * static_cast<uint32_t>(page);
        if (!WriteBmp(path, 8 + page, 6, colour & 0xFFFFFF)) {
            self.lastError = "cannot write " + path;
            return -4;
        }
        if (std::find(script.warn.begin(), script.warn.end(), page) != script.warn.end()) {
            self.warnings += "page " + std::to_string(page) + ": fake warning\n";
        }
        DieInTheNextWrite(script, page);
        if (script.holdMs > 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(script.holdMs));
        }
    }
    if (written < last) {
        self.lastError =
            "page " + std::to_string(std::max(first, written + 1)) + " could not be rendered";
        return -3;
    }
    return 0;
}

// Pages into memory: the same pages, script and failures as the page files above.
FAKE_EXPORT int PageRip_PageSize(void* instance, const char* documentPath, int page, double,
                                 double, int* width, int* height) {
    Instance& self = *static_cast<Instance*>(instance);
    self.lastError.clear();
    self.warnings.clear();
    *width = 0;
    *height = 0;
    Script script;
    if (documentPath == nullptr || !ReadScript(documentPath, &script)) {
        self.lastError = "not a test document";
        return -2;
    }
    if (page < 1 || page > script.pages) {
        self.lastError = "bad arguments: no page " + std::to_string(page);
        return -1;
    }
    if (script.delayMs > 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(script.delayMs));
    }
    Misbehave(script, page);
    if (script.failAfter >= 0 && page > script.failAfter) {
        self.lastError = "page " + std::to_string(page) + " could not be rendered";
        return -3;
    }
    *width = page == script.corrupt ? 70000 : script.size > 0 ? script.size : 8 + page;
    *height = page == script.corrupt ? 70000 : script.size > 0 ? script.size : 6;
    return 0;
}

void Log(const Script& script, const char* documentPath, int page, const char* what) {
    if (script.log.empty()) {
        return;
    }
    const std::string path = documentPath;
    std::ofstream(script.log, std::ios::app)
        << what << ' ' << path.substr(path.rfind('/') + 1) << ':' << page << '\n';
}

FAKE_EXPORT int PageRip_PageText(void* instance, const char* documentPath, int page, double,
                                 double, const char** text) {
    Instance& self = *static_cast<Instance*>(instance);
    self.text.clear();
    *text = "";
    int width = 0;
    int height = 0;
    if (const int code = PageRip_PageSize(instance, documentPath, page, 0, 0, &width, &height);
        code < 0) {
        return code;
    }
    Script script;
    ReadScript(documentPath, &script);
    if (page == script.textFail) {
        self.lastError = "the text of page " + std::to_string(page) + " could not be read";
        return -3;
    }
    const std::string w = std::to_string(width);
    self.text = "B 0 0 " + w + " 6\nL 0 1 " + w + " 5\nW 0 1 4 5 10.00 Page\nW 5 1 " + w +
                " 5 10.00 " + std::to_string(page) + "\n";
    *text = self.text.c_str();
    return 0;
}

FAKE_EXPORT int PageRip_RenderRows(void* instance, const char* documentPath, int page, double,
                                   double, int firstRow, int rowCount, unsigned char* buffer,
                                   ptrdiff_t stride) {
    Instance& self = *static_cast<Instance*>(instance);
    int width = 0;
    int height = 0;
    if (const int code = PageRip_PageSize(instance, documentPath, page, 0, 0, &width, &height);
        code < 0) {
        return code;
    }
    Script script;
    ReadScript(documentPath, &script);
    if (firstRow == 0) {
        Log(script, documentPath, page, "start");
    }
    const uint32_t colour = (0x102030u * static_cast<uint32_t>(page)) & 0xFFFFFF;
    for (int y = 0; y < rowCount; ++y) {
        unsigned char* row = buffer + ptrdiff_t(y) * stride;
        for (int x = 0; x < width; ++x) {
            row[x * 3] = static_cast<unsigned char>(colour & 0xFF);
            row[x * 3 + 1] = static_cast<unsigned char>((colour >> 8) & 0xFF);
            row[x * 3 + 2] = static_cast<unsigned char>((colour >> 16) & 0xFF);
        }
    }
    if (firstRow + rowCount == height) {
        if (std::find(script.warn.begin(), script.warn.end(), page) != script.warn.end()) {
            self.warnings = "page " + std::to_string(page) + ": fake warning\n";
        }
        DieInTheNextWrite(script, page);
        if (script.holdMs > 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(script.holdMs));
        }
        Log(script, documentPath, page, "end");
    }
    return 0;
}

FAKE_EXPORT int PageRip_CountPages(void* instance, const char* documentPath) {
    Instance& self = *static_cast<Instance*>(instance);
    self.lastError.clear();
    Script script;
    if (documentPath == nullptr || !ReadScript(documentPath, &script)) {
        self.lastError = "not a test document";
        return -2;
    }
    Misbehave(script, 0);
    if (script.countMs > 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(script.countMs));
    }
    return script.pages;
}

FAKE_EXPORT const char* PageRip_GetLastError(void* instance) {
    return static_cast<Instance*>(instance)->lastError.c_str();
}

FAKE_EXPORT const char* PageRip_GetWarnings(void* instance) {
    return static_cast<Instance*>(instance)->warnings.c_str();
}

FAKE_EXPORT int PageRip_Exit(void* /*instance*/) {
    return 0;
}

FAKE_EXPORT void PageRip_DeleteInstance(void* instance) {
    delete static_cast<Instance*>(instance);
}

FAKE_EXPORT const void* const pagerip_ordinals[] = {
    reinterpret_cast<const void*>(&PageRip_NewInstance),
    reinterpret_cast<const void*>(&PageRip_InitWithArgs),
    reinterpret_cast<const void*>(&PageRip_Exit),
    reinterpret_cast<const void*>(&PageRip_DeleteInstance),
    reinterpret_cast<const void*>(&PageRip_CountPages),
    reinterpret_cast<const void*>(&PageRip_GetLastError),
    reinterpret_cast<const void*>(&PageRip_GetWarnings)};
FAKE_EXPORT const int pagerip_ordinal_count = 7;
