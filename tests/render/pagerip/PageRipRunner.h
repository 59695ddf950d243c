#pragma once

// Runs libpagerip.so through its entry points, as a program would.

#include <string>
#include <vector>

#include "render/pagerip/pagerip.h"

namespace pageriptest {

// The whole life cycle with `arguments` (argv[0] included); returns the run's code.
inline int RunPageRip(std::vector<std::string> arguments) {
    std::vector<char*> argv;
    for (std::string& argument : arguments) {
        argv.push_back(argument.data());
    }
    argv.push_back(nullptr);
    void* instance = nullptr;
    int code = PageRip_NewInstance(&instance, nullptr);
    if (code < 0) {
        return code;
    }
    if (code == 0) {
        code = PageRip_InitWithArgs(instance, int(arguments.size()), argv.data());
    }
    PageRip_Exit(instance);
    PageRip_DeleteInstance(instance);
    return code;
}

// The usual vector for one document: bmp16m pages named by `outputTemplate`.
inline int Render(const std::string& document, const std::string& outputTemplate,
                  const std::string& resolution = "-r72") {
    return RunPageRip({"pagerip", "-dNOPAUSE", "-dBATCH", "-dSAFER", "-sDEVICE=bmp16m",
                       "-sOutputFile=" + outputTemplate, resolution, document});
}

}  // namespace pageriptest
