/*
 * Writes one page into an open libtiff handle: tags first, then the rows from the top down, then
 * the directory. The two public functions differ in their source, a whole Image or a RowStream,
 * and each reduces it to a PageShape, a fitted compression, a photometric value and a lambda that
 * fills one row. WritePage does the rest for both, which keeps their output alike. Compression is
 * settled before the photometric value, and both before any tag is set, since the later choices
 * depend on them. The first failure ends the page, and the handle stays with the caller.
 */
#include "engine/tiff/TiffPageEncoder.h"

#include <tiffio.h>
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/codecs/MetadataBlocks.h"
#include "engine/codecs/RowStream.h"
#include "engine/tiff/TiffCompression.h"
#include "engine/tiff/TiffPhotometric.h"

namespace engine::tiff {

using kit::Image;
using kit::Status;

namespace {

constexpr const char* kFileError = "Error saving TIFF file";
constexpr const char* kDirectoryError = "Error saving TIFF directory";
constexpr const char* kRowsError = "TIFF: the picture's rows could not be had";

bool SetColourMap(TIFF* tif, const Image& page) {
    // libtiff reads 2, 16 or 256 values from each array, going by the bit depth, so the tables
    // have full size even when the palette is shorter; the entries left over stay 0, which is
    // black.
    const size_t entries = size_t{1} << page.Bpp();
    std::vector<uint16_t> red(entries), green(entries), blue(entries);
    const auto& palette = page.Palette();
    for (size_t i = 0; i < entries && i < palette.size(); ++i) {
        // Colour map values have 16 bits. Multiplying by 257 spreads 0 to 255 over the full range:
        // 255 becomes 65535 and 128 becomes 32896.
        red[i] = uint16_t(palette[i].red * 257);
        green[i] = uint16_t(palette[i].green * 257);
        blue[i] = uint16_t(palette[i].blue * 257);
    }
    return TIFFSetField(tif, TIFFTAG_COLORMAP, red.data(), green.data(), blue.data()) != 0;
}

bool SetJpegYCbCr(TIFF* tif) {
    float coefficients[3] = {0.299f, 0.587f, 0.114f};
    float referenceBlackWhite[6] = {0.0f, 255.0f, 128.0f, 255.0f, 128.0f, 255.0f};
    // Subsampling 1, 1 keeps the colour at full resolution; without the tag the TIFF default of 2,
    // 2 would apply.
    return TIFFSetField(tif, TIFFTAG_YCBCRSUBSAMPLING, 1, 1) != 0 &&
           TIFFSetField(tif, TIFFTAG_YCBCRPOSITIONING, YCBCRPOSITION_CENTERED) != 0 &&
           TIFFSetField(tif, TIFFTAG_YCBCRCOEFFICIENTS, coefficients) != 0 &&
           TIFFSetField(tif, TIFFTAG_REFERENCEBLACKWHITE, referenceBlackWhite) != 0 &&
           // The page is handed over as RGB; the JPEG coder turns it into YCbCr.
           TIFFSetField(tif, TIFFTAG_JPEGCOLORMODE, JPEGCOLORMODE_RGB) != 0;
}

bool SetPageTags(TIFF* tif, int pageNumber, int pageTotal) {
    if (pageNumber <= 0) {
        return TIFFSetField(tif, TIFFTAG_SUBFILETYPE, 0) != 0;
    }
    // Both fields are 16 bits; a total that cannot be told is written as unknown.
    const int number = std::min(pageNumber - 1, 65535);
    // Page 3 of 2 or a total of 70000 gives 0, while page 3 of 5 is written as number 2, total 5.
    const int total = pageTotal >= pageNumber && pageTotal <= 65535 ? pageTotal : 0;
    const std::string name = codecs::metadata::PageName(pageNumber);
    return TIFFSetField(tif, TIFFTAG_SUBFILETYPE, FILETYPE_PAGE) != 0 &&
           TIFFSetField(tif, TIFFTAG_PAGENUMBER, number, total) != 0 &&
           TIFFSetField(tif, TIFFTAG_PAGENAME, name.c_str()) != 0;
}

// What the tags say of a page besides its compression and photometric interpretation.
struct PageShape {
    int width;
    int height;
    int bpp;
    int xDpi;
    int yDpi;
    uint8_t quality;
    const Image* palette;  // the page whose colour map is written, for palette pages
    const kit::Metadata* metadata;
};

// Full metadata: the source and the program in TIFF's own tags and in XMP, and the colour
// profile of the pixels (gray for a page without colour).
bool SetMetadataTags(TIFF* tif, const kit::Metadata& metadata, uint16_t photometric) {
    namespace blocks = codecs::metadata;
    if (!metadata.full) {
        return true;
    }
    // Black-and-white and gray pages take the gray profile; palette, RGB and YCbCr pages take the
    // colour one.
    const bool gray =
        photometric == PHOTOMETRIC_MINISBLACK || photometric == PHOTOMETRIC_MINISWHITE;
    const std::vector<uint8_t>& profile = blocks::SrgbProfile(gray);
    const std::string xmp = blocks::XmpPacket(metadata);
    // libtiff copies the values it is given, so the local strings may go out of scope before the
    // directory is written. The XMP packet and the profile are passed with their length, in bytes.
    bool ok = TIFFSetField(tif, TIFFTAG_SOFTWARE, blocks::Software().c_str()) != 0 &&
              TIFFSetField(tif, TIFFTAG_XMLPACKET, uint32_t(xmp.size()), xmp.data()) != 0 &&
              (profile.empty() || TIFFSetField(tif, TIFFTAG_ICCPROFILE, uint32_t(profile.size()),
                                               profile.data()) != 0);
    if (ok && !metadata.sourceName.empty()) {
        ok = TIFFSetField(tif, TIFFTAG_DOCUMENTNAME, metadata.sourceName.c_str()) != 0;
    }
    // Replaces the name SetPageTags gave, which is why SetTags calls this function after it. Page
    // 2 of the file taken from page 7 of its source is named for page 7 but keeps PageNumber 1.
    if (ok && metadata.sourcePage > 0) {
        ok =
            TIFFSetField(tif, TIFFTAG_PAGENAME, blocks::PageName(metadata.sourcePage).c_str()) != 0;
    }
    return ok;
}

bool SetTags(TIFF* tif, const PageShape& page, uint32_t compression, uint16_t photometric,
             int pageNumber, int pageTotal) {
    const int bpp = page.bpp;
    // 32 bits are 4 samples of 8, 24 bits are 3 samples of 8, and smaller depths are a single
    // sample of that many bits.
    const uint16_t samples = bpp == 32 ? 4 : bpp == 24 ? 3 : 1;
    const uint16_t bitsPerSample = bpp >= 24 ? 8 : uint16_t(bpp);
    // The chain stops at the first tag libtiff refuses. Compression has to be set before the
    // predictor and JPEG tags below, because libtiff knows those only once their codec is chosen.
    bool ok = TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, uint32_t(page.width)) != 0 &&
              TIFFSetField(tif, TIFFTAG_IMAGELENGTH, uint32_t(page.height)) != 0 &&
              TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, samples) != 0 &&
              TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, bitsPerSample) != 0 &&
              TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG) != 0 &&
              TIFFSetField(tif, TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT) != 0 &&
              TIFFSetField(tif, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH) != 0 &&
              TIFFSetField(tif, TIFFTAG_XRESOLUTION, float(page.xDpi)) != 0 &&
              TIFFSetField(tif, TIFFTAG_YRESOLUTION, float(page.yDpi)) != 0 &&
              TIFFSetField(tif, TIFFTAG_COMPRESSION, CompressionTag(compression)) != 0 &&
              TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, photometric) != 0 &&
              SetPageTags(tif, pageNumber, pageTotal) &&
              (page.metadata == nullptr || SetMetadataTags(tif, *page.metadata, photometric));
    // The row source passes a null palette, so it must never come with the palette photometric
    // value.
    if (ok && photometric == PHOTOMETRIC_PALETTE) {
        ok = SetColourMap(tif, *page.palette);
    }
    // RGB accounts for three of the four samples; this tag says that the fourth is alpha and that
    // the colours are not multiplied by it.
    if (ok && bpp == 32) {
        const uint16_t extra[] = {EXTRASAMPLE_UNASSALPHA};
        ok = TIFFSetField(tif, TIFFTAG_EXTRASAMPLES, uint16_t(1), extra) != 0;
    }
    // The predictor stores differences between neighbouring samples, which LZW packs better. It
    // works on whole bytes here, so pages of 1 and 4 bits go without it.
    if (ok && compression == kTiffLzw && (bpp == 8 || bpp >= 24)) {
        ok = TIFFSetField(tif, TIFFTAG_PREDICTOR, PREDICTOR_HORIZONTAL) != 0;
    }
    if (ok && compression == kTiffJpeg) {
        // A quality of 0 becomes 1 and 255 becomes 100, the range the JPEG coder works with.
        ok = TIFFSetField(tif, TIFFTAG_JPEGQUALITY, std::clamp(int(page.quality), 1, 100)) != 0;
        if (ok && photometric == PHOTOMETRIC_YCBCR) {
            ok = SetJpegYCbCr(tif);
        }
    }
    // Set last: the default strip size depends on the compression chosen above.
    return ok && TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, TIFFDefaultStripSize(tif, 0)) != 0;
}

// Blue, green, red to the red, green, blue order of a TIFF row.
void BgrToRgb(const uint8_t* source, size_t width, uint8_t* row) {
    // The two buffers must not be the same: row[0] is written before source[0] is read, so
    // swapping in place would lose the blue value.
    for (size_t x = 0; x < width; ++x) {
        row[3 * x] = source[3 * x + 2];
        row[3 * x + 1] = source[3 * x + 1];
        row[3 * x + 2] = source[3 * x];
    }
}

// Blue, green, red, alpha to red, green, blue, alpha.
void BgraToRgba(const uint8_t* source, size_t width, uint8_t* row) {
    for (size_t x = 0; x < width; ++x) {
        row[4 * x] = source[4 * x + 2];
        row[4 * x + 1] = source[4 * x + 1];
        row[4 * x + 2] = source[4 * x];
        row[4 * x + 3] = source[4 * x + 3];
    }
}

// Turns one stored row into the TIFF row layout: RGB order for 24 bits, inverted bits for a
// 1-bit page whose entry 0 is the darker one.
void FillRow(const Image& page, int storedRow, bool invertBits, std::vector<uint8_t>& row) {
    const uint8_t* source = page.Row(storedRow);
    if (page.Bpp() == 24) {
        BgrToRgb(source, size_t(page.Width()), row.data());
    } else if (invertBits) {
        for (size_t i = 0; i < row.size(); ++i) {
            // The byte 0xF0 becomes 0x0F. Unused bits at the end of the row are flipped as well;
            // they lie beyond the image width.
            row[i] = uint8_t(~source[i]);
        }
    } else {
        std::copy(source, source + row.size(), row.begin());
    }
}

// Tags, rows and directory of one page. `fillRow(y, row)` puts row y from the top into `row`
// in the TIFF layout; false when it cannot be had.
template <typename FillTopRow>
Status WritePage(TIFF* tif, const PageShape& shape, uint32_t compression, uint16_t photometric,
                 int pageNumber, int pageTotal, FillTopRow fillRow) {
    // Tags come before the first row because libtiff fixes the layout of the image once writing
    // starts.
    if (!SetTags(tif, shape, compression, photometric, pageNumber, pageTotal)) {
        return Status::Fail(kFileError);
    }
    // Rounded up to whole bytes: 10 pixels of 1 bit need 2 bytes, 5 pixels of 4 bits need 3. The
    // casts come before the multiplication so that it is not done in int.
    const size_t rowBytes = (size_t(shape.width) * size_t(shape.bpp) + 7) / 8;
    std::vector<uint8_t> row(rowBytes);
    for (int y = 0; y < shape.height; ++y) {
        if (!fillRow(y, row)) {
            return Status::Fail(kRowsError);
        }
        // Rows must go in ascending order, since libtiff cannot jump about inside a compressed
        // strip.
        if (TIFFWriteScanline(tif, row.data(), uint32_t(y), 0) < 0) {
            return Status::Fail(kFileError);
        }
    }
    // Flushes the data still buffered, writes the tags and readies the handle for another page.
    // When a row fails, this is not reached and the page gets no directory here.
    if (!TIFFWriteDirectory(tif)) {
        return Status::Fail(kDirectoryError);
    }
    return Status::Ok();
}

}  // namespace

Status WriteTiffPage(TIFF* tif, const Image& page, int pageNumber, int pageTotal) {
    if (tif == nullptr) {
        return Status::Fail("null file handler");
    }
    if (!page.IsValid()) {
        return Status::Fail("null image!!!");
    }
    const int bpp = page.Bpp();
    // Other depths are refused, 32 bits included; alpha is written only from a RowStream.
    if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 24) {
        return Status::Fail(kFileError);
    }
    const uint32_t requested = page.CodecOption(kit::kFormatTiff);
    // 0 means that no option was set and is written uncompressed. It is replaced before the
    // fitting, which would turn an unknown value such as 0 into LZW.
    const uint32_t compression = FitCompression(requested == 0 ? kTiffNone : requested, page);
    // Takes the fitted compression, not the requested one, so that a page that fell back from JPEG
    // to LZW is described as what is really written.
    const uint16_t photometric = PhotometricFor(page, compression);
    const PageShape shape{page.Width(), page.Height(),      bpp,   page.XDpi(),
                          page.YDpi(),  page.JpegQuality(), &page, &page.GetMetadata()};
    const bool invertBits = NeedsBitInversion(page);
    const int last = page.Height() - 1;
    return WritePage(tif, shape, compression, photometric, pageNumber, pageTotal,
                     [&page, invertBits, last](int y, std::vector<uint8_t>& row) {
                         // Image rows are stored bottom up: with a height of 100, y 0 reads stored
                         // row 99 and y 99 reads row 0.
                         FillRow(page, last - y, invertBits, row);
                         return true;
                     });
}

Status WriteTiffPageRows(TIFF* tif, codecs::RowStream& rows, int pageNumber, int pageTotal) {
    if (tif == nullptr) {
        return Status::Fail("null file handler");
    }
    const uint32_t requested = rows.CodecOption();
    uint32_t compression = FitTrueColourCompression(requested == 0 ? kTiffNone : requested);
    const bool alpha = rows.HasAlpha();
    if (alpha && compression == kTiffJpeg) {
        compression = kTiffLzw;  // JPEG in TIFF codes no alpha: as for other pages it cannot take
    }
    const PageShape shape{rows.Width(),       rows.Height(), alpha ? 32 : 24,
                          rows.XDpi(),        rows.YDpi(),   rows.JpegQuality(),
                          nullptr,            &rows.GetMetadata()};
    const size_t width = size_t(rows.Width());
    return WritePage(tif, shape, compression, TrueColourPhotometric(compression), pageNumber,
                     pageTotal,
                     [&rows, width, alpha](int y, std::vector<uint8_t>& row) {
                         // Rows are asked for strictly from the top down, each once. A null row
                         // ends the page with kRowsError, for which the callers that save or
                         // append rows put the stream's own failure.
                         const uint8_t* source = rows.Row(y);
                         if (source == nullptr) {
                             return false;
                         }
                         (alpha ? BgraToRgba : BgrToRgb)(source, width, row.data());
                         return true;
                     });
}

}  // namespace engine::tiff
