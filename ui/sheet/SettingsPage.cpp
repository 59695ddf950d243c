#include "ui/sheet/SettingsPage.h"

#include <QComboBox>

#include "settings/ProfileKeys.h"
#include "settings/ProfileStore.h"

namespace ui::sheet {

CSettingsPage::CSettingsPage(const resources::templates::DialogTemplate& dialog, QWidget* parent)
    : QWidget(parent), dialog_(dialog) {
    // The page has its full size before its controls exist, so that the sheet is laid out once.
    const QFont font = ui::dialog::DialogFont(dialog_);
    setFont(font);
    setMinimumSize(ui::dialog::DialogClientSize(dialog_, ui::dialog::MeasureDialogUnits(font)));
}

void CSettingsPage::SetSettings(const settings::ConvertSettings& record,
                                const std::string& profilePath) {
    copy_ = record;
    profilePath_ = profilePath;
}

QString CSettingsPage::Caption() const {
    return ui::dialog::TemplateText(dialog_.caption);
}

void CSettingsPage::Create() {
    if (created_) {
        return;
    }
    created_ = true;
    built_ = ui::dialog::DialogBuilder(dialog_).Build(this);
    OnInitDialog();
}

void CSettingsPage::UpdateData(bool /*takeFromControls*/) {}

void CSettingsPage::WriteKey(const char* key, const QString& value) const {
    // A failed write leaves the stored value; the next reload shows what the profile holds.
    settings::ProfileStore(profilePath_).WriteString(settings::kSection, key, value.toStdString());
}

void CSettingsPage::WriteKey(const char* key, int value) const {
    WriteKey(key, QString::number(value));
}

int SelectFirstWithPrefix(QComboBox& list, const QString& text) {
    for (int i = 0; i < list.count(); ++i) {
        if (list.itemText(i).startsWith(text, Qt::CaseInsensitive)) {
            list.setCurrentIndex(i);
            return i;
        }
    }
    list.setCurrentIndex(-1);
    return -1;
}

QString SelectedText(const QComboBox& list) {
    return list.currentIndex() >= 0 ? list.itemText(list.currentIndex()) : QString();
}

}  // namespace ui::sheet
