// vellora-render-worker: renders and writes pages for a conversion job of the programs. Started
// by the job, one per processor, and talked to over its standard input and output (see
// job/WorkerProtocol.h); not meant to be started by hand.
//
//   vellora-render-worker --folder PAGE_FOLDER [--renderer LIBRARY]

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <string>

#include "job/WorkerProtocol.h"
#include "render/bridge/RenderBridge.h"
#include "worker/PageWorker.h"

namespace {

std::atomic<bool> gStop{false};
int gReplies = STDOUT_FILENO;  // where the reply lines go

void OnTerminate(int) {
    gStop.store(true);
}

bool WriteLine(const std::string& line) {
    size_t written = 0;
    while (written < line.size()) {
        const ssize_t n = ::write(gReplies, line.data() + written, line.size() - written);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return false;
        }
        written += static_cast<size_t>(n);
    }
    return true;
}

std::string gRequests;  // what the job has sent that is not yet taken as lines

// Waits for the job's next line; false once the job has closed its side, or on a stop request.
bool ReadLine(std::string* line) {
    char chunk[4096];
    while (!job::protocol::TakeLine(&gRequests, line)) {
        if (gStop.load()) {
            return false;
        }
        const ssize_t n = ::read(STDIN_FILENO, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return false;
        }
        gRequests.append(chunk, static_cast<size_t>(n));
    }
    return true;
}

}  // namespace

// The replies keep the job's end of the socket for themselves; standard output becomes
// /dev/null, so that what a library prints there (jxrlib tells of tags it does not know) never
// mixes into them.
void KeepRepliesApart() {
    const int replies = ::fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 3);
    if (replies < 0) {
        return;  // the replies stay on standard output
    }
    const int nothing = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    const bool moved = nothing >= 0 && ::dup2(nothing, STDOUT_FILENO) >= 0;
    if (nothing >= 0) {
        ::close(nothing);
    }
    if (moved) {
        gReplies = replies;
    } else {
        ::close(replies);
    }
}

int main(int argc, char** argv) {
    // A worker never outlives the job that started it.
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    KeepRepliesApart();
    std::string folder;
    std::string library;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string name = argv[i];
        if (name == "--folder") {
            folder = argv[i + 1];
        } else if (name == "--renderer") {
            library = argv[i + 1];
        }
    }
    if (folder.empty() || folder.back() != '/') {
        std::fputs("vellora-render-worker: --folder FOLDER/ is required\n", stderr);
        return 2;
    }
    // No SA_RESTART: a stop request also ends a wait for the next request.
    struct sigaction action {};
    action.sa_handler = OnTerminate;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGTERM, &action, nullptr);
    // Past a file-size limit a write fails with EFBIG and the page fails with that reason,
    // instead of the signal ending the worker.
    ::signal(SIGXFSZ, SIG_IGN);

    ::mkdir(folder.c_str(), 0700);
    render::bridge::RenderBridge renderer(library);
    if (renderer.LoadRenderer() != 1) {
        WriteLine(job::protocol::ReadyReplyLine(false, renderer.LastErrorText()));
        ::rmdir(folder.c_str());
        return 3;
    }
    if (!WriteLine(job::protocol::ReadyReplyLine(true, {}))) {
        return 1;
    }
    worker::PageWorker pages(renderer, folder, gStop, ReadLine);

    std::string line;
    while (!gStop.load() && ReadLine(&line)) {
        if (!pages.Handle(job::protocol::ParseRequest(line), WriteLine)) {
            break;
        }
    }
    renderer.FreeRenderer();
    ::rmdir(folder.c_str());
    return 0;
}
