// The image data of true-colour PNG files, written by the engine itself rather than by libpng.
// libpng deflates with zlib, a stream at a time on one thread, and colour pages are most of the
// bytes the converter writes: deflating them was half of its time. Here a page of up to
// DeflateLimits::wholeBytes of filtered data is deflated in one call by libdeflate (faster than
// zlib, and smaller), and a bigger page, read as a row stream and never whole, in segments that
// several threads can deflate at once (ParallelDeflate.h). libpng still writes the signature and
// the chunks around the image data.
#include "engine/codecs/PngImageData.h"

#include <libdeflate.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <utility>
#include <vector>

#include "engine/codecs/ParallelDeflate.h"
#include "engine/kit/ZeroedBuffer.h"

namespace engine::codecs::png {

using kit::Status;

namespace {

constexpr uint8_t kFilterNone = 0;
constexpr uint8_t kFilterUp = 2;
// libdeflate's level and the rows' filter for a whole page. The nine pages of the minbar samples
// at 150 dpi, filtered with "up", take 157 ms and 3,252,654 bytes with zlib at level 3 (what
// libpng was given); libdeflate takes 111 ms for 3,077,903 bytes at level 2, and 131 ms for
// 2,966,120 at level 5. Pages of text and drawings are smaller still unfiltered: deflate finds
// the rows repeated above, where "up" leaves the edges of every stroke twice. Unfiltered at
// level 5 every one of those pages is 0.96 to 1.005 times mutool's PNG (zlib at its default
// level, unfiltered), where "up" at level 2 gave up to 1.26; choosing a filter per row by the
// sum of absolute differences (libpng's measure) still gave 1.13 on text.
constexpr int kWholeLevel = 5;
constexpr uint8_t kWholeFilter = kFilterNone;

constexpr const char* kRowsMissing = "PNG: the picture's rows could not be had";
constexpr const char* kCannotWrite = "PNG: cannot write the file";
constexpr const char* kOutOfMemory = "PNG: out of memory";
constexpr const char* kNotCompressed = "PNG: the image data could not be compressed";

// One row filtered with "up" into `out`: the filter byte, then each sample less the one above
// it (nothing above the first row), red, green, blue. One pass a pixel: twice as fast as taking
// the differences over the row first and reordering after. Unfiltered ("none"), the samples
// as they are.
void FilterRow(uint8_t filter, const uint8_t* bgr, const uint8_t* above, size_t samples,
               uint8_t* out) {
    out[0] = filter;
    uint8_t* filtered = out + 1;
    if (above == nullptr || filter == kFilterNone) {
        for (size_t i = 0; i + 2 < samples; i += 3) {
            filtered[i] = bgr[i + 2];
            filtered[i + 1] = bgr[i + 1];
            filtered[i + 2] = bgr[i];
        }
        return;
    }
    for (size_t i = 0; i + 2 < samples; i += 3) {
        filtered[i] = uint8_t(bgr[i + 2] - above[i + 2]);
        filtered[i + 1] = uint8_t(bgr[i + 1] - above[i + 1]);
        filtered[i + 2] = uint8_t(bgr[i] - above[i]);
    }
}

// Filters the picture's rows in order with `filter` ("up" or "none"), keeping the row above
// where the picture does not and the filter needs it.
class RowFilter {
public:
    RowFilter(const TrueColourRows& picture, uint8_t filter)
        : picture_(picture), samples_(size_t(picture.width) * 3), filter_(filter) {
        if (!picture.rowsStay && filter == kFilterUp) {
            above_.resize(samples_);
        }
    }

    size_t FilteredBytes() const { return samples_ + 1; }

    // Row y (asked for in order from 0) filtered into `out`; false when it cannot be had.
    bool Next(int y, uint8_t* out) {
        const uint8_t* row = picture_.row(y);
        if (row == nullptr) {
            return false;
        }
        const uint8_t* above = y == 0 || filter_ == kFilterNone ? nullptr
                               : picture_.rowsStay                ? lastRow_
                                                                  : above_.data();
        FilterRow(filter_, row, above, samples_, out);
        if (picture_.rowsStay) {
            lastRow_ = row;
        } else if (filter_ == kFilterUp) {
            std::memcpy(above_.data(), row, samples_);
        }
        return true;
    }

private:
    const TrueColourRows& picture_;
    size_t samples_;
    uint8_t filter_;
    const uint8_t* lastRow_ = nullptr;
    std::vector<uint8_t> above_;
};

struct CompressorFree {
    void operator()(libdeflate_compressor* compressor) const {
        libdeflate_free_compressor(compressor);
    }
};

// Unfiltered rows made from the picture's rows where they lie: each row's filter byte, and its
// samples turned from blue, green, red into red, green, blue.
void UnfilteredInPlace(uint8_t* data, size_t rowBytes, int height) {
    for (int y = 0; y < height; ++y) {
        uint8_t* row = data + size_t(y) * rowBytes;
        row[0] = kFilterNone;
        for (size_t i = 1; i + 2 < rowBytes; i += 3) {
            std::swap(row[i], row[i + 2]);
        }
    }
}

// The whole picture filtered into one buffer and deflated in one call. A picture that can put
// its rows in that buffer itself is asked to, a filter byte apart, so that the page is held
// once (a row stream's band would be a second copy of much of it).
Status WriteWhole(const TrueColourRows& picture, IdatChunks& chunks) {
    RowFilter filter(picture, kWholeFilter);
    const size_t rowBytes = filter.FilteredBytes();
    const size_t total = rowBytes * size_t(picture.height);
    kit::ZeroedBuffer filtered(total);
    if (picture.readAll && kWholeFilter == kFilterNone) {
        if (!picture.readAll(filtered.data() + 1, ptrdiff_t(rowBytes))) {
            return Status::Fail(kRowsMissing);
        }
        UnfilteredInPlace(filtered.data(), rowBytes, picture.height);
    } else {
        for (int y = 0; y < picture.height; ++y) {
            if (!filter.Next(y, filtered.data() + size_t(y) * rowBytes)) {
                return Status::Fail(kRowsMissing);
            }
        }
    }
    const std::unique_ptr<libdeflate_compressor, CompressorFree> compressor(
        libdeflate_alloc_compressor(kWholeLevel));
    if (compressor == nullptr) {
        return Status::Fail(kOutOfMemory);
    }
    // Only the part deflate writes is ever touched.
    const size_t bound = libdeflate_zlib_compress_bound(compressor.get(), total);
    const auto deflated = std::make_unique_for_overwrite<uint8_t[]>(bound);
    const size_t size =
        libdeflate_zlib_compress(compressor.get(), filtered.data(), total, deflated.get(), bound);
    if (size == 0) {
        return Status::Fail(kNotCompressed);
    }
    if (!chunks.Append(deflated.get(), size) || !chunks.Finish()) {
        return Status::Fail(kCannotWrite);
    }
    return Status::Ok();
}

// The picture in segments of whole rows, read and filtered on this thread as they are wanted.
// The cut depends only on the picture's size.
Status WriteSegments(const TrueColourRows& picture, int threads, size_t segmentBytes,
                     IdatChunks& chunks) {
    RowFilter filter(picture, kFilterUp);
    const size_t rowBytes = filter.FilteredBytes();
    const size_t rowsPerSegment =
        std::clamp<size_t>(segmentBytes / rowBytes, 1, size_t(picture.height));
    SegmentedInput input;
    input.count = (size_t(picture.height) + rowsPerSegment - 1) / rowsPerSegment;
    input.maxBytes = rowsPerSegment * rowBytes;
    input.fill = [&](size_t index, uint8_t* to, size_t* size) {
        const size_t first = index * rowsPerSegment;
        const size_t end = std::min(first + rowsPerSegment, size_t(picture.height));
        for (size_t y = first; y < end; ++y) {
            if (!filter.Next(int(y), to + (y - first) * rowBytes)) {
                return false;
            }
        }
        *size = (end - first) * rowBytes;
        return true;
    };
    const DeflateOutcome outcome = DeflateSegments(
        input, threads,
        [&chunks](const uint8_t* bytes, size_t size) { return chunks.Append(bytes, size); });
    switch (outcome) {
        case DeflateOutcome::kDone:
            return chunks.Finish() ? Status::Ok() : Status::Fail(kCannotWrite);
        case DeflateOutcome::kFillFailed:
            return Status::Fail(kRowsMissing);
        case DeflateOutcome::kSinkFailed:
            return Status::Fail(kCannotWrite);
        case DeflateOutcome::kDeflateFailed:
            break;
    }
    return Status::Fail(kNotCompressed);
}

}  // namespace

Status WriteTrueColourData(png_structp png, const FileSink& file, const TrueColourRows& picture,
                           int threads, const DeflateLimits& limits) {
    try {
        IdatChunks chunks(png, file);
        const size_t filteredBytes = (size_t(picture.width) * 3 + 1) * size_t(picture.height);
        if (filteredBytes <= limits.wholeBytes) {
            return WriteWhole(picture, chunks);
        }
        return WriteSegments(picture, std::max(threads, 1), limits.segmentBytes, chunks);
    } catch (const std::bad_alloc&) {
        return Status::Fail(kOutOfMemory);
    }
}

}  // namespace engine::codecs::png
