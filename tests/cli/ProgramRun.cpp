/*
 * Starts a child process with posix_spawnp and gathers its exit code, standard output and standard
 * error. The constructor returns while the child runs, so a test can read partial output through
 * OutputSoFar or signal the child by its pid. Wait is meant to be called once: it reaps the child,
 * reads both capture files, then deletes them, and it sets pid_ to -1 so that the destructor does
 * not wait again. RunProgram does both steps in one call.
 */
#include "tests/cli/ProgramRun.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "tests/support/Files.h"

extern char** environ;

namespace clitest {
namespace {

// A file of its own for each captured stream, outside the folder the program works in.
std::string CaptureFile(const char* stream) {
    const char* tmp = std::getenv("TMPDIR");
    std::string path = std::string(tmp != nullptr && tmp[0] == '/' ? tmp : "/tmp") +
                       "/vellora-cli-" + stream + "-XXXXXX";
    // mkstemp creates the file and writes the unique name over the Xs in `path`, which is why it
    // gets the string's own buffer.
    const int fd = ::mkstemp(path.data());
    if (fd >= 0) {
        ::close(fd);
    }
    return path;
}

}  // namespace

ProgramRun::ProgramRun(const std::string& program, const std::vector<std::string>& args,
                       const std::string& folder, const std::map<std::string, std::string>& env,
                       const std::string& input)
    : outPath_(CaptureFile("out")), errPath_(CaptureFile("err")) {
    std::map<std::string, std::string> merged;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const char* equals = std::strchr(*entry, '=');
        if (equals != nullptr) {
            merged[std::string(*entry, static_cast<size_t>(equals - *entry))] = equals + 1;
        }
    }
    for (const auto& [name, value] : env) {
        merged[name] = value;
    }
    std::vector<std::string> envText;
    for (const auto& [name, value] : merged) {
        envText.push_back(name + "=" + value);
    }
    std::vector<char*> envp;
    // The pointers are taken once envText is complete, since a later push_back could move the
    // strings and leave them dangling.
    for (std::string& text : envText) {
        envp.push_back(text.data());
    }
    envp.push_back(nullptr);

    std::vector<std::string> argText = {program};
    argText.insert(argText.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& text : argText) {
        argv.push_back(text.data());
    }
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // File actions run in the order they are added: the opens come before the change of folder, so
    // a relative `input` is looked up from the test's own folder, not from `folder`.
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, input.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outPath_.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errPath_.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    if (posix_spawnp(&pid_, program.c_str(), &actions, nullptr, argv.data(), envp.data()) != 0) {
        pid_ = -1;
    }
    posix_spawn_file_actions_destroy(&actions);
}

ProgramRun::~ProgramRun() {
    // A child still running is waited for, not killed, so this can block.
    if (pid_ > 0) {
        Wait();
    }
}

std::string ProgramRun::OutputSoFar() const {
    return testsupport::ReadFile(outPath_);
}

ProgramResult ProgramRun::Wait() {
    ProgramResult result;
    if (pid_ > 0) {
        int status = 0;
        while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
        }
        result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        pid_ = -1;
    }
    result.out = testsupport::ReadFile(outPath_);
    result.err = testsupport::ReadFile(errPath_);
    ::unlink(outPath_.c_str());
    ::unlink(errPath_.c_str());
    return result;
}

ProgramResult RunProgram(const std::string& program, const std::vector<std::string>& args,
                         const std::string& folder, const std::map<std::string, std::string>& env,
                         const std::string& input) {
    return ProgramRun(program, args, folder, env, input).Wait();
}

}  // namespace clitest
