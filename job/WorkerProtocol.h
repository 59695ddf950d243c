#pragma once

// The lines a job and its render workers exchange: one JSON object per line, in both directions.
//
//   job -> worker   {"op":"setup", "format":F, "settings":{...}, "strict":S, "memory":M}
//                                                                       once, first; M (bytes, left out
//                                                                       for none) is the run's memory limit
//                   {"op":"count", "doc":D}                             -> one count reply
//                   {"op":"pages", "doc":D, "base":B, "first":a, "last":b, "outputs":[...],
//                    "threads":T, "stamps":[...]}                       -> one page reply per page, then done
//                   T (1 when left out) is how many threads the worker may use on a page: more
//                   than 1 only when the job has no other work for the cores of idle workers;
//                   "stamps" (left out for none) holds each page's stamp text
//                   {"op":"pages", ..., "outputs":[], "merged":{"file":F, "place":n, "total":t}}
//                                                                       the pages go into the merged
//                                                                       TIFF's hidden file F, page a
//                                                                       as its page n of t, the next
//                                                                       ones after it
//                   {"op":"pdf", "doc":D, "output":O, "pages":[k...]}   the pages as one PDF file
//                                                                       -> once O is written, a page reply
//                                                                          per page; else one failed
//                                                                          page reply; then done
//                   {"op":"pdf", ..., "images":true}                    the same, each page as a picture
//                                                                       with its words invisibly over it
//                   {"op":"go"}                                         the page asked for may start
//   worker -> job   {"ready":true} or {"ready":false, "reason":R}        once, first, when it starts
//                   {"count":N} or {"count":-code, "reason":R}
//                   {"needs":N, "page":k}                               with a memory limit, before each
//                                                                       page of a "pages" window: the
//                                                                       page's estimated peak in bytes;
//                                                                       the worker waits for "go"
//                   {"page":k, "ok":true}                               the page's output is written
//                   {"page":k, "ok":false, "reason":R}
//                   any page reply may add "warnings":[W...]: what the renderer could not draw
//                   as the document shows it, each naming its page. With "strict" set, a page
//                   with warnings is not written and fails with its first warning as reason.
//                   {"done":true}                                       the window is finished
//
// A worker that is sent SIGTERM finishes the page it is on, removes what it leaves behind and
// exits without finishing the window. The job does not wait for a "pdf" request (the whole
// document is one call into the renderer) nor, beyond a short grace, for a page: it kills the
// worker and removes the hidden file the write left.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "settings/ConvertSettings.h"

namespace job::protocol {

// Where a window's pages go when they all go into one merged TIFF.
struct MergedPages {
    std::string file;  // the hidden file the job keeps
    int place = 0;     // the place of the window's first page in it, from 1
    int total = 0;     // the pages the file will hold
};

struct Request {
    enum class Kind { Setup, Count, Pages, Pdf, Go, Invalid };
    Kind kind = Kind::Invalid;
    int formatCode = 0;                   // Setup
    settings::ConvertSettings settings;   // Setup
    bool strict = false;                  // Setup: a page with warnings fails
    uint64_t memoryLimit = 0;             // Setup: bytes for all workers together; 0: none
    std::string document;                 // Count, Pages, Pdf
    std::string baseName;                 // Pages: page bitmaps are named after it
    int first = 0;                        // Pages, from 1
    int last = 0;
    std::vector<std::string> outputs;     // Pages: one per page, or none for a merged file;
                                          // Pdf: the one file
    MergedPages merged;                   // Pages without outputs
    std::vector<int> pages;               // Pdf: page numbers from 1, in the file's order
    bool pageImages = false;              // Pdf: pictures of the pages with their words
    int threads = 1;                      // Pages: threads the worker may use on a page
    std::vector<std::string> stamps;      // Pages: each page's stamp, or none
};

struct Reply {
    enum class Kind { Ready, Count, Needs, Page, Done, Invalid };
    Kind kind = Kind::Invalid;
    int count = 0;  // Count: pages, or a negative renderer code
    int page = 0;   // Page, Needs
    uint64_t needs = 0;  // Needs: the page's estimated peak in bytes
    bool ok = false;
    std::string reason;
    std::string bitmap;
    std::vector<std::string> warnings;  // Page
};

std::string SetupLine(int formatCode, const settings::ConvertSettings& settings,
                      bool strict = false, uint64_t memoryLimit = 0);
std::string CountLine(const std::string& document);
std::string PagesLine(const std::string& document, const std::string& baseName, int first,
                      int last, const std::vector<std::string>& outputs, int threads = 1,
                      const MergedPages* merged = nullptr,
                      const std::vector<std::string>& stamps = {});
std::string PdfLine(const std::string& document, const std::string& output,
                    const std::vector<int>& pages, bool pageImages = false);
std::string GoLine();
Request ParseRequest(std::string_view line);

std::string ReadyReplyLine(bool ready, const std::string& reason);
std::string CountReplyLine(int count, const std::string& reason);
std::string PageReplyLine(int page, bool ok, const std::string& reason, const std::string& bitmap,
                          const std::vector<std::string>& warnings = {});
std::string NeedsReplyLine(int page, uint64_t bytes);
std::string DoneReplyLine();
Reply ParseReply(std::string_view line);

// Takes the first complete line (without its '\n') off the front of `buffer`; false when the
// buffer holds no complete line yet.
bool TakeLine(std::string* buffer, std::string* line);

}  // namespace job::protocol
