/*
 * Turns the settings' comma list of text kinds into a fixed-order set, and derives from an image's
 * path the paths of the text files beside it. ParseTextKinds and TextKindsList are the two
 * directions of the list, both going through TextKindWord, whose word also serves as the file
 * extension. TextRefusal runs the same parser before it looks at the output format.
 */
#include "job/TextOutputs.h"

#include <algorithm>

#include "common/Text.h"
#include "job/WholeDocumentFormat.h"

namespace job {
namespace {

// The order here is the order of the parsed kinds, and a kind missing from this array cannot be
// chosen by any list.
constexpr TextKind kAllKinds[] = {TextKind::Plain, TextKind::Hocr, TextKind::Json};

}  // namespace

std::string_view TextKindWord(TextKind kind) {
    switch (kind) {
        case TextKind::Plain:
            return "txt";
        case TextKind::Hocr:
            return "hocr";
        case TextKind::Json:
            return "json";
    }
    return "txt";
}

// Marks kinds by index and fills `kinds` only at the end, so a refused word leaves the caller's
// vector as it was. "json, TXT,txt" marks 2, then 0 twice, and gives Plain, Json.
bool ParseTextKinds(std::string_view list, std::vector<TextKind>* kinds, std::string* why) {
    std::vector<bool> chosen(std::size(kAllKinds), false);
    while (!list.empty()) {
        const size_t comma = list.find(',');
        const std::string_view word = common::TrimBlanks(list.substr(0, comma));
        // The end is tested first because npos + 1 wraps to 0, which would hand back the same list
        // for ever.
        list = comma == std::string_view::npos ? std::string_view() : list.substr(comma + 1);
        if (word.empty()) {
            continue;
        }
        const auto* found =
            std::find_if(std::begin(kAllKinds), std::end(kAllKinds),
                         [&](TextKind k) { return common::EqualsIgnoringCase(word, TextKindWord(k)); });
        if (found == std::end(kAllKinds)) {
            *why = "'" + std::string(word) + "' is no kind of text file (txt, hocr or json)";
            return false;
        }
        chosen[static_cast<size_t>(found - std::begin(kAllKinds))] = true;
    }
    kinds->clear();
    for (size_t i = 0; i < chosen.size(); ++i) {
        if (chosen[i]) {
            kinds->push_back(kAllKinds[i]);
        }
    }
    return true;
}

std::string TextKindsList(const std::vector<TextKind>& kinds) {
    std::string list;
    for (const TextKind kind : kinds) {
        list += (list.empty() ? "" : ",") + std::string(TextKindWord(kind));
    }
    return list;
}

std::vector<std::string> TextOutputsOf(const std::string& imagePath,
                                       const std::vector<TextKind>& kinds) {
    const size_t slash = imagePath.rfind('/');
    const size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    size_t dot = imagePath.rfind('.');
    // A dot in a folder's name or at the name's start begins no extension: "a.b/page" gives
    // "a.b/page.txt" and "a/.png" gives "a/.png.txt".
    if (dot == std::string::npos || dot <= nameStart) {
        dot = imagePath.size();
    }
    std::vector<std::string> outputs;
    outputs.reserve(kinds.size());
    for (const TextKind kind : kinds) {
        outputs.push_back(imagePath.substr(0, dot) + "." + std::string(TextKindWord(kind)));
    }
    return outputs;
}

std::vector<std::string> WithTextOutputs(const std::vector<std::string>& images,
                                         const std::vector<TextKind>& kinds) {
    std::vector<std::string> all;
    all.reserve(images.size() * (kinds.size() + 1));
    for (const std::string& image : images) {
        all.push_back(image);
        for (std::string& text : TextOutputsOf(image, kinds)) {
            all.push_back(std::move(text));
        }
    }
    return all;
}

std::string TextRefusal(const OutputFormat& format, const settings::ConvertSettings& s) {
    std::vector<TextKind> kinds;
    if (std::string why; !ParseTextKinds(s.text, &kinds, &why)) {
        return "the text files '" + s.text + "' cannot be written: " + why;
    }
    if (!kinds.empty() && WritesOneFilePerDocument(format, s)) {
        return "text files are written beside page images: they are not available with one "
               "file per document (a merged TIFF or a PDF)";
    }
    return {};
}

}  // namespace job
