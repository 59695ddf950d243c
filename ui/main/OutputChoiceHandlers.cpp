// The format and output folder controls and the values the profile keeps for them.
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QComboBox>
#include <QCompleter>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QStringListModel>

#include <filesystem>
#include <system_error>

#include "common/Paths.h"
#include "resources/templates/MainWindowTemplate.h"
#include "settings/ProfileSettings.h"
#include "settings/ProfileStore.h"
#include "settings/RecentFolders.h"
#include "ui/controls/DesktopOpen.h"
#include "ui/main/CConvertDlg.h"

namespace ui::main {

namespace {

constexpr const char* kTitle = "Pelquin Vellora";

// A typed folder as a full path: "~" stands for the home folder; a relative path is refused
// (empty), since nothing on screen says what it would be relative to.
QString FullFolderPath(const QString& typed) {
    // Blanks around the path are dropped first, so a text of blanks alone ends up empty and is
    // refused below.
    QString folder = typed.trimmed();
    // With the home folder /home/u, "~/pics" becomes "/home/u" plus "/pics". A form such as
    // "~other/pics" is not expanded, counts as relative and is refused.
    if (folder == QStringLiteral("~") || folder.startsWith(QStringLiteral("~/"))) {
        folder = QDir::homePath() + folder.mid(1);
    }
    if (folder.isEmpty() || QDir::isRelativePath(folder)) {
        return {};
    }
    return folder;
}

}  // namespace

void CConvertDlg::SetupFolderBox() {
    // What is typed is the output folder; Start checks it and makes it.
    connect(folderBox_, &QLineEdit::textEdited, this,
            [this](const QString& text) { output_ = text.toStdString(); });
    // The completer's model starts empty; OfferRecentFolders finds it again through the completer
    // and fills it.
    auto* completer = new QCompleter(new QStringListModel(this), folderBox_);
    completer->setCaseSensitivity(Qt::CaseSensitive);
    completer->setCompletionMode(QCompleter::PopupCompletion);
    folderBox_->setCompleter(completer);
    folderBox_->installEventFilter(this);
}

// Gives the completer the whole list anew. The model holds its own copy of the strings, so this
// has to be called after each change of recentFolders_.
void CConvertDlg::OfferRecentFolders() {
    QStringList folders;
    for (const std::string& folder : recentFolders_) {
        folders << QString::fromStdString(folder);
    }
    if (auto* model = qobject_cast<QStringListModel*>(folderBox_->completer()->model())) {
        model->setStringList(folders);
    }
}

// True means the key was used up here; false leaves the event to its usual handling.
bool CConvertDlg::FolderBoxKey(QObject* watched, QEvent* event) {
    if (watched != folderBox_ || event->type() != QEvent::KeyPress) {
        return false;
    }
    // Down, or Alt+Down as on a list, opens every recent folder, whatever has been typed.
    const auto* key = static_cast<const QKeyEvent*>(event);
    QCompleter* completer = folderBox_->completer();
    // With the popup already open, Down has to move through its rows, so it is left alone.
    if (key->key() != Qt::Key_Down || completer->popup()->isVisible() ||
        recentFolders_.empty()) {
        return false;
    }
    // An empty prefix matches every entry; with the typed text as the prefix, only the folders
    // that begin with it would be listed.
    completer->setCompletionPrefix(QString());
    completer->complete();
    return true;
}

// Returns the message for the user, or an empty string when the folder is ready. Success has two
// effects: the folder exists on disk, and output_ holds its full, cleaned path with a slash at the
// end, so "~/a/../b" becomes "/home/u/b/" for the home folder /home/u.
QString CConvertDlg::OutputFolderProblem(const QString& typed) {
    if (typed.trimmed().isEmpty()) {
        return QStringLiteral("Type the folder the images go into, or choose it with Browse.");
    }
    // A refused path comes back empty and stays empty through cleanPath, so one test covers it.
    const QString folder = QDir::cleanPath(FullFolderPath(typed));
    if (folder.isEmpty()) {
        return QStringLiteral("The output folder \"%1\" is not a full path: it must begin with / or ~.")
            .arg(typed.trimmed());
    }
    // The error code keeps this call from throwing. Its return value is no use here, being false
    // for a folder that was there before too; the isDir test decides.
    std::error_code error;
    std::filesystem::create_directories(std::filesystem::path(folder.toStdString()), error);
    const QFileInfo info(folder);
    if (!info.isDir()) {
        const QString reason = error ? QString::fromStdString(error.message())
                                     : QStringLiteral("a file of that name is in the way");
        // Both values go in with one arg call, so a "%2" inside the folder's name is not taken for
        // a placeholder.
        return QStringLiteral("The output folder %1 could not be created: %2.").arg(folder, reason);
    }
    if (!info.isWritable()) {
        return QStringLiteral("The output folder %1 cannot be written to.").arg(folder);
    }
    output_ = common::WithTrailingSlash(folder.toStdString());
    return {};
}

// False means that the user has been told why and is back in the folder box with its text
// selected. Mode 0 uses no folder of its own, so nothing is checked or remembered for it.
bool CConvertDlg::PrepareOutputFolder() {
    if (mode_ == 0) {
        return true;
    }
    const QString problem = OutputFolderProblem(folderBox_->text());
    if (!problem.isEmpty()) {
        QMessageBox::warning(this, QString::fromLatin1(kTitle), problem);
        folderBox_->setFocus(Qt::OtherFocusReason);
        folderBox_->selectAll();
        return false;
    }
    // setText does not emit textEdited, so the handler from SetupFolderBox does not run and
    // output_ keeps its checked form.
    folderBox_->setText(QString::fromStdString(output_));
    recentFolders_ = settings::RememberFolder(std::move(recentFolders_), output_);
    OfferRecentFolders();
    if (profile_ != nullptr) {
        // Written only after the check has passed, so a refused folder never gets into the recent
        // ones.
        settings::WriteRecentFolders(*profile_, recentFolders_);
        SaveOutputChoice();
    }
    return true;
}

void CConvertDlg::UpdateData() {
    type_ = format_->currentIndex();
    mode_ = outputMode_->currentIndex();
}

// In mode 0 the box stays as it is, but output_ is kept and OnOutputModeChanged shows it once a
// folder is asked for.
void CConvertDlg::SetOutput(const std::string& folder) {
    output_ = folder;
    if (mode_ != 0) {
        folderBox_->setText(QString::fromStdString(output_));
    }
}

void CConvertDlg::LoadOutputChoice() {
    if (profile_ == nullptr) {
        return;
    }
    const settings::OutputChoice choice = settings::ReadOutputChoice(*profile_);
    // The members keep the stored values even where the lists cannot show them: a type of 9 with
    // four formats leaves type_ at 9 and format_ at -1, until UpdateData reads the controls again.
    type_ = choice.type;
    mode_ = choice.mode;
    output_ = choice.output;
    folderBox_->setText(QString::fromStdString(output_));
    // A stored index outside a list selects nothing there.
    format_->setCurrentIndex(type_ >= 0 && type_ < format_->count() ? type_ : -1);
    outputMode_->setCurrentIndex(mode_ >= 0 && mode_ < outputMode_->count() ? mode_ : -1);
    recentFolders_ = settings::ReadRecentFolders(*profile_);
    OfferRecentFolders();
}

void CConvertDlg::LoadSettings() {
    // The format and mode come from the controls, not from the profile, so a choice not yet saved
    // survives this call.
    UpdateData();
    if (profile_ == nullptr) {
        settings_ = settings::ConvertSettings();
        return;
    }
    settings_ = settings::ReadSettings(*profile_);
}

void CConvertDlg::SaveOutputChoice() {
    if (profile_ == nullptr) {
        return;
    }
    // The controls are read first, so that the profile gets what the window shows; output_ is
    // written as it stands.
    UpdateData();
    settings::WriteOutputChoice(*profile_, settings::OutputChoice{type_, mode_, output_});
}

void CConvertDlg::OnOutputModeChanged() {
    UpdateData();
    const bool specifiedFolder = mode_ != 0;
    browse_->setEnabled(specifiedFolder);
    explore_->setEnabled(specifiedFolder);
    folderBox_->setEnabled(specifiedFolder);
    // Mode 0 empties the box only. As setText does not emit textEdited, output_ survives and comes
    // back when the mode changes again.
    folderBox_->setText(specifiedFolder ? QString::fromStdString(output_) : QString());
}

void CConvertDlg::OnBrowse() {
    const QString start = QFileInfo(QString::fromStdString(output_)).isDir()
                              ? QString::fromStdString(output_)
                              : QDir::homePath();
    const QString chosen =
        QFileDialog::getExistingDirectory(this, QStringLiteral("Please select an output folder..."),
                                          start, QFileDialog::ShowDirsOnly);
    // Cancelling gives an empty string and leaves both the box and output_ unchanged.
    if (chosen.isEmpty()) {
        return;
    }
    output_ = common::WithTrailingSlash(QDir::cleanPath(chosen).toStdString());
    folderBox_->setText(QString::fromStdString(output_));
}

// Works on the text in the box and leaves output_ alone. An empty or relative path does nothing,
// without a message.
void CConvertDlg::OnExplore() {
    const QString folder = FullFolderPath(folderBox_->text());
    if (folder.isEmpty()) {
        return;
    }
    // A folder that does not exist yet (the first conversion into it would make it) is made
    // now, so that there is something to look at; when it cannot be, the reason is shown.
    std::error_code error;
    std::filesystem::create_directories(std::filesystem::path(folder.toStdString()), error);
    if (!QFileInfo(folder).isDir()) {
        const QString reason = error ? QString::fromStdString(error.message())
                                     : QStringLiteral("a file of that name is in the way");
        QMessageBox::warning(
            this, QStringLiteral("Pelquin Vellora"),
            QStringLiteral("The folder %1 could not be created: %2.").arg(folder, reason));
        return;
    }
    ui::controls::OpenLocalPath(this, folder);
}

}  // namespace ui::main
