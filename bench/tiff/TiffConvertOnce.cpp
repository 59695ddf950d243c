// One TIFF conversion through the engine's C API, for whole-process timing by run.sh:
//   tiff_convert_once <input.bmp> <bits per pixel> <gray 0|1> <compression code> <pages> <out>
// With pages 0 the input becomes a single-page file; with pages n > 0 it is added n times and
// merged into one multi-page file.
#include <cstdio>
#include <cstdlib>

#include "engine/imgconv.h"

int main(int argc, char** argv) {
    if (argc != 7) {
        std::fprintf(stderr, "usage: %s input bpp gray compression pages output\n", argv[0]);
        return 2;
    }
    const int pages = std::atoi(argv[5]);
    const ImgConvHandle handle = ImgConv_Create();
    if (handle == 0) {
        return 1;
    }
    ImgConv_SetOption(handle, ICO_FORMAT, nullptr, ICF_TIF, nullptr);
    ImgConv_SetOption(handle, ICO_BPP, nullptr, std::atoi(argv[2]), nullptr);
    ImgConv_SetOption(handle, ICO_GRAYSCALE, nullptr, std::atoi(argv[3]), nullptr);
    ImgConv_SetOption(handle, ICO_COMPRESSION, nullptr, std::atoi(argv[4]), nullptr);
    ImgConv_SetOption(handle, pages > 0 ? ICO_TIFF_FILE : ICO_OUTPUT_FILE, argv[6], 0, nullptr);
    ImgConv_SetOption(handle, ICO_MULTIPAGE, nullptr, pages > 0 ? 1 : 0, nullptr);
    for (int i = 0; i < (pages > 0 ? pages : 1); ++i) {
        ImgConv_AddFile(handle, argv[1], 1);
    }
    const int result = ImgConv_Convert(handle);
    ImgConv_Destroy(handle);
    return result == 1 ? 0 : 1;
}
