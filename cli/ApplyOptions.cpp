#include "cli/ApplyOptions.h"

#include <algorithm>
#include <array>
#include <span>
#include <string_view>

#include "common/Paths.h"
#include "common/ProductWords.h"
#include "job/FormatMap.h"
#include "job/NameTemplate.h"
#include "job/PageRanges.h"
#include "settings/ProfileSettings.h"

namespace cli {
namespace {

using namespace settings;
namespace compression = common::words::compression;
namespace colour = common::words::colour;
namespace format = common::words::format;

// The colour field of a format list entry and the colour modes that format offers.
struct FormatColours {
    std::string ConvertSettings::*field;
    std::span<const std::string_view> offered;
};

// The colour field of each format, in the order of the format list; none for the metafile
// formats.
using S = ConvertSettings;
constexpr std::array<std::string S::*, format::kCount> kColourFields = {
    &S::jpgc, &S::tifc, &S::bmpc, &S::pngc, &S::gifc, &S::pcxc,
    nullptr,  nullptr,  &S::tgac, &S::jp2c, &S::jpcc, &S::rasc};

std::optional<FormatColours> ColoursOf(int type) {
    if (type < 0 || type >= static_cast<int>(format::kCount) ||
        kColourFields[static_cast<size_t>(type)] == nullptr) {
        return std::nullopt;
    }
    return FormatColours{kColourFields[static_cast<size_t>(type)], colour::OfferedFor(type)};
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
    if ((options.merge || options.compress) && type != format::kTif) {
        return std::string(options.merge ? "--merge" : "--compress") +
               " applies to tif output only, not to " + FormatName(type);
    }
    if (options.merge) {
        s.multpage = 1;
    }
    if (options.pages) {
        s.pages = *options.pages;
    }
    if (options.nameTemplate) {
        s.nameTemplate = *options.nameTemplate;
    }
    if (options.ifExists) {
        s.ifExists = settings::IfExistsFromWord(*options.ifExists).value_or(IfExists::Replace);
    }
    // Checked here, as the profile may hold them too: a range that cannot be read, and a
    // template that would give two pages of one document the same name.
    std::vector<job::PageRange> ranges;
    if (std::string why; !job::ParsePageRanges(s.pages, &ranges, &why)) {
        return "the profile's page ranges '" + s.pages + "' cannot be read: " + why;
    }
    if (std::string why;
        !s.nameTemplate.empty() &&
        !job::CheckNameTemplate(
            s.nameTemplate,
            (type == format::kTif && s.multpage == 1) || job::ChoosesOnePage(ranges), &why)) {
        return why;
    }

    const std::optional<FormatColours> colours = ColoursOf(type);
    if (options.compress) {
        s.compress = *options.compress;
        // As on the TIFF settings page: JPEG compression takes true colour, the fax codings
        // black and white; any other choice starts from true colour.
        const char* implied =
            *options.compress >= compression::kFax3 ? colour::kBlackWhite : colour::kTrueColour;
        const bool fixed =
            *options.compress == compression::kJpeg || *options.compress >= compression::kFax3;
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
