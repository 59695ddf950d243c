/*
 * Turns a dialog template into placed child widgets of a host. Build sets the font first, because
 * the pixel size of a dialog unit is measured from it, and then takes the controls in template
 * order: a caller's factory or CreateDefault makes the widget, helpers fill in text and entries,
 * and ControlGeometry gives the rectangle. Two passes over the finished list follow, one that lets
 * check boxes break a frame's line and one that settles the stacking. Builder and result both
 * point into the template, so it must outlive them.
 */
#include "ui/dialog/DialogBuilder.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QFrame>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSlider>
#include <QStyle>
#include <QTreeWidget>

#include "ui/dialog/FramedGroupBox.h"

namespace ui::dialog {
namespace {

using resources::templates::ControlKind;
using resources::templates::ControlTemplate;

bool IsCombo(ControlKind kind) {
    return kind == ControlKind::DropDownList || kind == ControlKind::EditCombo;
}

// Pixel rectangle of a control: its template units, corrected by kind. It reads the widget's size
// hint and text, so the widget must already hold its text, entries and picture.
QRect ControlGeometry(const ControlTemplate& control, const QWidget& widget,
                      const DialogUnits& units) {
    QRect rect = units.ToPixels(control.x, control.y, control.width, control.height);
    switch (control.kind) {
        case ControlKind::DropDownList:
        case ControlKind::EditCombo:
            // The template's height is the opened list; the closed box is one field high.
            rect.setHeight(widget.sizeHint().height());
            break;
        case ControlKind::HorizontalLine:
            // A template height of 0 gives 0 pixels, and nothing would show. A sunken line is one
            // dark and one light row, hence at least 2.
            rect.setHeight(std::max(rect.height(), 2));
            break;
        case ControlKind::VerticalLine:
            rect.setWidth(std::max(rect.width(), 2));
            break;
        case ControlKind::Icon:
            // The picture's size comes from the style, not the template, so the box grows where
            // the picture needs more room and never shrinks.
            rect.setSize(rect.size().expandedTo(widget.sizeHint()));
            break;
        case ControlKind::Label:
            // A one-line label whose text is wider than the template planned (the dialog font
            // may be wider than the one it was laid out for) grows to the right, not clipped.
            if (const auto* label = qobject_cast<const QLabel*>(&widget);
                label != nullptr && rect.height() < 2 * label->fontMetrics().height()) {
                // A box two text lines high or more is left alone, since the label wraps inside
                // it: at a line height of 15, a box of 29 pixels may be widened, one of 30 is not.
                rect.setWidth(
                    std::max(rect.width(), label->fontMetrics().horizontalAdvance(label->text())));
            }
            break;
        default:
            break;
    }
    return rect;
}

// Sets the text through whichever class the widget turns out to be, so a factory's widget gets it
// too if it derives from one of these. Other classes are passed over, and an empty template text
// leaves what a factory has set.
void ApplyText(const ControlTemplate& control, QWidget* widget) {
    if (control.text.empty()) {
        return;
    }
    if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
        button->setText(TemplateText(control.text));
    } else if (auto* group = qobject_cast<QGroupBox*>(widget)) {
        group->setTitle(TemplateText(control.text));
    } else if (auto* label = qobject_cast<QLabel*>(widget)) {
        // A plain-text label without a buddy would show the "&" itself, while buttons and group
        // boxes turn it into a shortcut.
        label->setText(PlainCaption(control.text));
    } else if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
        edit->setText(TemplateText(control.text));
    }
}

void ApplyEntries(const ControlTemplate& control, QWidget* widget) {
    auto* combo = qobject_cast<QComboBox*>(widget);
    if (combo == nullptr || control.entries.empty()) {
        return;
    }
    // The first item added to an empty combo box becomes the current one, which the reset after
    // the loop undoes.
    for (std::string_view entry : control.entries) {
        combo->addItem(TemplateText(entry));
    }
    // A freshly filled list shows no choice until the dialog's code makes one.
    combo->setCurrentIndex(-1);
}

// Check boxes that lie across the top line of a frame act as its title: the line stops at them.
void MarkTitleWidgets(const BuiltDialog& built) {
    for (const BuiltDialog::Entry& frameEntry : built.Entries()) {
        auto* frame = qobject_cast<FramedGroupBox*>(frameEntry.widget);
        if (frame == nullptr) {
            continue;
        }
        // The check boxes' rectangles are in the host's coordinates, so the line's height is
        // brought into them before comparing.
        const int lineY = frame->y() + frame->FrameTop();
        for (const BuiltDialog::Entry& entry : built.Entries()) {
            const QRect box = entry.widget->geometry();
            // A frame at y 40 with a font height of 16 has its line at 48: a check box from 42 to
            // 57 crosses it, one that starts at 49 lies below it. The left edge must also fall
            // within the frame, which leaves out boxes beside it.
            if (entry.control->kind == ControlKind::CheckBox && box.top() <= lineY &&
                box.bottom() >= lineY && box.left() >= frame->x() &&
                box.left() < frame->geometry().right()) {
                frame->AddTitleWidget(entry.widget);
            }
        }
    }
}

// How deep a control lies: frames and lines at the bottom, then texts and pictures, then the
// controls a user works with. Templates list controls in tab order, which is often not the
// order they overlap in (a group box listed after the lists it surrounds), and a widget made
// later lies on top of the ones before it and takes their clicks.
int StackLayer(ControlKind kind) {
    switch (kind) {
        case ControlKind::GroupBox:
        case ControlKind::HorizontalLine:
        case ControlKind::VerticalLine:
            return 0;
        case ControlKind::Label:
        case ControlKind::Icon:
            return 1;
        default:
            return 2;
    }
}

// Restacks the widgets layer by layer, template order within a layer: raising each in turn
// leaves the last raised on top.
void StackByLayer(const BuiltDialog& built) {
    // The bound must match the highest layer StackLayer returns; controls in a layer above it
    // would not be raised at all.
    for (int layer = 0; layer <= 2; ++layer) {
        for (const BuiltDialog::Entry& entry : built.Entries()) {
            if (StackLayer(entry.control->kind) == layer) {
                entry.widget->raise();
            }
        }
    }
}

}  // namespace

QString PlainCaption(std::string_view text) {
    QString result;
    result.reserve(static_cast<qsizetype>(text.size()));
    const QString source = TemplateText(text);
    for (qsizetype i = 0; i < source.size(); ++i) {
        if (source[i] == QLatin1Char('&')) {
            // "Save && E&xit" comes out as "Save & Exit". A "&" at the very end has no partner and
            // is dropped.
            if (i + 1 < source.size() && source[i + 1] == QLatin1Char('&')) {
                result.append(QLatin1Char('&'));
                // Skips the second mark of the pair, so it is not taken as the start of another:
                // "&&&A" gives "&A".
                ++i;
            }
            continue;
        }
        result.append(source[i]);
    }
    return result;
}

// If an id occurs twice, the first control in template order is returned.
QWidget* BuiltDialog::Control(int id) const {
    for (const Entry& entry : entries_) {
        if (entry.control->id == id) {
            return entry.widget;
        }
    }
    return nullptr;
}

// Looks the control up again to tell a missing id from a wrong class in the message. qFatal ends
// the program, and Require relies on that for its promise never to return null.
void BuiltDialog::ControlMissing(int id, const char* wantedClass) const {
    const QWidget* widget = Control(id);
    qFatal("Dialog %d has no control %d of class %s (%s)", dialogId_, id, wantedClass,
           widget == nullptr ? "no control has that id" : widget->metaObject()->className());
}

DialogBuilder::DialogBuilder(const resources::templates::DialogTemplate& dialog)
    : dialog_(dialog) {}

// Counts for later calls of Build; a second factory for the same id replaces the first.
void DialogBuilder::SetFactory(int controlId, ControlFactory factory) {
    factories_[controlId] = std::move(factory);
}

void DialogBuilder::SetIconLoader(IconLoader loader) {
    iconLoader_ = std::move(loader);
}

// Makes the widget for a control that has no factory, or whose factory returned null. Only what
// follows from kind and style is set here; Build applies the text, place and states that all
// controls share.
QWidget* DialogBuilder::CreateDefault(const ControlTemplate& control, QWidget* host) const {
    switch (control.kind) {
        case ControlKind::PushButton:
            return new QPushButton(host);
        case ControlKind::CheckBox:
            return new QCheckBox(host);
        case ControlKind::Label: {
            auto* label = new QLabel(host);
            label->setWordWrap(true);
            label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
            // By default a label guesses its format, and a caption with tags in it would be read
            // as markup.
            label->setTextFormat(Qt::PlainText);
            return label;
        }
        case ControlKind::GroupBox:
            return new FramedGroupBox(host);
        case ControlKind::EditBox: {
            auto* edit = new QLineEdit(host);
            edit->setReadOnly((control.style & resources::templates::kReadOnly) != 0);
            edit->setFrame((control.style & resources::templates::kBorder) != 0);
            if ((control.style & resources::templates::kRightAligned) != 0) {
                edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            }
            if ((control.style & resources::templates::kDigitsOnly) != 0) {
                // The edit owns the validator. The pattern also matches an empty text, so the
                // field can be cleared; it limits what is typed, not what setText puts in.
                edit->setValidator(new QRegularExpressionValidator(
                    QRegularExpression(QStringLiteral("[0-9]*")), edit));
            }
            return edit;
        }
        case ControlKind::DropDownList:
        case ControlKind::EditCombo: {
            auto* combo = new QComboBox(host);
            if (control.kind == ControlKind::EditCombo) {
                combo->setEditable(true);
                // Otherwise Enter would add the typed text to the list.
                combo->setInsertPolicy(QComboBox::NoInsert);
            }
            return combo;
        }
        case ControlKind::ListView: {
            auto* list = new QTreeWidget(host);
            // Together these settings make a flat table: no expand arrows, one height for all rows
            // so that the view need not measure each, and whole rows selected, several at a time.
            list->setRootIsDecorated(false);
            list->setUniformRowHeights(true);
            list->setSelectionMode(QAbstractItemView::ExtendedSelection);
            list->setSelectionBehavior(QAbstractItemView::SelectRows);
            list->setHeaderLabel(QString());
            return list;
        }
        case ControlKind::ProgressBar: {
            auto* bar = new QProgressBar(host);
            bar->setTextVisible(false);
            return bar;
        }
        case ControlKind::Slider: {
            auto* slider = new QSlider(Qt::Horizontal, host);
            if ((control.style & resources::templates::kTicksOnTop) != 0) {
                slider->setTickPosition(QSlider::TicksAbove);
            }
            return slider;
        }
        case ControlKind::Icon: {
            auto* label = new QLabel(host);
            label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
            // Without a loader the label has no picture but still gets its place and its entry.
            if (iconLoader_) {
                const int side = label->style()->pixelMetric(QStyle::PM_LargeIconSize);
                label->setPixmap(iconLoader_(control.resource, QSize(side, side)));
            }
            return label;
        }
        case ControlKind::HorizontalLine:
        case ControlKind::VerticalLine: {
            auto* line = new QFrame(host);
            line->setFrameShape(control.kind == ControlKind::HorizontalLine ? QFrame::HLine
                                                                            : QFrame::VLine);
            line->setFrameShadow(QFrame::Sunken);
            return line;
        }
    }
    // A kind without a case gets a bare widget, so Build never meets a null pointer and the
    // control's id and place still exist.
    return new QWidget(host);
}

BuiltDialog DialogBuilder::Build(QWidget* host) const {
    BuiltDialog built;
    built.dialogId_ = dialog_.id;
    const QFont font = DialogFont(dialog_);
    // The children inherit this font and the units are measured from the same one, so texts and
    // rectangles scale together.
    host->setFont(font);
    built.units_ = MeasureDialogUnits(font);
    built.clientSize_ = DialogClientSize(dialog_, built.units_);
    host->setMinimumSize(built.clientSize_);
    // A host that is already larger in one direction keeps that size: for a client size of 400 by
    // 300, a host of 500 by 200 becomes 500 by 300.
    if (host->width() < built.clientSize_.width() || host->height() < built.clientSize_.height()) {
        host->resize(built.clientSize_.expandedTo(host->size()));
    }

    QWidget* previous = nullptr;
    for (const ControlTemplate& control : dialog_.controls) {
        QWidget* widget = nullptr;
        if (auto factory = factories_.find(control.id);
            control.id != resources::templates::kNoId && factory != factories_.end()) {
            widget = factory->second(control, host);
        }
        if (widget == nullptr) {
            widget = CreateDefault(control, host);
        } else if (widget->parentWidget() != host) {
            // Template coordinates are relative to the host, and the host must own the widget.
            // setParent also hides it, which setVisible below undoes unless the template hides the
            // control.
            widget->setParent(host);
        }
        if (control.id != resources::templates::kNoId) {
            widget->setObjectName(QString::number(control.id));
        }
        ApplyText(control, widget);
        ApplyEntries(control, widget);
        if (IsCombo(control.kind)) {
            // Polishing may change font and padding and normally waits for the first show.
            // ControlGeometry takes a combo box's height from its size hint, so the style must be
            // settled before.
            widget->ensurePolished();
        }
        widget->setGeometry(ControlGeometry(control, *widget, built.units_));
        widget->setEnabled((control.style & resources::templates::kDisabled) == 0);
        // A child added to a host already on screen stays hidden until told to show, so visible
        // controls need the call as well.
        widget->setVisible((control.style & resources::templates::kHidden) == 0);
        // Links each focusable widget to the focusable one before it, skipping labels and frames,
        // so Tab follows the template. Disabled and hidden controls stay in the chain; Qt passes
        // over them until they can take the focus.
        if (previous != nullptr && widget->focusPolicy() != Qt::NoFocus) {
            QWidget::setTabOrder(previous, widget);
        }
        if (widget->focusPolicy() != Qt::NoFocus) {
            previous = widget;
        }
        built.entries_.push_back({&control, widget});
    }
    // Waits until all controls are placed, since a check box may come before or after its frame in
    // the template.
    MarkTitleWidgets(built);
    // Raising changes only what lies on top; the tab order set in the loop stays.
    StackByLayer(built);
    return built;
}

}  // namespace ui::dialog
