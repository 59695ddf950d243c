/*
 * Brings termination signals into the Qt event loop through a socket pair: the handler writes a
 * byte to one end, a notifier watches the other and emits the request.
 */
#include "ui/app/TerminationWatcher.h"

#include <QSocketNotifier>

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>
#include <csignal>

namespace ui::app {

namespace {

// Global because a signal handler receives no object; -1 means no watcher is active.
int g_sockets[2] = {-1, -1};
constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};

extern "C" void OnTerminationSignal(int) {
    const char byte = 1;
    // Nothing else is safe here; a full socket already holds a wake-up.
    [[maybe_unused]] const ssize_t written = ::write(g_sockets[0], &byte, 1);
}

}  // namespace

TerminationWatcher::TerminationWatcher(QObject* parent) : QObject(parent) {
    // A second watcher stays idle, with a null notifier, and its destructor leaves the first one's
    // sockets alone.
    if (g_sockets[0] >= 0 ||
        ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, g_sockets) != 0) {
        return;
    }
    notifier_ = new QSocketNotifier(g_sockets[1], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &TerminationWatcher::OnReadable);
    struct sigaction action {};
    action.sa_handler = OnTerminationSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int signal : kSignals) {
        ::sigaction(signal, &action, nullptr);
    }
}

TerminationWatcher::~TerminationWatcher() {
    if (notifier_ == nullptr) {
        return;
    }
    // Default handling returns before the sockets close, so the handler cannot write to a closed
    // descriptor.
    for (int signal : kSignals) {
        std::signal(signal, SIG_DFL);
    }
    delete notifier_;
    notifier_ = nullptr;
    ::close(g_sockets[0]);
    ::close(g_sockets[1]);
    g_sockets[0] = g_sockets[1] = -1;
}

void TerminationWatcher::OnReadable() {
    char buffer[16];
    // Reads until the non-blocking socket is empty; several signals may merge into one request.
    while (::read(g_sockets[1], buffer, sizeof buffer) > 0) {
    }
    emit terminationRequested();
}

}  // namespace ui::app
