// Writes an archive of small XPS documents for the tests that run the deploy/ files:
//   write_test_archive FOLDER COUNT PAGES [PREFIX]
// makes FOLDER/PREFIX00.xps ... (COUNT documents of PAGES standard pages each; PREFIX "Scan").
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/support/TestDocuments.h"

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s FOLDER COUNT PAGES [PREFIX]\n", argv[0]);
        return 2;
    }
    const std::string folder = argv[1];
    const int count = std::atoi(argv[2]);
    const int pages = std::atoi(argv[3]);
    const std::string prefix = argc > 4 ? argv[4] : "Scan";
    if (count < 0 || pages < 1) {
        std::fprintf(stderr, "%s: COUNT from 0, PAGES from 1\n", argv[0]);
        return 2;
    }
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    for (int i = 0; i < count; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "%02d.xps", i);
        const std::string path = folder + "/" + prefix + name;
        if (!testsupport::WriteXpsDocument(path, testsupport::StandardPages(pages))) {
            std::fprintf(stderr, "%s: cannot write %s\n", argv[0], path.c_str());
            return 1;
        }
    }
    return 0;
}
