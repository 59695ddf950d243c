/*
 * Describes the settings of a run as a JSON object for its report. It finds the format's row
 * first, because the format decides which of the other settings mean anything. A setting without
 * effect is mostly written as null, so that its key is still there to be read. The object keeps
 * its keys in the order they are assigned, so moving a line moves the key in the report.
 */
#include "cli/ReportSettings.h"

#include "cli/ApplyOptions.h"
#include "cli/CliOptions.h"
#include "common/OutputFormats.h"
#include "common/ProductWords.h"
#include "settings/ProfileKeys.h"
#include "settings/ProfileSettings.h"

namespace cli {
namespace {

// The value of `compress` with which a TIFF has a JPEG quality.
constexpr int kJpegCompression = 3;

}  // namespace

nlohmann::ordered_json ReportSettings(const settings::ConvertSettings& s,
                                      const settings::OutputChoice& choice,
                                      uint64_t memoryLimit, const std::string& loadFiles) {
    // A type that matches no row is described as the default format, so `row` is valid from here
    // on.
    const common::formats::FormatRow* found = common::formats::RowAt(choice.type);
    const common::formats::FormatRow& row =
        found ? *found : common::formats::Row(common::formats::kDefault);
    const bool tiff = row.id == common::formats::Format::Tif;
    // A TIFF with JPEG compression reports TJQu, another format whose row has a JPEG quality
    // reports JQu, and the rest get null.
    const bool jpegQuality = row.jpegQuality || (tiff && s.compress == kJpegCompression);
    nlohmann::ordered_json json;
    json["format"] = std::string(row.cliName);
    json["dpi"] = {s.xdpi, s.ydpi};
    const std::string colour = ColourModeOf(s, choice.type);
    // A default-made JSON value is null, which is how an inapplicable setting is written
    // throughout.
    json["colour"] = colour.empty() ? nlohmann::ordered_json() : nlohmann::ordered_json(colour);
    json["quality"] =
        jpegQuality ? nlohmann::ordered_json(tiff ? s.TJQu : s.JQu) : nlohmann::ordered_json();
    // The fields are pointers to members of the settings, and `quality` is null for a format
    // without them. Where it is set, it replaces the quality written above, and only then does the
    // "lossless" key appear.
    if (const settings::LossyFields lossy = settings::LossyFieldsOf(row.id); lossy.quality) {
        // Lossless files have no quality; the formats that can be either say which they are.
        const bool lossless = s.*lossy.lossless != 0;
        json["quality"] =
            lossless ? nlohmann::ordered_json() : nlohmann::ordered_json(s.*lossy.quality);
        json["lossless"] = lossless;
    }
    json["compression"] =
        tiff ? nlohmann::ordered_json(CompressionName(s.compress)) : nlohmann::ordered_json();
    // The setting may be on while another format is chosen; it is reported as false then.
    json["merge"] = tiff && s.multpage == 1;
    json["each"] = s.each == 1;
    using settings::ResizeFit;
    const bool resized = s.resize == 1;
    // A side the fit leaves open is null. With 800 by 600, fitting the width gives [800, null],
    // fitting the height gives [null, 600], and other fits give both numbers.
    const auto side = [&](int value, bool free) {
        return free ? nlohmann::ordered_json() : nlohmann::ordered_json(value);
    };
    json["size"] = resized ? nlohmann::ordered_json{side(s.width, s.fit == ResizeFit::Height),
                                                    side(s.height, s.fit == ResizeFit::Width)}
                           : nlohmann::ordered_json();
    // How the size is met: "exact" stretches, the others keep each page's proportions.
    json["fit"] = resized ? nlohmann::ordered_json(settings::ResizeFitWord(s.fit))
                          : nlohmann::ordered_json();
    // An exact fit stretches to the size in any case, so the question of enlarging does not arise
    // and the value is null.
    json["enlarge"] = resized && s.fit != ResizeFit::Exact
                          ? nlohmann::ordered_json(s.fitEnlarge == 1)
                          : nlohmann::ordered_json();
    json["rotate"] = s.angle;
    json["antialias"] = {s.antialias, s.textAntialias};
    // Threshold and dithering are reported for black and white only. There a threshold of -1 gives
    // null, 128 gives 128, and 256 or more gives the word for automatic.
    const bool blackWhite = colour == common::words::colour::kBlackWhite;
    // A number, "auto", or null for the nearer colour.
    json["threshold"] = !blackWhite || s.threshold < 0 ? nlohmann::ordered_json()
                        : s.threshold > 255 ? nlohmann::ordered_json(settings::kThresholdAuto)
                                            : nlohmann::ordered_json(s.threshold);
    json["dither"] = blackWhite ? nlohmann::ordered_json(settings::DitherWord(s.dither))
                                : nlohmann::ordered_json();
    // "white", "transparent" or "#rrggbb".
    json["background"] = settings::BackgroundWord(s.background);
    json["metadata"] = settings::MetadataWord(s.metadata);
    json["pages"] = s.pages.empty() ? nlohmann::ordered_json() : nlohmann::ordered_json(s.pages);
    json["name"] =
        s.nameTemplate.empty() ? nlohmann::ordered_json() : nlohmann::ordered_json(s.nameTemplate);
    json["if_exists"] = settings::IfExistsWord(s.ifExists);
    json["text"] = s.text.empty() ? nlohmann::ordered_json() : nlohmann::ordered_json(s.text);
    // A list of pairs that each begin with a string becomes an object, here with the keys "text",
    // "start" and "at".
    json["stamp"] = s.stamp.empty() ? nlohmann::ordered_json()
                                    : nlohmann::ordered_json{{"text", s.stamp},
                                                             {"start", s.stampStart},
                                                             {"at", s.stampAt}};
    json["load_file"] =
        loadFiles.empty() ? nlohmann::ordered_json() : nlohmann::ordered_json(loadFiles);
    // A folder is named only in mode 1; otherwise the value is null, even if `output` holds a
    // text.
    json["output"] =
        choice.mode == 1 ? nlohmann::ordered_json(choice.output) : nlohmann::ordered_json();
    // Unlike the settings above, a limit of 0 leaves the key out altogether.
    if (memoryLimit > 0) {
        json["memory_limit"] = memoryLimit;
    }
    return json;
}

}  // namespace cli
