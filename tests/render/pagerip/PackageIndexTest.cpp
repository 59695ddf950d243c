// The indexed package archive: parts found by name whatever their case, the first of two names
// that differ in case only, parts libzip refuses read the way MuPDF reads them, and MuPDF's XPS
// reader going through the index.

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "render/pagerip/IndexedZip.h"
#include "render/pagerip/MemoryBudget.h"
#include "render/pagerip/MuPdfPages.h"
#include "render/pagerip/RenderSession.h"
#include "render/pagerip/pagerip.h"
#include "tests/support/ScratchDir.h"
#include "tests/support/TestDocuments.h"

namespace {

using testsupport::ScratchDir;
using testsupport::ZipEntry;

// Spoils the stored checksum of `name`'s entry, in its local header and in the directory.
void SpoilChecksum(const std::string& path, const std::string& name) {
    std::string bytes = testsupport::ReadFile(path);
    auto signatureAt = [&](size_t at, uint32_t signature) {
        return at < bytes.size() &&
               bytes.compare(at, 4,
                             std::string{char(signature & 0xff), char(signature >> 8 & 0xff),
                                         char(signature >> 16 & 0xff), char(signature >> 24)}) == 0;
    };
    for (size_t at = bytes.find(name); at != std::string::npos; at = bytes.find(name, at + 1)) {
        if (at >= 30 && signatureAt(at - 30, 0x04034b50)) {
            bytes[at - 30 + 14] ^= 1;
        } else if (at >= 46 && signatureAt(at - 46, 0x02014b50)) {
            bytes[at - 46 + 16] ^= 1;
        }
    }
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// A MuPDF context and the archive of one file, for one test.
class Package {
public:
    Package() : ctx_(render::pagerip::mu::NewContext(&budget_)) {}
    ~Package() {
        Close();
        render::pagerip::mu::DropContext(ctx_);
    }
    Package(const Package&) = delete;
    Package& operator=(const Package&) = delete;

    // MuPDF's message when the archive cannot be opened, else "".
    std::string Open(const std::string& path) {
        Close();
        std::string error;
        fz_try(ctx_) {
            file_ = fz_open_file(ctx_, path.c_str());
            archive_ = render::pagerip::OpenIndexedZip(ctx_, file_);
        }
        fz_catch(ctx_) {
            error = fz_caught_message(ctx_);
        }
        return error;
    }
    bool Has(const char* name) { return fz_has_archive_entry(ctx_, archive_, name) != 0; }
    // The part's content, or "!" and MuPDF's message when it cannot be read.
    std::string Read(const char* name) {
        std::string text;
        fz_buffer* buffer = nullptr;
        fz_var(buffer);
        fz_try(ctx_) {
            buffer = fz_read_archive_entry(ctx_, archive_, name);
            text.assign(reinterpret_cast<const char*>(buffer->data), buffer->len);
        }
        fz_always(ctx_) {
            fz_drop_buffer(ctx_, buffer);
        }
        fz_catch(ctx_) {
            text = std::string("!") + fz_caught_message(ctx_);
        }
        return text;
    }
    fz_context* Context() const { return ctx_; }
    fz_archive* Archive() const { return archive_; }

private:
    void Close() {
        fz_drop_archive(ctx_, archive_);
        fz_drop_stream(ctx_, file_);
        archive_ = nullptr;
        file_ = nullptr;
    }
    render::pagerip::MemoryBudget budget_;
    fz_context* ctx_;
    fz_stream* file_ = nullptr;
    fz_archive* archive_ = nullptr;
};

TEST(IndexedZip, FindsPartsWhateverTheirCase) {
    ScratchDir scratch;
    const std::string path = scratch.File("p.zip");
    ASSERT_TRUE(testsupport::WriteZip(path, {{"Documents/1/Pages/1.fpage", "page one"},
                                             {"[Content_Types].xml", "types"},
                                             {"Fonts/Été.odttf", "font"},
                                             {"Same.txt", "first"},
                                             {"SAME.txt", "second"}}));
    Package package;
    ASSERT_EQ(package.Open(path), "");
    ASSERT_TRUE(render::pagerip::IsIndexedZip(package.Archive()));
    const uint64_t lookups = render::pagerip::IndexedLookups();
    struct Case {
        const char* name;
        const char* content;  // null: not there
    };
    const Case cases[] = {
        {"Documents/1/Pages/1.fpage", "page one"},
        {"documents/1/PAGES/1.FPAGE", "page one"},
        {"/Documents/1/Pages/1.fpage", "page one"},  // a leading '/' is no part of the name
        {"[content_types].XML", "types"},
        {"fonts/Été.ODTTF", "font"},  // ASCII letters fold, others stand for themselves
        {"fonts/ÉTÉ.odttf", nullptr},
        {"same.txt", "first"},  // the first of two names equal but for case
        {"Documents/1/Pages/2.fpage", nullptr},
        {"Documents/1/Pages", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(package.Has(c.name), c.content != nullptr);
        if (c.content) {
            EXPECT_EQ(package.Read(c.name), c.content);
        } else {
            EXPECT_EQ(package.Read(c.name).rfind("!cannot find zip entry", 0), 0u);
        }
    }
    EXPECT_GE(render::pagerip::IndexedLookups() - lookups, 2 * std::size(cases));
    EXPECT_EQ(fz_count_archive_entries(package.Context(), package.Archive()), 5);
    EXPECT_STREQ(fz_list_archive_entry(package.Context(), package.Archive(), 4), "SAME.txt");
}

TEST(IndexedZip, RefusesWhatIsNoZip) {
    ScratchDir scratch;
    std::ofstream(scratch.File("empty.zip"));
    std::ofstream(scratch.File("text.zip")) << "PK but no more than that";
    for (const char* name : {"empty.zip", "text.zip"}) {
        SCOPED_TRACE(name);
        Package package;
        EXPECT_NE(package.Open(scratch.File(name)), "");
    }
}

// libzip refuses a part whose checksum is wrong; MuPDF, which reads it all the same, is asked.
TEST(IndexedZip, PartsLibzipRefusesAreReadAsMuPdfReadsThem) {
    ScratchDir scratch;
    const std::string path = scratch.File("p.zip");
    ASSERT_TRUE(testsupport::WriteZip(path, {{"a.txt", "alpha"}, {"b.txt", "beta"}}));
    SpoilChecksum(path, "b.txt");
    Package package;
    ASSERT_EQ(package.Open(path), "");
    EXPECT_EQ(package.Read("B.TXT"), "beta");
    EXPECT_EQ(package.Read("a.txt"), "alpha");
}

// A package whose stored names differ in case from the names its parts use renders through the
// index, also when a page's checksum is spoilt.
TEST(IndexedZip, DocumentsAreReadThroughTheIndex) {
    ScratchDir scratch;
    std::vector<ZipEntry> entries = testsupport::XpsPackageEntries(testsupport::StandardPages(3));
    for (ZipEntry& entry : entries) {
        if (entry.name == "Documents/1/Pages/2.fpage") {
            entry.name = "DOCUMENTS/1/pages/2.FPAGE";
        } else if (entry.name == "_rels/.rels") {
            entry.name = "_RELS/.Rels";
        }
    }
    const std::string document = scratch.File("doc.xps");
    ASSERT_TRUE(testsupport::WriteZip(document, entries));
    SpoilChecksum(document, "Documents/1/Pages/3.fpage");

    render::pagerip::RenderSession session;
    const uint64_t lookups = render::pagerip::IndexedLookups();
    ASSERT_EQ(session.CountPages(document.c_str()), 3);
    const render::pagerip::PagedDocument* kept = session.Document();
    EXPECT_TRUE(kept != nullptr && kept->InRuns());
    const std::vector<std::string> arguments = {
        "pagerip", "-sDEVICE=bmp16m", "-sOutputFile=" + scratch.File("p_%d.bmp"), "-r24", document};
    std::vector<const char*> argv;
    for (const std::string& argument : arguments) {
        argv.push_back(argument.c_str());
    }
    ASSERT_EQ(session.Run(int(argv.size()), argv.data()), PAGERIP_OK) << session.LastError();
    EXPECT_GT(render::pagerip::IndexedLookups(), lookups + 3);
    for (int page = 1; page <= 3; ++page) {
        testsupport::BmpImage image;
        ASSERT_TRUE(
            testsupport::ReadBmp(scratch.File("p_" + std::to_string(page) + ".bmp"), &image));
        EXPECT_EQ(image.Pixel(1, 1), testsupport::StandardPageColour(page));
    }
}

}  // namespace
