/*
 * Feeds picture rows to the encoders a band at a time and saves them to a file through the encoder
 * that matches a format id. The encoder pulls rows with Row, which refills one reused band, or
 * with ReadAll, which fills the caller's buffer and leaves that band alone. A source failure stays
 * in failure_ and stops both ways of reading, and SaveRows looks there to choose the status it
 * returns. CanStreamRows and SaveRows look formats up in the same table, so a format added there
 * is known to both.
 */
#include "engine/codecs/RowStream.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "engine/codecs/Encoders.h"
#include "engine/io/AtomicFile.h"
#include "engine/kit/Image.h"

namespace engine::codecs {

using kit::Status;

// The width must be above zero, since it divides the band size. At 2480 pixels of 3 bytes a row
// takes 7,440 bytes, so the default 4 MiB give 563 rows; a row larger than the band still gives 1.
// The height is raised to at least 1 because std::clamp needs an upper bound no lower than its
// lower one.
RowStream::RowStream(const PixelInput& input, int xDpi, int yDpi, size_t bandBytes)
    : input_(input),
      pixelBytes_(input.pixelType == kPixelsBgra32 ? 4 : 3),
      xDpi_(xDpi),
      yDpi_(yDpi),
      xPelsPerMeter_(kit::Image::DpiToPelsPerMeter(xDpi)),
      yPelsPerMeter_(kit::Image::DpiToPelsPerMeter(yDpi)),
      bandRows_(int(std::clamp<size_t>(bandBytes / (size_t(input.width) * size_t(pixelBytes_)), 1,
                                       size_t(std::max(input.height, 1))))),
      failure_(Status::Ok()) {}

const uint8_t* RowStream::Row(int top) {
    if (!failure_) {
        return nullptr;
    }
    const size_t rowBytes = size_t(input_.width) * size_t(pixelBytes_);
    if (bandFirst_ < 0 || top < bandFirst_ || top >= bandFirst_ + bandRows_) {
        // Bands start at multiples of bandRows_: with 100 rows a band and a height of 250, row 230
        // loads rows 200 to 249.
        const int first = top / bandRows_ * bandRows_;
        const int count = std::min(bandRows_, input_.height - first);
        // No band counts as held until the fill is done, so a source that throws halfway can't
        // leave mixed rows that a later call takes for a full band.
        bandFirst_ = -1;
        if (band_.empty()) {
            band_ = kit::ZeroedBuffer(rowBytes * size_t(bandRows_));  // throws std::bad_alloc
        }
        if (input_.source != nullptr) {
            if (input_.source(input_.context, first, count, band_.data(), ptrdiff_t(rowBytes)) !=
                1) {
                failure_ = Status::Fail("Cannot read the picture in memory: its rows could not be had");
                return nullptr;
            }
        } else {
            for (int i = 0; i < count; ++i) {
                std::memcpy(band_.data() + size_t(i) * rowBytes,
                            input_.memory + ptrdiff_t(first + i) * input_.stride, rowBytes);
            }
        }
        bandFirst_ = first;
    }
    // The pointer leads into the reused band, so the row lasts only until a call that loads
    // another band.
    return band_.data() + size_t(top - bandFirst_) * rowBytes;
}

bool RowStream::ReadAll(uint8_t* to, ptrdiff_t stride) {
    if (!failure_) {
        return false;
    }
    const size_t rowBytes = size_t(input_.width) * 3;
    for (int first = 0; first < input_.height; first += bandRows_) {
        const int count = std::min(bandRows_, input_.height - first);
        uint8_t* rows = to + ptrdiff_t(first) * stride;
        if (input_.source != nullptr) {
            if (input_.source(input_.context, first, count, rows, stride) != 1) {
                failure_ =
                    Status::Fail("Cannot read the picture in memory: its rows could not be had");
                return false;
            }
            continue;
        }
        for (int i = 0; i < count; ++i) {
            std::memcpy(rows + ptrdiff_t(i) * stride,
                        input_.memory + ptrdiff_t(first + i) * input_.stride, rowBytes);
        }
    }
    return true;
}

namespace {

using RowEncoder = Status (*)(RowStream&, FILE*);

struct RowWriter {
    int formatId;
    RowEncoder encode;
    // PNG, TGA and Sun Raster pages are streamed whatever their size. The other formats only
    // stream the pages their whole-picture path takes, so that a page too large for one
    // picture fails as it always did instead of giving a file.
    bool anySize;
    // The encoder writes rows with alpha as they come (RowStream::HasAlpha).
    bool alpha = false;
};

constexpr RowWriter kRowWriters[] = {
    {kit::kFormatPng, EncodePngRows, true, true},   {kit::kFormatTga, EncodeTgaRows, true, true},
    {kit::kFormatRas, EncodeRasRows, true},   {kit::kFormatJpeg, EncodeJpegRows, false},
    {kit::kFormatBmp, EncodeBmpRows, false},  {kit::kFormatPcx, EncodePcxRows, false},
    {kit::kFormatJp2, EncodeJp2Rows, false},  {kit::kFormatJpc, EncodeJpcRows, false},
    {kit::kFormatWebp, EncodeWebpRows, false, true}, {kit::kFormatJxl, EncodeJxlRows, false, true},
    {kit::kFormatAvif, EncodeAvifRows, false, true},
};

const RowWriter* RowWriterFor(int formatId) {
    for (const RowWriter& writer : kRowWriters) {
        if (writer.formatId == formatId) {
            return &writer;
        }
    }
    return nullptr;
}

}  // namespace

bool HasBgrRows(const PictureInput& input) {
    return input.pixels && input.pixels->pixelType == kPixelsBgr24 &&
           PixelInputProblem(*input.pixels).empty();
}

bool HasBgraRows(const PictureInput& input) {
    return input.pixels && input.pixels->pixelType == kPixelsBgra32 &&
           PixelInputProblem(*input.pixels).empty();
}

bool FitsOnePicture(const PixelInput& pixels) {
    return kit::Image::WithinMaxBits(pixels.width, pixels.height, 24);
}

bool CanStreamRows(const PictureInput& input, int formatId) {
    const RowWriter* writer = RowWriterFor(formatId);
    // The row tests come first because they establish that pixels is set, which FitsOnePicture's
    // argument dereferences.
    return writer != nullptr && (HasBgrRows(input) || (writer->alpha && HasBgraRows(input))) &&
           (writer->anySize || FitsOnePicture(*input.pixels));
}

// Checks only that the format has a row encoder; the size and alpha limits are tested in
// CanStreamRows, so callers ask that first.
Status SaveRows(RowStream& rows, const std::string& path, int formatId) {
    const RowWriter* writer = RowWriterFor(formatId);
    if (writer == nullptr) {
        return Status::Fail("Cannot save format " + std::to_string(formatId) + " row by row");
    }
    if (path.empty()) {
        return Status::Fail("No output path");
    }
    try {
        io::AtomicFile file(path);
        if (Status opened = file.Open(); !opened) {
            return opened;
        }
        Status encoded = writer->encode(rows, file.Stream());
        if (!encoded) {
            // The source's own words when it was the source that failed.
            Status failed = rows.Failure() ? file.WriteFailure(std::move(encoded)) : rows.Failure();
            file.Abort();
            return failed;
        }
        // Reached only after the encoder succeeded; Commit's own status is returned, so its
        // failure reaches the caller too.
        return file.Commit();
    } catch (const std::bad_alloc&) {
        return Status::Fail("Cannot save " + path + ": out of memory");
    }
}

}  // namespace engine::codecs
