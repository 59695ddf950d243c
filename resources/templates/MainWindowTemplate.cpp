/*
 * Describes the main window as constant data: a table of controls, and a dialog record that refers
 * to it together with the caption, size, font and window styles. The accessor at the end hands out
 * that one record, and FindDialogTemplate compares its id with the id asked for. The rows carry
 * bare numbers, which have to stay equal to the main_window constants in the header, since nothing
 * here ties the two together. The state a control starts in is also set in its row: Remove,
 * Rename, Delete and the start button begin disabled, and the progress bar hidden.
 */
#include "resources/templates/MainWindowTemplate.h"

#include <array>

#include "common/OutputFormats.h"
#include "common/ProductWords.h"

namespace resources::templates {
namespace {

using K = ControlKind;
namespace words = common::words;

// The order agrees with OutputChoice::mode, where 0 is the source folder and 1 the specified
// directory. Swapping the texts would make the list say the opposite of the stored number.
constexpr std::array<std::string_view, 2> kOutputModes = {"Convert to the source file folder",
                                                          "Convert to the specified directory"};

// Tab order runs as the eye reads the window: the buttons along the top, the list, the format
// and output choice below it (the presets beside the format), and Start last. Every caption
// carries its own Alt letter.
constexpr std::array<ControlTemplate, 23> kControls = {{
    {1007, K::PushButton, "Add &File(s)", 5, 5, 70, 25},
    {1008, K::PushButton, "Add F&older", 77, 5, 70, 25},
    {1009, K::PushButton, "&Remove", 149, 5, 70, 25, kDisabled},
    {1010, K::PushButton, "&Settings", 221, 5, 70, 25},
    {1016, K::PushButton, "", 375, 5, 20, 20},
    {1001, K::ListView, "", 5, 35, 390, 140, kReportView | kShowSelectionAlways | kBorder},
    {kNoId, K::GroupBox, "Image For&mat && Output Folder", 5, 180, 290, 60},
    {1003, K::DropDownList, "", 15, 190, 95, 100, kNoStyle, common::formats::kLabels},
    {1020, K::DropDownList, "", 113, 190, 51, 100},
    {1021, K::PushButton, "Sa&ve as...", 166, 190, 38, 12},
    {1022, K::PushButton, "Re&name...", 205, 190, 39, 12, kDisabled},
    {1023, K::PushButton, "&Delete", 245, 190, 39, 12, kDisabled},
    {1058, K::DropDownList, "", 15, 205, 185, 75, kNoStyle, kOutputModes},
    {1013, K::PushButton, "&Browse...", 205, 205, 39, 12},
    {1014, K::PushButton, "&Explore...", 245, 205, 39, 12},
    {1012, K::EditBox, "", 15, 220, 270, 12, kScrollsSideways | kBorder},
    {1002, K::PushButton, words::kStartConverting, 300, 184, 95, 56, kDisabled},
    {1011, K::ProgressBar, "", 265, 248, 135, 10, kSmooth | kHidden},
    {kNoId, K::HorizontalLine, "", 0, 245, 401, 1},
    {kNoId, K::VerticalLine, "", 130, 246, 1, 12},
    {kNoId, K::VerticalLine, "", 260, 246, 1, 12},
    {1047, K::Label, "Files Count: 0", 5, 249, 115, 8},
    {1048, K::Label, "Selected: 0", 135, 248, 115, 8},
}};

// The size leaves one unit beyond the controls, closed drop-down lists considered: the horizontal
// line ends at 0 + 401 = 401 of 402, and the progress bar at 248 + 10 = 258 of 259. Moving a
// control further out means enlarging these numbers too.
constexpr DialogTemplate kTemplate = {
    102,
    "Convert",
    402,
    259,
    "Tahoma",
    8,
    kCaption | kSystemMenu | kMinimizeBox | kModalFrame | kCentred | kTaskbarButton | kAcceptsFiles,
    kControls,
};

}  // namespace

const DialogTemplate& MainWindowTemplate() {
    return kTemplate;
}

}  // namespace resources::templates
