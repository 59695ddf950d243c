/*
 * Carries settings between the profile and typed structs. ReadSettings fills a ConvertSettings
 * from a ProfileStore, and WithSettings puts the same keys into a profile's text without using a
 * store, so the two have to change together. Between them stand pairs of functions that turn a
 * value into its stored word and back; most answer nullopt to a strange word and leave the default
 * to ReadSettings. The output rules, the output choice and the window's place are written through
 * the store in small groups of their own, and the path functions say where the profile and the
 * default folders are.
 */
#include "settings/ProfileSettings.h"

#include <algorithm>
#include <charconv>
#include <string>

#include "common/Paths.h"
#include "common/Text.h"
#include "settings/FileHelper.h"
#include "settings/IniText.h"
#include "settings/ProfileKeys.h"
#include "settings/UserFolders.h"

namespace settings {
namespace {

// This and ReadText fix the section, so that the readers below name only a key and the value an
// absent one yields.
int ReadInt(const ProfileStore& store, const char* key, int defaultValue) {
    return store.GetInt(kSection, key, defaultValue);
}

std::string ReadText(const ProfileStore& store, const char* key, const char* defaultValue) {
    return store.GetString(kSection, key, defaultValue);
}

}  // namespace

// A key read here is written by WithSettings below, so a preset stored from the command line
// holds it.
ConvertSettings ReadSettings(const ProfileStore& store) {
    ConvertSettings s;
    s.each = ReadInt(store, kKeyEach, kDefaultEach);
    s.angle = ReadInt(store, kKeyAngle, kDefaultAngle);
    // A resolution out of range moves to the nearer end, not to the default: 1200 reads as 600 and
    // 10 as 72.
    s.xdpi = std::clamp(ReadInt(store, kKeyXdpi, kDefaultDpi), kMinDpi, kMaxDpi);
    s.ydpi = std::clamp(ReadInt(store, kKeyYdpi, kDefaultDpi), kMinDpi, kMaxDpi);
    s.width = ReadInt(store, kKeyWidth, kDefaultWidth);
    s.height = ReadInt(store, kKeyHeight, kDefaultHeight);
    s.resize = ReadInt(store, kKeyResize, kDefaultResize);
    // The words are compared exactly, so "Box" with a capital is a strange word and reads as
    // Exact.
    s.fit = ResizeFitFromWord(ReadText(store, kKeyResizeFit, kDefaultResizeFit))
                .value_or(ResizeFit::Exact);
    // Any number but 0 counts as on and is kept as 1, so 5 is written back as 1. The lossless
    // switches below follow the same rule.
    s.fitEnlarge = ReadInt(store, kKeyResizeEnlarge, kDefaultResizeEnlarge) != 0 ? 1 : 0;
    // Runs both anti-aliasing fields through one rule by pointer to member. A number that is no
    // level becomes 8 and is not rounded to a near one: 3 and 16 both read as 8.
    for (int ConvertSettings::*field :
         {&ConvertSettings::antialias, &ConvertSettings::textAntialias}) {
        const char* key =
            field == &ConvertSettings::antialias ? kKeyAntiAlias : kKeyTextAntiAlias;
        const int bits = ReadInt(store, key, kDefaultAntiAlias);
        s.*field = IsAntiAliasLevel(bits) ? bits : kDefaultAntiAlias;
    }
    // Needs no value_or: ThresholdFromWord answers each strange word itself, and the empty text of
    // an absent key gives kThresholdNearest.
    s.threshold = ThresholdFromWord(ReadText(store, kKeyThreshold, ""));
    s.dither = DitherFromWord(ReadText(store, kKeyDither, kDitherWords[0])).value_or(0);
    s.background = BackgroundFromWord(ReadText(store, kKeyBackground, kBackgroundWhite))
                       .value_or(kWhiteBackground);
    s.metadata = MetadataFromWord(ReadText(store, kKeyMetadata, kMetadataWords[0])).value_or(0);
    // A row without a colour key has no colour mode to read. WithSettings passes over the same
    // rows.
    for (const common::formats::FormatRow& row : common::formats::kRows) {
        if (!row.colourKey.empty()) {
            s.Colour(row.id) = ReadText(store, std::string(row.colourKey).c_str(),
                                        std::string(row.defaultColour).c_str());
        }
    }
    s.JQu = ReadInt(store, kKeyJpegQuality, kDefaultQuality);
    s.TJQu = ReadInt(store, kKeyTiffJpegQuality, kDefaultQuality);
    s.compress = ReadInt(store, kKeyCompress, kDefaultCompress);
    s.multpage = ReadInt(store, kKeyMultipage, kDefaultMultipage);
    s.webpQu = ReadInt(store, kKeyWebpQuality, kDefaultModernQuality);
    s.webpLossless = ReadInt(store, kKeyWebpLossless, kDefaultLossless) != 0 ? 1 : 0;
    s.avifQu = ReadInt(store, kKeyAvifQuality, kDefaultModernQuality);
    s.avifLossless = ReadInt(store, kKeyAvifLossless, kDefaultLossless) != 0 ? 1 : 0;
    s.jxlQu = ReadInt(store, kKeyJxlQuality, kDefaultModernQuality);
    s.jxlLossless = ReadInt(store, kKeyJxlLossless, kDefaultLossless) != 0 ? 1 : 0;
    s.pages = ReadText(store, kKeyPages, kDefaultPages);
    s.nameTemplate = ReadText(store, kKeyNameTemplate, kDefaultNameTemplate);
    s.ifExists = IfExistsFromWord(ReadText(store, kKeyIfExists, kDefaultIfExists))
                     .value_or(IfExists::Replace);
    s.text = ReadText(store, kKeyText, kDefaultText);
    s.stamp = ReadText(store, kKeyStamp, kDefaultStamp);
    // Read as text because the largest start, 999999999999999, does not fit a 32-bit int.
    const std::string start = ReadText(store, kKeyStampStart, "");
    const auto [end, error] = std::from_chars(start.data(), start.data() + start.size(), s.stampStart);
    // The whole text must be a number: "12a" stops the parse before its end and reads as 1, and so
    // does a number above the limit. 0 is a valid start, and "007" reads as 7.
    if (start.empty() || error != std::errc() || end != start.data() + start.size() ||
        s.stampStart > kMostStampStart) {
        s.stampStart = kDefaultStampStart;
    }
    s.stampAt = ReadText(store, kKeyStampAt, kDefaultStampAt);
    return s;
}

std::string WithSettings(std::string text, const ConvertSettings& s) {
    // Each call makes a new text from the last one, so the edits add up in the by-value `text`,
    // and the caller's own string is left alone.
    const auto set = [&text](const char* key, const std::string& value) {
        text = SetIniValue(text, kSection, key, StoredIniValue(value));
    };
    const auto number = [&set](const char* key, int value) { set(key, std::to_string(value)); };
    number(kKeyEach, s.each);
    number(kKeyAngle, s.angle);
    number(kKeyXdpi, s.xdpi);
    number(kKeyYdpi, s.ydpi);
    number(kKeyWidth, s.width);
    number(kKeyHeight, s.height);
    number(kKeyResize, s.resize);
    set(kKeyResizeFit, ResizeFitWord(s.fit));
    number(kKeyResizeEnlarge, s.fitEnlarge);
    number(kKeyAntiAlias, s.antialias);
    number(kKeyTextAntiAlias, s.textAntialias);
    set(kKeyThreshold, ThresholdWord(s.threshold));
    set(kKeyDither, DitherWord(s.dither));
    set(kKeyBackground, BackgroundWord(s.background));
    set(kKeyMetadata, MetadataWord(s.metadata));
    // The condition must stay the same as in ReadSettings, or a colour would be read and not
    // stored, or set under an empty key.
    for (const common::formats::FormatRow& row : common::formats::kRows) {
        if (!row.colourKey.empty()) {
            set(std::string(row.colourKey).c_str(), s.Colour(row.id));
        }
    }
    number(kKeyJpegQuality, s.JQu);
    number(kKeyTiffJpegQuality, s.TJQu);
    number(kKeyCompress, s.compress);
    number(kKeyMultipage, s.multpage);
    number(kKeyWebpQuality, s.webpQu);
    number(kKeyWebpLossless, s.webpLossless);
    number(kKeyAvifQuality, s.avifQu);
    number(kKeyAvifLossless, s.avifLossless);
    number(kKeyJxlQuality, s.jxlQu);
    number(kKeyJxlLossless, s.jxlLossless);
    set(kKeyPages, s.pages);
    set(kKeyNameTemplate, s.nameTemplate);
    set(kKeyIfExists, IfExistsWord(s.ifExists));
    set(kKeyText, s.text);
    set(kKeyStamp, s.stamp);
    set(kKeyStampStart, std::to_string(s.stampStart));
    set(kKeyStampAt, s.stampAt);
    return text;
}

const char* IfExistsWord(IfExists policy) {
    switch (policy) {
        case IfExists::Keep:
            return kIfExistsKeep;
        case IfExists::Rename:
            return kIfExistsRename;
        // Replace leaves the switch and shares the last return with any value outside the enum.
        case IfExists::Replace:
            break;
    }
    return kIfExistsReplace;
}

// Compares with what IfExistsWord gives, so the words are spelled in one place. A new policy has
// to be added both to this list and to that switch, where it would otherwise come out as
// "replace".
std::optional<IfExists> IfExistsFromWord(const std::string& word) {
    for (const IfExists policy : {IfExists::Replace, IfExists::Keep, IfExists::Rename}) {
        if (word == IfExistsWord(policy)) {
            return policy;
        }
    }
    return std::nullopt;
}

// Writes 256 (kThresholdFound) as "auto", 0 to 255 as digits and anything else as an empty text,
// which ThresholdFromWord turns back into kThresholdNearest.
std::string ThresholdWord(int threshold) {
    if (threshold == kThresholdFound) {
        return kThresholdAuto;
    }
    return threshold >= 0 && threshold <= 255 ? std::to_string(threshold) : std::string();
}

int ThresholdFromWord(const std::string& word) {
    if (word == kThresholdAuto) {
        return kThresholdFound;
    }
    // With at most three characters, all of them digits, std::stoi can neither throw nor overflow.
    if (word.empty() || word.size() > 3 ||
        !std::all_of(word.begin(), word.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return kThresholdNearest;
    }
    const int value = std::stoi(word);
    // "256" has to fail here, because that number is kThresholdFound and only the word "auto" may
    // yield it. "128" gives 128, "300" gives -1.
    return value <= 255 ? value : kThresholdNearest;
}

// A number outside the table becomes "none", so the index stays within kDitherWords.
const char* DitherWord(int dither) {
    return dither >= 1 && dither <= 2 ? kDitherWords[dither] : kDitherWords[0];
}

// The number is the word's place in kDitherWords ("ordered" is 2). Reordering that table would
// change what the stored numbers in ConvertSettings mean.
std::optional<int> DitherFromWord(const std::string& word) {
    for (int dither = 0; dither < 3; ++dither) {
        if (word == kDitherWords[dither]) {
            return dither;
        }
    }
    return std::nullopt;
}

std::string BackgroundWord(int background) {
    // Tested before the range below, so that the special value cannot be taken for a bad colour
    // and come out as white.
    if (background == kTransparentBackground) {
        return kBackgroundTransparent;
    }
    // Past this test the colour lies within 24 bits and is not negative, which the six digits
    // below rely on.
    if (background == kWhiteBackground || background < 0 || background > 0xFFFFFF) {
        return kBackgroundWhite;
    }
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string word = "#";
    // Takes four bits at a time from the top: 0x1A2B3C gives 1 at shift 20, then a, 2, b, 3 and c,
    // so the word is "#1a2b3c".
    for (int shift = 20; shift >= 0; shift -= 4) {
        word += kDigits[(background >> shift) & 0xF];
    }
    return word;
}

std::optional<int> BackgroundFromWord(const std::string& word) {
    // Case does not matter here, unlike in the other words: "White" and "#FF8000" are understood
    // as well as their small forms.
    const std::string lower = common::ToLowerAscii(word);
    if (lower == kBackgroundWhite) {
        return kWhiteBackground;
    }
    if (lower == kBackgroundTransparent) {
        return kTransparentBackground;
    }
    // Only the form with six digits is a colour; the short "#fff" is refused.
    if (lower.size() != 7 || lower[0] != '#') {
        return std::nullopt;
    }
    int colour = 0;
    for (size_t i = 1; i < lower.size(); ++i) {
        const char c = lower[i];
        const int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
        if (digit < 0) {
            return std::nullopt;
        }
        // For "#ff8000" the value runs 15, 255, 4088, 65408, 1046528 and ends at 16744448, which
        // is 0xFF8000. Six digits stay well within an int.
        colour = colour * 16 + digit;
    }
    return colour;
}

const char* MetadataWord(int metadata) {
    // Only 1 means "full"; any other number is written as "basic".
    return metadata == 1 ? kMetadataWords[1] : kMetadataWords[0];
}

std::optional<int> MetadataFromWord(const std::string& word) {
    for (int metadata = 0; metadata < 2; ++metadata) {
        if (word == kMetadataWords[metadata]) {
            return metadata;
        }
    }
    return std::nullopt;
}

const char* ResizeFitWord(ResizeFit fit) {
    switch (fit) {
        case ResizeFit::Width:
            return kResizeFitWidth;
        case ResizeFit::Height:
            return kResizeFitHeight;
        case ResizeFit::Box:
            return kResizeFitBox;
        // Exact, like a value outside the enum, takes the return after the switch.
        case ResizeFit::Exact:
            break;
    }
    return kResizeFitExact;
}

// Works as IfExistsFromWord does: a new fit needs its place in this list and its case in
// ResizeFitWord.
std::optional<ResizeFit> ResizeFitFromWord(const std::string& word) {
    for (const ResizeFit fit :
         {ResizeFit::Exact, ResizeFit::Width, ResizeFit::Height, ResizeFit::Box}) {
        if (word == ResizeFitWord(fit)) {
            return fit;
        }
    }
    return std::nullopt;
}

bool WriteOutputRules(const ProfileStore& store, const ConvertSettings& settings) {
    // Each result is kept in a variable of its own before they are joined. Calls joined directly
    // by && would stop at the first failure and leave the later keys unwritten.
    const bool pages = store.WriteString(kSection, kKeyPages, settings.pages);
    const bool name = store.WriteString(kSection, kKeyNameTemplate, settings.nameTemplate);
    const bool exists = store.WriteString(kSection, kKeyIfExists, IfExistsWord(settings.ifExists));
    const bool text = store.WriteString(kSection, kKeyText, settings.text);
    return pages && name && exists && text;
}

OutputChoice ReadOutputChoice(const ProfileStore& store) {
    OutputChoice choice;
    choice.type = ReadInt(store, kKeyType, kDefaultType);
    choice.mode = ReadInt(store, kKeyMode, kDefaultMode);
    // Other code can count on 0 or 1 here: a stored 7 becomes kDefaultMode.
    if (choice.mode != 0 && choice.mode != 1) {
        choice.mode = kDefaultMode;
    }
    choice.output = ReadText(store, kKeyOutput, "");
    // An empty entry counts like an absent one, so both lead to the default folder.
    if (choice.output.empty()) {
        choice.output = DefaultOutputFolder();
    }
    // Comes last, so a stored folder without a slash at its end gets one like the default has.
    choice.output = common::WithTrailingSlash(std::move(choice.output));
    return choice;
}

bool WriteOutputChoice(const ProfileStore& store, const OutputChoice& choice) {
    // All three keys are tried even if one fails, so false can mean that a part of the choice was
    // stored.
    const bool outputWritten = store.WriteString(kSection, kKeyOutput, choice.output);
    const bool typeWritten = store.WriteString(kSection, kKeyType, std::to_string(choice.type));
    const bool modeWritten = store.WriteString(kSection, kKeyMode, std::to_string(choice.mode));
    return outputWritten && typeWritten && modeWritten;
}

std::string ProfilePath() {
    return ConfigHome() + "/" + kVendorFolder + "/" + kProductFolder + "/" + kProfileFileName;
}

// Unlike ProfilePath, which only joins the parts, this also has CFileHelper make the folders, so
// it is the one for a caller about to use the file.
std::string LocateProfile() {
    std::string path = ProfilePath();
    CFileHelper().CreateFolderPath(path);
    return path;
}

std::string DefaultOutputFolder() {
    // The root is joined without a slash between, so it has to bring its own.
    return CFileHelper().GetDefaultOutputRoot() + kDefaultOutputFolderName + "/";
}

std::string DefaultAddFileStart() {
    return common::WithTrailingSlash(HomeFolder());
}

WindowPlace ReadWindowPlace(const ProfileStore& store) {
    constexpr int kAbsent = -1;
    WindowPlace place;
    // Read as text to tell an absent position from a stored one: no number could stand for
    // "absent", since a negative position is valid. Sizes can use -1 for that.
    const std::string x = store.GetString(kSection, kKeyWindowX, "");
    const std::string y = store.GetString(kSection, kKeyWindowY, "");
    place.width = store.GetInt(kSection, kKeyWindowWidth, kAbsent);
    place.height = store.GetInt(kSection, kKeyWindowHeight, kAbsent);
    // Positions may be negative (a screen left of the first); sizes must be real ones.
    place.known = !x.empty() && !y.empty() && place.width > 0 && place.height > 0;
    place.x = store.GetInt(kSection, kKeyWindowX, 0);
    place.y = store.GetInt(kSection, kKeyWindowY, 0);
    place.maximized = store.GetInt(kSection, kKeyWindowMaximized, 0) == 1;
    // An incomplete place is dropped as a whole, the maximised flag included, so the caller never
    // gets a position without a size.
    if (!place.known) {
        place = WindowPlace{};
    }
    return place;
}

bool WriteWindowPlace(const ProfileStore& store, const WindowPlace& place) {
    bool written = store.WriteString(kSection, kKeyWindowX, std::to_string(place.x));
    // The call stands before `&& written`, so that it runs even after an earlier key has failed;
    // the other way round it would be skipped.
    written = store.WriteString(kSection, kKeyWindowY, std::to_string(place.y)) && written;
    written = store.WriteString(kSection, kKeyWindowWidth, std::to_string(place.width)) && written;
    written =
        store.WriteString(kSection, kKeyWindowHeight, std::to_string(place.height)) && written;
    written = store.WriteString(kSection, kKeyWindowMaximized, place.maximized ? "1" : "0") &&
              written;
    return written;
}

}  // namespace settings
