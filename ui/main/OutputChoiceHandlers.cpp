// The format and output folder controls and the values the profile keeps for them.
#include <QAbstractButton>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>

#include <filesystem>
#include <system_error>

#include "common/Paths.h"
#include "resources/templates/MainWindowTemplate.h"
#include "settings/ProfileSettings.h"
#include "settings/ProfileStore.h"
#include "ui/controls/DesktopOpen.h"
#include "ui/main/CConvertDlg.h"

namespace ui::main {

void CConvertDlg::UpdateData() {
    type_ = format_->currentIndex();
    mode_ = outputMode_->currentIndex();
}

void CConvertDlg::SetOutput(const std::string& folder) {
    output_ = folder;
}

void CConvertDlg::LoadOutputChoice() {
    if (profile_ == nullptr) {
        return;
    }
    const settings::OutputChoice choice = settings::ReadOutputChoice(*profile_);
    type_ = choice.type;
    mode_ = choice.mode;
    output_ = choice.output;
    folderBox_->setText(QString::fromStdString(output_));
    // A stored index outside a list selects nothing there.
    format_->setCurrentIndex(type_ >= 0 && type_ < format_->count() ? type_ : -1);
    outputMode_->setCurrentIndex(mode_ >= 0 && mode_ < outputMode_->count() ? mode_ : -1);
}

void CConvertDlg::LoadSettings() {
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
    UpdateData();
    settings::WriteOutputChoice(*profile_, settings::OutputChoice{type_, mode_, output_});
}

void CConvertDlg::OnOutputModeChanged() {
    UpdateData();
    const bool specifiedFolder = mode_ != 0;
    browse_->setEnabled(specifiedFolder);
    explore_->setEnabled(specifiedFolder);
    folderBox_->setText(specifiedFolder ? QString::fromStdString(output_) : QString());
}

void CConvertDlg::OnBrowse() {
    const QString start = QFileInfo(QString::fromStdString(output_)).isDir()
                              ? QString::fromStdString(output_)
                              : QDir::homePath();
    const QString chosen =
        QFileDialog::getExistingDirectory(this, QStringLiteral("Please select an output folder..."),
                                          start, QFileDialog::ShowDirsOnly);
    if (chosen.isEmpty()) {
        return;
    }
    output_ = common::WithTrailingSlash(QDir::cleanPath(chosen).toStdString());
    folderBox_->setText(QString::fromStdString(output_));
}

void CConvertDlg::OnExplore() {
    const QString folder = folderBox_->text();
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
