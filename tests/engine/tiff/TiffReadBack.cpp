/*
 * Opens a TIFF with libtiff and turns each directory it walks into a TiffPage: the tags first,
 * then the picture decoded to 8-bit RGB. ReadTiff owns the handle and moves it along, while
 * ReadDirectory reads whichever directory is current. What libtiff lends out through the handle is
 * copied into the page, so the pages stay usable after TIFFClose.
 */
#include "tests/engine/tiff/TiffReadBack.h"

#include <tiffio.h>

namespace writertest {

namespace {

bool ReadDirectory(TIFF* tif, TiffPage& page) {
    TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &page.width);
    TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &page.height);
    TIFFGetField(tif, TIFFTAG_COMPRESSION, &page.compression);
    TIFFGetField(tif, TIFFTAG_PHOTOMETRIC, &page.photometric);
    TIFFGetField(tif, TIFFTAG_BITSPERSAMPLE, &page.bitsPerSample);
    TIFFGetField(tif, TIFFTAG_SAMPLESPERPIXEL, &page.samplesPerPixel);
    TIFFGetField(tif, TIFFTAG_PLANARCONFIG, &page.planarConfig);
    TIFFGetField(tif, TIFFTAG_ORIENTATION, &page.orientation);
    TIFFGetField(tif, TIFFTAG_RESOLUTIONUNIT, &page.resolutionUnit);
    TIFFGetField(tif, TIFFTAG_XRESOLUTION, &page.xResolution);
    TIFFGetField(tif, TIFFTAG_YRESOLUTION, &page.yResolution);
    // The lookup fails for a codec that has no predictor tag; 1 is TIFF's value for no prediction.
    if (!TIFFGetField(tif, TIFFTAG_PREDICTOR, &page.predictor)) {
        page.predictor = 1;
    }
    page.hasSubfileType = TIFFGetField(tif, TIFFTAG_SUBFILETYPE, &page.subfileType) != 0;
    page.hasPageNumber =
        TIFFGetField(tif, TIFFTAG_PAGENUMBER, &page.pageNumber, &page.pageTotal) != 0;
    char* name = nullptr;
    if (TIFFGetField(tif, TIFFTAG_PAGENAME, &name) && name != nullptr) {
        page.pageName = name;
    }
    uint16_t* red = nullptr;
    uint16_t* green = nullptr;
    uint16_t* blue = nullptr;
    page.hasColourMap = TIFFGetField(tif, TIFFTAG_COLORMAP, &red, &green, &blue) != 0;
    if (page.hasColourMap) {
        // One entry for each possible sample value: 4 bits give 16, 8 bits give 256.
        page.colourMapRed.assign(red, red + (size_t{1} << page.bitsPerSample));
    }

    std::vector<uint32_t> raster(size_t(page.width) * page.height);
    if (!TIFFReadRGBAImageOriented(tif, page.width, page.height, raster.data(), ORIENTATION_TOPLEFT,
                                   0)) {
        return false;
    }
    page.pixels.reserve(raster.size());
    for (uint32_t value : raster) {
        page.pixels.push_back(
            Colour{uint8_t(TIFFGetR(value)), uint8_t(TIFFGetG(value)), uint8_t(TIFFGetB(value))});
    }
    return true;
}

}  // namespace

bool ReadTiff(const std::string& path, std::vector<TiffPage>& pages) {
    pages.clear();
    TIFF* tif = TIFFOpen(path.c_str(), "r");
    if (tif == nullptr) {
        return false;
    }
    bool ok = true;
    do {
        TiffPage page;
        ok = ReadDirectory(tif, page);
        // A page that fails to decode is still added, with its tags but no pixels, and then ends
        // the walk.
        pages.push_back(std::move(page));
    } while (ok && TIFFReadDirectory(tif));
    TIFFClose(tif);
    return ok;
}

}  // namespace writertest
