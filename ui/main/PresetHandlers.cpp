// The presets beside the format list: named sets of the settings the profile keeps (and the
// format), the same files the command line's --preset reads (settings/Presets.h).
#include <QAbstractButton>
#include <QComboBox>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>

#include <string>
#include <vector>

#include "settings/Presets.h"
#include "settings/ProfileSettings.h"
#include "settings/ProfileStore.h"
#include "settings/TextFile.h"
#include "ui/main/CConvertDlg.h"

namespace ui::main {

namespace {

constexpr const char* kTitle = "Pelquin Vellora";

QString Text(const std::string& text) {
    return QString::fromStdString(text);
}

}  // namespace

void CConvertDlg::ConnectPresets() {
    presetList_->setPlaceholderText(QStringLiteral("Preset"));
    presetList_->setToolTip(QStringLiteral("Choose a preset to set every setting and the format"));
    // Only a choice the user makes sets the settings; listing the presets again does not.
    connect(presetList_, &QComboBox::activated, this, &CConvertDlg::OnPresetChosen);
    // Unlike activated, this signal also comes when code changes the choice, so Rename and Delete
    // follow that too.
    connect(presetList_, &QComboBox::currentIndexChanged, this,
            [this] { EnablePresetButtons(!IsConverting()); });
    connect(savePreset_, &QAbstractButton::clicked, this, &CConvertDlg::OnSavePreset);
    connect(renamePreset_, &QAbstractButton::clicked, this, &CConvertDlg::OnRenamePreset);
    connect(deletePreset_, &QAbstractButton::clicked, this, &CConvertDlg::OnDeletePreset);
    // A format picked by hand is no longer the chosen preset's.
    connect(format_, &QComboBox::activated, this, [this] { presetList_->setCurrentIndex(-1); });
}

// `editing` is false during a run and turns everything off. Rename and Delete also need a chosen
// preset to work on.
void CConvertDlg::EnablePresetButtons(bool editing) {
    presetList_->setEnabled(editing);
    savePreset_->setEnabled(editing);
    const bool chosen = presetList_->currentIndex() >= 0;
    renamePreset_->setEnabled(editing && chosen);
    deletePreset_->setEnabled(editing && chosen);
}

// Empty when no preset is chosen, which the callers take as having nothing to act on.
QString CConvertDlg::ChosenPreset() const {
    return presetList_->currentIndex() >= 0 ? presetList_->currentText() : QString();
}

// Reads the names anew from the shelf and chooses `selected` if it is among them. Called after
// each change to the presets, so the list does not drift from what is stored.
void CConvertDlg::ListPresets(const QString& selected) {
    std::vector<std::string> names;
    std::string why;
    settings::PresetShelf().Names(&names, &why);
    presetList_->clear();
    for (const std::string& name : names) {
        presetList_->addItem(Text(name));
    }
    // findText gives -1 for a name that is not there, which leaves the list with no choice and its
    // placeholder showing.
    presetList_->setCurrentIndex(selected.isEmpty() ? -1 : presetList_->findText(selected));
    // Called outright because the index may end where it began, as from -1 to -1, and then no
    // change is signalled.
    EnablePresetButtons(!IsConverting());
}

// The preset goes into the profile file first, and the window then reads its format and settings
// back from the profile. A failure on the way leaves the window's format and settings as they
// were.
void CConvertDlg::OnPresetChosen(int index) {
    if (index < 0 || IsConverting() || profile_ == nullptr) {
        return;
    }
    const QString name = presetList_->itemText(index);
    std::string preset;
    std::string why;
    if (settings::PresetShelf().Read(name.toStdString(), &preset, &why) !=
        settings::PresetShelf::Outcome::Done) {
        QMessageBox::warning(this, QString::fromLatin1(kTitle),
                             QStringLiteral("The preset cannot be used: %1.").arg(Text(why)));
        // Listed again with nothing chosen, as the list may name a preset that can no longer be
        // read.
        ListPresets();
        return;
    }
    // The profile takes the preset's settings in one replace; the window's own keys stay.
    const settings::FileText profile = settings::ReadWholeFile(profilePath_);
    // An unreadable file stops here before anything is written: merging the preset into text that
    // could not be read would lose the window's own keys.
    if (profile.state == settings::FileText::State::Unreadable ||
        !settings::ReplaceFileAtomically(profilePath_,
                                         settings::ProfileWithPreset(profile.text, preset))) {
        QMessageBox::warning(
            this, QString::fromLatin1(kTitle),
            QStringLiteral("The settings file %1 cannot be written.").arg(Text(profilePath_)));
        // The preset's settings did not take effect, so it must not stay shown as the chosen one.
        presetList_->setCurrentIndex(-1);
        return;
    }
    const settings::OutputChoice choice = settings::ReadOutputChoice(*profile_);
    // Setting the index by code does not emit activated, so the handler that drops the chosen
    // preset on a format picked by hand stays quiet.
    format_->setCurrentIndex(choice.type >= 0 && choice.type < format_->count() ? choice.type : -1);
    // Has to follow the format list's change, because LoadSettings takes type_ from that list.
    LoadSettings();
}

// Returns the trimmed name, or an empty string both when the user cancels and when the name is
// refused, in which case the reason has been shown. Callers just stop on empty.
QString CConvertDlg::AskPresetName(const QString& title, const QString& name) {
    QInputDialog dialog(this);
    dialog.setObjectName(QString::fromLatin1(kPresetNameDialog));
    dialog.setWindowTitle(title);
    dialog.setLabelText(QStringLiteral("&Name of the preset:"));
    dialog.setTextValue(name);
    if (dialog.exec() != QDialog::Accepted) {
        return {};
    }
    const QString typed = dialog.textValue().trimmed();
    const std::string problem = settings::PresetNameProblem(typed.toStdString());
    if (!problem.empty()) {
        QMessageBox::warning(
            this, QString::fromLatin1(kTitle),
            QStringLiteral("\"%1\" cannot be a preset's name: %2.").arg(typed, Text(problem)));
        return {};
    }
    return typed;
}

// The chosen preset's name is offered first, so saving over it takes only a confirmation; another
// name makes a new preset and leaves the chosen one alone.
void CConvertDlg::OnSavePreset() {
    if (IsConverting() || profile_ == nullptr) {
        return;
    }
    const QString name = AskPresetName(QStringLiteral("Save Preset"), ChosenPreset());
    if (name.isEmpty()) {
        return;
    }
    const settings::PresetShelf shelf;
    // The name is compared with the listed ones, case included. No is the default, so a quick
    // Enter does not replace anything.
    if (presetList_->findText(name) >= 0 &&
        QMessageBox::question(this, QString::fromLatin1(kTitle),
                              QStringLiteral("Replace the preset \"%1\"?").arg(name),
                              QMessageBox::Yes | QMessageBox::No,
                              QMessageBox::No) != QMessageBox::Yes) {
        return;
    }
    // The format picked in the window is part of the preset: the profile has it first.
    SaveOutputChoice();
    const settings::FileText profile = settings::ReadWholeFile(profilePath_);
    std::string why;
    if (profile.state == settings::FileText::State::Unreadable) {
        why = "the settings file " + profilePath_ + " cannot be read";
    } else if (shelf.Write(name.toStdString(), settings::PresetFromProfile(profile.text), &why)) {
        // From here on an empty `why` stands for success: it decides both the warning and which
        // preset is chosen below.
        why.clear();
    }
    if (!why.empty()) {
        QMessageBox::warning(this, QString::fromLatin1(kTitle),
                             QStringLiteral("The preset was not saved: %1.").arg(Text(why)));
    }
    ListPresets(why.empty() ? name : QString());
}

// Needs no profile, since only the preset's own file changes its name and the settings in use stay
// the same.
void CConvertDlg::OnRenamePreset() {
    const QString old = ChosenPreset();
    if (old.isEmpty() || IsConverting()) {
        return;
    }
    const QString name = AskPresetName(QStringLiteral("Rename Preset"), old);
    // Keeping the old name is no change, so it ends quietly instead of asking the shelf to rename
    // a preset to itself.
    if (name.isEmpty() || name == old) {
        return;
    }
    std::string why;
    const bool renamed =
        settings::PresetShelf().Rename(old.toStdString(), name.toStdString(), &why) ==
        settings::PresetShelf::Outcome::Done;
    if (!renamed) {
        QMessageBox::warning(this, QString::fromLatin1(kTitle),
                             QStringLiteral("The preset was not renamed: %1.").arg(Text(why)));
    }
    // After a failure the old name is chosen again, provided that the shelf still lists it.
    ListPresets(renamed ? name : old);
}

void CConvertDlg::OnDeletePreset() {
    const QString name = ChosenPreset();
    if (name.isEmpty() || IsConverting()) {
        return;
    }
    if (QMessageBox::question(this, QString::fromLatin1(kTitle),
                              QStringLiteral("Delete the preset \"%1\"?").arg(name),
                              QMessageBox::Yes | QMessageBox::No,
                              QMessageBox::No) != QMessageBox::Yes) {
        return;
    }
    std::string why;
    // Only a refusal is reported; with any other outcome the new listing shows the result.
    if (settings::PresetShelf().Remove(name.toStdString(), &why) ==
        settings::PresetShelf::Outcome::Refused) {
        QMessageBox::warning(this, QString::fromLatin1(kTitle),
                             QStringLiteral("The preset was not deleted: %1.").arg(Text(why)));
    }
    // Done after a refusal as well, so the list shows what the shelf really holds. Nothing is
    // chosen afterwards, and the settings the preset had set stay in use.
    ListPresets();
}

}  // namespace ui::main
