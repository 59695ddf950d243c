#pragma once

#include <sys/types.h>

#include <chrono>
#include <string>
#include <vector>

namespace platform {

// A helper program started by this process and talked to over one socket that is its standard
// input and output (a socket rather than two pipes: writes to a child that has died fail with
// EPIPE instead of raising SIGPIPE in this process). Standard error is shared with this process.
// The child is killed and reaped when the object goes.
class ChildProcess {
public:
    ChildProcess() = default;
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // Starts `program` with `arguments` after the program name. False, with `error` set, when the
    // socket or the process cannot be made.
    bool Start(const std::string& program, const std::vector<std::string>& arguments,
               std::string* error);

    bool Started() const { return pid_ > 0; }
    int Socket() const { return socket_; }  // for poll(); -1 when not started

    // Writes all of `data`; false when the child no longer reads.
    bool Send(const std::string& data);

    // Tells the child that nothing more will be sent (it reads end of file).
    void CloseInput();

    enum class ReadResult { Data, Nothing, End };
    // Appends what can be read without waiting to `into`. End once the child has closed its
    // side (it has exited or is exiting).
    ReadResult Receive(std::string* into);

    void Signal(int number);
    // Waits until the child has ended, at most `timeout`; true when it has (and is reaped).
    bool WaitForExit(std::chrono::milliseconds timeout);
    // Kills the child at once and reaps it.
    void Kill();

    // How the child ended, for messages: "exited with status 3", "was killed by signal 11
    // (Segmentation fault)"; empty while it runs.
    std::string EndDescription() const;
    bool EndedBySignal() const;

private:
    void CloseSocket();
    bool Reap(bool wait);

    pid_t pid_ = -1;
    int socket_ = -1;
    bool reaped_ = false;
    int status_ = 0;
};

// The number of processors this process may run on (at least 1).
int AvailableProcessors();

}  // namespace platform
