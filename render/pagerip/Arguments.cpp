#include "Arguments.h"

#include <charconv>
#include <cmath>
#include <string_view>

#include "pagerip.h"

namespace pagerip {
namespace {

bool ParseDpi(std::string_view text, double* dpi) {
    if (text.empty() || text.front() == '-' || text.front() == '+') {
        return false;
    }
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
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
    return ParseDpi(text.substr(0, cross), &request->xDpi) &&
           ParseDpi(text.substr(cross + 1), &request->yDpi);
}

bool StartsWith(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

}  // namespace

int ParseArguments(int argc, const char* const* argv, RenderRequest* request) {
    bool haveDevice = false;
    bool haveOutput = false;
    bool haveDocument = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (haveDocument) {
            return PAGERIP_E_ARGUMENTS;  // the document comes last
        }
        if (arg == "-dNOPAUSE" || arg == "-dBATCH" || arg == "-dSAFER") {
            continue;
        }
        if (StartsWith(arg, "-sDEVICE=")) {
            if (arg.substr(9) != "bmp16m") {
                return PAGERIP_E_ARGUMENTS;
            }
            haveDevice = true;
        } else if (StartsWith(arg, "-sOutputFile=")) {
            request->outputTemplate = std::string(arg.substr(13));
            haveOutput = !request->outputTemplate.empty();
        } else if (StartsWith(arg, "-r")) {
            if (!ParseResolution(arg.substr(2), request)) {
                return PAGERIP_E_ARGUMENTS;
            }
        } else if (!arg.empty() && arg.front() != '-') {
            request->documentPath = std::string(arg);
            haveDocument = true;
        } else {
            return PAGERIP_E_ARGUMENTS;
        }
    }
    return haveDevice && haveOutput && haveDocument ? PAGERIP_OK : PAGERIP_E_ARGUMENTS;
}

}  // namespace pagerip
