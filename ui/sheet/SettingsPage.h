#pragma once

#include <QString>
#include <QWidget>
#include <string>

#include "resources/templates/DialogTemplate.h"
#include "settings/ConvertSettings.h"
#include "ui/dialog/DialogBuilder.h"

class QComboBox;
class QLabel;

namespace ui::sheet {

// One page of the settings sheet. The page starts from a private copy of the settings record and
// of the profile path; its controls are created the first time the page comes into view, and
// when the sheet is confirmed it writes its own keys into the profile.
class CSettingsPage : public QWidget {
    Q_OBJECT

public:
    CSettingsPage(const resources::templates::DialogTemplate& dialog, QWidget* parent);

    // Replaces the page's copies of the record and of the profile path.
    void SetSettings(const settings::ConvertSettings& record, const std::string& profilePath);

    // The tab caption, from the template.
    QString Caption() const;

    bool IsCreated() const { return created_; }

    // Creates the controls from the template and prepares them; only the first call acts.
    void Create();

    // Moves values between the controls and the page's bound members: true takes the controls
    // into the members, false shows the members in the controls.
    virtual void UpdateData(bool takeFromControls);

    // A field whose value cannot be used, so that the sheet is not confirmed; nullptr when none.
    virtual QWidget* RefusedField() const { return nullptr; }

    // Writes the page's keys, section "Set" of the page's profile.
    virtual void OnOK() = 0;

    const ui::dialog::BuiltDialog& Controls() const { return built_; }

protected:
    // Prepares the controls from the copy; runs once, right after they are created.
    virtual void OnInitDialog() = 0;

    const settings::ConvertSettings& Copy() const { return copy_; }

    // Writes one key of section "Set" into the page's profile.
    void WriteKey(const char* key, const QString& value) const;
    void WriteKey(const char* key, int value) const;

    // A control of the page's template (see ui::dialog::BuiltDialog::Require); only once created.
    template <class T>
    T* Require(int id) const {
        return built_.Require<T>(id);
    }

private:
    // Gives every control that takes the focus and has no accessible name yet one.
    void NameControls();

    const resources::templates::DialogTemplate& dialog_;
    ui::dialog::BuiltDialog built_;
    settings::ConvertSettings copy_;
    std::string profilePath_;
    bool created_ = false;
};

// Selects the first entry of the list that begins with text, case ignored; when none does,
// nothing is selected. Returns the index chosen, or -1.
int SelectFirstWithPrefix(QComboBox& list, const QString& text);

// The text of the selected entry; empty when nothing is selected.
QString SelectedText(const QComboBox& list);

// Gives the label an Alt letter that moves the focus to its field, and the field the label's
// words as its accessible name.
void TieLabel(QLabel& label, QWidget& field, const QString& caption);

}  // namespace ui::sheet
