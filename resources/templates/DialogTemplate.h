#pragma once

#include <span>
#include <string_view>

namespace resources::templates {

// What kind of window a template line creates.
enum class ControlKind {
    PushButton,
    CheckBox,
    Label,  // static text
    GroupBox,
    EditBox,
    DropDownList,  // combo box whose list is the only way to choose
    EditCombo,     // combo box with an edit field: any text may be typed
    ListView,
    ProgressBar,
    Slider,  // horizontal track bar
    Icon,    // static picture of an icon resource
    HorizontalLine,
    VerticalLine,
};

// Style notes of a control, combined as bits.
enum ControlStyle : unsigned {
    kNoStyle = 0,
    kDisabled = 1u << 0,             // starts disabled
    kHidden = 1u << 1,               // starts hidden
    kDigitsOnly = 1u << 2,           // edit box accepts digits only
    kRightAligned = 1u << 3,         // edit box text is right-aligned
    kScrollsSideways = 1u << 4,      // edit box scrolls horizontally when the text is longer
    kReadOnly = 1u << 5,             // edit box cannot be typed into
    kSmooth = 1u << 6,               // progress bar without segments
    kTicksOnTop = 1u << 7,           // slider with tick marks drawn automatically on its top side
    kReportView = 1u << 8,           // list view in report (detail) mode
    kShowSelectionAlways = 1u << 9,  // list view keeps showing its selection without focus
    kBorder = 1u << 10,              // control drawn with a border
};

// Style notes of a dialog, combined as bits.
enum DialogStyle : unsigned {
    kNoDialogStyle = 0,
    kCaption = 1u << 0,
    kSystemMenu = 1u << 1,  // includes the close box
    kMinimizeBox = 1u << 2,
    kModalFrame = 1u << 3,
    kCentred = 1u << 4,
    kTaskbarButton = 1u << 5,  // a window of its own in the task bar
    kAcceptsFiles = 1u << 6,   // files may be dropped on it
    kChildPage = 1u << 7,      // a page inside a tabbed sheet
};

inline constexpr int kNoId = -1;

// One control of a dialog template. Position and size are in dialog units.
struct ControlTemplate {
    int id = kNoId;
    ControlKind kind = ControlKind::Label;
    std::string_view text;  // caption; "&&" stands for one "&"; for Icon: unused
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    unsigned style = kNoStyle;
    std::span<const std::string_view> entries = {};  // list entries of a combo box, in order
    int resource = 0;                                // icon resource id of an Icon control
};

// A dialog template: caption, size in dialog units, font and its controls in tab order.
struct DialogTemplate {
    int id = 0;
    std::string_view caption;
    int width = 0;
    int height = 0;
    std::string_view fontFamily;
    int fontPointSize = 0;
    unsigned style = kNoDialogStyle;
    std::span<const ControlTemplate> controls;

    // The control with the given id, or nullptr.
    const ControlTemplate* Find(int controlId) const {
        for (const ControlTemplate& control : controls) {
            if (control.id == controlId) {
                return &control;
            }
        }
        return nullptr;
    }
};

// One line of a menu: a command, or a separator when commandId is 0.
struct MenuItem {
    int commandId = 0;
    std::string_view text;
    bool IsSeparator() const { return commandId == 0; }
};

// A pop-up of a menu resource.
struct MenuPopup {
    std::string_view title;
    std::span<const MenuItem> items;
};

// A menu resource: its pop-ups in order.
struct MenuTemplate {
    int id = 0;
    std::span<const MenuPopup> popups;
};

}  // namespace resources::templates
