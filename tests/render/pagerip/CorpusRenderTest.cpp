// Public sample documents: the real ones render page by page the way MuPDF itself sees them,
// and the malformed ones either render or fail cleanly. Skipped when the samples are absent.

#include <gtest/gtest.h>
#include <mupdf/fitz.h>

#include <cstdio>
#include <string>
#include <tuple>
#include <vector>

#include "tests/render/pagerip/PageRipRunner.h"
#include "tests/support/Corpus.h"
#include "tests/support/ScratchDir.h"
#include "tests/support/TestDocuments.h"

namespace {

using testsupport::ScratchDir;

// What MuPDF makes of a document, asked directly: page count, pixel bounds at a resolution,
// and a reference rendering of one page.
class MuPdfReference {
public:
    // Opens the document and counts its pages once. MuPDF reports errors by jumping to fz_catch,
    // where the count becomes -1, so a caller must check that Pages() is above 0 before asking for
    // a page. The two empty callbacks keep MuPDF's messages out of the test output.
    explicit MuPdfReference(const std::string& path) {
        ctx_ = fz_new_context(nullptr, nullptr, FZ_STORE_DEFAULT);
        fz_set_warning_callback(
            ctx_, [](void*, const char*) {}, nullptr);
        fz_set_error_callback(
            ctx_, [](void*, const char*) {}, nullptr);
        fz_try(ctx_) {
            fz_register_document_handlers(ctx_);
            doc_ = fz_open_document(ctx_, path.c_str());
            pages_ = fz_count_pages(ctx_, doc_);
        }
        fz_catch(ctx_) {
            pages_ = -1;
        }
    }
    ~MuPdfReference() {
        // The document goes first because dropping it needs the context. If opening failed, doc_
        // is still null, which fz_drop_document accepts.
        fz_drop_document(ctx_, doc_);
        fz_drop_context(ctx_);
    }
    MuPdfReference(const MuPdfReference&) = delete;
    MuPdfReference& operator=(const MuPdfReference&) = delete;

    int Pages() const { return pages_; }

    // Scales the page box from points, 72 to the inch, to pixels and then rounds it to whole ones.
    // A page of 612 x 792 points at 150 dpi gives 1275 x 1650. If the page cannot be loaded, the
    // result is the empty rectangle.
    fz_irect Bounds(int index, float xDpi, float yDpi) const {
        fz_irect box = fz_empty_irect;
        fz_page* page = nullptr;
        // Both variables change inside fz_try and are read after a possible longjmp. Without
        // fz_var the old value could be seen there, and a loaded page would never be dropped.
        fz_var(page);
        fz_var(box);
        fz_try(ctx_) {
            page = fz_load_page(ctx_, doc_, index);
            box = fz_round_rect(
                fz_transform_rect(fz_bound_page(ctx_, page), fz_scale(xDpi / 72, yDpi / 72)));
        }
        fz_always(ctx_) {
            fz_drop_page(ctx_, page);
        }
        fz_catch(ctx_) {}
        return box;
    }

    // RGB samples of the page at `dpi`, rows top-down; empty on failure.
    std::vector<unsigned char> Render(int index, float dpi, int* width, int* height) const {
        std::vector<unsigned char> samples;
        fz_pixmap* pixmap = nullptr;
        fz_var(pixmap);
        fz_try(ctx_) {
            // The final 0 asks for no alpha channel, so each pixel is three bytes, which the row
            // copy below relies on.
            pixmap = fz_new_pixmap_from_page_number(ctx_, doc_, index, fz_scale(dpi / 72, dpi / 72),
                                                    fz_device_rgb(ctx_), 0);
        }
        fz_catch(ctx_) {
            // Returning is allowed from fz_catch but not from within fz_try, which would skip the
            // restoring of MuPDF's exception stack. The width and height are left untouched here,
            // so the caller sets them beforehand.
            return samples;
        }
        *width = pixmap->w;
        *height = pixmap->h;
        // Copied row by row because stride, the distance between rows, may be larger than the
        // width times 3. The result is packed without gaps.
        for (int y = 0; y < pixmap->h; ++y) {
            const unsigned char* row = pixmap->samples + y * pixmap->stride;
            samples.insert(samples.end(), row, row + pixmap->w * 3);
        }
        fz_drop_pixmap(ctx_, pixmap);
        return samples;
    }

private:
    fz_context* ctx_ = nullptr;
    fz_document* doc_ = nullptr;
    int pages_ = 0;
};

// "/x/mb06.xps" gives "mb06". Without a slash, npos + 1 wraps to 0 and the whole name is used; of
// several extensions just the last is removed.
std::string Stem(const std::string& path) {
    const std::string name = path.substr(path.find_last_of('/') + 1);
    return name.substr(0, name.rfind('.'));
}

std::string PageName(const std::string& stem, int page) {
    char number[16];
    std::snprintf(number, sizeof number, "%03d", page);
    return stem + "_" + number + ".bmp";
}

// Names in page order, which is also plain string order up to page 999; after that "p_1000.bmp"
// would sort ahead of "p_101.bmp". A count of 0 gives an empty list.
std::vector<std::string> PageNames(const std::string& stem, int count) {
    std::vector<std::string> names;
    for (int page = 1; page <= count; ++page) {
        names.push_back(PageName(stem, page));
    }
    return names;
}

TEST(MinbarCorpus, PagesMatchMuPdfInCountSizeAndContent) {
    const std::vector<std::string> documents = testsupport::XpsCorpusFiles("minbar");
    if (documents.empty()) {
        GTEST_SKIP() << "sample documents not found";
    }
    for (const std::string& document : documents) {
        SCOPED_TRACE(document);
        const std::string stem = Stem(document);
        const MuPdfReference reference(document);
        ASSERT_GT(reference.Pages(), 0);
        if (stem == "mb06") {
            // A fixed count for one known sample, so that the test does not rest wholly on what
            // MuPDF reports.
            EXPECT_EQ(reference.Pages(), 3);
        }
        ScratchDir scratch;
        ASSERT_EQ(pageriptest::Render(document, scratch.File(stem + "_%03d.bmp"), "-r72"),
                  PAGERIP_OK);
        // Compares the whole listing, so an extra file fails as surely as a missing page.
        ASSERT_EQ(scratch.List(), PageNames(stem, reference.Pages()));

        for (int page = 1; page <= reference.Pages(); ++page) {
            SCOPED_TRACE(page);
            testsupport::BmpImage image;
            ASSERT_TRUE(testsupport::ReadBmp(scratch.File(PageName(stem, page)), &image));
            int width = 0;
            int height = 0;
            // MuPDF numbers pages from 0 and the files from 1. If the reference rendering fails,
            // both sizes stay 0 and the size checks below stop the test before the empty vector is
            // indexed.
            const std::vector<unsigned char> expected =
                reference.Render(page - 1, 72, &width, &height);
            ASSERT_EQ(image.width, width);
            ASSERT_EQ(image.height, height);
            // Same pixels where MuPDF puts them, and something on the page.
            int differing = 0;
            int inked = 0;
            for (int y = 0; y < height; ++y) {
                for (int x = 0; x < width; ++x) {
                    const unsigned char* p = &expected[(size_t(y) * size_t(width) + size_t(x)) * 3];
                    // Packs the three bytes as 0xRRGGBB, the form Pixel returns: 255, 128, 0
                    // becomes 0xff8000.
                    const testsupport::Rgb want = testsupport::Rgb(p[0]) << 16 | p[1] << 8 | p[2];
                    const testsupport::Rgb got = image.Pixel(x, y);
                    // The comparison adds 1 or 0. A colour distance of up to 2 passes, but not a
                    // single pixel may be further off.
                    differing += testsupport::ColourDistance(want, got) > 2;
                    inked += got != 0xffffff;
                }
            }
            EXPECT_EQ(differing, 0);
            // Two blank images would match perfectly, so more than one pixel in a thousand must be
            // other than white. For 612 x 792 pixels the limit is 484, so at least 485 are needed.
            EXPECT_GT(inked, width * height / 1000);
        }
    }
}

TEST(MinbarCorpus, SizesFollowTheResolution) {
    const std::string corpus = testsupport::XpsCorpusDir();
    if (corpus.empty()) {
        GTEST_SKIP() << "sample documents not found";
    }
    const std::string document = corpus + "/minbar/mb06.xps";
    const MuPdfReference reference(document);
    ASSERT_EQ(reference.Pages(), 3);
    // Pairs each switch with the resolutions it should mean: one number sets both axes, while
    // "72x150" gives horizontal, then vertical. The entries must all have the same tuple type for
    // the braced list to compile, hence the f suffixes.
    for (const auto& [switchText, x, y] :
         {std::tuple{"-r150", 150.f, 150.f}, std::tuple{"-r300", 300.f, 300.f},
          std::tuple{"-r72x150", 72.f, 150.f}}) {
        SCOPED_TRACE(switchText);
        // A new folder for each switch, so that the listing cannot contain pages from the previous
        // resolution.
        ScratchDir scratch;
        ASSERT_EQ(pageriptest::Render(document, scratch.File("mb06_%03d.bmp"), switchText),
                  PAGERIP_OK);
        ASSERT_EQ(scratch.List(), PageNames("mb06", 3));
        for (int page = 1; page <= 3; ++page) {
            const fz_irect box = reference.Bounds(page - 1, x, y);
            testsupport::BmpImage image;
            ASSERT_TRUE(testsupport::ReadBmp(scratch.File(PageName("mb06", page)), &image));
            // The box need not start at 0, so the size is the difference of its edges.
            EXPECT_EQ(image.width, box.x1 - box.x0);
            EXPECT_EQ(image.height, box.y1 - box.y0);
        }
    }
}

TEST(MalformedCorpus, EachFileRendersOrFailsCleanly) {
    const std::vector<std::string> documents = testsupport::XpsCorpusFiles("malformed");
    if (documents.empty()) {
        GTEST_SKIP() << "sample documents not found";
    }
    for (const std::string& document : documents) {
        SCOPED_TRACE(document);
        ScratchDir scratch;
        const int code = pageriptest::Render(document, scratch.File("p_%03d.bmp"), "-r36");
        // Listed whether or not the render succeeded, as a failure may come after some pages were
        // written. With two files they must be p_001 and p_002; p_001 and p_003 would reveal a
        // gap.
        const std::vector<std::string> written = scratch.List();
        if (code == PAGERIP_OK) {
            EXPECT_FALSE(written.empty());
        } else {
            EXPECT_LT(code, 0);
        }
        // Whatever is there is a run of complete pages from the first: no partial files.
        EXPECT_EQ(written, PageNames("p", int(written.size())));
        // Pages left by a failed render are held to the same standard as the others: each must
        // read back as a whole bitmap.
        for (const std::string& name : written) {
            testsupport::BmpImage image;
            std::string error;
            EXPECT_TRUE(testsupport::ReadBmp(scratch.File(name), &image, &error)) << error;
        }
    }
}

}  // namespace
