#pragma once

#include <cstdint>

#include "common/OutputFormats.h"
#include "common/ProductWords.h"

namespace settings {

// The profile's one section and its keys, with the value a read yields when a key is absent.
inline constexpr const char* kSection = "Set";
inline constexpr const char* kProfileFileName = "Profile.ini";
inline constexpr const char* kVendorFolder = "Pelquin";
inline constexpr const char* kProductFolder = "Vellora";
inline constexpr const char* kDefaultOutputFolderName = "My Doc";
// Named sets of settings beside the profile: "Presets/NAME.ini" (settings/Presets.h).
inline constexpr const char* kPresetFolderName = "Presets";
inline constexpr const char* kPresetExtension = ".ini";

// Output choice of the main window.
inline constexpr const char* kKeyType = "type";
inline constexpr const char* kKeyMode = "mode";
inline constexpr const char* kKeyOutput = "output";
inline constexpr int kDefaultType = common::formats::TypeOf(common::formats::kDefault);
inline constexpr int kDefaultMode = 1;  // "Convert to the specified directory"
// The output folders used lately, newest first: "RecentOutput1" to "RecentOutput8".
inline constexpr const char* kKeyRecentOutputPrefix = "RecentOutput";
// Where the main window was left: its inner rectangle when not maximised, in screen pixels, and
// whether it was maximised (1) or not (0). Absent on the first start.
inline constexpr const char* kKeyWindowX = "WindowX";
inline constexpr const char* kKeyWindowY = "WindowY";
inline constexpr const char* kKeyWindowWidth = "WindowWidth";
inline constexpr const char* kKeyWindowHeight = "WindowHeight";
inline constexpr const char* kKeyWindowMaximized = "WindowMaximized";

// Common page.
inline constexpr const char* kKeyEach = "each";
inline constexpr const char* kKeyAngle = "angle";
inline constexpr const char* kKeyXdpi = "xdpi";
inline constexpr const char* kKeyYdpi = "ydpi";
inline constexpr const char* kKeyWidth = "width";
inline constexpr const char* kKeyHeight = "height";
inline constexpr const char* kKeyResize = "resize";
// How a resize keeps the pages' proportions ("exact", "width", "height" or "box"; anything else
// reads as "exact") and whether a fitted page may be made larger than the resolution makes it.
inline constexpr const char* kKeyResizeFit = "ResizeFit";
inline constexpr const char* kKeyResizeEnlarge = "ResizeEnlarge";
inline constexpr const char* kResizeFitExact = "exact";
inline constexpr const char* kResizeFitWidth = "width";
inline constexpr const char* kResizeFitHeight = "height";
inline constexpr const char* kResizeFitBox = "box";
inline constexpr const char* kDefaultResizeFit = kResizeFitExact;
inline constexpr int kDefaultResizeEnlarge = 0;
// The anti-aliasing bits of graphics and of text: 0 (none), 1, 2, 4 or 8; anything else reads
// as 8.
inline constexpr const char* kKeyAntiAlias = "AntiAlias";
inline constexpr const char* kKeyTextAntiAlias = "TextAntiAlias";
inline constexpr int kDefaultAntiAlias = 8;
inline constexpr bool IsAntiAliasLevel(int bits) {
    return bits == 0 || bits == 1 || bits == 2 || bits == 4 || bits == 8;
}
// Black and white: "Threshold" is empty (each pixel the nearer of black and white), 0..255 or
// "auto" (found in each page); "Dither" is "none", "floyd-steinberg" or "ordered". Anything else
// reads as the default.
inline constexpr const char* kKeyThreshold = "Threshold";
inline constexpr const char* kKeyDither = "Dither";
inline constexpr const char* kThresholdAuto = "auto";
inline constexpr int kThresholdNearest = -1;
inline constexpr int kThresholdFound = 256;
inline constexpr const char* kDitherWords[] = {"none", "floyd-steinberg", "ordered"};
// What the pages are drawn on: "white", "transparent" or a colour "#RRGGBB"; anything else
// reads as "white".
inline constexpr const char* kKeyBackground = "Background";
inline constexpr const char* kBackgroundWhite = "white";
inline constexpr const char* kBackgroundTransparent = "transparent";
// What the files say besides their pixels: "basic" or "full"; anything else reads as "basic".
inline constexpr const char* kKeyMetadata = "Metadata";
inline constexpr const char* kMetadataWords[] = {"basic", "full"};
inline constexpr int kDefaultEach = 0;
inline constexpr int kDefaultAngle = 0;
inline constexpr int kDefaultDpi = 72;
inline constexpr int kMinDpi = 72;
inline constexpr int kMaxDpi = 600;
inline constexpr int kDefaultWidth = 594;
inline constexpr int kDefaultHeight = 842;
inline constexpr int kDefaultResize = 0;

// Format pages: the colour modes' keys and defaults are the format rows'
// (common/OutputFormats.h).

// JPEG and TIFF pages.
inline constexpr const char* kKeyJpegQuality = "JQu";
inline constexpr const char* kKeyTiffJpegQuality = "TJQu";
inline constexpr const char* kKeyCompress = "compress";
inline constexpr const char* kKeyMultipage = "multpage";
inline constexpr int kDefaultQuality = 75;
inline constexpr int kDefaultCompress = common::words::compression::kJpeg;
inline constexpr int kDefaultMultipage = 0;

// WebP, AVIF and JPEG XL pages: lossy quality 1..100, and lossless (1) or not (0).
inline constexpr const char* kKeyWebpQuality = "webpQu";
inline constexpr const char* kKeyWebpLossless = "webpLossless";
inline constexpr const char* kKeyAvifQuality = "avifQu";
inline constexpr const char* kKeyAvifLossless = "avifLossless";
inline constexpr const char* kKeyJxlQuality = "jxlQu";
inline constexpr const char* kKeyJxlLossless = "jxlLossless";
inline constexpr int kDefaultModernQuality = 80;
inline constexpr int kDefaultLossless = 0;

// File list: the last file taken from its Add File(s) dialog (default: the user's home folder,
// see DefaultAddFileStart).
inline constexpr const char* kKeyAddFile = "AddFile";
// The folder last chosen in the Add Folder dialog, where it opens next time (default: the
// user's home folder).
inline constexpr const char* kKeyAddFolder = "AddFolder";
// Whether Add Folder, a dropped folder and a folder handed over take the documents of the
// folder's sub-folders too (1) or only those directly inside (0).
inline constexpr const char* kKeySubFolders = "SubFolders";
inline constexpr int kDefaultSubFolders = 0;

// Output rules: the pages to convert ("2-4,9"; empty for every page), the file-name template
// (empty for the usual names) and what to do with a file that exists ("replace", "keep" or
// "rename"; anything else reads as "replace").
inline constexpr const char* kKeyPages = "Pages";
inline constexpr const char* kKeyNameTemplate = "NameTemplate";
inline constexpr const char* kKeyIfExists = "IfExists";
inline constexpr const char* kDefaultPages = "";
inline constexpr const char* kDefaultNameTemplate = "";
inline constexpr const char* kIfExistsReplace = "replace";
inline constexpr const char* kIfExistsKeep = "keep";
inline constexpr const char* kIfExistsRename = "rename";
inline constexpr const char* kDefaultIfExists = kIfExistsReplace;

// The text files written beside each page image: a comma list of "txt", "hocr" and "json"
// (job/TextOutputs.h reads it); empty for none.
inline constexpr const char* kKeyText = "Text";
inline constexpr const char* kDefaultText = "";

// The stamp burnt into each page image: its template (job/StampNumbers.h reads it; empty for
// none), the first number of a run (0 to 999999999999999; anything else reads as 1) and the
// corner ("tl", "tr", "bl" or "br"; the job refuses any other).
inline constexpr const char* kKeyStamp = "Stamp";
inline constexpr const char* kKeyStampStart = "StampStart";
inline constexpr const char* kKeyStampAt = "StampAt";
inline constexpr const char* kDefaultStamp = "";
inline constexpr uint64_t kDefaultStampStart = 1;
inline constexpr uint64_t kMostStampStart = 999999999999999ull;
inline constexpr const char* kDefaultStampAt = "br";

}  // namespace settings
