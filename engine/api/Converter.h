#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/codecs/PictureInput.h"
#include "engine/kit/BlackWhite.h"
#include "engine/kit/Image.h"
#include "engine/kit/Metadata.h"
#include "engine/kit/SizeRule.h"

namespace engine::tiff {
class MergedTiff;  // the merged multi-page TIFF under construction
}  // namespace engine::tiff

namespace engine::api {

// One engine instance: the options of one conversion and its inputs.
struct CImgConverter {
    CImgConverter();
    ~CImgConverter();
    CImgConverter(const CImgConverter&) = delete;
    CImgConverter& operator=(const CImgConverter&) = delete;

    std::vector<codecs::PictureInput> inputs;  // files (absolute paths) and pixels, in order
    std::string outputPath;           // single-file formats
    std::string mergedTiffPath;       // merged TIFF
    int format = 4;                   // ICF_JPG
    int requestedDepth = 24;
    int merge = 0;
    int workingDepth = 0;  // set by every run
    int compression = 2;   // JPEG
    int gray = 0;
    int quality = 75;
    int angle = 0;
    int width = 0;
    int height = 0;
    bool fit = false;         // ICO_FIT: width and height are a box kept inside
    bool fitEnlarge = false;  // ICO_FIT_ENLARGE
    kit::BlackWhiteRule blackWhite;  // ICO_THRESHOLD, ICO_DITHER
    kit::Metadata metadata;          // ICO_METADATA, ICO_SOURCE_NAME, ICO_SOURCE_PAGE
    int xDpi = 150;
    int yDpi = 150;
    bool dpiGiven = false;  // set by ICO_XDPI or ICO_YDPI; else pixels bring their own
    int paletteDepth = 0;                          // set by every run: 0, 1, 4 or 8
    std::unique_ptr<tiff::MergedTiff> mergedFile;  // open merged file and its writer state, or none
    kit::Image tiffImage;                          // the instance's own TIFF image
    int inputType = 1;                             // BMP
    int jpegMode = 0;
    int lossless = 0;       // WebP, AVIF, JPEG XL
    int pageTotal = 0;      // pages the merged file will hold; 0 when not known
    int mergedPlace = 0;    // ICO_MERGED_PLACE: the page's place in a merged file begun elsewhere
    int threads = 1;        // threads a writer may use for one picture (ICO_THREADS)
    std::string lastError;  // why the last call failed; empty after a success

    // What width, height and the fit options make of a picture's size.
    kit::SizeRule SizeRule() const { return {width, height, fit, fitEnlarge}; }
};

}  // namespace engine::api
