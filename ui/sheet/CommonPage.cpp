#include "ui/sheet/CommonPage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QSignalBlocker>

#include "resources/templates/SheetPageTemplates.h"
#include "settings/ProfileKeys.h"
#include "settings/ProfileSettings.h"
#include "ui/dialog/RangeIntValidator.h"
#include "ui/sheet/ResizeRule.h"

namespace ui::sheet {
namespace {

namespace ids = resources::templates::common_page;

// Typing is held to four digits. A longer stored value is still shown and written back whole
// rather than cut, so a value the page cannot edit survives a visit.
void LimitToFourDigits(QLineEdit& box) {
    box.setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,4}")), &box));
}

// The resolution boxes take whole numbers in the range the conversion accepts: a key that
// would leave it is refused as it is typed. They take exactly what is typed: the list only
// offers numbers, it never completes a typed "50" to "500", and typing adds nothing to it.
void LimitToResolutions(QComboBox& box) {
    box.setValidator(new ui::dialog::RangeIntValidator(settings::kMinDpi, settings::kMaxDpi, &box));
    box.setCompleter(nullptr);
    box.setInsertPolicy(QComboBox::NoInsert);
}

// The number of a resolution box when it is one in range; empty otherwise.
QString AcceptedDpi(const QComboBox& box) {
    const auto* validator = qobject_cast<const ui::dialog::RangeIntValidator*>(box.validator());
    return validator != nullptr ? validator->Accepted(box.currentText()) : box.currentText();
}

int NumberIn(const QLineEdit& box) {
    bool isNumber = false;
    const int value = box.text().toInt(&isNumber);
    return isNumber ? value : 0;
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
    auto* xdpi = Require<QComboBox>(ids::kXDpi);
    auto* ydpi = Require<QComboBox>(ids::kYDpi);
    LimitToFourDigits(*width);
    LimitToFourDigits(*height);
    TieLabel(*Require<QLabel>(ids::kWidthLabel), *width, QStringLiteral("&Width"));
    TieLabel(*Require<QLabel>(ids::kHeightLabel), *height, QStringLiteral("&Height"));
    TieLabel(*Require<QLabel>(ids::kXDpiLabel), *xdpi, QStringLiteral("&X-DPI"));
    TieLabel(*Require<QLabel>(ids::kYDpiLabel), *ydpi, QStringLiteral("&Y-DPI"));
    Require<QComboBox>(ids::kRotate)->setAccessibleName(QStringLiteral("Rotate"));
    auto* antialias = Require<QComboBox>(ids::kAntiAlias);
    auto* textAntialias = Require<QComboBox>(ids::kTextAntiAlias);
    TieLabel(*Require<QLabel>(ids::kAntiAliasLabel), *antialias, QStringLiteral("Anti-a&liasing"));
    TieLabel(*Require<QLabel>(ids::kTextAntiAliasLabel), *textAntialias, QStringLiteral("T&ext"));
    antialias->setToolTip(QStringLiteral("Shades along the edges of drawings: 8 the smoothest, 0 none"));
    textAntialias->setToolTip(QStringLiteral("Shades along the edges of letters: 8 the smoothest, 0 none"));
    antialias->setCurrentText(QString::number(Copy().antialias));
    textAntialias->setCurrentText(QString::number(Copy().textAntialias));
    Require<QLabel>(ids::kDpiNote)
        ->setText(QStringLiteral("%1 to %2").arg(settings::kMinDpi).arg(settings::kMaxDpi));

    // The resolution boxes show the stored numbers as typed text; the lists are not searched.
    for (QComboBox* box : {xdpi, ydpi}) {
        LimitToResolutions(*box);
    }
    xdpi->setEditText(QString::number(Copy().xdpi));
    ydpi->setEditText(QString::number(Copy().ydpi));
    Require<QCheckBox>(ids::kSameDpi)->setChecked(Copy().xdpi == Copy().ydpi);

    SelectFirstWithPrefix(*Require<QComboBox>(ids::kRotate), QString::number(Copy().angle));

    width->setText(QString::number(Copy().width));
    height->setText(QString::number(Copy().height));

    resize_ = Copy().resize;
    each_ = Copy().each;
    UpdateData(false);
    // A size that was never set keeps the proportions, as one that was set keeping them.
    using settings::ResizeFit;
    const ResizeFit fit = Copy().fit;
    Require<QCheckBox>(ids::kKeepAspect)->setChecked(resize_ == 0 || fit != ResizeFit::Exact);
    Require<QCheckBox>(ids::kFitInside)->setChecked(fit == ResizeFit::Box);
    heightHolds_ = fit == ResizeFit::Height;
    // A size that is not on yet starts from the page; one the user set is kept as it is.
    if (resize_ == 0) {
        SizeFromPage();
    }
    TakeRatio();
    ApplyResizeRule();
    ApplySameDpiRule();

    connect(Require<QCheckBox>(ids::kResize), &QCheckBox::clicked, this, [this](bool on) {
        if (on) {
            SizeFromPage();
            TakeRatio();
        }
        ApplyResizeRule();
    });
    connect(Require<QCheckBox>(ids::kKeepAspect), &QCheckBox::clicked, this, [this](bool on) {
        if (on) {
            TakeRatio();
            FollowSide(!heightHolds_);
        }
    });
    // A box keeps the proportions of each page within it; both sides are typed freely.
    connect(Require<QCheckBox>(ids::kFitInside), &QCheckBox::clicked, this, [this](bool on) {
        if (on) {
            Require<QCheckBox>(ids::kKeepAspect)->setChecked(true);
        }
    });
    connect(width, &QLineEdit::textEdited, this, [this] { FollowSide(true); });
    connect(height, &QLineEdit::textEdited, this, [this] { FollowSide(false); });
    connect(Require<QCheckBox>(ids::kSameDpi), &QCheckBox::clicked, this,
            &CComn::ApplySameDpiRule);
    for (QComboBox* box : {xdpi, ydpi}) {
        connect(box, &QComboBox::editTextChanged, this, [this, box] {
            if (box == Require<QComboBox>(ids::kXDpi)) {
                ApplySameDpiRule();
            }
            // Until Resize is on, the size shown is the page's at the resolution typed.
            if (resize_ == 0) {
                SizeFromPage();
                TakeRatio();
            }
        });
    }
}

int CComn::TypedDpi(int id, int copy) const {
    const QString text = AcceptedDpi(*Require<QComboBox>(id));
    return text.isEmpty() ? copy : text.toInt();
}

void CComn::SizeFromPage() {
    const QSize pixels = PagePixels(sample_.pageWidth, sample_.pageHeight,
                                    TypedDpi(ids::kXDpi, Copy().xdpi),
                                    TypedDpi(ids::kYDpi, Copy().ydpi));
    if (pixels.isEmpty()) {
        return;
    }
    Require<QLineEdit>(ids::kWidth)->setText(QString::number(pixels.width()));
    Require<QLineEdit>(ids::kHeight)->setText(QString::number(pixels.height()));
}

void CComn::TakeRatio() {
    const QSize pixels = PagePixels(sample_.pageWidth, sample_.pageHeight,
                                    TypedDpi(ids::kXDpi, Copy().xdpi),
                                    TypedDpi(ids::kYDpi, Copy().ydpi));
    const int width = NumberIn(*Require<QLineEdit>(ids::kWidth));
    const int height = NumberIn(*Require<QLineEdit>(ids::kHeight));
    if (!pixels.isEmpty()) {
        ratio_ = static_cast<double>(pixels.width()) / pixels.height();
    } else if (width > 0 && height > 0) {
        ratio_ = static_cast<double>(width) / height;
    } else {
        ratio_ = 0;
    }
}

void CComn::FollowSide(bool fromWidth) {
    heightHolds_ = !fromWidth;
    if (!Require<QCheckBox>(ids::kKeepAspect)->isChecked() ||
        Require<QCheckBox>(ids::kFitInside)->isChecked()) {
        return;
    }
    auto* from = Require<QLineEdit>(fromWidth ? ids::kWidth : ids::kHeight);
    auto* to = Require<QLineEdit>(fromWidth ? ids::kHeight : ids::kWidth);
    const int other = OtherSide(NumberIn(*from), ratio_, fromWidth);
    if (other > 0) {
        to->setText(QString::number(other));
    }
}

void CComn::ApplyResizeRule() {
    UpdateData(true);
    const bool enabled = resize_ != 0;
    for (int id : {ids::kWidth, ids::kHeight, ids::kWidthLabel, ids::kHeightLabel,
                   ids::kKeepAspect, ids::kFitInside}) {
        Require<QWidget>(id)->setEnabled(enabled);
    }
}

void CComn::ApplySameDpiRule() {
    const bool same = Require<QCheckBox>(ids::kSameDpi)->isChecked();
    auto* ydpi = Require<QComboBox>(ids::kYDpi);
    ydpi->setEnabled(!same);
    Require<QLabel>(ids::kYDpiLabel)->setEnabled(!same);
    if (same) {
        const QSignalBlocker quiet(ydpi);
        ydpi->setEditText(Require<QComboBox>(ids::kXDpi)->currentText());
    }
}

settings::ResizeFit CComn::FitChosen() const {
    using settings::ResizeFit;
    if (Require<QCheckBox>(ids::kFitInside)->isChecked()) {
        return ResizeFit::Box;
    }
    if (!Require<QCheckBox>(ids::kKeepAspect)->isChecked()) {
        return ResizeFit::Exact;
    }
    return heightHolds_ ? ResizeFit::Height : ResizeFit::Width;
}

QWidget* CComn::RefusedField() const {
    if (!IsCreated()) {
        return nullptr;
    }
    for (int id : {ids::kXDpi, ids::kYDpi}) {
        auto* box = Require<QComboBox>(id);
        if (box->isEnabled() && AcceptedDpi(*box).isEmpty()) {
            return box;
        }
    }
    return nullptr;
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
    WriteKey(settings::kKeyResizeFit, QString::fromLatin1(settings::ResizeFitWord(FitChosen())));
    // The size typed is the size given, as an exact size is: a fitted page may grow to it.
    WriteKey(settings::kKeyResizeEnlarge, 1);
    WriteKey(settings::kKeyEach, each_);
    WriteKey(settings::kKeyAntiAlias, Require<QComboBox>(ids::kAntiAlias)->currentText());
    WriteKey(settings::kKeyTextAntiAlias, Require<QComboBox>(ids::kTextAntiAlias)->currentText());
    const int xdpi = TypedDpi(ids::kXDpi, Copy().xdpi);
    const bool same = Require<QCheckBox>(ids::kSameDpi)->isChecked();
    WriteKey(settings::kKeyXdpi, xdpi);
    WriteKey(settings::kKeyYdpi, same ? xdpi : TypedDpi(ids::kYDpi, Copy().ydpi));
}

}  // namespace ui::sheet
