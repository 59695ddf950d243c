/*
 * Describes the sheet page for size, resolution, output folders, rotation and anti-aliasing as
 * constant data. The choice lists come first, the controls point to them, and the page record
 * points to the controls, so nothing is copied when CommonPageTemplate returns its reference.
 */
#include <array>

#include "resources/templates/SheetPageTemplates.h"

namespace resources::templates {
namespace {

using K = ControlKind;
using namespace common_page;

// Both DPI fields share these entries. They are EditCombo controls, so the entries are only
// proposals and other text can be typed.
constexpr std::array<std::string_view, 7> kResolutions = {"72",  "96",  "150", "200",
                                                          "300", "500", "600"};
// An entry's position times 90 is its angle: position 3 is 270.
constexpr std::array<std::string_view, 4> kAngles = {"0", "90", "180", "270"};
// Runs from smoothest to none, so a position is not a bit count; 8 >> position gives it: 8 >> 1 =
// 4, 8 >> 4 = 0.
constexpr std::array<std::string_view, 5> kAntiAliasBits = {"8", "4", "2", "1", "0"};

// Digits only, so neither a sign nor a decimal point can be typed into a width or height.
constexpr unsigned kNumberBox = kDigitsOnly | kRightAligned | kScrollsSideways | kBorder;

// The labels' Alt letters are given by the page itself, which ties each label to its field.
constexpr std::array<ControlTemplate, 24> kControls = {{
    // The check box sits on the top edge of the frame and serves as its title.
    {kNoId, K::GroupBox, "", 10, 5, 225, 50},
    {kResize, K::CheckBox, "Resi&ze image (Pixel)", 15, 5, 79, 10},
    {kWidthLabel, K::Label, "Width", 20, 25, 20, 8},
    {kWidth, K::EditBox, "", 45, 23, 70, 12, kNumberBox},
    {kHeightLabel, K::Label, "Height", 130, 25, 22, 8},
    {kHeight, K::EditBox, "", 156, 23, 70, 12, kNumberBox},
    {kKeepAspect, K::CheckBox, "&Keep aspect ratio", 45, 39, 80, 10},
    {kFitInside, K::CheckBox, "&Fit inside (keep aspect)", 130, 39, 100, 10},
    {kNoId, K::GroupBox, "Resolution", 10, 60, 225, 50},
    {kXDpiLabel, K::Label, "X-DPI", 20, 76, 19, 8},
    {kXDpi, K::EditCombo, "", 45, 73, 70, 30, kNoStyle, kResolutions},
    {kYDpiLabel, K::Label, "Y-DPI", 130, 76, 19, 8},
    {kYDpi, K::EditCombo, "", 155, 73, 70, 30, kNoStyle, kResolutions},
    {kSameDpi, K::CheckBox, "&Same across and down", 45, 93, 95, 10},
    {kDpiNote, K::Label, "72 to 600", 155, 94, 70, 8},
    {kNoId, K::GroupBox, "Convert Output", 10, 115, 145, 35},
    {kEachFile, K::CheckBox, "Create &directories for each file", 20, 130, 113, 10},
    {kNoId, K::GroupBox, "Rotate", 160, 115, 75, 35},
    {kRotate, K::DropDownList, "", 170, 129, 60, 97, kNoStyle, kAngles},
    // The bits of anti-aliasing: 8 the smoothest edges, 0 none.
    {kAntiAliasLabel, K::Label, "Anti-aliasing", 12, 154, 50, 8},
    {kAntiAlias, K::DropDownList, "", 65, 152, 45, 70, kNoStyle, kAntiAliasBits},
    {kTextAntiAliasLabel, K::Label, "Text", 130, 154, 22, 8},
    {kTextAntiAlias, K::DropDownList, "", 155, 152, 45, 70, kNoStyle, kAntiAliasBits},
}};

// Combo box heights reach past the page: the rotation list ends at 129 + 97 = 226 against a height
// of 164. A check of the layout against the page size has to allow for that.
constexpr DialogTemplate kTemplate = {144, "Common", 247, 164, "Tahoma", 8, kChildPage, kControls};

}  // namespace

const DialogTemplate& CommonPageTemplate() {
    return kTemplate;
}

}  // namespace resources::templates
