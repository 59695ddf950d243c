#include "ui/sheet/CommonPage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>

#include "resources/templates/SheetPageTemplates.h"
#include "settings/ProfileKeys.h"
#include "ui/dialog/ClampingIntValidator.h"

namespace ui::sheet {
namespace {

namespace ids = resources::templates::common_page;

// Typing is held to four digits. A longer stored value is still shown and written back whole
// rather than cut, so a value the page cannot edit survives a visit.
void LimitToFourDigits(QLineEdit& box) {
    box.setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,4}")), &box));
}

// The resolution boxes take whole numbers in the range the conversion accepts, so the profile
// never holds text that is not one.
void LimitToResolutions(QComboBox& box) {
    box.setValidator(
        new ui::dialog::ClampingIntValidator(settings::kMinDpi, settings::kMaxDpi, &box));
}

// What a resolution box writes: its number, brought into range; the page's copy when the box
// was left empty.
QString ResolutionText(const QComboBox& box, int copy) {
    const auto* validator = qobject_cast<const ui::dialog::ClampingIntValidator*>(box.validator());
    const QString text = validator != nullptr ? validator->Accepted(box.currentText())
                                              : box.currentText();
    return text.isEmpty() ? QString::number(copy) : text;
}

}  // namespace

CComn::CComn(QWidget* parent) : CSettingsPage(resources::templates::CommonPageTemplate(), parent) {}

void CComn::UpdateData(bool takeFromControls) {
    if (!IsCreated()) {
        return;
    }
    auto* resize = Require<QCheckBox>(ids::kResize);
    auto* each = Require<QCheckBox>(ids::kEachFile);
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
    auto* width = Require<QLineEdit>(ids::kWidth);
    auto* height = Require<QLineEdit>(ids::kHeight);
    LimitToFourDigits(*width);
    LimitToFourDigits(*height);

    // The resolution boxes show the stored numbers as typed text; the lists are not searched.
    for (int id : {ids::kXDpi, ids::kYDpi}) {
        LimitToResolutions(*Require<QComboBox>(id));
    }
    Require<QComboBox>(ids::kXDpi)->setEditText(QString::number(Copy().xdpi));
    Require<QComboBox>(ids::kYDpi)->setEditText(QString::number(Copy().ydpi));

    SelectFirstWithPrefix(*Require<QComboBox>(ids::kRotate), QString::number(Copy().angle));

    width->setText(QString::number(Copy().width));
    height->setText(QString::number(Copy().height));

    resize_ = Copy().resize;
    each_ = Copy().each;
    UpdateData(false);
    ApplyResizeRule();

    connect(Require<QCheckBox>(ids::kResize), &QCheckBox::clicked, this, &CComn::ApplyResizeRule);
}

void CComn::ApplyResizeRule() {
    UpdateData(true);
    const bool enabled = resize_ != 0;
    for (int id : {ids::kWidth, ids::kHeight, ids::kWidthLabel, ids::kHeightLabel}) {
        Require<QWidget>(id)->setEnabled(enabled);
    }
}

void CComn::OnOK() {
    if (!IsCreated()) {
        return;
    }
    UpdateData(true);
    // Without a Rotate choice (a stored angle that matches no entry) the stored angle stays.
    const QString angle = SelectedText(*Require<QComboBox>(ids::kRotate));
    if (!angle.isEmpty()) {
        WriteKey(settings::kKeyAngle, angle);
    }
    WriteKey(settings::kKeyWidth, Require<QLineEdit>(ids::kWidth)->text());
    WriteKey(settings::kKeyHeight, Require<QLineEdit>(ids::kHeight)->text());
    WriteKey(settings::kKeyResize, resize_);
    WriteKey(settings::kKeyEach, each_);
    WriteKey(settings::kKeyXdpi, ResolutionText(*Require<QComboBox>(ids::kXDpi), Copy().xdpi));
    WriteKey(settings::kKeyYdpi, ResolutionText(*Require<QComboBox>(ids::kYDpi), Copy().ydpi));
}

}  // namespace ui::sheet
