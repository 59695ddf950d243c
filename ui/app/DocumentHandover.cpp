/*
 * Carries document paths from a newly started copy to the running one over a local socket. The
 * later copy turns its command line into absolute paths, packs them into one zero-separated
 * message and waits for a one-byte answer. The receiver collects the bytes of each connection
 * until the message is complete, asks its taking test, answers, and only then emits the paths. The
 * window supplies that test and ends the listening when it closes. Both ends check the user: the
 * sender by the socket file's owner, the receiver by the peer's credentials.
 */
#include "ui/app/DocumentHandover.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QThread>
#include <QUrl>

#include <algorithm>
#include <memory>

#include "ui/main/CConvertDlg.h"

namespace ui::app {
namespace {

// A message longer than this is not a list of documents anyone typed or dropped.
constexpr qint64 kMessageLimit = 4 * 1024 * 1024;

// Whether the other end of a connected local socket runs as this user.
bool PeerIsThisUser(const QLocalSocket& socket) {
    ucred credentials{};
    socklen_t size = sizeof credentials;
    // The kernel supplies these credentials, not the peer's message; a failed query counts as
    // another user.
    return ::getsockopt(static_cast<int>(socket.socketDescriptor()), SOL_SOCKET, SO_PEERCRED,
                        &credentials, &size) == 0 &&
           credentials.uid == ::geteuid();
}

// Whether the path is a socket this user owns: a socket someone else put there is not told
// which documents this user opens.
bool IsOwnSocket(const QString& path) {
    struct stat info {};
    // lstat does not follow a symbolic link, so a link that leads to a socket fails the S_ISSOCK
    // test.
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 && S_ISSOCK(info.st_mode) &&
           info.st_uid == ::geteuid();
}

constexpr char kTaken = 'Y';
constexpr char kRefused = 'N';

// A message ends with an empty part: one zero byte alone, or two in a row after a path.
bool IsComplete(const QByteArray& message) {
    // "/a" travels as "/a", zero, zero. If only "/a" and one zero have arrived, neither test
    // matches and the receiver goes on waiting.
    return message == QByteArray(1, '\0') || message.endsWith(QByteArray(2, '\0'));
}

QStringList ParseMessage(const QByteArray& message) {
    QStringList paths;
    // Splitting "/a", zero, "/b", zero, zero gives "/a", "/b" and two empty parts; dropping the
    // empty ones leaves the two paths.
    for (const QByteArray& part : message.split('\0')) {
        if (!part.isEmpty()) {
            paths << QFile::decodeName(part);
        }
    }
    return paths;
}

}  // namespace

DocumentReceiver::DocumentReceiver(QObject* parent) : QObject(parent) {
    server_.setSocketOptions(QLocalServer::UserAccessOption);
    connect(&server_, &QLocalServer::newConnection, this, &DocumentReceiver::OnConnection);
}

bool DocumentReceiver::Listen(const QString& socketPath) {
    if (socketPath.isEmpty()) {
        return false;
    }
    // A socket file left by an ended copy would make listen() fail. Removing it is right only
    // under the instance lock, since a live copy's socket would go as well.
    QLocalServer::removeServer(socketPath);
    return server_.listen(socketPath);
}

void DocumentReceiver::StopListening() {
    server_.close();
}

void DocumentReceiver::OnConnection() {
    while (QLocalSocket* socket = server_.nextPendingConnection()) {
        if (!PeerIsThisUser(*socket)) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        // Shared by the copies of the handler below, so the bytes add up over several readyRead
        // signals and are freed with the connection.
        auto message = std::make_shared<QByteArray>();
        connect(socket, &QLocalSocket::readyRead, this, [this, socket, message] {
            // One answer per connection: whatever comes after a complete message is read and
            // dropped.
            if (socket->property("answered").toBool()) {
                socket->readAll();
                return;
            }
            message->append(socket->readAll());
            if (message->size() > kMessageLimit) {
                message->clear();
                socket->abort();
                return;
            }
            if (!IsComplete(*message)) {
                return;
            }
            socket->setProperty("answered", true);
            const QStringList paths = ParseMessage(*message);
            // Asked only once the message is complete, so the answer reflects the window's state
            // at that moment.
            const bool taken = !taking_ || taking_();
            socket->write(QByteArray(1, taken ? kTaken : kRefused));
            socket->flush();
            socket->disconnectFromServer();
            if (taken) {
                emit documentsReceived(paths);
            }
        });
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    }
}

HandOverResult HandOverDocuments(const QString& socketPath, const QStringList& documents,
                                 std::chrono::milliseconds patience) {
    QByteArray message;
    for (const QString& document : documents) {
        message += QFile::encodeName(document);
        message += '\0';
    }
    // With no documents this is the whole message, a single zero byte, which the receiver takes as
    // complete.
    message += '\0';
    QElapsedTimer clock;
    clock.start();
    const auto remaining = [&] {
        // At least 1 ms, because Qt's waitFor functions take -1 as no time limit.
        return static_cast<int>(std::max<qint64>(patience.count() - clock.elapsed(), 1));
    };
    while (clock.elapsed() < patience.count()) {
        if (IsOwnSocket(socketPath)) {
            QLocalSocket socket;
            socket.connectToServer(socketPath);
            if (socket.waitForConnected(remaining())) {
                socket.write(message);
                while (socket.bytesToWrite() > 0 && socket.waitForBytesWritten(remaining())) {
                }
                // The answer; a copy that ends meanwhile answers nothing, which is a refusal.
                QByteArray answer;
                // The loop ends on the first byte, a disconnect or a timeout; an empty answer then
                // counts as Refused.
                while (answer.isEmpty() && socket.state() == QLocalSocket::ConnectedState &&
                       socket.waitForReadyRead(remaining())) {
                    answer += socket.readAll();
                }
                answer += socket.readAll();
                socket.abort();
                return answer.startsWith(kTaken) ? HandOverResult::Taken
                                                 : HandOverResult::Refused;
            }
        }
        // The socket is missing or does not accept connections yet; pause before the next try.
        QThread::msleep(50);
    }
    return HandOverResult::NotFound;
}

QStringList DocumentArguments(const QStringList& arguments) {
    QStringList documents;
    bool optionsEnded = false;
    for (const QString& argument : arguments) {
        // Only the first "--" is swallowed: "-x -- -y" yields just "-y", and a second "--" would
        // be taken as a path.
        if (!optionsEnded && argument == QLatin1String("--")) {
            optionsEnded = true;
            continue;
        }
        if (argument.isEmpty() || (!optionsEnded && argument.startsWith(QLatin1Char('-')))) {
            continue;
        }
        QString path = argument;
        if (argument.contains(QLatin1String("://"))) {
            // An address: a local file's is taken, any other skipped.
            const QUrl url(argument);
            if (!url.isLocalFile()) {
                continue;
            }
            path = url.toLocalFile();
        }
        // Absolute because the running copy may have another current folder: "../a.pdf" given in
        // "/home/u" becomes "/home/a.pdf".
        documents << QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    }
    return documents;
}

void ForwardToWindow(DocumentReceiver& receiver, ui::main::CConvertDlg& window) {
    // The test holds a reference to the window, so the window must outlive the receiver's use of
    // it.
    receiver.SetTaking([&window] { return !window.IsClosing(); });
    QObject::connect(&receiver, &DocumentReceiver::documentsReceived, &window,
                     [&window](const QStringList& paths) {
                         window.AddDocuments(paths);
                         window.BringToFront();
                     });
    QObject::connect(&window, &ui::main::CConvertDlg::closing, &receiver,
                     &DocumentReceiver::StopListening);
}

}  // namespace ui::app
