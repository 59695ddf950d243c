/*
 * Runs a helper program as a child whose standard input and output are one socket. Start spawns it
 * and keeps the pid and the parent's end; Send and Receive then move raw bytes and leave splitting
 * them into lines to the caller. That the child has ended is recorded only by Reap, which
 * WaitForExit and Kill go through. EndDescription and EndedBySignal read the status stored there,
 * so they have nothing to tell before one of those two has reaped the child.
 */
#include "platform/ChildProcess.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <thread>

extern char** environ;

namespace platform {

ChildProcess::~ChildProcess() {
    if (pid_ > 0 && !reaped_) {
        Kill();
    }
    CloseSocket();
}

void ChildProcess::CloseSocket() {
    if (socket_ >= 0) {
        ::close(socket_);
        socket_ = -1;
    }
}

bool ChildProcess::Start(const std::string& program, const std::vector<std::string>& arguments,
                         std::string* error) {
    int ends[2] = {-1, -1};
    // Close-on-exec keeps both ends out of other programs this process starts. The copies dup2
    // makes in the child lose that flag, so they stay open there as 0 and 1.
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) {
        *error = std::string("cannot make a socket: ") + std::strerror(errno);
        return false;
    }
    std::vector<std::string> argvStorage;
    argvStorage.reserve(arguments.size() + 1);
    argvStorage.push_back(program);
    argvStorage.insert(argvStorage.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    // The pointers lead into argvStorage, which must not change from here until the spawn: growing
    // it could move the strings.
    for (std::string& argument : argvStorage) {
        argv.push_back(argument.data());
    }
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, ends[1], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, ends[1], STDOUT_FILENO);
    // The child starts with default signal handling and nothing blocked, whatever this
    // process has set up for itself.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none;
    sigset_t all;
    sigemptyset(&none);
    sigfillset(&all);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &all);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    pid_t pid = -1;
    const int spawned =
        ::posix_spawn(&pid, program.c_str(), &actions, &attributes, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    ::close(ends[1]);
    // posix_spawn returns the error number rather than setting errno. The child's end is closed by
    // now either way; while this process held a copy, Receive could not see end of file.
    if (spawned != 0) {
        ::close(ends[0]);
        *error = "cannot start " + program + ": " + std::strerror(spawned);
        return false;
    }
    pid_ = pid;
    socket_ = ends[0];
    reaped_ = false;
    status_ = 0;
    return true;
}

bool ChildProcess::Send(const std::string& data) {
    size_t sent = 0;
    // One send may take only a part: if 60000 of 100000 bytes go out, the next round starts at
    // offset 60000.
    while (sent < data.size()) {
        const ssize_t n =
            ::send(socket_, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        sent += static_cast<size_t>(n);
    }
    return true;
}

void ChildProcess::CloseInput() {
    if (socket_ >= 0) {
        ::shutdown(socket_, SHUT_WR);
    }
}

ChildProcess::ReadResult ChildProcess::Receive(std::string* into) {
    char buffer[16384];
    bool any = false;
    // Reads until the socket is empty or closed. Bytes already read win over the end: a child that
    // writes 10 bytes and exits gives Data now and End on the next call.
    for (;;) {
        const ssize_t n = ::recv(socket_, buffer, sizeof buffer, MSG_DONTWAIT);
        if (n > 0) {
            into->append(buffer, static_cast<size_t>(n));
            any = true;
            continue;
        }
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            return any ? ReadResult::Data : ReadResult::Nothing;
        }
        // 0: the child closed its side; any other error counts as the same.
        return any ? ReadResult::Data : ReadResult::End;
    }
}

void ChildProcess::Signal(int number) {
    // Once the child is reaped the system may give its pid to another process, so nothing is sent
    // any more.
    if (pid_ > 0 && !reaped_) {
        ::kill(pid_, number);
    }
}

bool ChildProcess::Reap(bool wait) {
    if (pid_ <= 0 || reaped_) {
        return true;
    }
    int status = 0;
    pid_t result;
    do {
        result = ::waitpid(pid_, &status, wait ? 0 : WNOHANG);
    } while (result < 0 && errno == EINTR);
    // ECHILD means there is no such child left to wait for; it counts as ended, with status 0, so
    // that callers do not wait for it forever.
    if (result == pid_ || (result < 0 && errno == ECHILD)) {
        reaped_ = true;
        status_ = result == pid_ ? status : 0;
        return true;
    }
    return false;
}

bool ChildProcess::WaitForExit(std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    // Reap comes before the look at the clock, so a timeout of zero still checks once.
    while (!Reap(false)) {
        if (std::chrono::steady_clock::now() >= deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

void ChildProcess::Kill() {
    if (pid_ > 0 && !reaped_) {
        ::kill(pid_, SIGKILL);
        Reap(true);
    }
}

bool ChildProcess::EndedBySignal() const {
    return reaped_ && WIFSIGNALED(status_);
}

std::string ChildProcess::EndDescription() const {
    if (!reaped_) {
        return {};
    }
    if (WIFSIGNALED(status_)) {
        const int number = WTERMSIG(status_);
        const char* name = ::strsignal(number);
        return "was killed by signal " + std::to_string(number) +
               (name != nullptr ? std::string(" (") + name + ")" : std::string());
    }
    return "exited with status " + std::to_string(WEXITSTATUS(status_));
}

int AvailableProcessors() {
    cpu_set_t set;
    CPU_ZERO(&set);
    // The affinity mask counts what this process may use: 4 when it is bound to 4 of 16
    // processors. The fallback may report 0, which becomes 1.
    if (::sched_getaffinity(0, sizeof set, &set) == 0) {
        const int count = CPU_COUNT(&set);
        if (count > 0) {
            return count;
        }
    }
    const unsigned hardware = std::thread::hardware_concurrency();
    return hardware > 0 ? static_cast<int>(hardware) : 1;
}

}  // namespace platform
