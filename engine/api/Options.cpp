/*
 * Fills a converter with inputs and settings before a run. Values are clamped, replaced by a
 * default, ignored or refused, depending on the option. A refusal comes back as a text, which the
 * C entry points keep as the handle's last error; an empty text means success.
 */
#include "engine/api/Options.h"

#include <algorithm>
#include <string>

#include "engine/api/AbsolutePath.h"
#include "engine/imgconv.h"

namespace engine::api {
namespace {

constexpr int kMinDpi = 72;
constexpr int kMaxDpi = 600;

// Output paths: null or empty text keeps the previous path.
void SetPathOption(std::string& field, const char* text) {
    if (text == nullptr || *text == '\0') {
        return;
    }
    field = MakeAbsolute(text);
}

// Width, height, angle and JPEG mode ignore values of 0 or less.
void SetPositiveOption(int& field, int value) {
    // A size or angle once set cannot be put back to 0 this way; for width and height, turning
    // ICO_FIT on does that.
    if (value > 0) {
        field = value;
    }
}

int FormatOrDefault(int value) {
    // Only the two ends are compared, so this relies on the format codes between ICF_BMP and
    // ICF_JXL having no gaps. A value outside them becomes JPEG without an error.
    return (value < ICF_BMP || value > ICF_JXL) ? ICF_JPG : value;
}

}  // namespace

void AddInput(CImgConverter& converter, const char* path, int inputType) {
    converter.inputs.push_back({path == nullptr ? std::string() : MakeAbsolute(path), {}});
    converter.inputType = inputType;
}

std::string AddPixels(CImgConverter& converter, const codecs::PixelInput& pixels, int xDpi,
                      int yDpi) {
    // Checked before anything is stored: a refused picture leaves both the input list and the
    // resolution as they were.
    std::string problem = codecs::PixelInputProblem(pixels);
    if (!problem.empty()) {
        return "Cannot take the picture in memory: " + problem;
    }
    converter.inputs.push_back({{}, pixels});
    // The resolution belongs to the instance, not to the picture, so the last picture added
    // decides it for all. 96 stays 96, 0 becomes 72 and 1200 becomes 600.
    if (!converter.dpiGiven) {
        converter.xDpi = std::clamp(xDpi, kMinDpi, kMaxDpi);
        converter.yDpi = std::clamp(yDpi, kMinDpi, kMaxDpi);
    }
    return {};
}

std::string ApplyOption(CImgConverter& converter, int code, const char* text, int value) {
    switch (code) {
        case ICO_OUTPUT_FILE:
            SetPathOption(converter.outputPath, text);
            break;
        case ICO_TIFF_FILE:
            SetPathOption(converter.mergedTiffPath, text);
            break;
        case ICO_FORMAT:
            converter.format = FormatOrDefault(value);
            break;
        case ICO_BPP:
            // Kept as given, even 0 or 32: ResolveDepths turns whatever is not 1, 4 or 8 into a
            // depth that suits the format.
            converter.requestedDepth = value;
            break;
        case ICO_XDPI:
            converter.xDpi = std::clamp(value, kMinDpi, kMaxDpi);
            // Either resolution option alone stops later pixels from changing both values; the
            // axis not given keeps what it had.
            converter.dpiGiven = true;
            break;
        case ICO_YDPI:
            converter.yDpi = std::clamp(value, kMinDpi, kMaxDpi);
            converter.dpiGiven = true;
            break;
        case ICO_QUALITY:
            converter.quality = value;
            break;
        case ICO_COMPRESSION:
            converter.compression = value;
            break;
        case ICO_MULTIPAGE:
            converter.merge = value != 0 ? 1 : 0;
            break;
        case ICO_GRAYSCALE:
            converter.gray = value != 0 ? 1 : 0;
            break;
        case ICO_WIDTH:
            SetPositiveOption(converter.width, value);
            break;
        case ICO_HEIGHT:
            SetPositiveOption(converter.height, value);
            break;
        case ICO_ANGLE:
            SetPositiveOption(converter.angle, value);
            break;
        case ICO_LOSSLESS:
            converter.lossless = value != 0 ? 1 : 0;
            break;
        case ICO_PAGE_TOTAL:
            converter.pageTotal = std::max(value, 0);
            break;
        case ICO_MERGED_PLACE:
            if (value < 0) {
                return "Cannot place a page at " + std::to_string(value) +
                       " in a merged file: pages count from 1";
            }
            converter.mergedPlace = value;
            break;
        case ICO_FIT:
            converter.fit = value != 0;
            // Turning the box on clears the old size, so ICO_FIT has to come before ICO_WIDTH and
            // ICO_HEIGHT. With 800 set first and ICO_FIT after it, the width is 0 again. Turning
            // it off leaves the size alone.
            if (converter.fit) {
                converter.width = 0;
                converter.height = 0;
            }
            break;
        case ICO_FIT_ENLARGE:
            converter.fitEnlarge = value != 0;
            break;
        case ICO_THRESHOLD:
            // Both special values lie just outside 0 to 255, so one range check covers them too.
            // The return comes before the assignment, and the earlier threshold stays in force.
            if (value < kit::BlackWhiteRule::kNearest || value > kit::BlackWhiteRule::kOtsu) {
                return "Cannot use a black and white threshold of " + std::to_string(value) +
                       ": 0 to 255, 256 for one found in each page, or -1 for the nearer colour";
            }
            converter.blackWhite.threshold = value;
            break;
        case ICO_DITHER:
            if (value < 0 || value > 2) {
                return "Cannot dither by method " + std::to_string(value) +
                       ": 0 none, 1 Floyd-Steinberg, 2 ordered";
            }
            // The cast does no check of its own; the test above limits it to 0, 1 and 2.
            converter.blackWhite.dither = static_cast<kit::Dither>(value);
            break;
        case ICO_METADATA:
            if (value < 0 || value > 1) {
                return "Cannot write metadata of kind " + std::to_string(value) +
                       ": 0 basic, 1 full";
            }
            converter.metadata.full = value == 1;
            break;
        case ICO_SOURCE_NAME: {
            const std::string name = text == nullptr ? std::string() : std::string(text);
            // Keeps only the file name: "/in/a.pdf" gives "a.pdf". Without a '/', npos + 1 wraps
            // to 0 and the whole text is kept. A null or empty text clears the name, unlike the
            // output paths, which keep their old value.
            converter.metadata.sourceName = name.substr(name.find_last_of('/') + 1);
            break;
        }
        case ICO_SOURCE_PAGE:
            // A negative page is stored as 0 and not refused.
            converter.metadata.sourcePage = std::max(value, 0);
            break;
        case ICO_JPEG_MODE:
            SetPositiveOption(converter.jpegMode, value);
            break;
        case ICO_THREADS:
            if (value < 1) {
                return "Cannot use " + std::to_string(value) + " threads: at least 1 is needed";
            }
            converter.threads = value;
            break;
        // An unknown code ends in the empty text below, so the caller sees it as a success.
        default:
            break;
    }
    return {};
}

}  // namespace engine::api
