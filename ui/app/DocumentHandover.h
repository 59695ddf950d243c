#pragma once

#include <QLocalServer>
#include <QObject>
#include <QString>
#include <QStringList>

#include <chrono>

namespace ui::main {
class CConvertDlg;
}

namespace ui::app {

// Documents from a later copy of the program to the one already running, over a local socket
// beside the instance lock. The message is the documents' absolute paths, each ended by a zero
// byte (a path cannot hold one); the end of the connection ends it. An empty message only asks
// the running copy to come forward.
class DocumentReceiver : public QObject {
    Q_OBJECT

public:
    explicit DocumentReceiver(QObject* parent = nullptr);

    // Listens at `socketPath`, only for this user, in place of a socket that an ended copy left
    // behind. Call it only while holding the instance lock.
    bool Listen(const QString& socketPath);

signals:
    void documentsReceived(const QStringList& paths);

private:
    void OnConnection();

    QLocalServer server_;
};

// Sends `documents` to the copy listening at `socketPath`, trying until `patience` has passed
// (the running copy may still be starting). A socket that is not this user's is not used.
// Returns whether the message was delivered.
bool HandOverDocuments(const QString& socketPath, const QStringList& documents,
                       std::chrono::milliseconds patience);

// The documents and folders a command line names, program name left out: each path made
// absolute against the current folder, "file://" addresses as local paths, other addresses
// skipped. Arguments that start with "-" are options and skipped, except after "--".
QStringList DocumentArguments(const QStringList& arguments);

// What the running window does with handed-over documents: lists them (or keeps them until
// the running job ends) and comes to the front.
void ForwardToWindow(DocumentReceiver& receiver, ui::main::CConvertDlg& window);

}  // namespace ui::app
