#pragma once

#include <QObject>

class QSocketNotifier;

namespace ui::app {

// Turns SIGTERM, SIGINT and SIGHUP (logging out, a terminal closing, `kill`) into a Qt signal
// on the window's thread, so that the program can stop a running job, let its worker finish
// and remove its temporary files instead of dying where it stands. The signal handler only
// writes one byte into a socket pair.
class TerminationWatcher : public QObject {
    Q_OBJECT

public:
    explicit TerminationWatcher(QObject* parent = nullptr);
    ~TerminationWatcher() override;

signals:
    void terminationRequested();

private:
    void OnReadable();

    QSocketNotifier* notifier_ = nullptr;
};

}  // namespace ui::app
