#pragma once

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "tests/cli/CliFixture.h"
#include "tests/support/Files.h"

namespace clitest {

// Every line of a report, parsed; a line that is not JSON fails the test.
inline std::vector<nlohmann::json> ReadReport(const std::string& path) {
    std::vector<nlohmann::json> lines;
    for (const std::string& line : Lines(testsupport::ReadFile(path))) {
        lines.push_back(nlohmann::json::parse(line, nullptr, false));
        EXPECT_FALSE(lines.back().is_discarded()) << path << ": not JSON: " << line;
    }
    return lines;
}

}  // namespace clitest
