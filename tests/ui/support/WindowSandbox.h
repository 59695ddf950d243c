#pragma once

#include <QDir>
#include <QFile>
#include <QProcessEnvironment>
#include <QString>
#include <QTemporaryDir>

#include <array>

namespace uitest {

// A private place for one window test: its own home, runtime and temporary folders below a
// fresh temporary folder, and a configuration folder the program makes when it needs it, so
// that nothing the window keeps or makes (the profile, the single-instance lock, page bitmaps)
// touches the user's. The folders go with the object.
class WindowSandbox {
public:
    WindowSandbox() {
        valid_ = folder_.isValid();
        for (const char* sub : {"home", "run", "tmp"}) {
            valid_ = valid_ && QDir().mkpath(Path(QString::fromLatin1(sub)));
        }
        // The runtime folder is the user's alone, as the desktop makes it.
        valid_ = valid_ && QFile::setPermissions(Path(QStringLiteral("run")),
                                                 QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                     QFileDevice::ExeOwner);
    }
    WindowSandbox(const WindowSandbox&) = delete;
    WindowSandbox& operator=(const WindowSandbox&) = delete;

    bool IsValid() const { return valid_; }
    QString Path(const QString& relative) const { return folder_.filePath(relative); }

    // Where the window keeps its profile inside the sandbox.
    QString ProfilePath() const { return Path(QStringLiteral("config/Pelquin/Vellora/Profile.ini")); }

    // This process's window looks for its folders in the sandbox from now on.
    void Enter() const {
        for (const auto& [name, value] : Folders()) {
            qputenv(name, value.toLocal8Bit());
        }
    }

    // For a copy of the program started from the test: the same folders, its temporary folder
    // and a display of its own that shows nothing.
    QProcessEnvironment ProgramEnvironment() const {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const auto& [name, value] : Folders()) {
            environment.insert(QString::fromLatin1(name), value);
        }
        environment.insert(QStringLiteral("TMPDIR"), Path(QStringLiteral("tmp")));
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        return environment;
    }

private:
    struct Variable {
        const char* name;
        QString value;
    };
    std::array<Variable, 3> Folders() const {
        return {Variable{"HOME", Path(QStringLiteral("home"))},
                Variable{"XDG_CONFIG_HOME", Path(QStringLiteral("config"))},
                Variable{"XDG_RUNTIME_DIR", Path(QStringLiteral("run"))}};
    }

    QTemporaryDir folder_;
    bool valid_ = false;
};

}  // namespace uitest
