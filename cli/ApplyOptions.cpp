/*
 * Settles the settings of a run: it takes those already read into s and choice, overwrites them
 * with what the command line gave, and refuses combinations the chosen output format cannot take.
 * The format comes first, since its row decides nearly all later checks, and the merge,
 * compression and colour fields are laid before the checks that read them back from s. Some checks
 * look only at the options given, others at the resulting settings, so a profile's own values can
 * be refused too. ColourModeOf reads the finished settings back for one format.
 */
#include "cli/ApplyOptions.h"

#include <algorithm>
#include <string_view>

#include "common/OutputFormats.h"
#include "common/Paths.h"
#include "common/ProductWords.h"
#include "job/NameTemplate.h"
#include "job/FormatMap.h"
#include "job/PageRanges.h"
#include "job/StampNumbers.h"
#include "job/WholeDocumentFormat.h"
#include "job/TextOutputs.h"
#include "job/Transparency.h"
#include "settings/ProfileSettings.h"

namespace cli {
namespace {

using namespace settings;
namespace compression = common::words::compression;
namespace colour = common::words::colour;
namespace formats = common::formats;

// The row at `type` of the format list; the default format's outside the list.
const formats::FormatRow& RowAt(int type) {
    // The lookup gives null for a number outside the list; turning that into the default row lets
    // the caller hold a reference and skip null checks.
    const formats::FormatRow* row = formats::RowAt(type);
    return row ? *row : formats::Row(formats::kDefault);
}

// The formats whose files take the colour profile and the XMP packet of full metadata.
bool TakesFullMetadata(formats::Format format) {
    using F = formats::Format;
    for (const F takes : {F::Png, F::Jpg, F::Tif, F::Webp, F::Avif, F::Jxl}) {
        if (format == takes) {
            return true;
        }
    }
    return false;
}

// Joins text only and resolves nothing: "../out" from "/home/u" becomes "/home/u/../out". An empty
// path gives the current folder itself.
std::string Absolute(const std::string& path, const std::string& currentFolder) {
    if (!path.empty() && path.front() == '/') {
        return path;
    }
    return common::WithTrailingSlash(currentFolder) + path;
}

}  // namespace

// Works on s and choice in place and returns at the first refusal, so after a non-empty result
// they hold a mixture of old and new values and should not be used for a conversion.
std::string ApplyOptions(const CliOptions& options, const std::string& currentFolder,
                         ConvertSettings& s, OutputChoice& choice) {
    if (options.type) {
        // The command line wins, then the type already in choice if the list knows it, then the
        // default. This must be settled before the row is fetched below.
        choice.type = *options.type;
    } else if (formats::RowAt(choice.type) == nullptr) {
        choice.type = formats::TypeOf(formats::kDefault);
    }
    const formats::FormatRow& row = RowAt(choice.type);
    const bool tiff = row.id == formats::Format::Tif;
    const std::string name(row.cliName);

    // Written either way: without --output a folder mode read earlier is switched off, while
    // choice.output keeps its old text.
    choice.mode = options.output ? 1 : 0;
    if (options.output) {
        choice.output = common::WithTrailingSlash(Absolute(*options.output, currentFolder));
    }
    // Like --merge and --lossless below, this flag can only turn the setting on; leaving it out
    // keeps what the profile says.
    if (options.each) {
        s.each = 1;
    }
    // ApplyDpi fills both values together, so testing one is enough. The same holds for width with
    // height, and for fitWidth with fitHeight.
    if (options.xdpi) {
        s.xdpi = *options.xdpi;
        s.ydpi = *options.ydpi;
    }
    const LossyFields lossy = LossyFieldsOf(row.id);
    if (options.quality) {
        // The two JPEG fields take the quality whatever the format is; a format with a quality
        // field of its own gets it as well, through the member pointer, which is null for the
        // others.
        s.JQu = *options.quality;
        s.TJQu = *options.quality;
        if (lossy.quality) {
            s.*lossy.quality = *options.quality;
        }
    }
    // A null member pointer means the format has no lossless mode. This check must stay ahead of
    // the write through that pointer.
    if (options.lossless && !lossy.lossless) {
        return "--lossless applies to webp, avif and jxl output only, not to " + name;
    }
    if (options.lossless) {
        s.*lossy.lossless = 1;
    }
    if (options.width && options.fitWidth) {
        return "--resize and --fit do not go together: --resize stretches every page to W x H, "
               "--fit keeps each page's proportions";
    }
    if (options.width) {
        s.resize = 1;
        s.fit = ResizeFit::Exact;
        s.width = *options.width;
        s.height = *options.height;
    }
    if (options.fitWidth) {
        // 0 marks a side left open. "800x600" gives Box, "800x" gives Width and leaves s.height as
        // it was, "x600" gives Height and leaves s.width.
        const int w = *options.fitWidth;
        const int h = *options.fitHeight;
        s.resize = 1;
        s.fit = w > 0 && h > 0 ? ResizeFit::Box : (w > 0 ? ResizeFit::Width : ResizeFit::Height);
        s.width = w > 0 ? w : s.width;
        s.height = h > 0 ? h : s.height;
        // With --fit the flag is written as 0 or 1, so a profile's enlarging does not carry over
        // into a fit given on the command line.
        s.fitEnlarge = options.fitEnlarge ? 1 : 0;
    } else if (options.fitEnlarge) {
        // Without --fit the pages must already be fitted by the settings. A --resize on the same
        // command line has set Exact by now, so it is refused here as well.
        if (s.resize != 1 || s.fit == ResizeFit::Exact) {
            return "--fit-enlarge goes with --fit (or a profile that fits the pages)";
        }
        s.fitEnlarge = 1;
    }
    if (options.rotate) {
        s.angle = *options.rotate;
    }
    // --antialias sets both levels and --text-antialias then replaces the text one, so the order
    // matters: 4 with a text level of 1 ends as 4 and 1.
    if (options.antialias) {
        s.antialias = *options.antialias;
        s.textAntialias = *options.antialias;
    }
    if (options.textAntialias) {
        s.textAntialias = *options.textAntialias;
    }
    const bool document = row.kind == formats::Kind::Document;
    const bool sized = options.width || options.fitWidth;
    // Looks at the options only: a size or angle from the profile does not stop a document format,
    // and --rotate 0 passes because it asks for no turn.
    if (document && (sized || (options.rotate && *options.rotate != 0))) {
        const char* option = options.width ? "--resize" : (options.fitWidth ? "--fit" : "--rotate");
        return std::string(option) + " does not apply to " + name + " output: a " + name +
               " file keeps each page as the document draws it";
    }
    // A PDF of page images is drawn like any picture.
    if (document && row.id == formats::Format::Pdf && (options.antialias || options.textAntialias)) {
        return std::string(options.antialias ? "--antialias" : "--text-antialias") +
               " does not apply to " + name + " output: a " + name +
               " file keeps text and drawings as they are";
    }
    if ((options.merge || options.compress) && !tiff) {
        return std::string(options.merge ? "--merge" : "--compress") +
               " applies to tif output only, not to " + name;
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
    if (options.text) {
        s.text = *options.text;
    }
    // Tests s.text, so kinds from the profile are checked too. A value from --text was already
    // parsed by ApplyText, which is why the failure text blames the profile. The merge flag must
    // be laid before this.
    if (!s.text.empty()) {
        std::vector<job::TextKind> kinds;
        if (std::string why; !job::ParseTextKinds(s.text, &kinds, &why)) {
            return "the profile's text files '" + s.text + "' cannot be written: " + why;
        }
        if (!kinds.empty() && (document || (tiff && s.multpage == 1))) {
            return "--text writes a text file beside each page image: it does not apply to " +
                   std::string(document ? name : "merged tif") + " output";
        }
    }
    if (options.stamp) {
        s.stamp = *options.stamp;
    }
    if (options.stampStart) {
        s.stampStart = *options.stampStart;
    }
    if (options.stampAt) {
        s.stampAt = *options.stampAt;
    }
    if (std::string why = job::StampRefusal(job::OutputFormatAt(choice.type), s); !why.empty()) {
        return why;
    }
    if (options.loadFiles && !options.output) {
        return "--load-file lists the page images in the output folder: it goes with --output";
    }
    if (options.loadFiles && job::WritesOneFilePerDocument(job::OutputFormatAt(choice.type), s)) {
        return "--load-file lists page images: it does not apply to " +
               std::string(document ? name : "merged tif") + " output";
    }
    if (options.ifExists) {
        // ApplyIfExists has already accepted the word, so the fallback to Replace is not reached
        // from a parsed command line.
        s.ifExists = settings::IfExistsFromWord(*options.ifExists).value_or(IfExists::Replace);
    }
    // Checked here, as the profile may hold them too: a range that cannot be read, and a
    // template that would give two pages of one document the same name.
    std::vector<job::PageRange> ranges;
    if (std::string why; !job::ParsePageRanges(s.pages, &ranges, &why)) {
        return "the profile's page ranges '" + s.pages + "' cannot be read: " + why;
    }
    // The flag passed is true when one name per document will do: a merged TIFF, a document
    // format, or ranges that choose a single page. It needs the ranges parsed just above.
    if (std::string why;
        !s.nameTemplate.empty() &&
        !job::CheckNameTemplate(s.nameTemplate,
                                (tiff && s.multpage == 1) || document ||
                                    job::ChoosesOnePage(ranges),
                                &why)) {
        return why;
    }

    // The value is an index into the list of compression names, and the >= tests rely on the fax
    // codings standing at its end.
    if (options.compress) {
        s.compress = *options.compress;
        // As on the TIFF settings page: JPEG compression takes true colour, the fax codings
        // black and white; any other choice starts from true colour.
        const char* implied =
            *options.compress >= compression::kFax3 ? colour::kBlackWhite : colour::kTrueColour;
        const bool fixed =
            *options.compress == compression::kJpeg || *options.compress >= compression::kFax3;
        // Only JPEG and the fax codings insist on their colour. LZW with "256 Color" passes here
        // and the --colour step below replaces the implied true colour; a fax coding with "True
        // Color" is refused.
        if (options.colour && fixed && *options.colour != implied) {
            return "--colour \"" + *options.colour + "\" does not go with this --compress (it " +
                   "takes \"" + implied + "\")";
        }
        s.Colour(formats::Format::Tif) = implied;
    }
    if (options.threshold) {
        s.threshold = *options.threshold;
    }
    if (options.dither) {
        s.dither = *options.dither;
    }
    // Must follow the compression step, which writes the same TIFF colour field. The search needs
    // the exact list spelling, which ApplyColour has stored.
    if (options.colour) {
        if (row.colourKey.empty()) {
            return "--colour does not apply to " + name + " output";
        }
        const auto& offered = row.colours;
        if (std::find(offered.begin(), offered.end(), *options.colour) == offered.end()) {
            return "--colour \"" + *options.colour + "\" is not offered for " + name + " output";
        }
        s.Colour(row.id) = *options.colour;
    }
    if (options.metadata) {
        // 1 is the index of "full" among the metadata words. A profile's own value is not refused
        // here.
        if (*options.metadata == 1 && !TakesFullMetadata(row.id)) {
            return "--metadata full does not apply to " + name +
                   " output: it has no place for a colour profile or XMP";
        }
        s.metadata = *options.metadata;
    }
    // Reads the colour from s after both steps that can change it, so a black and white mode from
    // the profile or implied by a fax coding counts. The empty key is tested first, so that Colour
    // is not asked about a format without colour modes.
    if ((options.threshold || options.dither) &&
        (row.colourKey.empty() || s.Colour(row.id) != colour::kBlackWhite)) {
        return std::string(options.threshold ? "--threshold" : "--dither") +
               " applies to black and white output (--colour B&W, or a fax --compress), not to " +
               (row.colourKey.empty() ? name : "\"" + s.Colour(row.id) + "\" " + name) + " output";
    }
    if (options.background) {
        s.background = *options.background;
    }
    // The profile may ask for transparency too: the format and the other choices must keep it.
    if (std::string why = job::TransparencyRefusal(row, s); !why.empty()) {
        return std::string(options.background ? "--background transparent"
                                              : "the profile's transparent background") +
               " cannot be written: " + why;
    }
    return {};
}

// Uses the list lookup directly, so a type outside the list gives an empty text here and not the
// default format's mode.
std::string ColourModeOf(const ConvertSettings& s, int type) {
    const formats::FormatRow* row = formats::RowAt(type);
    return row && !row->colourKey.empty() ? s.Colour(row->id) : std::string();
}

}  // namespace cli
