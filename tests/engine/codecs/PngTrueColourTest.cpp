// The engine's own image data for 24-bit PNG files: whatever the size, the source of the rows
// (a picture in memory, rows from memory, rows from a source) and the number of threads, the
// file is one and the same, libpng reads it back without a warning to the source's pixels, and
// a big picture is deflated in the segments its size gives. Small limits stand in for the 16 MiB
// and 1 MiB of the real ones, which one pair of cases keeps.
#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "common/ByteOrder.h"
#include "engine/codecs/Encoders.h"
#include "engine/codecs/PictureInput.h"
#include "engine/codecs/PngImageData.h"
#include "engine/codecs/RowStream.h"
#include "engine/io/FaultSeam.h"
#include "tests/engine/codecs/CodecTestSupport.h"

namespace codectest {
namespace {

using engine::codecs::PixelInput;
using engine::codecs::RowStream;
using engine::codecs::png::DeflateLimits;
namespace faults = engine::io::faults;

// The picture's rows top-down, blue, green, red, without padding.
std::vector<uint8_t> TopDownBgr(const Image& image) {
    const size_t rowBytes = size_t(image.Width()) * 3;
    std::vector<uint8_t> rows(rowBytes * size_t(image.Height()));
    for (int y = 0; y < image.Height(); ++y) {
        std::memcpy(&rows[size_t(y) * rowBytes], image.Row(image.Height() - 1 - y), rowBytes);
    }
    return rows;
}

// A picture whose rows differ from one another and from their neighbours, so that "up" filtering
// and the dictionaries across segments are both put to work.
Image Picture(int width, int height) {
    Image image;
    EXPECT_TRUE(image.Create(width, height, 24).ok());
    uint32_t seed = uint32_t(width) * 131u + uint32_t(height);
    for (int y = 0; y < height; ++y) {
        uint8_t* row = image.Row(y);
        for (int x = 0; x < width * 3; ++x) {
            seed = seed * 1664525u + 1013904223u;
            // Mostly smooth, with some noise: neither trivial nor incompressible.
            row[x] = uint8_t((x * 7 + y * 3) / 5 + ((seed >> 28) == 0 ? seed >> 20 : 0));
        }
    }
    image.SetResolution(150, 150);
    return image;
}

// What an encoder wrote into a temporary stream; empty when it failed (`status` says why).
template <typename Encode>
std::vector<uint8_t> Written(Encode encode, Status* status = nullptr) {
    FILE* stream = std::tmpfile();
    Status result = encode(stream);
    std::vector<uint8_t> bytes;
    if (result.ok()) {
        bytes.resize(size_t(std::ftell(stream)));
        std::rewind(stream);
        bytes.resize(std::fread(bytes.data(), 1, bytes.size(), stream));
    }
    std::fclose(stream);
    if (status != nullptr) {
        *status = result;
    }
    return bytes;
}

enum class Source { kPicture, kRowsFromMemory, kRowsFromSource };

struct RowsFrom {
    const std::vector<uint8_t>* bgr;
    size_t rowBytes;
    int failAtCall = 0;  // 0: never
    int calls = 0;
};

int GiveRows(void* context, int firstRow, int rowCount, unsigned char* rows, ptrdiff_t stride) {
    auto& from = *static_cast<RowsFrom*>(context);
    if (++from.calls == from.failAtCall) {
        return 0;
    }
    for (int i = 0; i < rowCount; ++i) {
        std::memcpy(rows + i * stride, from.bgr->data() + size_t(firstRow + i) * from.rowBytes,
                    from.rowBytes);
    }
    return 1;
}

// Bands of a few rows, so that a row stream changes bands inside segments and across them.
constexpr size_t kSmallBands = 2000;

// The picture written as PNG from `source` on `threads`.
std::vector<uint8_t> EncodeFrom(Source source, const Image& image, int threads,
                                const DeflateLimits& limits, Status* status = nullptr,
                                int failAtCall = 0) {
    if (source == Source::kPicture) {
        Image copy = image;
        copy.SetEncoderThreads(threads);
        return Written(
            [&](FILE* out) { return engine::codecs::EncodePng(copy, out, limits); }, status);
    }
    const std::vector<uint8_t> bgr = TopDownBgr(image);
    RowsFrom from{&bgr, size_t(image.Width()) * 3, failAtCall};
    PixelInput input;
    input.width = image.Width();
    input.height = image.Height();
    if (source == Source::kRowsFromMemory) {
        input.memory = bgr.data();
        input.stride = ptrdiff_t(from.rowBytes);
    } else {
        input.source = GiveRows;
        input.context = &from;
    }
    RowStream rows(input, image.XDpi(), image.YDpi(), kSmallBands);
    rows.SetThreads(threads);
    return Written([&](FILE* out) { return engine::codecs::EncodePngRows(rows, out, limits); },
                   status);
}

// The data of every IDAT chunk, in order: the zlib stream.
std::vector<uint8_t> ZlibStream(const std::vector<uint8_t>& png) {
    std::vector<uint8_t> stream;
    for (size_t at = 8; at + 12 <= png.size();) {
        const uint32_t length = common::GetBe32(&png[at]);
        if (std::memcmp(&png[at + 4], "IDAT", 4) == 0) {
            stream.insert(stream.end(), png.begin() + long(at + 8),
                          png.begin() + long(at + 8 + length));
        }
        at += 12 + length;
    }
    return stream;
}

// Segments end with a sync flush: an empty stored block, 00 00 FF FF, which a stream deflated in
// one call does not hold.
size_t SyncFlushes(const std::vector<uint8_t>& stream) {
    const uint8_t marker[4] = {0x00, 0x00, 0xFF, 0xFF};
    size_t count = 0;
    for (auto at = stream.begin();
         (at = std::search(at, stream.end(), marker, marker + 4)) != stream.end(); ++at) {
        ++count;
    }
    return count;
}

struct Decoded {
    bool ok = false;
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgb;
    std::string message;
};

// libpng's own reading, which notes warnings as well as errors.
Decoded DecodeWithLibpng(const std::vector<uint8_t>& png) {
    Decoded decoded;
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_memory(&image, png.data(), png.size()) == 0) {
        decoded.message = image.message;
        return decoded;
    }
    image.format = PNG_FORMAT_RGB;
    decoded.rgb.resize(PNG_IMAGE_SIZE(image));
    decoded.width = int(image.width);
    decoded.height = int(image.height);
    decoded.ok = png_image_finish_read(&image, nullptr, decoded.rgb.data(), 0, nullptr) != 0 &&
                 image.warning_or_error == 0;
    decoded.message = image.message;
    png_image_free(&image);
    return decoded;
}

struct SizeCase {
    const char* name;
    int width;
    int height;
    DeflateLimits limits;
    size_t segments;  // 0: deflated whole
};

// Small limits: 4000 bytes whole, segments of about 1000.
constexpr DeflateLimits kSmall{4000, 1000};
constexpr DeflateLimits kReal{};

// clang-format off
const SizeCase kSizes[] = {
    {"OnePixel", 1, 1, kSmall, 0},
    {"OddWidthWhole", 7, 5, kSmall, 0},
    // 40 rows of 1 + 3 * 33 = 100 bytes: 4000 bytes, the most that is deflated whole.
    {"JustUnderTheLimit", 33, 40, kSmall, 0},
    // One row more: 41 rows, segments of 10 rows.
    {"JustOverTheLimit", 33, 41, kSmall, 5},
    // Rows of 1 + 3 * 101 = 304 bytes, 3 to a segment; 47 rows end with a segment of 2.
    {"EndsMidSegment", 101, 47, kSmall, 16},
    // A row longer than a segment: a segment a row.
    {"RowsLongerThanASegment", 401, 9, kSmall, 9},
    // The real limits: 5590 rows of 1 + 3 * 1000 bytes are 16,775,590 bytes, 5591 rows
    // 16,778,591, over 16 MiB; segments of 349 rows (1,047,349 bytes).
    {"RealLimitUnder", 1000, 5590, kReal, 0},
    {"RealLimitOver", 1000, 5591, kReal, 17},
};
// clang-format on

class TrueColourPng : public ::testing::TestWithParam<SizeCase> {};

TEST_P(TrueColourPng, EverySourceAndThreadCountWritesTheSameFileOfTheSamePixels) {
    const SizeCase c = GetParam();
    const Image image = Picture(c.width, c.height);
    Status status;
    const std::vector<uint8_t> reference =
        EncodeFrom(Source::kPicture, image, 1, c.limits, &status);
    ASSERT_TRUE(status.ok()) << status.error();

    const Decoded decoded = DecodeWithLibpng(reference);
    ASSERT_TRUE(decoded.ok) << decoded.message;
    EXPECT_EQ(decoded.width, c.width);
    EXPECT_EQ(decoded.height, c.height);
    EXPECT_TRUE(decoded.rgb == TopDownRgb(image)) << "the pixels differ";

    const std::vector<uint8_t> stream = ZlibStream(reference);
    ASSERT_GE(stream.size(), 6u);
    EXPECT_EQ(stream[0], 0x78);
    EXPECT_EQ((stream[0] << 8 | stream[1]) % 31, 0) << "zlib header check bits";
    EXPECT_EQ(SyncFlushes(stream), c.segments == 0 ? 0 : c.segments - 1);

    // The pictures of the real limits are big: one row source on two threads stands for all.
    const bool real = c.limits.wholeBytes == kReal.wholeBytes;
    const std::vector<Source> sources =
        real ? std::vector{Source::kRowsFromSource}
             : std::vector{Source::kPicture, Source::kRowsFromMemory, Source::kRowsFromSource};
    for (const Source source : sources) {
        for (const int threads : real ? std::vector{2} : std::vector{1, 2, 4}) {
            SCOPED_TRACE("source " + std::to_string(int(source)) + ", " +
                         std::to_string(threads) + " threads");
            const std::vector<uint8_t> bytes = EncodeFrom(source, image, threads, c.limits, &status);
            ASSERT_TRUE(status.ok()) << status.error();
            EXPECT_TRUE(bytes == reference) << "the file differs";
        }
    }

    if (!FindTool("pngcheck").empty()) {
        ScratchDir dir;
        const std::string file = dir.File("picture.png");
        WriteBytes(file, reference);
        std::string report;
        EXPECT_EQ(testsupport::RunTool({"pngcheck", file}, &report), 0) << report;
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, TrueColourPng, ::testing::ValuesIn(kSizes),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

// A source that fails at any of its calls fails the file, on every thread count, and a file
// that cannot be written at any point fails too: the helpers stop with the segments they hold.
TEST(TrueColourPngFailures, AFailingSourceOrFileFailsTheWriteOnEveryThreadCount) {
    const Image image = Picture(101, 47);
    const std::vector<uint8_t> whole = EncodeFrom(Source::kPicture, image, 1, kSmall);
    ASSERT_FALSE(whole.empty());
    for (const int threads : {1, 2, 4}) {
        for (const int failAt : {1, 2, 5, 8}) {
            SCOPED_TRACE(std::to_string(threads) + " threads, source fails at call " +
                         std::to_string(failAt));
            Status status;
            EncodeFrom(Source::kRowsFromSource, image, threads, kSmall, &status, failAt);
            EXPECT_FALSE(status.ok());
            EXPECT_NE(status.error().find("rows could not be had"), std::string::npos)
                << status.error();
        }
        for (const size_t room : {size_t{10}, size_t{100}, whole.size() / 2, whole.size() - 1}) {
            SCOPED_TRACE(std::to_string(threads) + " threads, file full at " +
                         std::to_string(room));
            Image copy = image;
            copy.SetEncoderThreads(threads);
            std::vector<char> buffer(room);
            FILE* full = fmemopen(buffer.data(), room, "w");
            ASSERT_NE(full, nullptr);
            std::setvbuf(full, nullptr, _IONBF, 0);
            const Status status = engine::codecs::EncodePng(copy, full, kSmall);
            std::fclose(full);
            EXPECT_FALSE(status.ok());
        }
    }
}

// Every allocation of a segmented write, made to fail in turn, fails the write (and, under the
// sanitizers, leaks nothing and leaves no helper running).
TEST(TrueColourPngFailures, AnyFailingAllocationFailsTheWrite) {
    if (!faults::kCompiledIn) {
        GTEST_SKIP() << "this build has no fault seam (CMake option VELLORA_FAULT_SEAM)";
    }
    const Image image = Picture(101, 47);
    for (const int threads : {1, 3}) {
        faults::Arm(faults::Step::kAllocation, 1L << 30);
        Status status;
        EncodeFrom(Source::kRowsFromMemory, image, threads, kSmall, &status);
        const long steps = faults::StepsSeen();
        faults::Disarm();
        ASSERT_TRUE(status.ok());
        ASSERT_GE(steps, 2) << "the segments' buffers are allocations of the seam";
        for (long n = 1; n <= steps; ++n) {
            SCOPED_TRACE(std::to_string(threads) + " threads, allocation " + std::to_string(n));
            faults::Arm(faults::Step::kAllocation, n);
            EncodeFrom(Source::kRowsFromMemory, image, threads, kSmall, &status);
            faults::Disarm();
            EXPECT_FALSE(status.ok());
            EXPECT_NE(status.error().find("out of memory"), std::string::npos) << status.error();
        }
    }
}

}  // namespace
}  // namespace codectest
