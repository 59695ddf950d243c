#include "settings/sheet/CommonPage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>

#include "resources/templates/SheetPageTemplates.h"
#include "settings/ProfileKeys.h"

namespace sheet {
namespace {

namespace ids = templates::common_page;

// Typing is held to four digits. A longer stored value is still shown and written back whole
// rather than cut, so a value the page cannot edit survives a visit.
void LimitToFourDigits(QLineEdit& box) {
    box.setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,4}")), &box));
}

}  // namespace

CComn::CComn(QWidget* parent) : CSettingsPage(templates::CommonPageTemplate(), parent) {}

void CComn::UpdateData(bool takeFromControls) {
    auto* resize = Control<QCheckBox>(ids::kResize);
    auto* each = Control<QCheckBox>(ids::kEachFile);
    if (resize == nullptr || each == nullptr) {
        return;
    }
    if (takeFromControls) {
        resize_ = resize->isChecked() ? 1 : 0;
        each_ = each->isChecked() ? 1 : 0;
    } else {
        resize->setChecked(resize_ != 0);
        each->setChecked(each_ != 0);
    }
}

void CComn::OnInitDialog() {
    UpdateData(false);
    auto* width = Control<QLineEdit>(ids::kWidth);
    auto* height = Control<QLineEdit>(ids::kHeight);
    LimitToFourDigits(*width);
    LimitToFourDigits(*height);

    // The resolution boxes show the stored numbers as typed text; the lists are not searched.
    Control<QComboBox>(ids::kXDpi)->setEditText(QString::number(Copy().xdpi));
    Control<QComboBox>(ids::kYDpi)->setEditText(QString::number(Copy().ydpi));

    SelectFirstWithPrefix(*Control<QComboBox>(ids::kRotate), QString::number(Copy().angle));

    width->setText(QString::number(Copy().width));
    height->setText(QString::number(Copy().height));

    resize_ = Copy().resize;
    each_ = Copy().each;
    UpdateData(false);
    ApplyResizeRule();

    connect(Control<QCheckBox>(ids::kResize), &QCheckBox::clicked, this, &CComn::ApplyResizeRule);
}

void CComn::ApplyResizeRule() {
    UpdateData(true);
    const bool enabled = resize_ != 0;
    for (int id : {ids::kWidth, ids::kHeight, ids::kWidthLabel, ids::kHeightLabel}) {
        Controls().Control(id)->setEnabled(enabled);
    }
}

void CComn::OnOK() {
    if (!IsCreated()) {
        return;
    }
    UpdateData(true);
    // Without a Rotate choice (a stored angle that matches no entry) the stored angle stays.
    const QString angle = SelectedText(*Control<QComboBox>(ids::kRotate));
    if (!angle.isEmpty()) {
        WriteKey(settings::kKeyAngle, angle);
    }
    WriteKey(settings::kKeyWidth, Control<QLineEdit>(ids::kWidth)->text());
    WriteKey(settings::kKeyHeight, Control<QLineEdit>(ids::kHeight)->text());
    WriteKey(settings::kKeyResize, resize_);
    WriteKey(settings::kKeyEach, each_);
    WriteKey(settings::kKeyXdpi, Control<QComboBox>(ids::kXDpi)->currentText());
    WriteKey(settings::kKeyYdpi, Control<QComboBox>(ids::kYDpi)->currentText());
}

}  // namespace sheet
