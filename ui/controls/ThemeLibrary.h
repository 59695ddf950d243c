#pragma once

#include <QRect>
#include <QString>
#include <QStringView>
#include <memory>

class QPainter;
class QStyle;
class QWidget;

namespace ui::controls {

// Theme classes a theme handle can stand for.
enum class ThemeClass { Button, Toolbar };

// An open theme: the loaded style and the class asked for. Null when nothing was opened.
struct ThemeHandle {
    const QStyle* style = nullptr;
    ThemeClass themeClass = ThemeClass::Button;
    explicit operator bool() const { return style != nullptr; }
};

// Parts and states of a push button, as the theme calls take them.
inline constexpr int kButtonPartPushButton = 1;
inline constexpr int kPushButtonNormal = 1;
inline constexpr int kPushButtonHot = 2;
inline constexpr int kPushButtonPressed = 3;
inline constexpr int kPushButtonDisabled = 4;
inline constexpr int kPushButtonDefaulted = 5;

// Results of the theme calls.
inline constexpr int kThemeOk = 0;
inline constexpr int kThemeFailed = static_cast<int>(0x80004005u);

// The desktop's visual style, loaded at run time by name. When the style cannot be loaded every
// call answers with its fallback value and buttons keep their classic flat look.
class CThemeLibrary {
public:
    // Loads the desktop's own style (the application's current style, else "Fusion").
    CThemeLibrary();
    // Loads the style with the given name; a name no style plug-in knows loads nothing.
    explicit CThemeLibrary(const QString& styleName);
    virtual ~CThemeLibrary();

    CThemeLibrary(const CThemeLibrary&) = delete;
    CThemeLibrary& operator=(const CThemeLibrary&) = delete;

    bool IsLoaded() const { return style_ != nullptr; }

    // True when the style is loaded; false otherwise.
    bool IsAppThemed() const;

    // Opens theme data for a window and a class list such as u"BUTTON" (names separated by
    // ';', the first one known wins). Null without a style or for unknown classes.
    ThemeHandle OpenThemeData(const QWidget* window, QStringView classList) const;

    // kThemeOk for a handle of this library, else kThemeFailed.
    int CloseThemeData(ThemeHandle theme) const;

    // Paints the parent's background into rect (only when window is given), then the themed
    // part in the given state; kThemeFailed without a style, for a null handle or an unknown
    // part.
    int DrawThemedBackground(ThemeHandle theme, const QWidget* window, QPainter& painter, int part,
                             int state, const QRect& rect, const QRect* clip) const;

private:
    void DrawParentBackground(const QWidget* window, QPainter& painter, const QRect& rect) const;

    std::unique_ptr<QStyle> style_;
};

}  // namespace ui::controls
