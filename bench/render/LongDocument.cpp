// Per-page cost of long documents: builds documents of simple pages (the tests' XPS builder)
// and renders every page through libpagerip.so's entry points the way the conversion workers
// do, in windows of a few pages through one instance, deleting each window's files before the
// next.
//   pagerip-long-bench [-w WINDOW] [-r DPI] [-n RUNS] PAGES...
//                                           (default: -w 4 -r 72 -n 5 100 16000)
// The documents are built once, then rendered RUNS times each, taking turns. In each run a
// shorter document is rendered again and again (a fresh instance each time) until as many
// pages are done as in the longest, so that every measure spans about the same time and meets
// the same load from other processes. Prints, for each page count, the median run's time to
// open and count the document and to render all its pages (summed over the repeats), its
// wall-clock and CPU time per page, and those as ratios of the first page count's.

#include <unistd.h>

#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "render/pagerip/pagerip.h"
#include "tests/support/ScratchDir.h"
#include "tests/support/TestDocuments.h"

namespace {

using Clock = std::chrono::steady_clock;

double MillisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double CpuMilliseconds() {
    timespec now = {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

struct Result {
    int pages = 0;
    double openMs = 0;
    double renderMs = 0;
    double cpuMs = 0;
    double PerPageUs() const { return (openMs + renderMs) * 1000.0 / pages; }
    double CpuPerPageUs() const { return cpuMs * 1000.0 / pages; }
};

int RenderWindow(void* instance, const std::string& document, const std::string& outputTemplate,
                 int first, int last, const std::string& dpi) {
    std::vector<std::string> arguments = {"pagerip",
                                          "-dNOPAUSE",
                                          "-dBATCH",
                                          "-dSAFER",
                                          "-sDEVICE=bmp16m",
                                          "-dFirstPage=" + std::to_string(first),
                                          "-dLastPage=" + std::to_string(last),
                                          "-sOutputFile=" + outputTemplate,
                                          "-r" + dpi,
                                          document};
    std::vector<char*> argv;
    for (std::string& argument : arguments) {
        argv.push_back(argument.data());
    }
    argv.push_back(nullptr);
    return PageRip_InitWithArgs(instance, int(arguments.size()), argv.data());
}

std::string DocumentPath(const testsupport::ScratchDir& scratch, int pages) {
    return scratch.File("long-" + std::to_string(pages) + ".xps");
}

bool Measure(const testsupport::ScratchDir& scratch, int pages, int window, const std::string& dpi,
             Result* result) {
    const std::string document = DocumentPath(scratch, pages);
    const double cpuStart = CpuMilliseconds();
    void* instance = nullptr;
    if (PageRip_NewInstance(&instance, nullptr) != PAGERIP_OK) {
        std::fprintf(stderr, "the renderer could not start\n");
        return false;
    }
    result->pages = pages;
    const Clock::time_point opening = Clock::now();
    const int count = PageRip_CountPages(instance, document.c_str());
    result->openMs = MillisecondsSince(opening);
    bool ok = count == pages;
    const Clock::time_point rendering = Clock::now();
    for (int first = 1; ok && first <= count; first += window) {
        const int last = first + window - 1;
        ok = RenderWindow(instance, document, scratch.File("p_%05d.bmp"), first, last, dpi) ==
             PAGERIP_OK;
        for (int page = first; page <= last && page <= count; ++page) {
            char name[32];
            std::snprintf(name, sizeof name, "p_%05d.bmp", page);
            ::unlink(scratch.File(name).c_str());
        }
    }
    result->renderMs = MillisecondsSince(rendering);
    result->cpuMs = CpuMilliseconds() - cpuStart;
    if (!ok) {
        std::fprintf(stderr, "%d pages: %s\n", pages, PageRip_GetLastError(instance));
    }
    PageRip_Exit(instance);
    PageRip_DeleteInstance(instance);
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    int window = 4;
    int runs = 5;
    std::string dpi = "72";
    std::vector<int> counts;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "-w" && i + 1 < argc) {
            window = std::max(1, std::atoi(argv[++i]));
        } else if (arg == "-n" && i + 1 < argc) {
            runs = std::max(1, std::atoi(argv[++i]));
        } else if (arg == "-r" && i + 1 < argc) {
            dpi = argv[++i];
        } else if (std::atoi(arg.c_str()) > 0) {
            counts.push_back(std::atoi(arg.c_str()));
        } else {
            std::fprintf(stderr, "usage: %s [-w WINDOW] [-r DPI] [-n RUNS] PAGES...\n", argv[0]);
            return 2;
        }
    }
    if (counts.empty()) {
        counts = {100, 16000};
    }
    testsupport::ScratchDir scratch;
    for (const int pages : counts) {
        if (!testsupport::WriteXpsDocument(DocumentPath(scratch, pages),
                                           testsupport::StandardPages(pages))) {
            std::fprintf(stderr, "cannot write %s\n", DocumentPath(scratch, pages).c_str());
            return 1;
        }
    }
    // A run to warm the file cache and the library up, then the measured ones in turns.
    Result warmUp;
    if (!Measure(scratch, counts.front(), window, dpi, &warmUp)) {
        return 1;
    }
    const int longest = *std::max_element(counts.begin(), counts.end());
    std::vector<std::vector<Result>> results(counts.size());
    for (int run = 0; run < runs; ++run) {
        for (size_t k = 0; k < counts.size(); ++k) {
            Result total;
            for (int done = 0; done < longest; done += counts[k]) {
                Result result;
                if (!Measure(scratch, counts[k], window, dpi, &result)) {
                    return 1;
                }
                total.pages += result.pages;
                total.openMs += result.openMs;
                total.renderMs += result.renderMs;
                total.cpuMs += result.cpuMs;
            }
            results[k].push_back(total);
        }
    }
    std::printf(
        "simple 2 x 1 inch pages at %s dpi, windows of %d pages, one instance per document, "
        "%d pages per run, median of %d runs\n",
        dpi.c_str(), window, longest, runs);
    std::printf("%8s %10s %11s %13s %8s %12s %8s\n", "document", "open ms", "render ms",
                "wall us/page", "ratio", "cpu us/page", "ratio");
    double baseWall = 0;
    double baseCpu = 0;
    for (size_t k = 0; k < counts.size(); ++k) {
        std::vector<Result>& all = results[k];
        std::sort(all.begin(), all.end(),
                  [](const Result& a, const Result& b) { return a.PerPageUs() < b.PerPageUs(); });
        const Result& median = all[all.size() / 2];
        std::vector<double> cpu;
        for (const Result& r : all) {
            cpu.push_back(r.CpuPerPageUs());
        }
        std::sort(cpu.begin(), cpu.end());
        const double medianCpu = cpu[cpu.size() / 2];
        if (k == 0) {
            baseWall = median.PerPageUs();
            baseCpu = medianCpu;
        }
        std::printf("%8d %10.1f %11.1f %13.1f %8.2f %12.1f %8.2f\n", counts[k], median.openMs,
                    median.renderMs, median.PerPageUs(), median.PerPageUs() / baseWall, medianCpu,
                    medianCpu / baseCpu);
    }
    return 0;
}
