#pragma once

// The AVIF, JPEG XL and WebP libraries, loaded the first time a picture is written in one of
// their formats rather than with the engine. With the AV1 coders and the libraries they bring
// in (some thirty shared objects), linking them made every process that loads the engine (the
// command line, the window and each render worker) take about 15 ms longer to start, paid
// before the first page of every job, whatever its format; and a machine that lacks one of
// them can still write every other format. (libtiff brings libwebp in with it; WebP is loaded
// the same way all the same, so that the three formats work alike, with libwebpmux, which puts
// the metadata chunks around the image.)
//
// Each library is opened once by the soname the engine was built against and stays open. The
// members carry the libraries' own function names and types.

#include <avif/avif.h>
#include <jxl/encode.h>
#include <jxl/thread_parallel_runner.h>
#include <webp/encode.h>
#include <webp/mux.h>

#include <string>

#define VELLORA_AVIF_FUNCTIONS(X)                                                          \
    X(avifCodecName) X(avifEncoderCreate) X(avifEncoderDestroy) X(avifEncoderWrite)        \
    X(avifImageAllocatePlanes) X(avifImageCreate) X(avifImageDestroy) X(avifImageRGBToYUV) \
    X(avifRGBImageSetDefaults) X(avifRWDataFree) X(avifResultToString)                     \
    X(avifEncoderAddImageGrid) X(avifEncoderFinish) X(avifImageSetProfileICC)              \
    X(avifImageSetMetadataExif) X(avifImageSetMetadataXMP)

#define VELLORA_JXL_FUNCTIONS(X)                                                               \
    X(JxlColorEncodingSetToSRGB) X(JxlEncoderAddImageFrame) X(JxlEncoderCloseInput)            \
    X(JxlEncoderCreate) X(JxlEncoderDestroy) X(JxlEncoderFrameSettingsCreate)                  \
    X(JxlEncoderFrameSettingsSetOption) X(JxlEncoderGetError) X(JxlEncoderInitBasicInfo)       \
    X(JxlEncoderProcessOutput) X(JxlEncoderSetBasicInfo) X(JxlEncoderSetColorEncoding)         \
    X(JxlEncoderSetFrameDistance) X(JxlEncoderSetFrameLossless) X(JxlEncoderSetParallelRunner) \
    X(JxlEncoderInitFrameHeader) X(JxlEncoderSetFrameHeader) X(JxlEncoderUseContainer)         \
    X(JxlEncoderUseBoxes) X(JxlEncoderAddBox)

#define VELLORA_JXL_THREADS_FUNCTIONS(X) \
    X(JxlThreadParallelRunner) X(JxlThreadParallelRunnerCreate) X(JxlThreadParallelRunnerDestroy)

// WebPConfigPreset and WebPPictureInit are inline functions of the header over the two
// "Internal" ones, which take the header's ABI version.
#define VELLORA_WEBP_FUNCTIONS(X)                                                                \
    X(WebPConfigInitInternal) X(WebPConfigLosslessPreset) X(WebPEncode) X(WebPPictureFree)       \
    X(WebPPictureImportBGR) X(WebPPictureInitInternal) X(WebPValidateConfig) X(WebPPictureAlloc) \
    X(WebPPictureImportBGRA) X(WebPFree)

// The container's chunks besides the image (EXIF, ICCP, XMP), from libwebpmux; WebPMuxCreate
// is an inline function over the "Internal" one.
#define VELLORA_WEBPMUX_FUNCTIONS(X) \
    X(WebPMuxCreateInternal) X(WebPMuxSetChunk) X(WebPMuxAssemble) X(WebPMuxDelete)

namespace engine::codecs::libraries {

#define VELLORA_LIBRARY_MEMBER(name) decltype(&::name) name = nullptr;

struct Avif {
    VELLORA_AVIF_FUNCTIONS(VELLORA_LIBRARY_MEMBER)
};

struct Jxl {
    VELLORA_JXL_FUNCTIONS(VELLORA_LIBRARY_MEMBER)
    VELLORA_JXL_THREADS_FUNCTIONS(VELLORA_LIBRARY_MEMBER)
};

struct Webp {
    VELLORA_WEBP_FUNCTIONS(VELLORA_LIBRARY_MEMBER)
    VELLORA_WEBPMUX_FUNCTIONS(VELLORA_LIBRARY_MEMBER)
};

#undef VELLORA_LIBRARY_MEMBER

// The library's functions, loading it on the first call (safe from several threads); null when
// it cannot be loaded, with the reason in *why ("cannot load libavif.so.15: ...").
const Avif* LoadAvif(std::string* why);
const Jxl* LoadJxl(std::string* why);
const Webp* LoadWebp(std::string* why);

}  // namespace engine::codecs::libraries
