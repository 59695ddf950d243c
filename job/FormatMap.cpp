#include "job/FormatMap.h"

#include "engine/imgconv.h"

namespace job {
namespace {

struct ExtensionCode {
    const char* extension;
    int code;
};

constexpr ExtensionCode kSearchOrder[] = {{".tif", ICF_TIF}, {".jpg", ICF_JPG}, {".bmp", ICF_BMP},
                                          {".gif", ICF_GIF}, {".png", ICF_PNG}, {".pcx", ICF_PCX},
                                          {".wmf", ICF_WMF}, {".emf", ICF_EMF}, {".tga", ICF_TGA},
                                          {".jp2", ICF_JP2}, {".ras", ICF_RAS}, {".jpc", ICF_JPC}};

}  // namespace

OutputFormat FormatFromItemText(std::string_view itemText) {
    OutputFormat format;
    for (const ExtensionCode& entry : kSearchOrder) {
        const size_t at = itemText.find(entry.extension);
        if (at != std::string_view::npos && at > 0) {
            format.code = entry.code;
            format.extension = entry.extension;
        }
    }
    return format;
}

std::string FormatItemText(int type) {
    if (type < 0 || type >= static_cast<int>(kFormatItemTexts.size())) {
        return {};
    }
    return kFormatItemTexts[static_cast<size_t>(type)];
}

}  // namespace job
