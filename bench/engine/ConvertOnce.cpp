// One conversion through the engine's C API, for whole-process timing by run.sh and modern.sh:
//   imgconv_convert_once <input.bmp> <format code> <bits per pixel> <gray 0|1> <output>
//                        [quality [lossless 0|1]]
#include <cstdio>
#include <cstdlib>

#include "engine/imgconv.h"

int main(int argc, char** argv) {
    if (argc < 6 || argc > 8) {
        std::fprintf(stderr, "usage: %s input format bpp gray output [quality [lossless]]\n",
                     argv[0]);
        return 2;
    }
    const ImgConvHandle handle = ImgConv_Create();
    if (handle == 0) {
        return 1;
    }
    ImgConv_SetOption(handle, ICO_FORMAT, nullptr, std::atoi(argv[2]), nullptr);
    ImgConv_SetOption(handle, ICO_BPP, nullptr, std::atoi(argv[3]), nullptr);
    ImgConv_SetOption(handle, ICO_GRAYSCALE, nullptr, std::atoi(argv[4]), nullptr);
    ImgConv_SetOption(handle, ICO_OUTPUT_FILE, argv[5], 0, nullptr);
    if (argc > 6) {
        ImgConv_SetOption(handle, ICO_QUALITY, nullptr, std::atoi(argv[6]), nullptr);
    }
    if (argc > 7) {
        ImgConv_SetOption(handle, ICO_LOSSLESS, nullptr, std::atoi(argv[7]), nullptr);
    }
    ImgConv_AddFile(handle, argv[1], 1);
    const int result = ImgConv_Convert(handle);
    ImgConv_Destroy(handle);
    return result == 1 ? 0 : 1;
}
