// The main window by keyboard: its standard shortcuts, the Alt letter of the format and output
// frame, and the names screen readers read for its controls.
#include "ui/main/WindowKeyboard.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QKeySequence>
#include <QLabel>
#include <QShortcut>

#include "common/ProductWords.h"
#include "resources/templates/MainWindowTemplate.h"
#include "ui/controls/DesktopOpen.h"
#include "ui/controls/ThemedButton.h"
#include "ui/help/HelpFile.h"
#include "ui/help/HelpWindow.h"
#include "ui/controls/ElidedLabel.h"
#include "ui/main/CConvertDlg.h"
#include "ui/main/CFileList.h"

namespace ui::main {

namespace ids = resources::templates::main_window;

namespace {

// A click on a button as the keyboard would give it: only when the button can be used.
void ClickIfUsable(QAbstractButton* button) {
    if (button != nullptr && button->isEnabled() && button->isVisible()) {
        button->click();
    }
}

}  // namespace

QString StartButtonCaption(std::string_view words) {
    QString caption = QString::fromUtf8(words.data(), static_cast<qsizetype>(words.size()));
    const qsizetype at = caption.indexOf(QStringLiteral("Converting"));
    if (at >= 0) {
        caption.insert(at, QLatin1Char('&'));
    }
    return caption;
}

QString MainWindowAccessibleName(int controlId) {
    switch (controlId) {
        case ids::kAddFiles:
            return QStringLiteral("Add files");
        case ids::kAddFolder:
            return QStringLiteral("Add folder");
        case ids::kRemove:
            return QStringLiteral("Remove selected documents");
        case ids::kSettings:
            return QStringLiteral("Settings");
        case ids::kHelp:
            return QStringLiteral("Help and about");
        case ids::kFileList:
            return QStringLiteral("Documents to convert");
        case ids::kFormat:
            return QStringLiteral("Image format");
        case ids::kOutputMode:
            return QStringLiteral("Where the images go");
        case ids::kPresetList:
            return QStringLiteral("Preset");
        case ids::kSavePreset:
            return QStringLiteral("Save the settings as a preset");
        case ids::kRenamePreset:
            return QStringLiteral("Rename the chosen preset");
        case ids::kDeletePreset:
            return QStringLiteral("Delete the chosen preset");
        case ids::kBrowse:
            return QStringLiteral("Browse for the output folder");
        case ids::kExplore:
            return QStringLiteral("Open the output folder");
        case ids::kOutputFolder:
            return QStringLiteral("Output folder");
        case ids::kStartStop:
            return QStringLiteral("Start or stop converting");
        case ids::kProgress:
            return QStringLiteral("Conversion progress");
        case ids::kFilesCount:
            return QStringLiteral("Number of documents");
        case ids::kSelectedCount:
            return QStringLiteral("Number of selected documents");
        default:
            break;
    }
    return {};
}

void NameMainWindowControls(QWidget& window) {
    for (QWidget* child : window.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        bool isId = false;
        const int id = child->objectName().toInt(&isId);
        const QString name = isId ? MainWindowAccessibleName(id) : QString();
        if (!name.isEmpty()) {
            child->setAccessibleName(name);
        }
    }
}

void CConvertDlg::SetupKeyboard() {
    // Standard keys where the desktop has them; Ctrl+Enter starts, as in other batch dialogs.
    const auto bind = [this](const QKeySequence& keys, auto action) {
        auto* shortcut = new QShortcut(keys, this);
        shortcut->setContext(Qt::WindowShortcut);
        connect(shortcut, &QShortcut::activated, this, action);
        return shortcut;
    };
    buttons_[kStartStop]->setText(StartButtonCaption(common::words::kStartConverting));
    bind(QKeySequence::Open, [this] { ClickIfUsable(buttons_[kAddFiles]); });
    bind(QKeySequence::HelpContents, [this] { OnHelpContents(); });
    for (const QKeySequence& start : {QKeySequence(Qt::CTRL | Qt::Key_Return),
                                      QKeySequence(Qt::CTRL | Qt::Key_Enter)}) {
        bind(start, [this] {
            if (!IsConverting()) {
                ClickIfUsable(buttons_[kStartStop]);
            }
        });
    }
    // The "?" button shows an icon, not a caption: its letter is in its tooltip.
    buttons_[kHelp]->setShortcut(QKeySequence(Qt::ALT | Qt::Key_H));
    // Alt+T (the t of "preset"; P is Problems...) takes the focus to the preset list, which has
    // no label of its own to carry it.
    bind(QKeySequence(Qt::ALT | Qt::Key_T), [this] {
        if (presetList_->isEnabled()) {
            presetList_->setFocus(Qt::ShortcutFocusReason);
        }
    });
    // Delete belongs to the list and to the folder box, each in its own way: the list removes
    // its selected documents (CFileList's keys), the box its text.

    // The frame's Alt letter takes the focus to its first control, the format list.
    formatFrame_ = nullptr;
    for (const ui::dialog::BuiltDialog::Entry& entry : built_.Entries()) {
        if (auto* frame = qobject_cast<QGroupBox*>(entry.widget)) {
            formatFrame_ = frame;
            frame->installEventFilter(this);
        }
    }
    NameMainWindowControls(*this);
    summary_->setAccessibleName(QStringLiteral("Outcome of the last conversion"));
}

void CConvertDlg::OnHelpContents() {
    ui::help::ShowHelp(this, QString::fromStdString(ui::help::LocateHelpFile()));
}

bool CConvertDlg::FrameShortcut(QObject* watched, QEvent* event) {
    if (watched != formatFrame_ || event->type() != QEvent::Shortcut) {
        return false;
    }
    if (format_->isEnabled()) {
        format_->setFocus(Qt::ShortcutFocusReason);
    }
    return true;
}

}  // namespace ui::main
