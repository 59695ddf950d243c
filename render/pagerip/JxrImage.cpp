/*
 * Decodes a JPEG XR picture into tightly packed 8-bit samples with premultiplied alpha, in a
 * forked child process. DecodeJxr checks the signature, forks and reads the answer from a pipe;
 * the child runs DecodeHere, which picks a Route for the pixel format, lets jxrlib convert the
 * rows and has Pack reduce them. The child sends an Answer header, then the reason, then the
 * samples, and the parent reads them in that same order. A child that dies or overruns the
 * deadline leaves the answer short, and Silence then words the reason from its exit status.
 */
#include "render/pagerip/JxrImage.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstring>

// jxrlib's glue header defines min and max as macros; it comes after the standard headers and
// they go right after it.
#include <JXRGlue.h>
#undef min
#undef max

namespace render::pagerip {
namespace {

// How a pixel format reaches 8 bits a sample: through jxrlib's converter to `to` (or as it is,
// when `to` is the format itself), or by keeping the high byte of each 16-bit sample.
struct Route {
    const PKPixelFormatGUID* from;
    const PKPixelFormatGUID* to;
    int colorants;
    // When set, one alpha sample follows the colorants in each pixel, so a pixel has colorants + 1
    // samples.
    bool alpha;
    // The colours are already multiplied by alpha, so Pack must not do it a second time.
    bool premultiplied;
    // Set where `to` still has 16 bits a sample; Pack then does the reduction that the converter
    // does for the other formats.
    bool highBytes;
};

// One row for each accepted source format; a format without a row is refused. In the rows with
// highBytes set, `from` and `to` are the same, so the samples reach Pack at their full 16 bits.
const Route kRoutes[] = {
    // colour
    {&GUID_PKPixelFormat24bppRGB, &GUID_PKPixelFormat24bppRGB, 3, false, false, false},
    {&GUID_PKPixelFormat24bppBGR, &GUID_PKPixelFormat24bppRGB, 3, false, false, false},
    {&GUID_PKPixelFormat32bppBGR, &GUID_PKPixelFormat24bppRGB, 3, false, false, false},
    {&GUID_PKPixelFormat16bppRGB555, &GUID_PKPixelFormat24bppRGB, 3, false, false, false},
    {&GUID_PKPixelFormat16bppRGB565, &GUID_PKPixelFormat24bppRGB, 3, false, false, false},
    {&GUID_PKPixelFormat32bppRGB101010, &GUID_PKPixelFormat24bppRGB, 3, false, false, false},
    {&GUID_PKPixelFormat48bppRGB, &GUID_PKPixelFormat24bppRGB, 3, false, false, false},
    {&GUID_PKPixelFormat48bppRGBFixedPoint, &GUID_PKPixelFormat24bppRGB, 3, false, false, false},
    {&GUID_PKPixelFormat64bppRGBFixedPoint, &GUID_PKPixelFormat24bppRGB, 3, false, false, false},
    {&GUID_PKPixelFormat96bppRGBFixedPoint, &GUID_PKPixelFormat24bppRGB, 3, false, false, false},
    {&GUID_PKPixelFormat128bppRGBFixedPoint, &GUID_PKPixelFormat24bppRGB, 3, false, false, false},
    {&GUID_PKPixelFormat48bppRGBHalf, &GUID_PKPixelFormat24bppRGB, 3, false, false, false},
    {&GUID_PKPixelFormat64bppRGBHalf, &GUID_PKPixelFormat24bppRGB, 3, false, false, false},
    {&GUID_PKPixelFormat96bppRGBFloat, &GUID_PKPixelFormat24bppRGB, 3, false, false, false},
    {&GUID_PKPixelFormat128bppRGBFloat, &GUID_PKPixelFormat24bppRGB, 3, false, false, false},
    {&GUID_PKPixelFormat32bppRGBE, &GUID_PKPixelFormat24bppRGB, 3, false, false, false},
    // colour with alpha
    {&GUID_PKPixelFormat32bppRGBA, &GUID_PKPixelFormat32bppRGBA, 3, true, false, false},
    {&GUID_PKPixelFormat32bppBGRA, &GUID_PKPixelFormat32bppRGBA, 3, true, false, false},
    {&GUID_PKPixelFormat64bppRGBA, &GUID_PKPixelFormat32bppRGBA, 3, true, false, false},
    {&GUID_PKPixelFormat64bppRGBAFixedPoint, &GUID_PKPixelFormat32bppRGBA, 3, true, false, false},
    {&GUID_PKPixelFormat128bppRGBAFixedPoint, &GUID_PKPixelFormat32bppRGBA, 3, true, false, false},
    {&GUID_PKPixelFormat64bppRGBAHalf, &GUID_PKPixelFormat32bppRGBA, 3, true, false, false},
    {&GUID_PKPixelFormat128bppRGBAFloat, &GUID_PKPixelFormat32bppRGBA, 3, true, false, false},
    {&GUID_PKPixelFormat32bppPRGBA, &GUID_PKPixelFormat32bppPRGBA, 3, true, true, false},
    {&GUID_PKPixelFormat32bppPBGRA, &GUID_PKPixelFormat32bppPRGBA, 3, true, true, false},
    {&GUID_PKPixelFormat64bppPRGBA, &GUID_PKPixelFormat64bppPRGBA, 3, true, true, true},
    // gray
    {&GUID_PKPixelFormat8bppGray, &GUID_PKPixelFormat8bppGray, 1, false, false, false},
    {&GUID_PKPixelFormatBlackWhite, &GUID_PKPixelFormat8bppGray, 1, false, false, false},
    {&GUID_PKPixelFormat16bppGray, &GUID_PKPixelFormat8bppGray, 1, false, false, false},
    {&GUID_PKPixelFormat16bppGrayFixedPoint, &GUID_PKPixelFormat8bppGray, 1, false, false, false},
    {&GUID_PKPixelFormat32bppGrayFixedPoint, &GUID_PKPixelFormat8bppGray, 1, false, false, false},
    {&GUID_PKPixelFormat16bppGrayHalf, &GUID_PKPixelFormat8bppGray, 1, false, false, false},
    {&GUID_PKPixelFormat32bppGrayFloat, &GUID_PKPixelFormat8bppGray, 1, false, false, false},
    // CMYK
    {&GUID_PKPixelFormat32bppCMYK, &GUID_PKPixelFormat32bppCMYK, 4, false, false, false},
    {&GUID_PKPixelFormat64bppCMYK, &GUID_PKPixelFormat64bppCMYK, 4, false, false, true},
    {&GUID_PKPixelFormat40bppCMYKAlpha, &GUID_PKPixelFormat40bppCMYKAlpha, 4, true, false, false},
    {&GUID_PKPixelFormat80bppCMYKAlpha, &GUID_PKPixelFormat80bppCMYKAlpha, 4, true, false, true},
};

// Null means that the format has no row, which DecodeHere reports as a format XPS does not allow.
const Route* RouteFor(const PKPixelFormatGUID& format) {
    for (const Route& route : kRoutes) {
        if (IsEqualGUID(format, *route.from)) {
            return &route;
        }
    }
    return nullptr;
}

// Bytes of one row of `width` pixels in `format`; 0 when jxrlib does not know the format.
uint64_t RowBytes(const PKPixelFormatGUID* format, uint64_t width) {
    PKPixelInfo info = {};
    info.pGUIDPixFmt = format;
    if (Failed(PixelFormatLookup(&info, LOOKUP_FORWARD)) || info.cbitUnit == 0) {
        return 0;
    }
    // One-bit pixels are packed eight to a byte and the row is rounded up: 10 pixels take (10 + 7)
    // / 8 = 2 bytes. Other formats round each pixel up to whole bytes, so 10 pixels of 24 bits
    // take 3 * 10 = 30.
    return info.bdBitDepth == BD_1 ? (info.cbitUnit * width + 7) / 8
                                   : ((info.cbitUnit + 7) / 8) * width;
}

std::string ErrorText(ERR err) {
    switch (err) {
        case WMP_errOutOfMemory:
            return "out of memory";
        case WMP_errUnsupportedFormat:
            return "its pixel format is not supported";
        case WMP_errBufferOverflow:
        case WMP_errFileIO:
            return "the data ends too early";
        default:
            return "the data is damaged (decoder error " + std::to_string(err) + ")";
    }
}

// Owns the jxrlib objects of one decoding, so that each early return in DecodeHere frees whatever
// exists by then. They are released in reverse order of creation, because the converter works on
// the image and the image reads from the stream; members still null are skipped.
struct Decoder {
    WMPStream* stream = nullptr;
    PKImageDecode* image = nullptr;
    PKFormatConverter* converter = nullptr;
    ~Decoder() {
        if (converter) {
            converter->Release(&converter);
        }
        if (image) {
            image->Release(&image);
        }
        if (stream) {
            stream->Close(&stream);
        }
    }
};

// Sets the decoder up to give the whole picture in its own pixel format, as jxrlib's own
// decoding program does.
void PrepareWholePicture(PKImageDecode* image, const PKPixelInfo& info) {
    // Mode 2 decodes the alpha plane together with the colours, 0 leaves alpha out.
    image->WMP.wmiSCP.uAlphaMode = (info.grBit & PK_pixfmtHasAlpha) ? 2 : 0;
    image->WMP.wmiSCP.sbSubband = SB_ALL;
    image->WMP.wmiSCP.bfBitstreamFormat = SPATIAL;
    image->WMP.bIgnoreOverlap = FALSE;
    image->WMP.wmiI.cfColorFormat = info.cfColorFormat;
    image->WMP.wmiI.bdBitDepth = info.bdBitDepth;
    image->WMP.wmiI.cBitsPerUnit = info.cbitUnit;
    // A thumbnail as large as the picture means decoding without scaling down.
    image->WMP.wmiI.cThumbnailWidth = image->WMP.wmiI.cWidth;
    image->WMP.wmiI.cThumbnailHeight = image->WMP.wmiI.cHeight;
    image->WMP.wmiI.bSkipFlexbits = FALSE;
    // The region of interest is the whole picture, starting at its top left corner.
    image->WMP.wmiI.cROILeftX = 0;
    image->WMP.wmiI.cROITopY = 0;
    image->WMP.wmiI.cROIWidth = image->WMP.wmiI.cWidth;
    image->WMP.wmiI.cROIHeight = image->WMP.wmiI.cHeight;
    image->WMP.wmiI.oOrientation = O_NONE;
    image->WMP.wmiI.cPostProcStrength = 0;
    image->WMP.wmiSCP.bVerbose = FALSE;
}

// A resolution that is zero, negative, infinite or not a number becomes 0.
double Resolution(Float dpi) {
    return std::isfinite(dpi) && dpi > 0 ? double(dpi) : 0.0;
}

// Packs the decoded rows (`stride` bytes apart) tightly, 8 bits a sample, alpha premultiplied.
void Pack(const std::vector<unsigned char>& rows, size_t stride, const Route& route,
          JxrPicture* picture) {
    // Samples in one pixel, alpha included: 4 for RGB with alpha, 5 for CMYK with alpha.
    const size_t samples = size_t(route.colorants) + (route.alpha ? 1 : 0);
    const size_t width = size_t(picture->width);
    picture->samples.resize(width * samples * size_t(picture->height));
    unsigned char* out = picture->samples.data();
    for (size_t y = 0; y < size_t(picture->height); ++y) {
        // Each row is found by `stride`, which can be larger than the packed row; the bytes left
        // over at its end are not copied.
        const unsigned char* row = rows.data() + y * stride;
        for (size_t i = 0; i < width * samples; ++i) {
            // 16-bit samples are little-endian: the high byte is the second.
            *out++ = route.highBytes ? row[2 * i + 1] : row[i];
        }
        if (route.alpha && !route.premultiplied) {
            // `out` already stands past the row just written, so going back by one row's samples
            // finds its first pixel.
            unsigned char* pixel = out - width * samples;
            for (size_t x = 0; x < width; ++x, pixel += samples) {
                const unsigned alpha = pixel[samples - 1];
                for (size_t c = 0; c + 1 < samples; ++c) {
                    // Adding 127 rounds to the nearest value: a colour of 200 under alpha 128
                    // gives (25600 + 127) / 255 = 100. Alpha 255 leaves the colour as it is and
                    // alpha 0 makes it 0. The loop stops before the last sample, so alpha itself
                    // is unchanged.
                    pixel[c] = static_cast<unsigned char>((pixel[c] * alpha + 127) / 255);
                }
            }
        }
    }
}

// The result is always false, so that a caller can set the reason and return in one statement.
bool Fail(std::string* why, std::string text) {
    *why = "damaged JPEG XR image: " + std::move(text);
    return false;
}

}  // namespace

// The size is tested first, so data shorter than four bytes is refused without being read.
bool IsJxr(const unsigned char* data, size_t size) {
    return size >= 4 && data[0] == 'I' && data[1] == 'I' && data[2] == 0xBC;
}

namespace {

// Decodes in this process: jxrlib may abort on a damaged file (it keeps its assertions).
bool DecodeHere(const unsigned char* data, size_t size, JxrPicture* picture, std::string* why,
                size_t mostBytes) {
    Decoder decoder;
    // jxrlib reads through the pointer only; its stream type has no const.
    ERR err = CreateWS_Memory(&decoder.stream, const_cast<unsigned char*>(data), size);
    // Each step runs only if the one before it succeeded, and `err` keeps the first failure for
    // the message.
    if (!Failed(err)) {
        err = PKImageDecode_Create_WMP(&decoder.image);
    }
    if (!Failed(err)) {
        err = decoder.image->Initialize(decoder.image, decoder.stream);
    }
    if (Failed(err)) {
        return Fail(why, ErrorText(err));
    }
    PKImageDecode* image = decoder.image;
    // jxrlib decodes what is there of a cut-off file without a word: the container says how
    // long the coded picture is and where its alpha plane starts (the plane's length, as
    // jxrlib reads it, is not to be trusted).
    const WmpDEMisc& parts = image->WMP.wmiDEMisc;
    // The sum is made in 64 bits because two 32-bit numbers could wrap round to a small one. A
    // picture at offset 200 with 1000 bytes needs a file of at least 1200. For alpha only the
    // start is checked, and only when the container lists an alpha plane.
    const bool complete =
        parts.uImageByteCount > 0 &&
        uint64_t(parts.uImageOffset) + parts.uImageByteCount <= size &&
        (parts.uAlphaByteCount == 0 || parts.uAlphaOffset < size);
    if (!complete) {
        return Fail(why, "the data ends too early");
    }
    const Route* route = RouteFor(image->guidPixFormat);
    // Describes the picture's own format, not the one it is converted to; PrepareWholePicture sets
    // the decoder from it.
    PKPixelInfo info = {};
    info.pGUIDPixFmt = &image->guidPixFormat;
    if (!route || Failed(PixelFormatLookup(&info, LOOKUP_FORWARD))) {
        return Fail(why, "its pixel format is not one XPS allows");
    }
    I32 width = 0;
    I32 height = 0;
    image->GetSize(image, &width, &height);
    // The buffer is sized from what GetSize reports, while PrepareWholePicture takes the region
    // from the decoder's own fields, so the two must agree.
    if (width <= 0 || height <= 0 || uint64_t(width) != image->WMP.wmiI.cWidth ||
        uint64_t(height) != image->WMP.wmiI.cHeight) {
        return Fail(why, "it has no size");
    }
    // The converter gets a single buffer for reading and converting, so a row must hold the wider
    // of the two formats. For 100 pixels, 128-bit float to 24-bit RGB needs 1600 bytes rather than
    // 300, while black and white to gray needs 100 rather than 13.
    const uint64_t stride =
        std::max(RowBytes(route->from, uint64_t(width)), RowBytes(route->to, uint64_t(width)));
    if (stride == 0) {
        return Fail(why, "its pixel format is not one XPS allows");
    }
    // Dividing the limit avoids a product that could overflow. The limit applies to this working
    // buffer, which can be several times larger than the packed samples.
    if (stride > mostBytes / uint64_t(height)) {
        *why = "JPEG XR image too large to decode: " + std::to_string(width) + " x " +
               std::to_string(height) + " pixels";
        return false;
    }
    Float xDpi = 0;
    Float yDpi = 0;
    image->GetResolution(image, &xDpi, &yDpi);
    PrepareWholePicture(image, info);

    err = PKCodecFactory_CreateFormatConverter(&decoder.converter);
    if (!Failed(err)) {
        err = decoder.converter->Initialize(decoder.converter, image, nullptr, *route->to);
    }
    std::vector<unsigned char> rows;
    if (!Failed(err)) {
        // Allocated only after the size check above and once the converter has accepted the
        // format. If memory runs out, the exception ends in DecodeAndAnswer.
        rows.resize(size_t(stride) * size_t(height));
        const PKRect whole = {0, 0, width, height};
        err = decoder.converter->Copy(decoder.converter, &whole, rows.data(), U32(stride));
    }
    if (Failed(err)) {
        return Fail(why, ErrorText(err));
    }
    // The picture is filled in only from here on, so after a failure it is still empty and the
    // child sends no samples.
    picture->width = width;
    picture->height = height;
    picture->colorants = route->colorants;
    picture->alpha = route->alpha;
    picture->xDpi = Resolution(xDpi);
    picture->yDpi = Resolution(yDpi);
    Pack(rows, size_t(stride), *route, picture);
    return true;
}

// What the decoding process sends back: this header, the reason's bytes, then the samples.
struct Answer {
    int32_t decoded;
    int32_t width;
    int32_t height;
    int32_t colorants;
    int32_t alpha;
    double xDpi;
    double yDpi;
    uint64_t reasonBytes;
    uint64_t sampleBytes;
};

// Repeats until all bytes are out, since a pipe may take only part of them in one call. Once the
// pipe is full the call blocks until the parent reads. A size of 0, as for an empty reason,
// succeeds at once.
bool WriteAll(int fd, const void* bytes, size_t size) {
    const char* at = static_cast<const char*>(bytes);
    while (size > 0) {
        const ssize_t n = ::write(fd, at, size);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return false;
        }
        at += n;
        size -= size_t(n);
    }
    return true;
}

// Reads exactly `size` bytes before `deadline`; false on the end of the pipe or the deadline.
bool ReadAll(int fd, void* bytes, size_t size, std::chrono::steady_clock::time_point deadline) {
    char* at = static_cast<char*>(bytes);
    while (size > 0) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        // Less than a millisecond left is cut to 0 and counts as the deadline having passed.
        if (left.count() <= 0) {
            return false;
        }
        pollfd wait = {fd, POLLIN, 0};
        // Waits at most a second at a time; the time left is then worked out afresh, so signals
        // and short waits do not move the deadline.
        const int ready = ::poll(&wait, 1, int(std::min<int64_t>(left.count(), 1000)));
        if (ready < 0 && errno != EINTR) {
            return false;
        }
        if (ready <= 0) {
            continue;
        }
        const ssize_t n = ::read(fd, at, size);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        // Zero bytes mean that the writing end is closed, as happens when the child dies before it
        // has sent everything.
        if (n <= 0) {
            return false;
        }
        at += n;
        size -= size_t(n);
    }
    return true;
}

// The whole life of the child: it decodes, writes its answer to `fd` and ends through _exit, so
// that no exit handlers or destructors inherited from the parent run in it.
[[noreturn]] void DecodeAndAnswer(int fd, const unsigned char* data, size_t size,
                                  size_t mostBytes) {
    // What jxrlib prints (tags it does not know, a failed assertion) goes nowhere.
    const int nothing = ::open("/dev/null", O_WRONLY);
    if (nothing >= 0) {
        ::dup2(nothing, STDOUT_FILENO);
        ::dup2(nothing, STDERR_FILENO);
    }
    // Limits processor time, so a child caught in an endless loop is ended by the system even if
    // the parent does not stop it. The parent's deadline counts elapsed time instead.
    const rlimit cpu = {kJxrSeconds, kJxrSeconds};
    ::setrlimit(RLIMIT_CPU, &cpu);
    try {
        JxrPicture picture;
        std::string why;
        const bool decoded = DecodeHere(data, size, &picture, &why, mostBytes);
        // The two lengths tell the parent how many bytes follow the header.
        const Answer answer = {decoded ? 1 : 0,  picture.width,    picture.height,
                               picture.colorants, picture.alpha ? 1 : 0,
                               picture.xDpi,      picture.yDpi,    why.size(),
                               picture.samples.size()};
        // This order must match the reads in DecodeJxr. A refused picture is also an answer: the
        // exit code is 0 once everything has been written.
        const bool sent = WriteAll(fd, &answer, sizeof answer) &&
                          WriteAll(fd, why.data(), why.size()) &&
                          WriteAll(fd, picture.samples.data(), picture.samples.size());
        ::_exit(sent ? 0 : 1);
    } catch (...) {
        ::_exit(1);
    }
}

// Why the decoding process gave no answer.
std::string Silence(int status, bool timedOut) {
    // Asked before the signal, because the parent kills a late child itself and its SIGKILL would
    // otherwise be reported as the decoder stopping.
    if (timedOut) {
        return "damaged JPEG XR image: decoding did not end within " +
               std::to_string(kJxrSeconds) + " s";
    }
    if (WIFSIGNALED(status)) {
        return "damaged JPEG XR image: the decoder stopped on it (signal " +
               std::to_string(WTERMSIG(status)) + ")";
    }
    return "cannot decode a JPEG XR image: out of memory";
}

}  // namespace

// Starts the child, reads its answer, waits for it to end and only then decides on the result. On
// every failure `picture` is left empty and `why` holds the reason.
bool DecodeJxr(const unsigned char* data, size_t size, JxrPicture* picture, std::string* why,
               size_t mostBytes) {
    *picture = {};
    if (!IsJxr(data, size)) {
        return Fail(why, "it does not start as one");
    }
    // jxrlib decodes in a process of its own, which may abort or be killed without harm to
    // the renderer.
    int ends[2];
    // Close-on-exec keeps the pipe's ends out of programs that the process may start.
    if (::pipe2(ends, O_CLOEXEC) != 0) {
        *why = std::string("cannot decode a JPEG XR image: ") + std::strerror(errno);
        return false;
    }
    const pid_t child = ::fork();
    // The child has its own copy of the parent's memory, so `data` needs no sending; only the
    // answer crosses the pipe.
    if (child == 0) {
        ::close(ends[0]);
        DecodeAndAnswer(ends[1], data, size, mostBytes);
    }
    // Saved at once, because the close that follows may change errno. The parent has to close its
    // writing end: while that is open, the death of the child would not show as the end of the
    // pipe.
    const int forkError = errno;
    ::close(ends[1]);
    if (child < 0) {
        ::close(ends[0]);
        *why = std::string("cannot decode a JPEG XR image: ") + std::strerror(forkError);
        return false;
    }
    // One deadline covers the header, the reason and the samples together.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(kJxrSeconds);
    Answer answer = {};
    bool answered = ReadAll(ends[0], &answer, sizeof answer, deadline);
    // The sample count that the header's dimensions call for: 100 x 50 pixels with 3 colorants and
    // alpha make 100 * 50 * 4 = 20000 bytes. A negative width or height counts as 0 and so fails
    // the check below.
    const uint64_t samples = uint64_t(answer.width > 0 ? answer.width : 0) *
                             uint64_t(answer.height > 0 ? answer.height : 0) *
                             uint64_t(answer.colorants + (answer.alpha ? 1 : 0));
    // The lengths are checked before anything is allocated from them. A decoded picture must bring
    // exactly the samples its dimensions need; for a refused one that comparison is skipped.
    answered = answered && answer.reasonBytes <= 1024 && answer.sampleBytes <= mostBytes &&
               (answer.decoded == 0 || (answer.sampleBytes == samples && samples > 0));
    std::string reason;
    if (answered) {
        reason.resize(answer.reasonBytes);
        picture->samples.resize(answer.sampleBytes);
        answered = ReadAll(ends[0], reason.data(), reason.size(), deadline) &&
                   ReadAll(ends[0], picture->samples.data(), picture->samples.size(), deadline);
    }
    // Taken before the child is waited for, so that the wait cannot turn another failure into a
    // timeout.
    const bool timedOut = !answered && std::chrono::steady_clock::now() >= deadline;
    ::close(ends[0]);
    // Without an answer the child may still be decoding or blocked on writing, and the wait below
    // would last as long as it does.
    if (!answered) {
        ::kill(child, SIGKILL);
    }
    int status = 0;
    // Collects the child's exit status so that no zombie process remains; a wait interrupted by a
    // signal is started again.
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    // Also drops samples that were only partly read.
    if (!answered) {
        *picture = {};
        *why = Silence(status, timedOut);
        return false;
    }
    if (answer.decoded == 0) {
        *picture = {};
        *why = reason;
        return false;
    }
    // The samples were read straight into `picture` above, so only the header's fields are left to
    // copy.
    picture->width = answer.width;
    picture->height = answer.height;
    picture->colorants = answer.colorants;
    picture->alpha = answer.alpha != 0;
    picture->xDpi = answer.xDpi;
    picture->yDpi = answer.yDpi;
    return true;
}

}  // namespace render::pagerip
