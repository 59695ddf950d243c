#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <QWidget>

// Watches for modal windows while it lives and closes each one it sees, noting what it was:
// tests drive code that shows a message box or a dialog without hanging on it.
class ModalCatcher : public QObject {
public:
    struct Seen {
        QString className;
        QString title;
        QString text;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
    };

    explicit ModalCatcher(QWidget* ignore = nullptr) : ignore_(ignore) {
        connect(&timer_, &QTimer::timeout, this, [this] { Poll(); });
        timer_.start(20);
    }

    QList<Seen> seen;

private:
    void Poll() {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal == nullptr || modal == ignore_) {
            return;
        }
        Seen entry{QString::fromLatin1(modal->metaObject()->className()),
                   modal->windowTitle(),
                   {},
                   QMessageBox::NoIcon};
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            entry.text = box->text();
            entry.icon = box->icon();
        }
        seen << entry;
        modal->close();
    }

    QPointer<QWidget> ignore_;
    QTimer timer_;
};
