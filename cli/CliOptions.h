#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace cli {

// Shard `index` of `count` (0 <= index < count).
struct Shard {
    uint64_t index = 0;
    uint64_t count = 1;
};

// What the command line asked for; unset values come from the profile.
struct CliOptions {
    std::optional<int> type;  // index of the format list
    std::optional<std::string> output;
    bool each = false;
    std::optional<int> xdpi;
    std::optional<int> ydpi;
    std::optional<std::string> colour;  // one of the colour-mode names, as listed
    std::optional<int> quality;
    bool lossless = false;  // WebP, AVIF and JPEG XL keep every pixel
    std::optional<int> compress;  // index of the TIFF compression list
    bool merge = false;
    std::optional<int> width;
    std::optional<int> height;
    // --fit: a box each page is fitted inside keeping its proportions; a side of 0 is free.
    std::optional<int> fitWidth;
    std::optional<int> fitHeight;
    bool fitEnlarge = false;  // a fitted page may grow beyond its size at the resolution
    std::optional<int> rotate;
    std::optional<int> antialias;      // bits for graphics, and for text unless given apart
    std::optional<int> textAntialias;  // bits for text
    std::optional<int> threshold;      // black and white: 0..255, or 256 found in each page
    std::optional<int> dither;         // black and white: 0 none, 1 Floyd-Steinberg, 2 ordered
    std::optional<int> background;     // 0xRRGGBB, or settings::kTransparentBackground
    std::optional<int> metadata;       // 0 basic, 1 full
    std::optional<std::string> profile;
    // Presets: the settings start from one (--preset), the settings of the run are stored as one
    // (--save-preset), the names are listed, or one is deleted. Names are checked when read.
    std::optional<std::string> preset;
    std::optional<std::string> savePreset;
    std::optional<std::string> deletePreset;
    bool listPresets = false;
    bool quiet = false;
    bool recursive = false;  // a folder stands also for the documents in its sub-folders
    std::vector<std::string> paths;

    // For scripts, pipelines and clusters.
    std::optional<int> jobs;            // worker processes at most; unset: one per processor
    bool jobsForce = false;             // --jobs may exceed kJobsPerProcessor per processor
    std::optional<std::string> report;  // JSON lines file; "-" is standard output
    bool skipExisting = false;
    bool strict = false;  // a document with warnings fails
    std::optional<std::string> filesFrom;  // more paths, one a line; "-" is standard input
    bool nullSeparated = false;            // --files-from entries end with NUL, not newline
    std::optional<Shard> shard;
    bool progress = false;
    std::optional<int> pageTimeLimit;  // seconds; unset: kDefaultPageTimeLimit
    std::optional<uint64_t> memoryLimit;  // bytes for all workers; unset: the machine's default

    // Which pages, under which names, and what becomes of files that exist.
    std::optional<std::string> pages;         // checked page ranges
    std::optional<std::string> nameTemplate;  // checked against the fields it may hold
    std::optional<std::string> ifExists;      // "replace", "keep" or "rename"
    // The text files beside each page image: "txt,hocr,json" style, every --text's kinds.
    std::optional<std::string> text;
    // The stamp burnt into each page image (job/StampNumbers.h), its first number and corner.
    std::optional<std::string> stamp;
    std::optional<uint64_t> stampStart;
    std::optional<std::string> stampAt;  // "tl", "tr", "bl" or "br"
    // The load files written beside the images in the output folder: "opt,dat" style.
    std::optional<std::string> loadFiles;
};

struct ParsedCommandLine {
    enum class Action { Convert, Help, Version, ListPresets, DeletePreset, UsageError };
    Action action = Action::Convert;
    CliOptions options;
    std::string error;  // for UsageError: names the option or value at fault
};

// Reads the arguments after the program name. Options may be given as "--name value" or
// "--name=value"; "--" ends the options. An option given twice keeps its last value.
ParsedCommandLine ParseCommandLine(const std::vector<std::string>& args);

// The seconds one page may take to render and write before its document fails. The heaviest
// sample page takes 11 s at 600 dpi in JPEG 2000, the slowest format, on two processors loaded
// three times over (2 s in TIFF); a page that never finishes holds a batch for a minute.
constexpr int kDefaultPageTimeLimit = 60;
constexpr int kMostPageTimeLimit = 86400;

// A --jobs above this many worker processes per processor is refused without --jobs-force: a
// typo (1000 for 10) would otherwise start that many processes, each with its own renderer.
constexpr int kJobsPerProcessor = 4;
// Why --jobs is refused on a machine with `processors` processors; empty when it is not.
std::string JobsRefusal(const CliOptions& options, int processors);

// The name of a TIFF compression by its index ("LZW"), empty outside the list.
std::string CompressionName(int index);

// The program's exit codes.
constexpr int kExitSucceeded = 0;    // every document succeeded or was skipped
constexpr int kExitFailed = 1;       // at least one document failed
constexpr int kExitUsage = 2;        // the command line is wrong, and nothing else
// The machine: no renderer, no temporary folder, a report or output folder that cannot be made
// or written.
constexpr int kExitEnvironment = 3;
constexpr int kExitInterrupted = 130;

}  // namespace cli
