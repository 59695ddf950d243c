#pragma once

#include <sys/types.h>

#include <map>
#include <string>
#include <vector>

namespace clitest {

struct ProgramResult {
    int exitCode = -1;  // -1 when the program did not end normally
    std::string out;
    std::string err;
};

// Runs a program with arguments in `folder`, its environment being ours with `env` laid over
// it; standard output and error are kept in temporary files of their own, standard input reads
// the file `input`.
class ProgramRun {
public:
    ProgramRun(const std::string& program, const std::vector<std::string>& args,
               const std::string& folder, const std::map<std::string, std::string>& env,
               const std::string& input = "/dev/null");
    ~ProgramRun();
    ProgramRun(const ProgramRun&) = delete;
    ProgramRun& operator=(const ProgramRun&) = delete;

    pid_t pid() const { return pid_; }
    std::string OutputSoFar() const;
    ProgramResult Wait();

private:
    pid_t pid_ = -1;
    std::string outPath_;
    std::string errPath_;
};

ProgramResult RunProgram(const std::string& program, const std::vector<std::string>& args,
                         const std::string& folder, const std::map<std::string, std::string>& env,
                         const std::string& input = "/dev/null");

}  // namespace clitest
