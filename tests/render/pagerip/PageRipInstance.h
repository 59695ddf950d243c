#pragma once

// One libpagerip.so instance that a test keeps for several calls, as a render worker does.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "render/pagerip/pagerip.h"

namespace pageriptest {

// One instance for a whole test, as a worker process holds it, rendering at `resolution`.
class Instance {
public:
    explicit Instance(std::string resolution) : resolution_(std::move(resolution)) {
        EXPECT_EQ(PageRip_NewInstance(&handle_, nullptr), PAGERIP_OK);
    }
    ~Instance() {
        PageRip_Exit(handle_);
        PageRip_DeleteInstance(handle_);
    }
    Instance(const Instance&) = delete;
    Instance& operator=(const Instance&) = delete;

    // InitWithArgs with the usual vector, `extra` switches before the document.
    int Render(const std::string& document, const std::string& outputTemplate,
               const std::vector<std::string>& extra = {}) {
        std::vector<std::string> arguments = {"pagerip",         "-dNOPAUSE",
                                              "-dBATCH",         "-dSAFER",
                                              "-sDEVICE=bmp16m", "-sOutputFile=" + outputTemplate,
                                              resolution_};
        arguments.insert(arguments.end(), extra.begin(), extra.end());
        arguments.push_back(document);
        std::vector<char*> argv;
        for (std::string& argument : arguments) {
            argv.push_back(argument.data());
        }
        argv.push_back(nullptr);
        return PageRip_InitWithArgs(handle_, int(arguments.size()), argv.data());
    }
    int Count(const char* document) { return PageRip_CountPages(handle_, document); }
    std::string Error() const { return PageRip_GetLastError(handle_); }
    std::string Warnings() const { return PageRip_GetWarnings(handle_); }
    void* Handle() const { return handle_; }

private:
    std::string resolution_;
    void* handle_ = nullptr;
};

}  // namespace pageriptest
