/*
 * Draws button backgrounds through a QStyle that the library creates for itself and owns. A caller
 * opens a handle for a class name, draws with it and closes it. The handle only borrows the style,
 * so it must not be used after the library is gone, and closing it frees nothing.
 */
#include "ui/controls/ThemeLibrary.h"

#include <QApplication>
#include <QPainter>
#include <QStyle>
#include <QStyleFactory>
#include <QStyleOptionButton>
#include <QStyleOptionToolButton>
#include <QWidget>

namespace ui::controls {
namespace {

QString DesktopStyleName() {
    if (QStyle* current = QApplication::style(); current != nullptr && !current->name().isEmpty()) {
        return current->name();
    }
    return QStringLiteral("Fusion");
}

}  // namespace

CThemeLibrary::CThemeLibrary() : CThemeLibrary(DesktopStyleName()) {}

CThemeLibrary::CThemeLibrary(const QString& styleName) : style_(QStyleFactory::create(styleName)) {}

CThemeLibrary::~CThemeLibrary() = default;

bool CThemeLibrary::IsAppThemed() const {
    return style_ != nullptr;
}

ThemeHandle CThemeLibrary::OpenThemeData(const QWidget* /*window*/, QStringView classList) const {
    if (!style_) {
        return {};
    }
    // Names are tried in the caller's order, without regard to case or surrounding spaces: "EDIT;
    // button" skips EDIT and opens Button.
    for (QStringView name : classList.split(u';')) {
        name = name.trimmed();
        if (name.compare(u"BUTTON", Qt::CaseInsensitive) == 0) {
            return {style_.get(), ThemeClass::Button};
        }
        if (name.compare(u"TOOLBAR", Qt::CaseInsensitive) == 0) {
            return {style_.get(), ThemeClass::Toolbar};
        }
    }
    return {};
}

int CThemeLibrary::CloseThemeData(ThemeHandle theme) const {
    if (!style_ || theme.style != style_.get()) {
        return kThemeFailed;
    }
    return kThemeOk;
}

void CThemeLibrary::DrawParentBackground(const QWidget* window, QPainter& painter,
                                         const QRect& rect) const {
    // A window without a parent lends its own background.
    const QWidget* parent = window->parentWidget() != nullptr ? window->parentWidget() : window;
    painter.fillRect(rect, parent->palette().brush(parent->backgroundRole()));
}

int CThemeLibrary::DrawThemedBackground(ThemeHandle theme, const QWidget* window, QPainter& painter,
                                        int part, int state, const QRect& rect,
                                        const QRect* clip) const {
    if (!style_) {
        return kThemeFailed;
    }
    // This runs before the handle and part are checked, so a call that returns kThemeFailed can
    // still have filled rect. The fill also ignores clip, which is set later.
    if (window != nullptr) {
        DrawParentBackground(window, painter, rect);
    }
    if (theme.style != style_.get() || part != kButtonPartPushButton) {
        return kThemeFailed;
    }

    painter.save();
    if (clip != nullptr) {
        painter.setClipRect(*clip, Qt::IntersectClip);
    }
    // Starts as the normal state, which an unknown state also gets. Pressed trades Raised for
    // Sunken instead of adding to it.
    QStyle::State flags = QStyle::State_Enabled | QStyle::State_Raised;
    bool isDefault = false;
    switch (state) {
        case kPushButtonHot:
            flags |= QStyle::State_MouseOver;
            break;
        case kPushButtonPressed:
            flags = (flags & ~QStyle::State_Raised) | QStyle::State_Sunken;
            break;
        case kPushButtonDisabled:
            flags &= ~QStyle::State_Enabled;
            break;
        case kPushButtonDefaulted:
            isDefault = true;
            break;
        default:
            break;
    }
    if (theme.themeClass == ThemeClass::Toolbar) {
        QStyleOptionToolButton option;
        if (window != nullptr) {
            option.initFrom(window);
        }
        // initFrom copies the widget's own rectangle and state, so both are overwritten
        // afterwards: the caller's state decides the look, not the widget's.
        option.rect = rect;
        option.state = flags | QStyle::State_AutoRaise;
        style_->drawPrimitive(QStyle::PE_PanelButtonTool, &option, &painter, window);
    } else {
        QStyleOptionButton option;
        if (window != nullptr) {
            option.initFrom(window);
        }
        option.rect = rect;
        option.state = flags;
        // Only this branch uses isDefault; in the toolbar class a defaulted button is drawn as a
        // normal one.
        if (isDefault) {
            option.features |= QStyleOptionButton::DefaultButton;
        }
        style_->drawControl(QStyle::CE_PushButtonBevel, &option, &painter, window);
    }
    painter.restore();
    return kThemeOk;
}

}  // namespace ui::controls
