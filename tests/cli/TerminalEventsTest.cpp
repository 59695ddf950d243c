// The job's events in the command line's words: status and reason lines, the progress line,
// the JSON report and the exit code, fed straight from events.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "cli/CliOptions.h"
#include "cli/ReportSettings.h"
#include "cli/TerminalEvents.h"
#include "common/OutputFormats.h"

namespace {

using job::DocumentResult;
using job::Outcome;
using nlohmann::json;

// A FILE* whose contents can be read back at any time.
class Capture {
public:
    // open_memstream keeps the addresses of data_ and size_ and refreshes both on each flush or
    // close.
    Capture() : stream_(open_memstream(&data_, &size_)) {}
    ~Capture() {
        // Closing comes first because fclose can still write to the buffer and move it; after that
        // the buffer belongs to the caller, who must free it.
        std::fclose(stream_);
        std::free(data_);
    }
    Capture(const Capture&) = delete;
    Capture& operator=(const Capture&) = delete;

    std::FILE* get() const { return stream_; }
    // What was flushed so far: the consumer must flush, nothing here does it for it.
    std::string Text() const { return std::string(data_ != nullptr ? data_ : "", size_); }

private:
    // data_ and size_ are declared before stream_ so that their initialisers run first; run after
    // open_memstream, they would wipe what it had stored.
    char* data_ = nullptr;
    size_t size_ = 0;
    std::FILE* stream_;
};

DocumentResult Result(int index, Outcome outcome, int pages, int done, std::string reason = {},
                      std::vector<std::string> outputs = {},
                      std::vector<std::string> warnings = {}) {
    DocumentResult result;
    result.warnings = std::move(warnings);
    result.index = index;
    result.outcome = outcome;
    result.pages = pages;
    result.pagesDone = done;
    result.reason = std::move(reason);
    result.outputs = std::move(outputs);
    // The time follows from the index, so a report line can be checked exactly: index 1 gives 25 *
    // 2 = 50 milliseconds.
    result.elapsed = std::chrono::milliseconds(25 * (index + 1));
    return result;
}

DocumentResult Numbered(DocumentResult result, std::string name) {
    result.numberedName = std::move(name);
    return result;
}

job::JobSummary Summary(int succeeded, int failed, int aborted, int skipped, bool stopped) {
    job::JobSummary summary;
    summary.succeeded = succeeded;
    summary.failed = failed;
    summary.aborted = aborted;
    summary.skipped = skipped;
    summary.stopped = stopped;
    return summary;
}

// One finished document and the text expected from two runs: `out` and `err` when status lines are
// printed, `quietErr` when they are not and standard output must stay empty.
struct LineCase {
    const char* name;
    DocumentResult result;
    const char* out;  // with status lines on standard output
    const char* err;
    const char* quietErr;  // without them (--quiet, or the report on standard output)
};

TEST(TerminalEvents, StatusAndReasonLines) {
    // With status lines off, a document that failed or was aborted without a reason gets its
    // status line on standard error instead, so it does not go unnoticed; a clean success or a
    // skip stays silent. The skipped case counts differently from the others: with pages 1 and
    // pagesDone 0 it prints "1 page", the document's own count.
    const LineCase cases[] = {
        {"succeeded", Result(0, Outcome::Succeeded, 2, 2), "docs/A.xps: Succeed, 2 pages\n", "",
         ""},
        {"failed with its reason", Result(0, Outcome::Failed, 0, 0, "not an XPS document"),
         "docs/A.xps: Failed, 0 pages\n", "docs/A.xps: Failed: not an XPS document\n",
         "docs/A.xps: Failed: not an XPS document\n"},
        {"failed, reason unknown", Result(0, Outcome::Failed, 1, 0),
         "docs/A.xps: Failed, 0 pages\n", "", "docs/A.xps: Failed, 0 pages\n"},
        // The count is of the pages written, not of the pages the document has.
        {"aborted", Result(0, Outcome::Aborted, 80, 12), "docs/A.xps: Aborted, 12 pages\n", "",
         "docs/A.xps: Aborted, 12 pages\n"},
        {"one page chosen of three", Result(0, Outcome::Succeeded, 3, 1),
         "docs/A.xps: Succeed, 1 page\n", "", ""},
        {"skipped", Result(0, Outcome::Skipped, 1, 0), "docs/A.xps: Skipped, 1 page\n", "", ""},
        {"numbered", Numbered(Result(0, Outcome::Succeeded, 1, 1), "A (2)"),
         "docs/A.xps: Succeed, 1 page, as \"A (2)\"\n", "", ""},
        {"numbered, then failed", Numbered(Result(0, Outcome::Failed, 3, 1, "disk full"), "A (2)"),
         "docs/A.xps: Failed, 1 page, as \"A (2)\"\n", "docs/A.xps: Failed: disk full\n",
         "docs/A.xps: Failed: disk full\n"},
        {"succeeded with warnings",
         Result(0, Outcome::Succeeded, 3, 3, {}, {},
                {"page 1: an image could not be drawn", "page 3: a font was missing"}),
         "docs/A.xps: Succeed with warnings, 3 pages\n",
         "docs/A.xps: Succeed with warnings: page 1: an image could not be drawn\n"
         "docs/A.xps: Succeed with warnings: page 3: a font was missing\n",
         "docs/A.xps: Succeed with warnings: page 1: an image could not be drawn\n"
         "docs/A.xps: Succeed with warnings: page 3: a font was missing\n"},
        {"failed with warnings (strict): the reason alone",
         Result(0, Outcome::Failed, 3, 1, "page 2: an image could not be drawn", {},
                {"page 2: an image could not be drawn"}),
         "docs/A.xps: Failed, 1 page\n",
         "docs/A.xps: Failed: page 2: an image could not be drawn\n",
         "docs/A.xps: Failed: page 2: an image could not be drawn\n"},
    };
    for (const LineCase& c : cases) {
        SCOPED_TRACE(c.name);
        for (const bool quiet : {false, true}) {
            Capture out;
            Capture err;
            // The inner braces give, in order, the stream for status lines, the stream for
            // reasons, the terminal for the progress line, whether that line shows counters, and
            // the stream for the report. A null pointer turns its output off, which is how the
            // quiet run is made.
            cli::TerminalEvents events(
                {"docs/A.xps"}, {quiet ? nullptr : out.get(), err.get(), nullptr, false, nullptr},
                json::object());
            events.DocumentStarted(0);
            events.PhaseChanged(0, job::Phase::Rendering);
            events.DocumentFinished(c.result);
            EXPECT_EQ(out.Text(), quiet ? "" : c.out);
            EXPECT_EQ(err.Text(), quiet ? c.quietErr : c.err);
        }
    }
}

TEST(TerminalEvents, LinesInListOrderWhateverOrderDocumentsFinishIn) {
    Capture out;
    Capture err;
    Capture report;
    cli::TerminalEvents events({"a.xps", "b.xps", "c.xps", "d.xps"},
                               {out.get(), err.get(), nullptr, false, report.get()},
                               json::object());
    for (int i = 0; i < 4; ++i) {
        events.DocumentStarted(i);
    }
    // Document 2 is held back because 0 and 1 come before it and are still open. Finishing 0
    // releases its own line alone; finishing 1 then releases 1 and 2 together. Document 3 stays
    // open and holds up nothing ahead of it.
    events.DocumentFinished(Result(2, Outcome::Failed, 0, 0, "cannot read c.xps"));
    EXPECT_EQ(out.Text(), "");
    EXPECT_EQ(err.Text(), "");
    EXPECT_NE(report.Text().find("c.xps"), std::string::npos) << "the report does not wait";
    events.DocumentFinished(Result(0, Outcome::Succeeded, 1, 1));
    EXPECT_EQ(out.Text(), "a.xps: Succeed, 1 page\n");
    events.DocumentFinished(Result(1, Outcome::Succeeded, 2, 2));
    EXPECT_EQ(out.Text(),
              "a.xps: Succeed, 1 page\nb.xps: Succeed, 2 pages\nc.xps: Failed, 0 pages\n");
    EXPECT_EQ(err.Text(), "c.xps: Failed: cannot read c.xps\n");

    // A stopped job: what finished after a document that never did is printed at the end.
    Capture out2;
    cli::TerminalEvents stopped({"a.xps", "b.xps", "c.xps"},
                                {out2.get(), nullptr, nullptr, false, nullptr}, json::object());
    // Document 1 never finishes, so 2 waits behind it until JobFinished prints what is held and
    // passes over the gap.
    stopped.DocumentFinished(Result(2, Outcome::Aborted, 4, 1));
    stopped.DocumentFinished(Result(0, Outcome::Succeeded, 1, 1));
    EXPECT_EQ(out2.Text(), "a.xps: Succeed, 1 page\n");
    stopped.JobFinished(Summary(1, 0, 1, 0, true));
    EXPECT_EQ(out2.Text(), "a.xps: Succeed, 1 page\nc.xps: Aborted, 1 page\n");
}

TEST(TerminalEvents, ReportLineForEachDocumentAsItFinishes) {
    Capture report;
    const json settings = {{"format", "png"}, {"dpi", {150, 150}}};
    cli::TerminalEvents events({"docs/A.xps", "docs/B\xff.xps", "docs/C.xps"},
                               {nullptr, nullptr, nullptr, false, report.get()}, settings);
    events.DocumentStarted(0);
    events.DocumentStarted(1);
    events.PagesDone(0, 1, 2);
    events.DocumentFinished(Result(1, Outcome::Failed, 3, 1,
                                   "cannot write /out/B_002.png: No space left on device",
                                   {"/out/B_001.png"}));
    // Flushed at once: a run that is killed later keeps the lines of what finished.
    const std::string first = report.Text();
    ASSERT_FALSE(first.empty());
    ASSERT_EQ(first.back(), '\n');
    // rfind from position 0 is a starts-with test. The order is checked on the raw text because a
    // parsed json object sorts its keys by name.
    EXPECT_EQ(first.rfind("{\"input\":", 0), 0u) << "fields in the manual's order: " << first;
    events.DocumentFinished(Result(0, Outcome::Succeeded, 2, 2, {},
                                   {"/out/A_001.png", "/out/A_002.png"},
                                   {"page 2: an image could not be drawn"}));
    events.DocumentStarted(2);
    events.DocumentFinished(Result(2, Outcome::Skipped, 1, 0, {}, {"/out/C.png"}));
    events.JobFinished(Summary(1, 1, 0, 1, false));
    EXPECT_EQ(report.Text().substr(0, first.size()), first);

    std::istringstream lines(report.Text());
    std::vector<json> parsed;
    for (std::string line; std::getline(lines, line);) {
        parsed.push_back(json::parse(line));  // throws, failing the test, on a bad line
    }
    // Lines come in the order of finishing, not of the list: B, then A, then C. Starts, page
    // counts and the end of the job add no line.
    ASSERT_EQ(parsed.size(), 3u);
    // The byte 0xFF cannot occur in UTF-8, so it is replaced by U+FFFD, encoded as EF BF BD; by
    // default the JSON library throws when it has to write such a string.
    EXPECT_EQ(parsed[0]["input"], "docs/B\xEF\xBF\xBD.xps") << "a name that is not UTF-8";
    EXPECT_EQ(parsed[0]["status"], "failed");
    EXPECT_EQ(parsed[0]["pages"], 3);
    EXPECT_EQ(parsed[0]["pages_written"], 1);
    EXPECT_EQ(parsed[0]["outputs"], json({"/out/B_001.png"}));
    EXPECT_EQ(parsed[0]["reason"], "cannot write /out/B_002.png: No space left on device");
    EXPECT_EQ(parsed[0]["warnings"], json::array()) << "an empty list when clean";
    EXPECT_EQ(parsed[0]["milliseconds"], 50);
    EXPECT_EQ(parsed[0]["settings"], settings);

    EXPECT_EQ(parsed[1]["input"], "docs/A.xps");
    EXPECT_EQ(parsed[1]["status"], "succeeded");
    EXPECT_TRUE(parsed[1]["reason"].is_null());
    EXPECT_EQ(parsed[1]["outputs"].size(), 2u);
    EXPECT_EQ(parsed[1]["warnings"], json({"page 2: an image could not be drawn"}));
    // Dropping the first line leaves A's line in front, so each find hits A's fields, where the
    // reason is null and yet its field is present.
    const std::string fields = report.Text().substr(first.size());
    EXPECT_LT(fields.find("\"reason\""), fields.find("\"warnings\""));
    EXPECT_LT(fields.find("\"warnings\""), fields.find("\"milliseconds\""));
    EXPECT_EQ(parsed[2]["status"], "skipped");
    EXPECT_TRUE(events.ReportWritten());
}

TEST(TerminalEvents, AReportThatCannotBeWrittenIsNoticed) {
    // /dev/full can be opened, but writes to it fail with ENOSPC. As the stream is buffered, the
    // error shows only once it is flushed, so noticing it depends on a flush after the line.
    std::FILE* full = std::fopen("/dev/full", "w");
    if (full == nullptr) {
        GTEST_SKIP() << "no /dev/full";
    }
    cli::TerminalEvents events({"a.xps"}, {nullptr, nullptr, nullptr, false, full}, json::object());
    events.DocumentFinished(Result(0, Outcome::Succeeded, 1, 1));
    EXPECT_FALSE(events.ReportWritten());
    std::fclose(full);
}

// A name with a newline cannot forge another document's line: the terminal shows it escaped,
// as ls -b does, while the report keeps the exact bytes.
TEST(TerminalEvents, ControlCharactersEscapedOnTheTerminalExactInTheReport) {
    const std::string forged = "x.xps\nforged.xps: Succeed, 1 page\t\x01\\";
    Capture out;
    Capture err;
    Capture report;
    cli::TerminalEvents events({forged}, {out.get(), err.get(), nullptr, false, report.get()},
                               json::object());
    events.DocumentFinished(Result(0, Outcome::Failed, 1, 0, "cannot read " + forged));
    // Newline and tab become \n and \t, byte 1 becomes three octal digits, and the backslash is
    // doubled, so an escaped newline cannot be confused with a name that really holds a backslash
    // and an n.
    const std::string shown = "x.xps\\nforged.xps: Succeed, 1 page\\t\\001\\\\";
    EXPECT_EQ(out.Text(), shown + ": Failed, 0 pages\n");
    EXPECT_EQ(err.Text(), shown + ": Failed: cannot read " + shown + "\n");
    // Parsing the whole report as one value also shows that the newline in the name did not split
    // the line: a second value would make parse throw.
    const json line = json::parse(report.Text());
    EXPECT_EQ(line["input"], forged);
    EXPECT_EQ(line["reason"], "cannot read " + forged);
    EXPECT_TRUE(events.LinesWritten());
}

TEST(TerminalEvents, LinesThatCannotBeWrittenAreNoticed) {
    std::FILE* full = std::fopen("/dev/full", "w");
    if (full == nullptr) {
        GTEST_SKIP() << "no /dev/full";
    }
    // The failing stream is now the one for status lines, and LinesWritten is the method that must
    // tell.
    cli::TerminalEvents events({"a.xps"}, {full, nullptr, nullptr, false, nullptr},
                               json::object());
    events.DocumentFinished(Result(0, Outcome::Succeeded, 1, 1));
    EXPECT_FALSE(events.LinesWritten());
    std::fclose(full);
}

TEST(TerminalEvents, ProgressLineOnATerminal) {
    for (const bool counters : {false, true}) {
        SCOPED_TRACE(counters ? "--progress" : "plain");
        Capture terminal;
        cli::TerminalEvents events({"a.xps", "b.xps", "c.xps"},
                                   {nullptr, nullptr, terminal.get(), counters, nullptr},
                                   json::object());
        events.DocumentStarted(0);
        events.PagesDone(0, 2, 2);
        events.DocumentFinished(Result(0, Outcome::Failed, 2, 2, "page 3 could not be rendered"));
        events.DocumentStarted(1);
        events.PagesDone(1, 1, 4);
        // PagesDone carries a document's running total, not an increment: 2 pages of a.xps and 3
        // of b.xps make 5, where adding up every call would give 6. The plain line takes its
        // percentage from finished documents alone, 1 of 3 being 33, and shows b.xps as the second
        // of three.
        events.PagesDone(1, 3, 4);
        const std::string text = terminal.Text();
        // Each redraw begins with these four bytes, which return to the first column and erase to
        // the end of the line; what follows the last of them is the text now visible.
        const std::string last = text.substr(text.rfind("\r\033[K") + 4);
        EXPECT_EQ(last,
                  counters ? "1/3 documents, 5 pages, 1 failed" : "[2/3] 33% b.xps: page 3 of 4");
        events.PhaseChanged(1, job::Phase::Converting);
        EXPECT_EQ(terminal.Text(), text) << "the same line is not written again";
        events.DocumentFinished(Result(1, Outcome::Succeeded, 4, 4));
        events.JobFinished(Summary(1, 1, 0, 0, false));
        EXPECT_EQ(terminal.Text().substr(terminal.Text().size() - 4), "\r\033[K")
            << "the line is cleared at the end";
    }
}

TEST(TerminalEvents, ExitCodes) {
    // An interruption can show in the summary's `stopped` or in the separate flag. The last case
    // has the flag alone: two successes, nothing aborted, and still kExitInterrupted.
    struct Case {
        job::JobSummary summary;
        bool interrupted;
        int code;
    } cases[] = {
        {Summary(3, 0, 0, 0, false), false, cli::kExitSucceeded},
        {Summary(1, 0, 0, 4, false), false, cli::kExitSucceeded},  // skipped counts as done
        {Summary(0, 0, 0, 0, false), false, cli::kExitSucceeded},  // an empty shard
        {Summary(2, 1, 0, 0, false), false, cli::kExitFailed},
        {Summary(2, 0, 1, 0, true), false, cli::kExitInterrupted},
        {Summary(2, 0, 0, 0, false), true, cli::kExitInterrupted},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(cli::ExitCodeFor(c.summary, c.interrupted), c.code);
    }
}

TEST(ReportSettings, WhatShapedTheOutputs) {
    settings::ConvertSettings s;
    s.xdpi = 200;
    s.ydpi = 100;
    // Colour is kept for each format, and the two differ so that picking the wrong one shows: the
    // TIFF report must say "True Color", the PNG one "256 Grays".
    s.Colour(common::formats::Format::Tif) = "True Color";
    s.Colour(common::formats::Format::Png) = "256 Grays";
    s.compress = 3;  // JPEG
    // For a TIFF with compress 3 the reported quality is the 60 of TJQu, not the 90 of JQu.
    s.TJQu = 60;
    s.JQu = 90;
    s.multpage = 1;
    s.angle = 90;
    settings::OutputChoice choice;
    choice.type = 1;  // tif
    choice.mode = 1;
    choice.output = "/out/";
    // Both sides are compared as parsed values, so neither spacing nor field order matters. A
    // setting that does not apply is expected as null, not left out.
    EXPECT_EQ(json(cli::ReportSettings(s, choice)),
              json::parse(R"({"format":"tif","dpi":[200,100],"colour":"True Color",
                  "quality":60,"compression":"JPEG","merge":true,"each":false,"size":null,
                  "fit":null,"enlarge":null,"rotate":90,"antialias":[8,8],"threshold":null,
                  "dither":null,"background":"white","metadata":"basic","pages":null,
                  "name":null,"if_exists":"replace","text":null,"stamp":null,
                  "load_file":null,"output":"/out/"})"));

    choice.type = 3;  // png, beside the documents, resized
    // multpage, compress and the output folder keep their earlier values, yet the report is
    // expected to say merge false, compression null and output null: it tells what takes effect,
    // not what is stored.
    choice.mode = 0;
    s.each = 1;
    s.resize = 1;
    s.width = 640;
    s.height = 480;
    s.pages = "2-";
    s.nameTemplate = "{name}-{page}";
    s.ifExists = settings::IfExists::Keep;
    s.text = "txt,hocr";
    s.stamp = "B{seq:05}";
    s.stampStart = 7;
    s.stampAt = "tl";
    s.metadata = 1;
    // The last argument comes back as load_file, and the three stamp settings are gathered into
    // one object, which was null in the first report.
    EXPECT_EQ(json(cli::ReportSettings(s, choice, 0, "opt,dat")),
              json::parse(R"({"format":"png","dpi":[200,100],"colour":"256 Grays",
                  "quality":null,"compression":null,"merge":false,"each":true,
                  "size":[640,480],"fit":"exact","enlarge":null,"rotate":90,"antialias":[8,8],
                  "threshold":null,"dither":null,"background":"white","metadata":"full",
                  "pages":"2-","name":"{name}-{page}",
                  "if_exists":"keep","text":"txt,hocr",
                  "stamp":{"text":"B{seq:05}","start":7,"at":"tl"},"load_file":"opt,dat",
                  "output":null})"));

    // Fitted, black and white, without anti-aliasing for text.
    s.fit = settings::ResizeFit::Width;
    // When fitting to the width, the stored height of 480 has no effect and is reported as null.
    s.fitEnlarge = 1;
    // This is the second number of "antialias"; the first keeps its default of 8.
    s.textAntialias = 0;
    s.Colour(common::formats::Format::Png) = "B&W";
    // 256 is reported as the word "auto", not as a number.
    s.threshold = 256;
    s.dither = 1;
    s.background = settings::kTransparentBackground;
    const json fitted = json(cli::ReportSettings(s, choice));
    EXPECT_EQ(fitted["size"], json::parse("[640,null]"));
    EXPECT_EQ(fitted["fit"], "width");
    EXPECT_EQ(fitted["enlarge"], true);
    EXPECT_EQ(fitted["antialias"], json::parse("[8,0]"));
    EXPECT_EQ(fitted["threshold"], "auto");
    EXPECT_EQ(fitted["dither"], "floyd-steinberg");
    EXPECT_EQ(fitted["background"], "transparent");
    // The colour is written as six lowercase digits with leading zeros kept: 0x0A0B0C gives
    // "#0a0b0c", not "#a0b0c".
    s.background = 0x0A0B0C;
    EXPECT_EQ(json(cli::ReportSettings(s, choice))["background"], "#0a0b0c");
}

}  // namespace
