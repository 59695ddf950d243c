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
    return ::getsockopt(static_cast<int>(socket.socketDescriptor()), SOL_SOCKET, SO_PEERCRED,
                        &credentials, &size) == 0 &&
           credentials.uid == ::geteuid();
}

// Whether the path is a socket this user owns: a socket someone else put there is not told
// which documents this user opens.
bool IsOwnSocket(const QString& path) {
    struct stat info {};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 && S_ISSOCK(info.st_mode) &&
           info.st_uid == ::geteuid();
}

QStringList ParseMessage(const QByteArray& message) {
    QStringList paths;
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
    QLocalServer::removeServer(socketPath);
    return server_.listen(socketPath);
}

void DocumentReceiver::OnConnection() {
    while (QLocalSocket* socket = server_.nextPendingConnection()) {
        if (!PeerIsThisUser(*socket)) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        auto message = std::make_shared<QByteArray>();
        connect(socket, &QLocalSocket::readyRead, socket, [socket, message] {
            message->append(socket->readAll());
            if (message->size() > kMessageLimit) {
                message->clear();
                socket->abort();
            }
        });
        connect(socket, &QLocalSocket::disconnected, this, [this, socket, message] {
            message->append(socket->readAll());
            socket->deleteLater();
            emit documentsReceived(ParseMessage(*message));
        });
    }
}

bool HandOverDocuments(const QString& socketPath, const QStringList& documents,
                       std::chrono::milliseconds patience) {
    QByteArray message;
    for (const QString& document : documents) {
        message += QFile::encodeName(document);
        message += '\0';
    }
    QElapsedTimer clock;
    clock.start();
    const auto remaining = [&] {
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
                const bool written = socket.bytesToWrite() == 0;
                socket.disconnectFromServer();
                if (socket.state() != QLocalSocket::UnconnectedState) {
                    socket.waitForDisconnected(remaining());
                }
                return written;
            }
        }
        QThread::msleep(50);
    }
    return false;
}

QStringList DocumentArguments(const QStringList& arguments) {
    QStringList documents;
    bool optionsEnded = false;
    for (const QString& argument : arguments) {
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
        documents << QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    }
    return documents;
}

void ForwardToWindow(DocumentReceiver& receiver, ui::main::CConvertDlg& window) {
    QObject::connect(&receiver, &DocumentReceiver::documentsReceived, &window,
                     [&window](const QStringList& paths) {
                         window.AddDocuments(paths);
                         window.BringToFront();
                     });
}

}  // namespace ui::app
