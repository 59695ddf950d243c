// The command line read into options: every option's forms, the values it refuses and the
// words of the refusal.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <span>
#include <sstream>
#include <string>
#include <vector>

#include "cli/CliOptions.h"
#include "cli/OptionTable.h"
#include "common/OutputFormats.h"

namespace {

using cli::CliOptions;
using cli::ParseCommandLine;
using Action = cli::ParsedCommandLine::Action;
using Strings = std::vector<std::string>;

// Hands argument lists straight to the parser, without starting the program, and checks the fields
// they set or the exact words of the refusal. The second half takes the option table as the
// reference and holds the manual page and the help text to it. ManualOptions() turns the roff
// source into records that can be compared row by row, with PlainRoff() and WithoutBlanks()
// removing what is only typesetting. The manual is read from the path in VELLORA_MAN_PAGE, so
// these tests need that file as well as the code.
struct GoodCase {
    const char* name;
    Strings args;
    // Judges the whole result at once, so a case can also require that other fields stayed unset.
    // A failure gives the case's name but not the field that was wrong.
    std::function<bool(const CliOptions&)> holds;
};

TEST(ParseCommandLine, OptionsAreReadIntoTheirFields) {
    // Where an option is repeated, the last value counts, so the earlier ones are only shown to be
    // accepted. In the case with 1536, 1024Ki and 2gib, the field ends as 2 << 30, and nothing
    // checks what the first two were read as.
    const GoodCase cases[] = {
        {"every old option",
         {"--format", ".PNG",      "--output",  "out",   "--each",  "--dpi",    "72x144",
          "--colour", "256-grays", "--quality", "80",    "--merge", "--resize", "800X600",
          "--rotate", "270",       "--profile", "p.ini", "--quiet", "docs"},
         [](const CliOptions& o) {
             // Type 3 is the list position of png, counted from 0 after jpg, tif and bmp; the dot
             // and the capitals of ".PNG" do not matter. "256-grays" is stored in the table's own
             // spelling, "256 Grays", and the X between two numbers may be of either case.
             return o.type == 3 && o.output == "out" && o.each && o.xdpi == 72 && o.ydpi == 144 &&
                    o.colour == "256 Grays" && o.quality == 80 && o.merge && o.width == 800 &&
                    o.height == 600 && o.rotate == 270 && o.profile == "p.ini" && o.quiet &&
                    o.paths == Strings{"docs"};
         }},
        {"values after '='",
         {"--format=tif", "--compress=ccitt_fax4", "--dpi=300", "a.xps"},
         [](const CliOptions& o) {
             // 6 is the position of "CCITT FAX4", counted from 0 in the order in which the refusal
             // for --compress lists the names. A single --dpi number sets both directions.
             return o.type == 1 && o.compress == 6 && o.xdpi == 300 && o.ydpi == 300;
         }},
        {"nothing set stays unset",
         {"docs"},
         [](const CliOptions& o) {
             return !o.type && !o.output && !o.jobs && !o.report && !o.filesFrom && !o.shard &&
                    !o.each && !o.skipExisting && !o.progress && !o.nullSeparated &&
                    !o.pageTimeLimit && !o.memoryLimit;
         }},
        {"pipeline options",
         {"--jobs", "3", "--report", "-", "--skip-existing", "--files-from", "list", "--null",
          "--shard", "2/5", "--progress"},
         [](const CliOptions& o) {
             // No path is given, yet this is accepted because --files-from supplies the documents;
             // --null is allowed only beside it. Shard 2/5 keeps both numbers as written, the
             // index counting from 0.
             return o.jobs == 3 && o.report == "-" && o.skipExisting && o.filesFrom == "list" &&
                    o.nullSeparated && o.shard && o.shard->index == 2 && o.shard->count == 5 &&
                    o.progress && o.paths.empty();
         }},
        {"page time limits, the shortest and the longest",
         {"--page-time-limit", "1", "d", "--page-time-limit=86400"},
         [](const CliOptions& o) { return o.pageTimeLimit == 86400; }},
        {"memory limits in binary units, as Kubernetes and Slurm write them",
         {"--memory-limit", "600M", "d"},
         [](const CliOptions& o) { return o.memoryLimit == uint64_t{600} << 20; }},
        {"a bare number is MiB; Ki, GiB, lower case",
         {"--memory-limit=1536", "--memory-limit", "1024Ki", "--memory-limit", "2gib", "d"},
         [](const CliOptions& o) { return o.memoryLimit == uint64_t{2} << 30; }},
        {"terabytes",
         {"--memory-limit", "3T", "d"},
         [](const CliOptions& o) { return o.memoryLimit == uint64_t{3} << 40; }},
        {"one shard of one",
         {"--shard=0/1", "d"},
         [](const CliOptions& o) { return o.shard->index == 0 && o.shard->count == 1; }},
        {"a list from standard input needs no path",
         {"--files-from", "-"},
         [](const CliOptions& o) { return o.filesFrom == "-" && o.paths.empty(); }},
        {"the last of repeated values counts",
         {"--dpi", "100", "--dpi", "200", "--jobs=1", "--jobs=4", "d"},
         [](const CliOptions& o) { return o.xdpi == 200 && o.jobs == 4; }},
        {"paths between options, '--' ends the options, '-' is a path",
         {"a.xps", "--each", "b", "-", "--", "--merge", "-x"},
         [](const CliOptions& o) {
             // Everything after "--" is a path, so "--merge" lands in paths and the merge flag has
             // to stay false. A lone "-" is a path even before that.
             return o.each && !o.merge && o.paths == Strings{"a.xps", "b", "-", "--merge", "-x"};
         }},
        {"values that start like options",
         {"--output", "-", "--report", "-", "d"},
         [](const CliOptions& o) { return o.output == "-" && o.report == "-"; }},
        {"a tree, long or short", {"-r", "d"}, [](const CliOptions& o) { return o.recursive; }},
        {"a tree, long", {"d", "--recursive"}, [](const CliOptions& o) { return o.recursive; }},
        {"no tree unless asked", {"d"}, [](const CliOptions& o) { return !o.recursive; }},
    };
    for (const GoodCase& c : cases) {
        SCOPED_TRACE(c.name);
        const cli::ParsedCommandLine parsed = ParseCommandLine(c.args);
        // Fatal, because the options mean nothing after a refusal; it also ends the loop, so the
        // cases after a refused one are not tried.
        ASSERT_EQ(parsed.action, Action::Convert) << parsed.error;
        EXPECT_TRUE(c.holds(parsed.options));
    }
}

TEST(ParseCommandLine, HelpAndVersionWinOverPaths) {
    EXPECT_EQ(ParseCommandLine({"docs", "--help"}).action, Action::Help);
    EXPECT_EQ(ParseCommandLine({"--version"}).action, Action::Version);
    // 5 is below the 72 that --dpi accepts, and there is no path either; a --help given first
    // still wins over both.
    EXPECT_EQ(ParseCommandLine({"--help", "--dpi", "5"}).action, Action::Help);
}

struct BadCase {
    Strings args;
    const char* error;  // the whole message
};

TEST(ParseCommandLine, RefusalsNameTheOptionAndValue) {
    // Most cases carry the path "d", so that the refusal can come only from the option under test
    // and not from the missing path. Limits are tried just outside: 4097 jobs, 86401 seconds, 512K
    // where 1M is the least. 99999999T is about 1.1e20 bytes, more than 64 bits hold, and must be
    // refused rather than wrap round to a small limit. "--shard" alone lacks both a value and a
    // path, and the value is what gets reported.
    const BadCase cases[] = {
        {{}, "no document or folder given"},
        {{"--quiet"}, "no document or folder given"},
        {{"--bogus", "d"}, "unknown option --bogus"},
        {{"d", "--bogus=1"}, "unknown option --bogus"},
        {{"-x", "d"}, "unknown option -x"},
        {{"d", "--output"}, "option --output needs a value"},
        {{"--shard"}, "option --shard needs a value"},
        {{"--each=1", "d"}, "option --each takes no value"},
        {{"--skip-existing=yes", "d"}, "option --skip-existing takes no value"},
        {{"--null", "d"}, "--null applies to --files-from only"},
        {{"--jobs", "0", "d"}, "invalid value '0' for --jobs (from 1 to 4096)"},
        {{"--memory-limit", "0M", "d"},
         "invalid value '0M' for --memory-limit (a size such as 600M or 2G, at least 1M)"},
        {{"--memory-limit", "512K", "d"},
         "invalid value '512K' for --memory-limit (a size such as 600M or 2G, at least 1M)"},
        {{"--memory-limit", "1.5G", "d"},
         "invalid value '1.5G' for --memory-limit (a size such as 600M or 2G, at least 1M)"},
        {{"--memory-limit", "G", "d"},
         "invalid value 'G' for --memory-limit (a size such as 600M or 2G, at least 1M)"},
        {{"--memory-limit", "600X", "d"},
         "invalid value '600X' for --memory-limit (a size such as 600M or 2G, at least 1M)"},
        {{"--memory-limit=-5M", "d"},
         "invalid value '-5M' for --memory-limit (a size such as 600M or 2G, at least 1M)"},
        {{"--memory-limit", "99999999T", "d"},
         "invalid value '99999999T' for --memory-limit (a size such as 600M or 2G, at least 1M)"},
        {{"--jobs", "two", "d"}, "invalid value 'two' for --jobs (from 1 to 4096)"},
        {{"--jobs=4097", "d"}, "invalid value '4097' for --jobs (from 1 to 4096)"},
        {{"--report", "", "d"}, "invalid value '' for --report (a file, or - for standard output)"},
        {{"--name", "./{page}", "d"},
         "the file-name template './{page}' is refused: a '.' level names no folder; leave it "
         "out"},
        {{"--name", "a/./{page}", "d"},
         "the file-name template 'a/./{page}' is refused: a '.' level names no folder; leave it "
         "out"},
        {{"--page-time-limit", "0", "d"},
         "invalid value '0' for --page-time-limit (seconds, from 1 to 86400)"},
        {{"--page-time-limit", "1.5", "d"},
         "invalid value '1.5' for --page-time-limit (seconds, from 1 to 86400)"},
        {{"--page-time-limit=-5", "d"},
         "invalid value '-5' for --page-time-limit (seconds, from 1 to 86400)"},
        {{"--page-time-limit", "86401", "d"},
         "invalid value '86401' for --page-time-limit (seconds, from 1 to 86400)"},
        {{"--page-time-limit", "60s", "d"},
         "invalid value '60s' for --page-time-limit (seconds, from 1 to 86400)"},
        {{"d", "--page-time-limit"}, "option --page-time-limit needs a value"},
        {{"--rotate", "45", "d"}, "invalid value '45' for --rotate (0, 90, 180 or 270)"},
        {{"--dpi", "100x", "d"}, "invalid value '100x' for --dpi (N or XxY, from 72 to 600)"},
        {{"--format", "jpeg", "d"},
         "invalid value 'jpeg' for --format (one of jpg tif bmp png gif pcx wmf emf tga jp2 jpc "
         "ras webp avif jxl pdf pdf-image)"},
        {{"--colour", "true", "d"},
         "invalid value 'true' for --colour (\"True Color\", \"256 Color\", \"256 Grays\", "
         "\"16 Color\", \"16 Grays\" or \"B&W\")"},
        {{"--compress", "zip", "d"},
         "invalid value 'zip' for --compress (Uncompressed, LZW, RLE, JPEG, PACKBITS, "
         "\"CCITT FAX3\" or \"CCITT FAX4\")"},
    };
    for (const BadCase& c : cases) {
        const cli::ParsedCommandLine parsed = ParseCommandLine(c.args);
        // Neither check is fatal, so one wrong message does not hide the others. The expected text
        // names the case.
        EXPECT_EQ(parsed.action, Action::UsageError) << c.error;
        EXPECT_EQ(parsed.error, c.error);
    }
}

// --jobs far above the processors is a typo more often than a plan: refused with the reason
// unless --jobs-force says it is meant.
TEST(ParseCommandLine, JobsAboveFourPerProcessorNeedForce) {
    struct Case {
        int jobs;
        int processors;
        bool force;
        bool refused;
    };
    // The limit is 4 times the processors: with 2 of them 8 jobs pass and 9 are refused, unless
    // forced. A processor count of 0 must not lift the limit, so 1000 jobs are still refused
    // there.
    const Case cases[] = {
        {8, 2, false, false}, {9, 2, false, true},  {9, 2, true, false},
        {4, 1, false, false}, {1000, 1, false, true}, {1000, 0, false, true},
    };
    for (const Case& c : cases) {
        // The options are filled in by hand and the processor count is passed in, so the result
        // does not depend on the machine that runs the test.
        CliOptions options;
        options.jobs = c.jobs;
        options.jobsForce = c.force;
        // An empty string means no objection; anything else is the message for the user.
        const std::string why = cli::JobsRefusal(options, c.processors);
        EXPECT_EQ(!why.empty(), c.refused) << c.jobs << " on " << c.processors << ": " << why;
    }
    CliOptions options;
    options.jobs = 1000;
    EXPECT_EQ(cli::JobsRefusal(options, 2),
              "--jobs 1000 is more than 4 worker processes for each of the 2 processors (at most "
              "8); each one takes memory, so add --jobs-force if that many is meant");
    const cli::ParsedCommandLine forced = ParseCommandLine({"--jobs", "4096", "--jobs-force", "d"});
    EXPECT_EQ(forced.action, Action::Convert) << forced.error;
    // The same 4096 was accepted with --jobs-force just above, so it lies within the option's own
    // range and the missing force is what refuses it here.
    EXPECT_EQ(ParseCommandLine({"--jobs", "4096", "d"}).action, Action::UsageError);
    EXPECT_TRUE(ParseCommandLine({"--jobs", "1", "d"}).options.jobs == 1);
}

// A page number too long for any document is a page past the end like 99, not a bad range.
TEST(ParseCommandLine, PageNumbersOfAnyLengthAreRead) {
    // A single page, the end of a range, the start of an open range and an entry in a list. The
    // number does not fit in 32 bits, so each form has to cope with it without an overflow.
    for (const char* pages : {"99999999999", "2-99999999999", "99999999999-", "1,99999999999"}) {
        const cli::ParsedCommandLine parsed = ParseCommandLine({"--pages", pages, "d"});
        EXPECT_EQ(parsed.action, Action::Convert) << pages << ": " << parsed.error;
    }
    // However the long number is stored, it must still compare as greater than 5. One that wrapped
    // round to something small could make this range look valid.
    EXPECT_EQ(ParseCommandLine({"--pages", "99999999999-5", "d"}).action, Action::UsageError)
        << "still a range that runs backwards";
}

TEST(ParseCommandLine, ShardsMustNameOneOfThem) {
    // The index counts from 0, so 3/3 is one past the last shard. The others lack a part, have a
    // sign, letters, a third number or a leading blank, divide by 0, or go over the limit of
    // 1000000 shards.
    for (const char* value :
         {"3/3", "1", "1/", "/4", "-1/4", "1/0", "a/b", "1/4/2", "0/1000001", " 1/4"}) {
        const cli::ParsedCommandLine parsed = ParseCommandLine({"--shard", value, "d"});
        EXPECT_EQ(parsed.action, Action::UsageError) << value;
        // rfind with position 0 matches only at the start, so this is a prefix test: the option
        // and value are fixed here, the explanation after them is not.
        EXPECT_EQ(parsed.error.rfind("invalid value '" + std::string(value) + "' for --shard", 0),
                  0u)
            << parsed.error;
    }
    // The largest count with its last index, the upper corner of what is accepted.
    EXPECT_EQ(ParseCommandLine({"--shard", "999999/1000000", "d"}).action, Action::Convert);
}

// The manual's OPTIONS section as it lists the options: each .TP item's option, its short
// form, whether it takes a value and the value's name, and the .SS heading above it.
struct ManualOption {
    std::string heading;
    std::string name;
    // Empty when the item gives no short form, as in the table's rows.
    std::string shortName;
    std::string valueName;  // blanks and font changes taken out
    bool takesValue = false;
    std::string text;  // the paragraph that describes it
};

// Takes out roff's font changes (\fB, \fR, \fP, \fI) and the backslash before a hyphen.
std::string PlainRoff(std::string text) {
    // Three characters go each time: the backslash, the f and a font name of one letter. The
    // search resumes at the same position because the rest has moved up, so two font changes in a
    // row are both found.
    for (size_t at = text.find("\\f"); at != std::string::npos; at = text.find("\\f", at)) {
        text.erase(at, 3);
    }
    for (size_t at = text.find("\\-"); at != std::string::npos; at = text.find("\\-", at)) {
        // Only the backslash goes, so "\-\-dpi" becomes "--dpi".
        text.erase(at, 1);
    }
    return text;
}

// Quotes go too, since roff uses them to keep blanks inside a macro's argument. The manual's value
// names and the table's both pass through here, so they differ only if their other characters do.
std::string WithoutBlanks(std::string text) {
    std::erase(text, ' ');
    std::erase(text, '"');
    return text;
}

// Reads the page line by line with two flags: inOptions is true between ".SH OPTIONS" and the next
// .SH, and itemNext marks the line after a .TP, which names the option. Other lines in that
// section set the heading or add to the text of the latest option.
std::vector<ManualOption> ManualOptions() {
    std::ifstream manual(VELLORA_MAN_PAGE);
    // Not an ASSERT, because those need a function that returns void. If the file cannot be
    // opened, the result is empty and the caller's size check stops the test.
    EXPECT_TRUE(manual) << VELLORA_MAN_PAGE;
    std::vector<ManualOption> options;
    std::string heading;
    bool inOptions = false;
    bool itemNext = false;
    for (std::string line; std::getline(manual, line);) {
        if (line.rfind(".SH", 0) == 0) {
            inOptions = line == ".SH OPTIONS";
            // A .TP at the very end of a section must not turn the first line of the next one into
            // an option.
            itemNext = false;
            continue;
        }
        if (!inOptions) {
            continue;
        }
        if (line.rfind(".SS ", 0) == 0) {
            heading = line.substr(4);
        } else if (line == ".TP") {
            itemNext = true;
        } else if (itemNext) {
            // This branch comes before the one for text because an item's line also begins with a
            // dot, being a .B or .BI macro, and would be dropped there.
            itemNext = false;
            ManualOption option;
            option.heading = heading;
            // .BI sets its arguments in bold and italic by turns, here the option and then its
            // value. The macro alone decides this, so a flag must not be written with .BI.
            option.takesValue = line.rfind(".BI ", 0) == 0;
            // Skips the macro's name. On a line without a blank, find gives npos, and adding 1
            // makes that 0, so the whole line is kept.
            const std::string item = PlainRoff(line.substr(line.find(' ') + 1));
            std::istringstream words(item);
            std::string word;
            words >> word;
            // "-r, --recursive" gives the short form "-r" without its comma, and the next word is
            // the long name. An item without a comma has its name in the first word.
            if (word.back() == ',') {
                option.shortName = word.substr(0, word.size() - 1);
                words >> word;
            }
            option.name = word;
            std::string rest;
            // Takes what is left of the line with its leading blank; for a flag, rest stays empty,
            // and so does the value name.
            std::getline(words, rest);
            option.valueName = WithoutBlanks(rest);
            options.push_back(option);
        } else if (!options.empty() && line.rfind(".", 0) != 0) {
            // The added blank keeps the last word of one line apart from the first of the next, so
            // a phrase the manual breaks over two lines can still be found. Lines starting with a
            // dot are macros, and their words do not reach the text.
            options.back().text += PlainRoff(line) + " ";
        }
    }
    return options;
}

std::string ManualHeading(cli::OptionGroup group) {
    for (const cli::OptionGroupWords& words : cli::OptionGroups()) {
        if (words.group == group) {
            return std::string(words.manHeading);
        }
    }
    // An unknown group gives an empty heading, which could match only an item standing above the
    // first .SS.
    return {};
}

// The manual describes exactly the table's options, in its order and groups, with their short
// forms and value names; every format name is in --format's paragraph.
TEST(OptionTable, ManualListsExactlyTheTablesOptions) {
    const std::vector<ManualOption> manual = ManualOptions();
    const std::span<const cli::OptionRow> rows = cli::OptionRows();
    // Fatal, because the loop uses one index for both lists.
    ASSERT_EQ(manual.size(), rows.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        const cli::OptionRow& row = rows[i];
        SCOPED_TRACE(std::string(row.name));
        EXPECT_EQ(manual[i].name, row.name);
        EXPECT_EQ(manual[i].shortName, row.shortName);
        // A row with an apply function is one that reads a value; flags have none.
        EXPECT_EQ(manual[i].takesValue, row.apply != nullptr);
        EXPECT_EQ(manual[i].valueName, WithoutBlanks(std::string(row.valueName)));
        EXPECT_EQ(manual[i].heading, ManualHeading(row.group));
        if (row.name == "--format") {
            for (const common::formats::FormatRow& format : common::formats::kRows) {
                // The blank in front keeps a name from matching inside another word. It does not
                // mark the end: " pdf" is also found in " pdf-image".
                EXPECT_NE(manual[i].text.find(" " + std::string(format.cliName)), std::string::npos)
                    << format.cliName;
            }
        }
        if (row.name == "--page-time-limit") {
            EXPECT_NE(
                manual[i].text.find("the default is " + std::to_string(cli::kDefaultPageTimeLimit)),
                std::string::npos);
        }
    }
}

// Both manuals count the image formats the way the format table holds them.
TEST(OptionTable, ManualsCountTheFormatsOfTheTable) {
    // The index is the number itself, so the words must stay in order and without gaps.
    const char* const kNumbers[] = {"zero",    "one",     "two",     "three",    "four",
                                    "five",    "six",     "seven",   "eight",    "nine",
                                    "ten",     "eleven",  "twelve",  "thirteen", "fourteen",
                                    "fifteen", "sixteen", "seventeen", "eighteen", "nineteen"};
    size_t images = 0;
    for (const common::formats::FormatRow& row : common::formats::kRows) {
        // Document rows are the PDF ones and are not image formats. The 17 names --format accepts,
        // less pdf and pdf-image, leave 15, so both pages must say "one of fifteen image formats".
        images += row.kind != common::formats::Kind::Document ? 1 : 0;
    }
    // Guards the lookup below: with 20 image formats or more, the list of words has to grow first.
    ASSERT_LT(images, std::size(kNumbers));
    const std::string convertPage = VELLORA_MAN_PAGE;
    // The other manual lies in the same folder, so everything up to the last slash is kept.
    // Without a slash, npos + 1 is 0 and the bare file name remains.
    const std::string windowPage =
        convertPage.substr(0, convertPage.rfind('/') + 1) + "vellora.1";
    for (const std::string& page : {convertPage, windowPage}) {
        std::ifstream in(page);
        ASSERT_TRUE(in) << page;
        std::stringstream text;
        text << in.rdbuf();
        std::string flat = text.str();
        // The phrase may be broken over two lines in the source, so line ends become blanks before
        // the search.
        std::replace(flat.begin(), flat.end(), '\n', ' ');
        const std::string said = std::string("one of ") + kNumbers[images] + " image formats";
        EXPECT_NE(flat.find(said), std::string::npos) << page << " should say: " << said;
        // Finding the right number is not enough, as an outdated one could stand elsewhere on the
        // page. Each other number from two to nineteen must be absent before both "formats" and
        // "image formats".
        for (size_t n = 2; n < std::size(kNumbers); ++n) {
            if (n != images) {
                EXPECT_EQ(flat.find(std::string(kNumbers[n]) + " formats"), std::string::npos)
                    << page << ": " << kNumbers[n];
                EXPECT_EQ(flat.find(std::string(kNumbers[n]) + " image formats"),
                          std::string::npos)
                    << page << ": " << kNumbers[n];
            }
        }
    }
}

// --help lists exactly the table's options, in its order; each is read by the parser (an
// option with a value asks for one), and the groups' headings stand above them.
TEST(OptionTable, HelpListsExactlyTheTablesOptionsAndTheParserReadsThem) {
    const std::string usage = cli::UsageText();
    std::istringstream lines(usage);
    std::vector<std::string> listed;
    for (std::string line; std::getline(lines, line);) {
        // Two blanks and a hyphen mark a line that introduces an option; headings and the indented
        // lines that continue a text do not match.
        if (line.rfind("  -", 0) == 0) {
            std::istringstream words(line);
            std::string word;
            words >> word;
            // For a short form such as "-r," the comma expression reads the next word and yields
            // that, so the list holds the long names only.
            listed.push_back(word.back() == ',' ? (words >> word, word) : word);
        }
    }
    std::vector<std::string> names;
    for (const cli::OptionRow& row : cli::OptionRows()) {
        names.emplace_back(row.name);
        // The option stands alone, so one that takes a value must ask for it. A flag may still be
        // refused for want of a path, which is why only the wording of the error is checked.
        const cli::ParsedCommandLine parsed = ParseCommandLine({std::string(row.name)});
        EXPECT_NE(parsed.error, "unknown option " + std::string(row.name));
        EXPECT_EQ(parsed.error == "option " + std::string(row.name) + " needs a value",
                  row.apply != nullptr)
            << row.name << ": " << parsed.error;
        if (!row.shortName.empty()) {
            // The short form gets a path and must be accepted. This suits short forms of flags:
            // one that takes a value would use up "d" and leave no path.
            EXPECT_NE(ParseCommandLine({std::string(row.shortName), "d"}).action,
                      Action::UsageError);
        }
    }
    // Compares names and order together, so an option missing from the help, listed twice or out
    // of place fails here.
    EXPECT_EQ(listed, names);
    for (const cli::OptionGroupWords& group : cli::OptionGroups()) {
        // The line ends on both sides require the heading to have a line to itself.
        EXPECT_NE(usage.find("\n" + std::string(group.helpHeading) + "\n"), std::string::npos);
    }
    for (const common::formats::FormatRow& format : common::formats::kRows) {
        EXPECT_NE(usage.find(" " + std::string(format.cliName)), std::string::npos);
    }
    const std::string defaultLimit = "(default " + std::to_string(cli::kDefaultPageTimeLimit) + ")";
    EXPECT_NE(usage.find(defaultLimit), std::string::npos);
    // Only the first words beside each exit code are fixed, so the rest of the explanations can be
    // reworded freely.
    for (const char* code :
         {"0 every", "1 a document failed", "2 the command line", "3 the", "130 the run"}) {
        EXPECT_NE(usage.find(code), std::string::npos) << code;
    }
}

// The help text keeps its columns: option names from the third, texts from the 21st.
TEST(OptionTable, HelpKeepsItsColumns) {
    std::istringstream lines(cli::UsageText());
    for (std::string line; std::getline(lines, line);) {
        // Checks only lines with a gap of two blanks before the 21st column, where name and text
        // share a line. "  --format EXT" is 14 characters, and 6 blanks bring the text to index
        // 20. A name that runs past the column has no such gap and is skipped.
        if (line.rfind("  -", 0) == 0 && line.size() > 20 && line.find("  ", 2) < 20) {
            EXPECT_NE(line[20], ' ') << line;
        }
    }
    const std::string usage = cli::UsageText();
    EXPECT_NE(usage.find("\n  --format EXT      jpg tif bmp png"), std::string::npos);
    // This option and its value name take 27 characters, too many for the name column, so the text
    // has to start on the next line, behind 20 blanks.
    EXPECT_NE(usage.find("\n  --page-time-limit SECONDS\n                    fail"),
              std::string::npos);
}

}  // namespace
