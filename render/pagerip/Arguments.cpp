/*
 * Reads the renderer's command line in one pass, writing values into the caller's request as they
 * are met, so a refused vector can leave it partly filled. The small parsers take a whole value or
 * refuse it, and ParseArguments turns their false into a message quoting the text. Required parts
 * and the page range are checked after the loop, since switches may come in any order before the
 * document.
 */
#include "render/pagerip/Arguments.h"

#include <charconv>
#include <cmath>
#include <string_view>

#include "render/pagerip/pagerip.h"

namespace render::pagerip {
namespace {

bool ParseDpi(std::string_view text, double* dpi) {
    if (text.empty() || text.front() == '-' || text.front() == '+') {
        return false;
    }
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Trailing text fails here, so "300dpi" is refused. from_chars also reads "nan" and "inf", and
    // a nan would slip past both range comparisons, hence the isfinite test.
    if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value) ||
        value <= 0 || value > kMaxDpi) {
        return false;
    }
    *dpi = value;
    return true;
}

// "-rX" or "-rXxY"
bool ParseResolution(std::string_view text, RenderRequest* request) {
    const size_t cross = text.find('x');
    if (cross == std::string_view::npos) {
        if (!ParseDpi(text, &request->xDpi)) {
            return false;
        }
        request->yDpi = request->xDpi;
        return true;
    }
    // "300x600" gives 300 across and 600 down. When the second half is bad, xDpi has already been
    // overwritten.
    return ParseDpi(text.substr(0, cross), &request->xDpi) &&
           ParseDpi(text.substr(cross + 1), &request->yDpi);
}

// A page number from 1: decimal digits only.
bool ParsePageNumber(std::string_view text, int* page) {
    if (text.empty() || text.front() < '0' || text.front() > '9') {
        return false;
    }
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // A number too big for int comes back as an error. Zero is refused because in the request it
    // stands for a page not given.
    if (error != std::errc() || end != text.data() + text.size() || value < 1) {
        return false;
    }
    *page = value;
    return true;
}

bool StartsWith(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

Result Refuse(std::string text) {
    return Result::Fail(PAGERIP_E_ARGUMENTS, std::move(text));
}

}  // namespace

Result ParseArguments(int argc, const char* const* argv, RenderRequest* request) {
    bool haveDevice = false;
    bool haveOutput = false;
    bool haveDocument = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        // Tested before the switches, so even a valid one is refused after the document.
        if (haveDocument) {
            return Refuse("the document must come last, not before '" + std::string(arg) + "'");
        }
        if (arg == "-dNOPAUSE" || arg == "-dBATCH" || arg == "-dSAFER") {
            continue;
        }
        if (StartsWith(arg, "-sDEVICE=")) {
            if (arg.substr(9) != "bmp16m") {
                return Refuse("unknown device '" + std::string(arg.substr(9)) + "'");
            }
            haveDevice = true;
        } else if (StartsWith(arg, "-sOutputFile=")) {
            request->outputTemplate = std::string(arg.substr(13));
            // A repeated switch replaces the earlier one, and an empty value counts as no output
            // file.
            haveOutput = !request->outputTemplate.empty();
        } else if (StartsWith(arg, "-dFirstPage=")) {
            if (!ParsePageNumber(arg.substr(12), &request->firstPage)) {
                return Refuse("bad first page '" + std::string(arg.substr(12)) + "'");
            }
        } else if (StartsWith(arg, "-dLastPage=")) {
            if (!ParsePageNumber(arg.substr(11), &request->lastPage)) {
                return Refuse("bad last page '" + std::string(arg.substr(11)) + "'");
            }
        } else if (StartsWith(arg, "-r")) {
            if (!ParseResolution(arg.substr(2), request)) {
                return Refuse("bad resolution '" + std::string(arg.substr(2)) + "'");
            }
        } else if (!arg.empty() && arg.front() != '-') {
            request->documentPath = std::string(arg);
            haveDocument = true;
        } else {
            // An empty argument ends up here too.
            return Refuse("unknown switch '" + std::string(arg) + "'");
        }
    }
    if (!haveDevice) {
        return Refuse("no device");
    }
    if (!haveOutput) {
        return Refuse("no output file");
    }
    if (!haveDocument) {
        return Refuse("no document");
    }
    // Zero leaves an end open, so the order matters when both are given: 5 to 3 is refused, 5 with
    // no last page passes.
    if (request->firstPage > 0 && request->lastPage > 0 && request->firstPage > request->lastPage) {
        return Refuse("first page " + std::to_string(request->firstPage) + " is after last page " +
                      std::to_string(request->lastPage));
    }
    return Result::Ok();
}

}  // namespace render::pagerip
