#pragma once

#include <QLocalServer>
#include <QObject>
#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>

namespace ui::main {
class CConvertDlg;
}

namespace ui::app {

// Documents from a later copy of the program to the one already running, over a local socket
// beside the instance lock. The message is the documents' absolute paths, each ended by a zero
// byte (a path cannot hold one), and one more zero byte that ends the message. The running copy
// answers with one byte: it has taken the documents, or it refuses them because its window is
// closing (then the later copy takes over). An empty message only asks the running copy to
// come forward.
class DocumentReceiver : public QObject {
    Q_OBJECT

public:
    // Whether messages are taken now; a receiver without one takes every message.
    using Taking = std::function<bool()>;

    explicit DocumentReceiver(QObject* parent = nullptr);

    // Listens at `socketPath`, only for this user, in place of a socket that an ended copy left
    // behind. Call it only while holding the instance lock.
    bool Listen(const QString& socketPath);
    // Takes no more connections and removes the socket: the window is on its way out.
    void StopListening();
    void SetTaking(Taking taking) { taking_ = std::move(taking); }

signals:
    // A message was taken (after the answer went out).
    void documentsReceived(const QStringList& paths);

private:
    void OnConnection();

    QLocalServer server_;
    Taking taking_;
};

enum class HandOverResult {
    Taken,     // the running copy has the documents
    Refused,   // it is closing, or answered nothing
    NotFound,  // no socket of this user answered within the patience
};

// Sends `documents` to the copy listening at `socketPath`, trying until `patience` has passed
// (the running copy may still be starting). A socket that is not this user's is not used.
HandOverResult HandOverDocuments(const QString& socketPath, const QStringList& documents,
                                 std::chrono::milliseconds patience);

// The documents and folders a command line names, program name left out: each path made
// absolute against the current folder, "file://" addresses as local paths, other addresses
// skipped. Arguments that start with "-" are options and skipped, except after "--".
QStringList DocumentArguments(const QStringList& arguments);

// What the running window does with handed-over documents: lists them (or keeps them until
// the running job ends) and comes to the front; once the window is closing it refuses them and
// stops listening, so that the later copy opens a window of its own.
void ForwardToWindow(DocumentReceiver& receiver, ui::main::CConvertDlg& window);

}  // namespace ui::app
