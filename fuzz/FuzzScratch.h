#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// A private folder for the files one fuzzing process writes: made once per process, emptied
// after every input and removed when the process ends normally.
namespace fuzzsupport {

const std::string& ScratchFolder();
std::string ScratchFile(const std::string& name);
void WriteScratchFile(const std::string& path, const uint8_t* data, size_t size);
std::vector<std::string> ScratchEntries();  // names, hidden ones included
void EmptyScratchFolder();

// Ends the process with a message when a property of the code under test does not hold; the
// fuzzer keeps the input as a crash.
void Require(bool condition, const char* what);

}  // namespace fuzzsupport
