/*
 * Runs the life of a settings page: it holds copies of the record and the profile path, builds its
 * controls once from a dialog template, gives them accessible names and writes keys to the
 * profile. SetSettings comes first, then Create, which calls the subclass's OnInitDialog to fill
 * the controls from the copy; WriteKey later uses the stored path. The free functions at the end
 * serve lists and labels.
 */
#include "ui/sheet/SettingsPage.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>

#include <climits>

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
    // Only the copies change here; controls that already exist are not refilled.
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
    // Set before OnInitDialog runs, because a subclass's UpdateData may return at once while
    // IsCreated is false, as CTiff's does.
    created_ = true;
    built_ = ui::dialog::DialogBuilder(dialog_).Build(this);
    OnInitDialog();
    // Runs last so that it reads captions set in OnInitDialog and keeps accessible names given
    // there.
    NameControls();
}

void CSettingsPage::NameControls() {
    // What a person reads beside the control: a button its caption, another control the label
    // on its left in the same row, else the title of the frame around it.
    const auto plain = [](QString text) {
        return text.remove(QLatin1Char('&')).remove(QLatin1Char(':')).trimmed();
    };
    for (const ui::dialog::BuiltDialog::Entry& entry : built_.Entries()) {
        QWidget* widget = entry.widget;
        if (widget->focusPolicy() == Qt::NoFocus || !widget->accessibleName().isEmpty()) {
            continue;
        }
        if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
            widget->setAccessibleName(plain(button->text()));
            continue;
        }
        const QRect box = widget->geometry();
        QString name;
        int nearest = INT_MAX;
        for (const ui::dialog::BuiltDialog::Entry& other : built_.Entries()) {
            const auto* label = qobject_cast<const QLabel*>(other.widget);
            const QRect place = other.widget->geometry();
            // A label ending at x = 60 beside a box starting at 66 is 6 away and beats one ending
            // at 30, which is 36 away. The vertical tests only ask that the two overlap, and a tie
            // keeps the earlier label.
            if (label != nullptr && !label->text().isEmpty() && place.right() <= box.left() &&
                place.bottom() >= box.top() && place.top() <= box.bottom() &&
                box.left() - place.right() < nearest) {
                nearest = box.left() - place.right();
                name = plain(label->text());
            }
        }
        if (name.isEmpty()) {
            for (const ui::dialog::BuiltDialog::Entry& other : built_.Entries()) {
                const auto* frame = qobject_cast<const QGroupBox*>(other.widget);
                // The search does not stop at a match, so of several frames around the control the
                // last entry gives the name.
                if (frame != nullptr && !frame->title().isEmpty() &&
                    frame->geometry().contains(box)) {
                    name = plain(frame->title());
                }
            }
        }
        if (!name.isEmpty()) {
            widget->setAccessibleName(name);
        }
    }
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

// With "&Width" the label gets the Alt letter and the field's name becomes "Width"; a later
// NameControls then leaves the field alone.
void TieLabel(QLabel& label, QWidget& field, const QString& caption) {
    label.setText(caption);
    label.setBuddy(&field);
    field.setAccessibleName(QString(caption).remove(QLatin1Char('&')));
}

}  // namespace ui::sheet
