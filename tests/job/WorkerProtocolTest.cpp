/*
 * Checks the text lines a job and its workers exchange, mostly by round trip: a builder such as
 * PagesLine or PageReplyLine makes a line, ParseRequest or ParseReply reads it back, and the
 * fields must match what went in. Lines that make no valid message must come back with the kind
 * Invalid. The last test covers TakeLine, which cuts a stream of received bytes into such lines.
 */
#include "common/OutputFormats.h"
#include "job/WorkerProtocol.h"

#include <gtest/gtest.h>

namespace {

using job::protocol::ParseReply;
using job::protocol::ParseRequest;
using Kind = job::protocol::Request::Kind;

TEST(WorkerProtocol, PathsArriveByteForByte) {
    // Each path holds something an encoding could spoil. "%41" would become "A" if it were taken
    // for an escape, a raw line break would end the message early, quotes and backslashes have a
    // meaning in JSON, and \xe9\xff is not valid UTF-8.
    for (const std::string& path :
         {std::string("/plain/a.xps"), std::string("/50%off/%41.xps"),
          std::string("/line\nbreak/\"quoted\"\\.xps"), std::string("/latin1-\xe9\xff/x.xps"),
          std::string("/utf8-\xc3\xa9/x.xps")}) {
        // The window covers pages 3 to 4, so it carries two outputs, one for each page.
        const job::protocol::Request request = ParseRequest(
            job::protocol::PagesLine(path, "base%\xe9", 3, 4, {path + ".1", path + ".2"}));
        ASSERT_EQ(request.kind, Kind::Pages) << path;
        EXPECT_EQ(request.document, path);
        EXPECT_EQ(request.baseName, "base%\xe9");
        EXPECT_EQ(request.outputs, (std::vector<std::string>{path + ".1", path + ".2"}));
        EXPECT_TRUE(request.stamps.empty());
        // A stamp carries a document's name, whatever its bytes.
        EXPECT_EQ(ParseRequest(job::protocol::PagesLine(path, "b", 3, 4, {"/o.1", "/o.2"}, 1,
                                                        nullptr, {path, "ABC{1}"}))
                      .stamps,
                  (std::vector<std::string>{path, "ABC{1}"}));
        // A failed page's reply puts the same awkward bytes into the reason, the bitmap path and a
        // warning, so each of these fields has to be escaped.
        const auto reply = ParseReply(
            job::protocol::PageReplyLine(7, false, "why " + path, path, {"page 7: " + path}));
        EXPECT_EQ(reply.reason, "why " + path);
        EXPECT_EQ(reply.bitmap, path);
        EXPECT_EQ(reply.warnings, std::vector<std::string>{"page 7: " + path});
    }
}

TEST(WorkerProtocol, SettingsAndRepliesRoundTrip) {
    settings::ConvertSettings s;
    // The two resolutions differ so that a mix-up of the axes would show in ydpi.
    s.xdpi = 150;
    s.ydpi = 300;
    s.Colour(common::formats::Format::Png) = "256 Grays";
    s.multpage = 1;
    s.stampAt = "tl";
    const auto setup = ParseRequest(job::protocol::SetupLine(5, s));
    ASSERT_EQ(setup.kind, Kind::Setup);
    EXPECT_EQ(setup.formatCode, 5);
    EXPECT_EQ(setup.settings.ydpi, 300);
    EXPECT_EQ(setup.settings.Colour(common::formats::Format::Png), "256 Grays");
    EXPECT_EQ(setup.settings.multpage, 1);
    EXPECT_EQ(setup.settings.stampAt, "tl");
    EXPECT_FALSE(setup.strict);
    // `strict` is optional in SetupLine: left out it reads back as false, as checked just above.
    EXPECT_TRUE(ParseRequest(job::protocol::SetupLine(5, s, true)).strict);
    EXPECT_EQ(ParseReply(job::protocol::PageReplyLine(2, true, {}, {})).warnings,
              std::vector<std::string>{});

    // The count is signed, and a negative one travels together with its reason.
    const auto count = ParseReply(job::protocol::CountReplyLine(-2, "not a package"));
    EXPECT_EQ(count.kind, job::protocol::Reply::Kind::Count);
    EXPECT_EQ(count.count, -2);
    EXPECT_EQ(count.reason, "not a package");
    EXPECT_EQ(ParseReply(job::protocol::DoneReplyLine()).kind, job::protocol::Reply::Kind::Done);
    EXPECT_TRUE(ParseReply(job::protocol::ReadyReplyLine(true, {})).ok);

    // The memory limit and a page's needs are sizes past 32 bits.
    const uint64_t big = uint64_t{6} << 30;
    // 6 << 30 is 6442450944, while 32 bits end at 4294967295; a cut value would come back as
    // 2147483648. A limit that is left out reads as 0.
    EXPECT_EQ(ParseRequest(job::protocol::SetupLine(5, s)).memoryLimit, 0u);
    EXPECT_EQ(ParseRequest(job::protocol::SetupLine(5, s, false, big)).memoryLimit, big);
    const auto needs = ParseReply(job::protocol::NeedsReplyLine(4, big + 1));
    EXPECT_EQ(needs.kind, job::protocol::Reply::Kind::Needs);
    EXPECT_EQ(needs.page, 4);
    EXPECT_EQ(needs.needs, big + 1);
    EXPECT_EQ(ParseRequest(job::protocol::GoLine()).kind, Kind::Go);

    // A request that names no thread count means one thread.
    EXPECT_EQ(ParseRequest(job::protocol::PagesLine("/a", "a", 1, 1, {"/a.png"})).threads, 1);
    EXPECT_EQ(ParseRequest(job::protocol::PagesLine("/a", "a", 1, 1, {"/a.png"}, 3)).threads, 3);

    // A PDF's request says whether its pages are pictures with their words.
    const auto vector = ParseRequest(job::protocol::PdfLine("/a.xps", "/a.pdf", {3, 1}));
    // The pages are a list and not a range, and their order is kept: 3 before 1.
    ASSERT_EQ(vector.kind, Kind::Pdf);
    EXPECT_EQ(vector.pages, (std::vector<int>{3, 1}));
    EXPECT_EQ(vector.outputs, std::vector<std::string>{"/a.pdf"});
    EXPECT_FALSE(vector.pageImages);
    const auto images = ParseRequest(job::protocol::PdfLine("/a.xps", "/a.pdf", {1}, true));
    ASSERT_EQ(images.kind, Kind::Pdf);
    EXPECT_TRUE(images.pageImages);
}

// A merged TIFF's window names the job's hidden file and where its pages go in it; pages
// without outputs and without such a file have nowhere to go.
TEST(WorkerProtocol, MergedWindowsNameTheirFileAndPlace) {
    // The name carries a percent sign and a byte that is not UTF-8, since this path needs the same
    // care as the document's. The place is sent as a number of its own: here the window starts at
    // page 5 but at place 4 of 9.
    const job::protocol::MergedPages merged{"/out/.A.tif.vellora-x%\xe9.part", 4, 9};
    const auto request =
        ParseRequest(job::protocol::PagesLine("/a", "a", 5, 6, {}, 1, &merged));
    // The outputs are empty here, which is accepted because the merged file takes the pages.
    ASSERT_EQ(request.kind, Kind::Pages);
    EXPECT_EQ(request.merged.file, merged.file);
    EXPECT_EQ(request.merged.place, 4);
    EXPECT_EQ(request.merged.total, 9);
    EXPECT_EQ(ParseRequest(job::protocol::PagesLine("/a", "a", 1, 1, {})).kind, Kind::Invalid);
    // A place of 0 is refused, even with a file name and a total present.
    const job::protocol::MergedPages nowhere{"/out/.A.tif.part", 0, 9};
    EXPECT_EQ(ParseRequest(job::protocol::PagesLine("/a", "a", 1, 1, {}, 1, &nowhere)).kind,
              Kind::Invalid);
}

// The lines range from text that is not complete JSON, through values of the wrong type, a window
// whose last page comes before its first and a single output for two pages, to an operation that
// does not exist. Parsing must answer each with Invalid, so a caller has to check `kind` before it
// uses any other field.
TEST(WorkerProtocol, MalformedLinesAreRefused) {
    for (const char* line :
         {"", "{", "[]", "{\"op\":7}", "{\"op\":\"pages\",\"doc\":\"/a\",\"first\":0,\"last\":2,"
                                       "\"outputs\":[]}",
          "{\"op\":\"pages\",\"doc\":\"/a\",\"first\":3,\"last\":2,\"outputs\":[]}",
          "{\"op\":\"pages\",\"doc\":\"/a\",\"first\":1,\"last\":2,\"outputs\":[\"x\"]}",
          "{\"op\":\"pages\",\"doc\":\"/a\",\"first\":1,\"last\":1,\"outputs\":[],\"threads\":0}",
          "{\"op\":\"pages\",\"doc\":\"/a\",\"first\":1,\"last\":1,\"outputs\":[],\"threads\":\"2\"}",
          "{\"op\":\"pages\",\"doc\":\"/a\",\"first\":1,\"last\":2,\"outputs\":[],\"stamps\":[\"x\"]}",
          "{\"op\":\"pages\",\"doc\":\"/a\",\"first\":1,\"last\":1,\"outputs\":[],\"stamps\":[7]}",
          "{\"op\":\"setup\",\"format\":1,\"settings\":{\"xdpi\":\"many\"}}",
          "{\"op\":\"launch\"}"}) {
        EXPECT_EQ(ParseRequest(line).kind, Kind::Invalid) << line;
    }
    EXPECT_EQ(ParseReply("garbage").kind, job::protocol::Reply::Kind::Invalid);
}

// TakeLine moves the text before the first line break into `line` and drops it from the buffer
// together with the break. From "one\ntwo\npart" two calls give "one" and "two". The third finds
// no break, returns false and leaves "part" in place, so that bytes read later can complete it.
TEST(WorkerProtocol, LinesAreTakenOneAtATime) {
    std::string buffer = "one\ntwo\npart";
    std::string line;
    ASSERT_TRUE(job::protocol::TakeLine(&buffer, &line));
    EXPECT_EQ(line, "one");
    ASSERT_TRUE(job::protocol::TakeLine(&buffer, &line));
    EXPECT_EQ(line, "two");
    EXPECT_FALSE(job::protocol::TakeLine(&buffer, &line));
    EXPECT_EQ(buffer, "part");
}

}  // namespace
