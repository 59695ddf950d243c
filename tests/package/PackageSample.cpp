// The document the package check converts with the unpacked program, and the check of what
// came out:
//     package_sample write FILE.xps       two standard pages of 2 x 1 inches
//     package_sample check FOLDER         the folder holds exactly the two pages as 24-bit BMP
//                                         pictures at 96 dpi, in name order, each with its
//                                         page's colour in the top-left quarter, white elsewhere
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/TestDocuments.h"

namespace fs = std::filesystem;
using namespace testsupport;

namespace {

constexpr int kPages = 2;
constexpr int kWidth = 192;  // 2 inches at 96 dpi
constexpr int kHeight = 96;

bool CheckPage(const std::string& path, int pageNumber) {
    BmpImage image;
    std::string error;
    if (!ReadBmp(path, &image, &error)) {
        std::fprintf(stderr, "%s: %s\n", path.c_str(), error.c_str());
        return false;
    }
    if (image.width != kWidth || image.height != kHeight) {
        std::fprintf(stderr, "%s: %d x %d pixels, expected %d x %d\n", path.c_str(), image.width,
                     image.height, kWidth, kHeight);
        return false;
    }
    const Rgb painted = image.Pixel(kWidth / 4, kHeight / 4);
    const Rgb blank = image.Pixel(3 * kWidth / 4, 3 * kHeight / 4);
    if (ColourDistance(painted, StandardPageColour(pageNumber)) > 8 ||
        ColourDistance(blank, 0xFFFFFF) > 8) {
        std::fprintf(stderr, "%s: colours %06X / %06X, expected %06X / FFFFFF\n", path.c_str(),
                     painted, blank, StandardPageColour(pageNumber));
        return false;
    }
    return true;
}

int Check(const fs::path& folder) {
    std::vector<std::string> files;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        files.push_back(entry.path().string());
    }
    std::sort(files.begin(), files.end());
    if (files.size() != kPages) {
        std::fprintf(stderr, "%s holds %zu files, expected %d pictures\n",
                     folder.string().c_str(), files.size(), kPages);
        return 1;
    }
    bool good = true;
    for (int page = 1; page <= kPages; ++page) {
        good = CheckPage(files[page - 1], page) && good;
    }
    return good ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string command = argc == 3 ? argv[1] : "";
    if (command == "write") {
        return WriteXpsDocument(argv[2], StandardPages(kPages, kWidth, kHeight)) ? 0 : 1;
    }
    if (command == "check") {
        return Check(argv[2]);
    }
    std::fprintf(stderr, "usage: package_sample write FILE.xps | check FOLDER\n");
    return 2;
}
