#include "job/FormatMap.h"

#include "common/ProductWords.h"
#include "engine/imgconv.h"

namespace job {
namespace {

namespace format = common::words::format;

struct TypeCode {
    int type;  // position in the format list, which names the extension
    int code;
};

// The order the extensions are searched in; it differs from the list's order.
constexpr TypeCode kSearchOrder[] = {
    {format::kTif, ICF_TIF}, {format::kJpg, ICF_JPG}, {format::kBmp, ICF_BMP},
    {format::kGif, ICF_GIF}, {format::kPng, ICF_PNG}, {format::kPcx, ICF_PCX},
    {format::kWmf, ICF_WMF}, {format::kEmf, ICF_EMF}, {format::kTga, ICF_TGA},
    {format::kJp2, ICF_JP2}, {format::kRas, ICF_RAS}, {format::kJpc, ICF_JPC}};

}  // namespace

OutputFormat FormatFromItemText(std::string_view itemText) {
    OutputFormat found;
    for (const TypeCode& entry : kSearchOrder) {
        const std::string extension =
            "." + std::string(format::kExtensions[static_cast<size_t>(entry.type)]);
        const size_t at = itemText.find(extension);
        if (at != std::string_view::npos && at > 0) {
            found.code = entry.code;
            found.extension = extension;
        }
    }
    return found;
}

std::string FormatItemText(int type) {
    if (type < 0 || type >= static_cast<int>(format::kCount)) {
        return {};
    }
    return std::string(format::kLabels[static_cast<size_t>(type)]);
}

}  // namespace job
