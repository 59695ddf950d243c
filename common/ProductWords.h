#pragma once

// The product's own words and numbers, each written once: the colour modes and TIFF
// compressions as the settings pages list them (and the profile stores them), the status texts
// of the file list and the command line, the start button's two captions and the icon resource
// ids. Profiles written by earlier versions hold these texts, and the window shows them: every
// byte counts, blanks included.
//
// The list positions below are the numbers the profile keeps ("compress" for the compression
// list). The output formats have a table of their own, common/OutputFormats.h.

#include <array>
#include <string_view>

namespace common::words {

// Colour modes. Single names are character arrays so that they serve C-string interfaces too.
namespace colour {
inline constexpr char kTrueColour[] = "True Color";
inline constexpr char k256Colours[] = "256 Color";
inline constexpr char k256Grays[] = "256 Grays";
inline constexpr char k16Colours[] = "16 Color";
inline constexpr char k16Grays[] = "16 Grays";
inline constexpr char kBlackWhite[] = "B&W";

// The lists of modes the formats offer (common/OutputFormats.h), in list order.
inline constexpr std::array<std::string_view, 6> kAll = {kTrueColour, k256Colours, k256Grays,
                                                         k16Colours,  k16Grays,    kBlackWhite};
inline constexpr std::array<std::string_view, 5> kForGif = {k256Colours, k256Grays, k16Colours,
                                                            k16Grays, kBlackWhite};
inline constexpr std::array<std::string_view, 3> kForTga = {kTrueColour, k256Colours, k256Grays};
inline constexpr std::array<std::string_view, 2> kTrueOrGrays = {kTrueColour, k256Grays};

}  // namespace colour

// TIFF compressions, in the order of the TIFF page's list.
namespace compression {
inline constexpr int kNone = 0;
inline constexpr int kLzw = 1;
inline constexpr int kRle = 2;
inline constexpr int kJpeg = 3;
inline constexpr int kPackBits = 4;
inline constexpr int kFax3 = 5;
inline constexpr int kFax4 = 6;

inline constexpr std::array<std::string_view, 7> kNames = {
    "Uncompressed", "LZW", "RLE", "JPEG", "PACKBITS", "CCITT FAX3", "CCITT FAX4"};
}  // namespace compression

// A document's status in the file list's third column: ready, the three steps of a document
// under way, then how it ended. The command line's status lines use the same outcome words.
namespace status {
inline constexpr char kReady[] = "Ready";
// Set on every listed document when a run starts, until the run reaches it.
inline constexpr char kWaiting[] = "Waiting";
inline constexpr char kBegun[] = "Converting.";
inline constexpr char kRendering[] = "Converting..";
inline constexpr char kConverting[] = "Converting...";
inline constexpr char kSucceed[] = "Succeed";
inline constexpr char kSucceedWithWarnings[] = "Succeed with warnings";
inline constexpr char kFailed[] = "Failed";
inline constexpr char kAborted[] = "Aborted";
inline constexpr char kSkipped[] = "Skipped";
// A run that was stopped or could not go on ended before it reached the document.
inline constexpr char kNotReached[] = "Not reached";
// Handed over by a later launch while a run was under way: listed at once, converted by the
// next run.
inline constexpr char kWaitingNextRun[] = "Waiting (next run)";
}  // namespace status

// The start/stop button's caption in its two looks.
inline constexpr char kStartConverting[] = "Start Converting";
inline constexpr char kStopConverting[] = "Stop Converting";

// Icon resource ids (":/icons/<id>.svg") and the picture each shows.
namespace icon {
inline constexpr int kProgram = 128;    // the program icon
inline constexpr int kRemove = 130;     // a grey waste bin
inline constexpr int kAddFolder = 131;  // a yellow folder
inline constexpr int kSettings = 132;   // a screwdriver and a wrench
inline constexpr int kStart = 134;      // a green check mark
inline constexpr int kAddFiles = 135;   // a green plus sign
inline constexpr int kHelp = 137;       // a blue question mark in a circle
inline constexpr int kStop = 150;       // a red cross
inline constexpr int kPreviousPage = 151;  // a blue arrow head pointing left
inline constexpr int kNextPage = 152;      // a blue arrow head pointing right
}  // namespace icon

}  // namespace common::words
