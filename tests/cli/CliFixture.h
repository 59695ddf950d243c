#pragma once

#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tests/cli/ProgramRun.h"
#include "tests/support/Files.h"
#include "tests/support/ScratchDir.h"

namespace clitest {

using Strings = std::vector<std::string>;

inline bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// The lines of a program's output, without their line ends.
inline Strings Lines(const std::string& text) {
    Strings lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

// vellora-convert run in a scratch folder with a private home, config folder and temporary
// folder, and two documents docs/One.xps (1 page) and docs/Two.xps (2 pages).
class Cli : public testing::Test {
protected:
    void SetUp() override;

    // Runs the program in the scratch folder; standard input reads `input`.
    ProgramResult Convert(const Strings& args, const std::string& input = "/dev/null");
    std::map<std::string, std::string> Environment() const;

    // identify's "format width height type" line for an image, empty when it cannot read it.
    static std::string Identify(const std::string& path);

    testsupport::ScratchDir scratch_;
};

}  // namespace clitest
