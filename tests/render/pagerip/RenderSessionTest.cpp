// One renderer instance over many windows of pages: the document is opened once for all of
// them, opened again only when another document or a changed file asks for it, and a page too
// heavy for the budget says so.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "render/pagerip/RenderSession.h"
#include "render/pagerip/pagerip.h"
#include "tests/support/ScratchDir.h"
#include "tests/support/TestDocuments.h"

namespace {

using render::pagerip::RenderSession;
using testsupport::ScratchDir;

int RenderWindow(RenderSession& session, const std::string& document,
                 const std::string& outputTemplate, int first, int last) {
    const std::vector<std::string> arguments = {"pagerip",
                                                "-sDEVICE=bmp16m",
                                                "-sOutputFile=" + outputTemplate,
                                                "-dFirstPage=" + std::to_string(first),
                                                "-dLastPage=" + std::to_string(last),
                                                "-r12",
                                                document};
    std::vector<const char*> argv;
    for (const std::string& argument : arguments) {
        argv.push_back(argument.c_str());
    }
    return session.Run(int(argv.size()), argv.data());
}

// Moves the file's modification time one second on, keeping everything else.
void Touch(const std::string& path) {
    struct stat info = {};
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    const timespec times[2] = {info.st_atim, {info.st_mtim.tv_sec + 1, info.st_mtim.tv_nsec}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

TEST(RenderSession, OpensADocumentOnceForAllItsWindows) {
    ScratchDir scratch;
    const std::string a = scratch.File("a.xps");
    const std::string b = scratch.File("b.xps");
    ASSERT_TRUE(testsupport::WriteXpsDocument(a, testsupport::StandardPages(9)));
    ASSERT_TRUE(testsupport::WriteXpsDocument(b, testsupport::StandardPages(2)));
    RenderSession session;
    ASSERT_TRUE(session.Started());
    EXPECT_EQ(session.DocumentsOpened(), 0);

    ASSERT_EQ(session.CountPages(a.c_str()), 9);
    for (int first = 1; first <= 9; first += 4) {
        ASSERT_EQ(RenderWindow(session, a, scratch.File("a_%d.bmp"), first, first + 3), PAGERIP_OK);
    }
    EXPECT_EQ(session.CountPages(a.c_str()), 9);
    EXPECT_EQ(session.DocumentsOpened(), 1);
    EXPECT_EQ(scratch.List().size(), 9u + 2u);

    // A failing window keeps the document.
    EXPECT_EQ(RenderWindow(session, a, scratch.File("absent/a_%d.bmp"), 1, 1), PAGERIP_E_WRITE);
    EXPECT_EQ(RenderWindow(session, a, scratch.File("a_%d.bmp"), 10, 12), PAGERIP_E_ARGUMENTS);
    EXPECT_EQ(session.DocumentsOpened(), 1);

    // Another document, then the first one again.
    EXPECT_EQ(session.CountPages(b.c_str()), 2);
    EXPECT_EQ(session.DocumentsOpened(), 2);
    EXPECT_EQ(RenderWindow(session, a, scratch.File("c_%d.bmp"), 1, 1), PAGERIP_OK);
    EXPECT_EQ(session.DocumentsOpened(), 3);

    // The same file with a new modification time is opened afresh; so is any after Release.
    Touch(a);
    EXPECT_EQ(RenderWindow(session, a, scratch.File("c_%d.bmp"), 2, 2), PAGERIP_OK);
    EXPECT_EQ(session.DocumentsOpened(), 4);
    session.Release();
    EXPECT_EQ(session.CountPages(a.c_str()), 9);
    EXPECT_EQ(session.DocumentsOpened(), 5);

    // A document that cannot be opened is tried again each time.
    EXPECT_EQ(session.CountPages(scratch.File("a_1.bmp").c_str()), PAGERIP_E_OPEN);
    EXPECT_EQ(session.CountPages(scratch.File("a_1.bmp").c_str()), PAGERIP_E_OPEN);
    EXPECT_EQ(session.DocumentsOpened(), 7);
}

// A page too heavy for the budget fails with the budget in the text, and the session renders
// a light document afterwards.
TEST(RenderSession, OutOfMemoryNamesThePageAndTheBudget) {
    ScratchDir scratch;
    testsupport::TestPage heavy{960, 960, {}};
    for (int i = 0; i < 40000; ++i) {
        heavy.rects.push_back({double(i % 900), double(i / 45), 5, 5, testsupport::Rgb(i)});
    }
    std::vector<testsupport::TestPage> pages = testsupport::StandardPages(1);
    pages.push_back(heavy);
    const std::string document = scratch.File("heavy.xps");
    ASSERT_TRUE(testsupport::WriteXpsDocument(document, pages));
    const std::string light = scratch.File("light.xps");
    ASSERT_TRUE(testsupport::WriteXpsDocument(light, testsupport::StandardPages(1)));

    RenderSession session(size_t{4} << 20);
    ASSERT_TRUE(session.Started());
    EXPECT_EQ(RenderWindow(session, document, scratch.File("p_%d.bmp"), 1, 2), PAGERIP_E_MEMORY);
    EXPECT_EQ(session.LastError(), "page 2 could not be rendered: out of memory (budget 4 MiB)");
    EXPECT_EQ(RenderWindow(session, light, scratch.File("q_%d.bmp"), 1, 1), PAGERIP_OK);
    EXPECT_EQ(session.LastError(), "");
    EXPECT_EQ(scratch.List(),
              (std::vector<std::string>{"heavy.xps", "light.xps", "p_1.bmp", "q_1.bmp"}));
}

}  // namespace
