// AVIF through libavif with the AV1 coder of libaom.
//
// Lossy: the quality 1..100 becomes one AV1 quantizer for the whole picture, ((100 - quality) x
// 63 + 50) / 100 on the coder's 0 (best) .. 63 (worst) scale, the mapping later libavif versions
// use for their own quality setting (avifenc of this version takes the quantizer itself:
// --min Q --max Q). Colour as YUV 4:2:0 with BT.601 coefficients, full range; gray pictures as
// one luma plane (4:0:0). Lossless (codec option kCodecLossless): quantizer 0, which libavif
// codes as AV1's lossless mode, colour as the RGB samples themselves (identity coefficients,
// 4:4:4), gray as the luma plane: every pixel comes back exactly. libaom's speed 8 of 0..10:
// speed 6 (avifenc's default) takes about ten times as long on a rendered page for a file a
// third smaller, speed 9 halves the time again for a file twice the size. The format has no
// resolution property in this libavif: the file carries it in an Exif item, and with full
// metadata the sRGB profile (besides the colour description every file has) and the XMP packet.
//
// A page that comes as rows (EncodeAvifRows) is converted to YUV band by band, never whole as
// 24 bits, and a page larger than a cell of 2560 x 2048 pixels is coded as a grid of such cells,
// one after the other, each by an AV1 coder of its own that is freed before the next begins
// (libaom holds some 14 bytes a pixel of the frame it codes: 480 MB for a 600-dpi page coded as
// one frame). Readers put the cells together into the one picture. On rendered pages the cells
// cost about 4 % of size at the same quantizer. Colour pages of an odd width or height cannot be
// a grid of 4:2:0 cells and are coded as one frame; a page of one cell is the file of the whole
// picture.
#include <avif/avif.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <tuple>
#include <utility>
#include <thread>
#include <vector>

#include "engine/codecs/CodecLibraries.h"
#include "engine/codecs/Encoders.h"
#include "engine/codecs/MetadataBlocks.h"
#include "engine/codecs/PixelRows.h"
#include "engine/codecs/RowStream.h"
#include "engine/codecs/TopDownPixels.h"

namespace engine::codecs {

using kit::Image;
using kit::Status;

namespace {

// EncodeAvif loads the library before anything here is called.
const libraries::Avif& Library() {
    return *libraries::LoadAvif(nullptr);
}

constexpr int kSpeed = 8;
constexpr int kMaxThreads = 4;
constexpr uint32_t kMaxSide = 65536;  // AV1's largest frame side
constexpr int kCellWidth = 2560;
constexpr int kCellHeight = 2048;
constexpr int kBandRows = 64;  // rows converted at a time; even, as every cell's height

int Quantizer(uint32_t option, int jpegQuality) {
    if ((option & kit::kCodecLossless) != 0) {
        return AVIF_QUANTIZER_LOSSLESS;
    }
    const int quality = std::clamp(jpegQuality, 1, 100);
    return ((100 - quality) * AVIF_QUANTIZER_WORST_QUALITY + 50) / 100;
}

// Owns the libavif objects of one file.
struct AvifParts {
    avifImage* picture = nullptr;
    avifEncoder* encoder = nullptr;
    avifRWData output = AVIF_DATA_EMPTY;
    ~AvifParts() {
        Library().avifRWDataFree(&output);
        if (encoder != nullptr) {
            Library().avifEncoderDestroy(encoder);
        }
        if (picture != nullptr) {
            Library().avifImageDestroy(picture);
        }
    }
};

avifResult FillGray(const Image& image, avifImage& picture) {
    if (avifResult r = Library().avifImageAllocatePlanes(&picture, AVIF_PLANES_YUV); r != AVIF_RESULT_OK) {
        return r;
    }
    for (int t = 0; t < image.Height(); ++t) {
        rows::PaletteRowToGray(image, image.Height() - 1 - t,
                               picture.yuvPlanes[AVIF_CHAN_Y] + size_t(t) * picture.yuvRowBytes[0]);
    }
    return AVIF_RESULT_OK;
}

avifResult FillColour(const Image& image, avifImage& picture) {
    const TopDownPixels pixels(image, TopDownPixels::Order::kBgr, false);
    avifRGBImage rgb;
    Library().avifRGBImageSetDefaults(&rgb, &picture);
    rgb.format = AVIF_RGB_FORMAT_BGR;
    rgb.depth = 8;
    rgb.pixels = const_cast<uint8_t*>(pixels.Data());
    rgb.rowBytes = static_cast<uint32_t>(pixels.RowBytes());
    return Library().avifImageRGBToYUV(&picture, &rgb);
}

// A picture of this size with the colour description every file carries.
avifImage* CreatePicture(uint32_t width, uint32_t height, bool gray, bool lossless) {
    const avifPixelFormat layout = gray       ? AVIF_PIXEL_FORMAT_YUV400
                                   : lossless ? AVIF_PIXEL_FORMAT_YUV444
                                              : AVIF_PIXEL_FORMAT_YUV420;
    avifImage* picture = Library().avifImageCreate(width, height, 8, layout);
    if (picture == nullptr) {
        return nullptr;
    }
    picture->yuvRange = AVIF_RANGE_FULL;
    picture->colorPrimaries = AVIF_COLOR_PRIMARIES_BT709;
    picture->transferCharacteristics = AVIF_TRANSFER_CHARACTERISTICS_SRGB;
    picture->matrixCoefficients =
        lossless && !gray ? AVIF_MATRIX_COEFFICIENTS_IDENTITY : AVIF_MATRIX_COEFFICIENTS_BT601;
    return picture;
}

// The file's metadata, given to its (first) picture: libavif writes it for the whole file.
void SetMetadata(avifImage* picture, const kit::Metadata& metadata, int xDpi, int yDpi, bool gray) {
    const std::vector<uint8_t> exif = metadata::ExifResolution(xDpi, yDpi);
    Library().avifImageSetMetadataExif(picture, exif.data(), exif.size());
    if (metadata.full) {
        const std::vector<uint8_t>& profile = metadata::SrgbProfile(gray);
        Library().avifImageSetProfileICC(picture, profile.data(), profile.size());
        const std::string xmp = metadata::XmpPacket(metadata);
        Library().avifImageSetMetadataXMP(picture, reinterpret_cast<const uint8_t*>(xmp.data()),
                                          xmp.size());
    }
}

avifEncoder* CreateEncoder(int quantizer) {
    avifEncoder* encoder = Library().avifEncoderCreate();
    if (encoder == nullptr) {
        return nullptr;
    }
    encoder->codecChoice = AVIF_CODEC_CHOICE_AOM;
    encoder->speed = kSpeed;
    encoder->maxThreads = std::clamp(int(std::thread::hardware_concurrency()), 1, kMaxThreads);
    encoder->minQuantizer = quantizer;
    encoder->maxQuantizer = quantizer;
    return encoder;
}

std::string Reason(avifResult result, const avifEncoder* encoder) {
    if (encoder != nullptr && encoder->diag.error[0] != '\0') {
        return encoder->diag.error;
    }
    return Library().avifResultToString(result);
}

// The cells a page is coded in: `columns` x `rows` of cellWidth x cellHeight pixels, the last
// column and row what is left.
struct Grid {
    int columns = 1;
    int rows = 1;
    int cellWidth = 0;
    int cellHeight = 0;

    int Width(int column, int width) const {
        return std::min(cellWidth, width - column * cellWidth);
    }
    int Height(int row, int height) const { return std::min(cellHeight, height - row * cellHeight); }
};

// Cells of even sides (4:2:0 cells must have them, but the last) of at most `most` pixels,
// spread evenly over `side`: the count and their side.
std::pair<int, int> Cells(int side, int most) {
    const int count = (side + most - 1) / most;
    int cell = (side + count - 1) / count;
    cell += cell & 1;
    return {(side + cell - 1) / cell, cell};
}

Grid GridFor(int width, int height, bool lossless) {
    const bool fitsOne = width <= kCellWidth && height <= kCellHeight;
    const bool subsampledOdd = !lossless && (width % 2 != 0 || height % 2 != 0);
    if (fitsOne || subsampledOdd) {
        return Grid{1, 1, width, height};
    }
    Grid grid;
    std::tie(grid.columns, grid.cellWidth) = Cells(width, kCellWidth);
    std::tie(grid.rows, grid.cellHeight) = Cells(height, kCellHeight);
    return grid;
}

// The cells' pictures, each with its own sample planes.
struct GridCells {
    std::vector<avifImage*> pictures;
    ~GridCells() {
        for (avifImage* picture : pictures) {
            Library().avifImageDestroy(picture);
        }
    }
};

// Converts `count` rows of blue, green, red pixels (`rowBytes` apart; and alpha when the cell
// has an alpha plane) into the rows of `cell` from `top` on (even), through a picture of those
// rows that borrows the cell's planes.
avifResult ConvertBand(avifImage& cell, int top, int count, const uint8_t* bgr, size_t rowBytes,
                       bool lossless) {
    avifImage* band = CreatePicture(cell.width, uint32_t(count), false, lossless);
    if (band == nullptr) {
        return AVIF_RESULT_OUT_OF_MEMORY;
    }
    const int chromaTop = cell.yuvFormat == AVIF_PIXEL_FORMAT_YUV420 ? top / 2 : top;
    for (int plane = 0; plane < 3; ++plane) {
        const int at = plane == AVIF_CHAN_Y ? top : chromaTop;
        band->yuvPlanes[plane] = cell.yuvPlanes[plane] + size_t(at) * cell.yuvRowBytes[plane];
        band->yuvRowBytes[plane] = cell.yuvRowBytes[plane];
    }
    band->imageOwnsYUVPlanes = AVIF_FALSE;
    const bool alpha = cell.alphaPlane != nullptr;
    if (alpha) {
        band->alphaPlane = cell.alphaPlane + size_t(top) * cell.alphaRowBytes;
        band->alphaRowBytes = cell.alphaRowBytes;
        band->imageOwnsAlphaPlane = AVIF_FALSE;
    }
    avifRGBImage rgb;
    Library().avifRGBImageSetDefaults(&rgb, band);
    rgb.format = alpha ? AVIF_RGB_FORMAT_BGRA : AVIF_RGB_FORMAT_BGR;
    rgb.depth = 8;
    rgb.pixels = const_cast<uint8_t*>(bgr);
    rgb.rowBytes = static_cast<uint32_t>(rowBytes);
    const avifResult result = Library().avifImageRGBToYUV(band, &rgb);
    for (int plane = 0; plane < 3; ++plane) {
        band->yuvPlanes[plane] = nullptr;  // the cell's
    }
    band->alphaPlane = nullptr;
    Library().avifImageDestroy(band);
    return result;
}

// Fills the cells from the stream's rows; false when they could not be had (or the conversion
// failed: *result says so).
bool FillCells(RowStream& rows, const Grid& grid, bool lossless, GridCells& cells,
               avifResult* result) {
    const int width = rows.Width();
    const size_t pixelBytes = size_t(rows.PixelBytes());
    const size_t rowBytes = size_t(width) * pixelBytes;
    std::vector<uint8_t> band(rowBytes * size_t(std::min(kBandRows, rows.Height())));
    for (int cellRow = 0; cellRow < grid.rows; ++cellRow) {
        const int cellTop = cellRow * grid.cellHeight;
        const int cellHeight = grid.Height(cellRow, rows.Height());
        for (int top = 0; top < cellHeight; top += kBandRows) {
            const int count = std::min(kBandRows, cellHeight - top);
            for (int y = 0; y < count; ++y) {
                const uint8_t* row = rows.Row(cellTop + top + y);
                if (row == nullptr) {
                    return false;
                }
                std::copy_n(row, rowBytes, band.data() + size_t(y) * rowBytes);
            }
            for (int column = 0; column < grid.columns; ++column) {
                avifImage& cell = *cells.pictures[size_t(cellRow * grid.columns + column)];
                const uint8_t* first =
                    band.data() + size_t(column) * size_t(grid.cellWidth) * pixelBytes;
                *result = ConvertBand(cell, top, count, first, rowBytes, lossless);
                if (*result != AVIF_RESULT_OK) {
                    return true;
                }
            }
        }
    }
    return true;
}

}  // namespace

Status EncodeAvif(const Image& image, FILE* out) {
    if (!image.IsValid()) {
        return Status::Fail("AVIF: the image is empty");
    }
    if (std::string missing; libraries::LoadAvif(&missing) == nullptr) {
        return Status::Fail("AVIF: " + missing);
    }
    if (uint32_t(image.Width()) > kMaxSide || uint32_t(image.Height()) > kMaxSide) {
        return Status::Fail("AVIF: the picture's size does not fit the format");
    }
    if (Library().avifCodecName(AVIF_CODEC_CHOICE_AOM, AVIF_CODEC_FLAG_CAN_ENCODE) == nullptr) {
        return Status::Fail("AVIF: libavif was built without the AV1 encoder of libaom");
    }
    const int quantizer =
        Quantizer(image.CodecOption(kit::kFormatAvif), int(image.JpegQuality()));
    const bool lossless = quantizer == AVIF_QUANTIZER_LOSSLESS;
    const bool gray = IsGrayPicture(image);
    AvifParts parts;
    parts.picture = CreatePicture(uint32_t(image.Width()), uint32_t(image.Height()), gray, lossless);
    if (parts.picture == nullptr) {
        return Status::Fail("AVIF: out of memory");
    }
    avifImage& picture = *parts.picture;
    if (avifResult r = gray ? FillGray(image, picture) : FillColour(image, picture);
        r != AVIF_RESULT_OK) {
        return Status::Fail(std::string("AVIF: ") + Library().avifResultToString(r));
    }

    SetMetadata(parts.picture, image.GetMetadata(), image.XDpi(), image.YDpi(), gray);
    parts.encoder = CreateEncoder(quantizer);
    if (parts.encoder == nullptr) {
        return Status::Fail("AVIF: out of memory");
    }
    avifEncoder& encoder = *parts.encoder;
    if (avifResult r = Library().avifEncoderWrite(&encoder, &picture, &parts.output); r != AVIF_RESULT_OK) {
        return Status::Fail("AVIF: " + Reason(r, &encoder));
    }
    if (std::fwrite(parts.output.data, 1, parts.output.size, out) != parts.output.size ||
        std::ferror(out) != 0) {
        return Status::Fail("AVIF: cannot write the file");
    }
    return Status::Ok();
}

Status EncodeAvifRows(RowStream& rows, FILE* out) {
    if (std::string missing; libraries::LoadAvif(&missing) == nullptr) {
        return Status::Fail("AVIF: " + missing);
    }
    const int width = rows.Width();
    const int height = rows.Height();
    if (uint32_t(width) > kMaxSide || uint32_t(height) > kMaxSide) {
        return Status::Fail("AVIF: the picture's size does not fit the format");
    }
    if (Library().avifCodecName(AVIF_CODEC_CHOICE_AOM, AVIF_CODEC_FLAG_CAN_ENCODE) == nullptr) {
        return Status::Fail("AVIF: libavif was built without the AV1 encoder of libaom");
    }
    const int quantizer = Quantizer(rows.CodecOption(), int(rows.JpegQuality()));
    const bool lossless = quantizer == AVIF_QUANTIZER_LOSSLESS;
    const Grid grid = GridFor(width, height, lossless);
    GridCells cells;
    for (int cellRow = 0; cellRow < grid.rows; ++cellRow) {
        for (int column = 0; column < grid.columns; ++column) {
            avifImage* cell = CreatePicture(uint32_t(grid.Width(column, width)),
                                            uint32_t(grid.Height(cellRow, height)), false,
                                            lossless);
            if (cell == nullptr) {
                return Status::Fail("AVIF: out of memory");
            }
            cells.pictures.push_back(cell);
            if (avifResult r = Library().avifImageAllocatePlanes(
                    cell, rows.HasAlpha() ? AVIF_PLANES_ALL : AVIF_PLANES_YUV);
                r != AVIF_RESULT_OK) {
                return Status::Fail(std::string("AVIF: ") + Library().avifResultToString(r));
            }
        }
    }
    avifResult converted = AVIF_RESULT_OK;
    if (!FillCells(rows, grid, lossless, cells, &converted)) {
        return Status::Fail("AVIF: the picture's rows could not be had");
    }
    if (converted != AVIF_RESULT_OK) {
        return Status::Fail(std::string("AVIF: ") + Library().avifResultToString(converted));
    }

    SetMetadata(cells.pictures.front(), rows.GetMetadata(), rows.XDpi(), rows.YDpi(), false);
    AvifParts parts;
    parts.encoder = CreateEncoder(quantizer);
    if (parts.encoder == nullptr) {
        return Status::Fail("AVIF: out of memory");
    }
    avifEncoder& encoder = *parts.encoder;
    const avifResult written =
        cells.pictures.size() == 1
            ? Library().avifEncoderWrite(&encoder, cells.pictures.front(), &parts.output)
            : Library().avifEncoderAddImageGrid(&encoder, uint32_t(grid.columns),
                                                uint32_t(grid.rows), cells.pictures.data(),
                                                AVIF_ADD_IMAGE_FLAG_SINGLE);
    if (written != AVIF_RESULT_OK) {
        return Status::Fail("AVIF: " + Reason(written, &encoder));
    }
    if (cells.pictures.size() > 1) {
        if (avifResult r = Library().avifEncoderFinish(&encoder, &parts.output);
            r != AVIF_RESULT_OK) {
            return Status::Fail("AVIF: " + Reason(r, &encoder));
        }
    }
    if (std::fwrite(parts.output.data, 1, parts.output.size, out) != parts.output.size ||
        std::ferror(out) != 0) {
        return Status::Fail("AVIF: cannot write the file");
    }
    return Status::Ok();
}

}  // namespace engine::codecs
