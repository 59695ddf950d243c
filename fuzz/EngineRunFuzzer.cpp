// A whole engine run through the C API, the way the job drives it: one fuzzed BMP page file
// with fuzzed options (format, depth, size, angle, quality, lossless, compression, gray, merge), written
// into a scratch folder.
//
// Besides the sanitizers' checks: the run either reports the output written and the file is
// there, or reports failure and nothing is there; no temporary file is left either way.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/FuzzScratch.h"
#include "engine/imgconv.h"

namespace {

using fuzzsupport::Require;

const char* Extension(int format) {
    static const char* const kNames[] = {"bmp", "emf", "wmf", "jpg", "png",  "gif",  "tif", "pcx",
                                         "tga", "jp2", "ras", "jpc", "webp", "avif", "jxl"};
    return (format >= ICF_BMP && format <= ICF_JXL) ? kNames[format - 1] : "jpg";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider in(data, size);
    const int format = in.ConsumeIntegralInRange(0, 16);
    const int bpp = in.PickValueInArray({0, 1, 4, 8, 16, 24, 32, -1});
    const int width = in.ConsumeIntegralInRange(-1, 320);
    const int height = in.ConsumeIntegralInRange(-1, 320);
    const int angle = in.ConsumeIntegralInRange(-1, 400);
    const int quality = in.ConsumeIntegralInRange(-1, 300);
    const int compression = in.ConsumeIntegralInRange(-1, 9);
    const int xDpi = in.ConsumeIntegralInRange(0, 700);
    const int yDpi = in.ConsumeIntegralInRange(0, 700);
    const int jpegMode = in.ConsumeIntegralInRange(0, 4);
    const bool gray = in.ConsumeBool();
    const bool merge = in.ConsumeBool();
    const bool lossless = in.ConsumeBool();
    const int pages = in.ConsumeIntegralInRange(1, 3);
    const std::string bmp = in.ConsumeRemainingBytesAsString();

    const std::string input = fuzzsupport::ScratchFile("page.bmp");
    fuzzsupport::WriteScratchFile(input, reinterpret_cast<const uint8_t*>(bmp.data()),
                                  bmp.size());
    const std::string output = fuzzsupport::ScratchFile(std::string("out.") + Extension(format));
    const std::string merged = fuzzsupport::ScratchFile("merged.tif");

    int result = 0;
    {
        const ImgConvHandle h = ImgConv_Create();
        Require(h > 0, "an engine instance");
        ImgConv_SetOption(h, ICO_OUTPUT_FILE, output.c_str(), 0, nullptr);
        ImgConv_SetOption(h, ICO_TIFF_FILE, merged.c_str(), 0, nullptr);
        ImgConv_SetOption(h, ICO_FORMAT, nullptr, format, nullptr);
        ImgConv_SetOption(h, ICO_BPP, nullptr, bpp, nullptr);
        ImgConv_SetOption(h, ICO_XDPI, nullptr, xDpi, nullptr);
        ImgConv_SetOption(h, ICO_YDPI, nullptr, yDpi, nullptr);
        ImgConv_SetOption(h, ICO_QUALITY, nullptr, quality, nullptr);
        ImgConv_SetOption(h, ICO_LOSSLESS, nullptr, lossless ? 1 : 0, nullptr);
        ImgConv_SetOption(h, ICO_COMPRESSION, nullptr, compression, nullptr);
        ImgConv_SetOption(h, ICO_MULTIPAGE, nullptr, merge ? 1 : 0, nullptr);
        ImgConv_SetOption(h, ICO_GRAYSCALE, nullptr, gray ? 1 : 0, nullptr);
        ImgConv_SetOption(h, ICO_WIDTH, nullptr, width, nullptr);
        ImgConv_SetOption(h, ICO_HEIGHT, nullptr, height, nullptr);
        ImgConv_SetOption(h, ICO_ANGLE, nullptr, angle, nullptr);
        ImgConv_SetOption(h, ICO_JPEG_MODE, nullptr, jpegMode, nullptr);
        for (int page = 0; page < pages; ++page) {
            ImgConv_AddFile(h, input.c_str(), 1);
        }
        result = ImgConv_Convert(h);
        // A merged file is put in place when the instance goes; that can fail too.
        if (ImgConv_Destroy(h) != 1) {
            result = -1;
        }
    }

    // What may be in the folder now: the input, and the one output the run was asked for.
    const bool mergedRun = format == ICF_TIF && merge;
    const std::string written = mergedRun ? "merged.tif" : output.substr(output.rfind('/') + 1);
    std::vector<std::string> expected = {"page.bmp"};
    if (result == 1) {
        expected.push_back(written);
    }
    std::sort(expected.begin(), expected.end());
    std::vector<std::string> entries = fuzzsupport::ScratchEntries();
    if (mergedRun && result != 1) {
        // A merged file keeps the pages that were written, as a complete file.
        entries.erase(std::remove(entries.begin(), entries.end(), "merged.tif"), entries.end());
    }
    Require(result == 1 || result == -1, "the run reports done or failed");
    Require(entries == expected, "the output is there exactly when the run reports it written");
    fuzzsupport::EmptyScratchFolder();
    return 0;
}
