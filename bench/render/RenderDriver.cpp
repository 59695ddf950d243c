// Renders documents through libpagerip.so's entry points, as the program does:
//   pagerip-bench-driver OUTPUT_FOLDER RESOLUTION DOCUMENT...
// Each document's pages go to OUTPUT_FOLDER/<name>_%03d.bmp. Exits non-zero on the first
// failing document.

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "tests/render/pagerip/PageRipRunner.h"

namespace {

int RenderOne(const std::string& folder, const std::string& resolution,
              const std::string& document) {
    std::string name = document.substr(document.find_last_of('/') + 1);
    name = name.substr(0, name.rfind('.'));
    std::vector<std::string> arguments = {
        "pagerip",         "-dNOPAUSE",       "-dBATCH",
        "-dSAFER",         "-sDEVICE=bmp16m", "-sOutputFile=" + folder + "/" + name + "_%03d.bmp",
        "-r" + resolution, document};
    return pageriptest::RunPageRip(std::move(arguments));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s OUTPUT_FOLDER RESOLUTION DOCUMENT...\n", argv[0]);
        return 2;
    }
    for (int i = 3; i < argc; ++i) {
        const int code = RenderOne(argv[1], argv[2], argv[i]);
        if (code != 0) {
            std::fprintf(stderr, "%s: code %d\n", argv[i], code);
            return 1;
        }
    }
    return 0;
}
