#pragma once

// Outside programs the tests check the output with (independent readers and tools), run without
// a shell so that no path is read as shell syntax.

#include <string>
#include <vector>

namespace testsupport {

// The program `name` found on PATH; empty when it is not installed.
std::string FindTool(const std::string& name);

// Runs argv[0] (looked up on PATH) with its arguments; returns its exit code, -1 when it could
// not run. Its standard output goes to `*output` when given; its error output is dropped.
int RunTool(const std::vector<std::string>& argv, std::string* output = nullptr);

}  // namespace testsupport
