#include "cli/ApplyOptions.h"

#include <algorithm>
#include <vector>

#include "common/Paths.h"
#include "job/FormatMap.h"
#include "settings/ProfileKeys.h"

namespace cli {
namespace {

using namespace settings;

constexpr int kTiffType = 1;
constexpr int kJpegCompression = 3;
constexpr int kFirstCcittCompression = 5;

// The colour field of a format list entry and the colour modes that format offers.
struct FormatColours {
    std::string ConvertSettings::*field;
    std::vector<const char*> offered;
};

std::optional<FormatColours> ColoursOf(int type) {
    const std::vector<const char*> all = {kColourTrue, kColour256, kGrays256,
                                          kColour16,   kGrays16,   kBlackWhite};
    const std::vector<const char*> trueOrGray = {kColourTrue, kGrays256};
    switch (type) {
        case 0:
            return FormatColours{&ConvertSettings::jpgc, trueOrGray};
        case 1:
            return FormatColours{&ConvertSettings::tifc, all};
        case 2:
            return FormatColours{&ConvertSettings::bmpc, all};
        case 3:
            return FormatColours{&ConvertSettings::pngc, all};
        case 4:
            return FormatColours{&ConvertSettings::gifc,
                                 {kColour256, kGrays256, kColour16, kGrays16, kBlackWhite}};
        case 5:
            return FormatColours{&ConvertSettings::pcxc, all};
        case 8:
            return FormatColours{&ConvertSettings::tgac, {kColourTrue, kColour256, kGrays256}};
        case 9:
            return FormatColours{&ConvertSettings::jp2c, trueOrGray};
        case 10:
            return FormatColours{&ConvertSettings::jpcc, trueOrGray};
        case 11:
            return FormatColours{&ConvertSettings::rasc, trueOrGray};
        default:
            return std::nullopt;  // the metafile formats have no colour setting
    }
}

std::string FormatName(int type) {
    return job::FormatFromItemText(job::FormatItemText(type)).extension.substr(1);
}

std::string Absolute(const std::string& path, const std::string& currentFolder) {
    if (!path.empty() && path.front() == '/') {
        return path;
    }
    return common::WithTrailingSlash(currentFolder) + path;
}

}  // namespace

std::string ApplyOptions(const CliOptions& options, const std::string& currentFolder,
                         ConvertSettings& s, OutputChoice& choice) {
    if (options.type) {
        choice.type = *options.type;
    } else if (job::FormatItemText(choice.type).empty()) {
        choice.type = 0;
    }
    const int type = choice.type;

    choice.mode = options.output ? 1 : 0;
    if (options.output) {
        choice.output = common::WithTrailingSlash(Absolute(*options.output, currentFolder));
    }
    if (options.each) {
        s.each = 1;
    }
    if (options.xdpi) {
        s.xdpi = *options.xdpi;
        s.ydpi = *options.ydpi;
    }
    if (options.quality) {
        s.JQu = *options.quality;
        s.TJQu = *options.quality;
    }
    if (options.width) {
        s.resize = 1;
        s.width = *options.width;
        s.height = *options.height;
    }
    if (options.rotate) {
        s.angle = *options.rotate;
    }
    if ((options.merge || options.compress) && type != kTiffType) {
        return std::string(options.merge ? "--merge" : "--compress") +
               " applies to tif output only, not to " + FormatName(type);
    }
    if (options.merge) {
        s.multpage = 1;
    }

    const std::optional<FormatColours> colours = ColoursOf(type);
    if (options.compress) {
        s.compress = *options.compress;
        // As on the TIFF settings page: JPEG compression takes true colour, the fax codings
        // black and white; any other choice starts from true colour.
        const char* implied =
            *options.compress >= kFirstCcittCompression ? kBlackWhite : kColourTrue;
        const bool fixed =
            *options.compress == kJpegCompression || *options.compress >= kFirstCcittCompression;
        if (options.colour && fixed && *options.colour != implied) {
            return "--colour \"" + *options.colour + "\" does not go with this --compress (it " +
                   "takes \"" + implied + "\")";
        }
        s.tifc = implied;
    }
    if (options.colour) {
        if (!colours) {
            return "--colour does not apply to " + FormatName(type) + " output";
        }
        const auto& offered = colours->offered;
        if (std::find(offered.begin(), offered.end(), *options.colour) == offered.end()) {
            return "--colour \"" + *options.colour + "\" is not offered for " + FormatName(type) +
                   " output";
        }
        s.*(colours->field) = *options.colour;
    }
    return {};
}

std::string ColourModeOf(const ConvertSettings& s, int type) {
    const std::optional<FormatColours> colours = ColoursOf(type);
    return colours ? s.*(colours->field) : std::string();
}

}  // namespace cli
