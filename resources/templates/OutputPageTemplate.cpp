/*
 * Describes the Output page of the settings sheet as constant data: the choices of its drop-down
 * lists, a table of controls that refers to them, and a page record that refers to the table. The
 * accessor returns that single record, which FindDialogTemplate includes in its search. Control
 * ids come from the output_page constants, so a row and the code that uses the same constant stay
 * in step. Several labels start empty because their text depends on what the user enters.
 */
#include <array>

#include "resources/templates/SheetPageTemplates.h"

namespace resources::templates {
namespace {

using K = ControlKind;
using namespace output_page;

// Same order as the IfExists enum (Replace, Keep, Rename), so position 2 here and the enum's value
// 2 both mean Rename. Keep the two in step when adding a policy.
constexpr std::array<std::string_view, 3> kPolicies = {"Replace", "Keep", "Rename"};
// These positions are not the values kept in ConvertSettings::background: White is position 0 but
// stored as 0xFFFFFF, and Transparent is position 1 but stored as -1.
constexpr std::array<std::string_view, 3> kBackgrounds = {"White", "Transparent", "Colour"};
// In the order of the "Metadata" key's words (settings/ProfileKeys.h).
constexpr std::array<std::string_view, 2> kMetadataKinds = {"Basic", "Full"};

// Sideways scrolling lets a page list or a name template be longer than its box is wide.
constexpr unsigned kTextBox = kScrollsSideways | kBorder;

// The labels' Alt letters are given by the page itself, which ties each label to its field.
constexpr std::array<ControlTemplate, 27> kControls = {{
    {kNoId, K::GroupBox, "Pages", 10, 3, 225, 44},
    {kPagesLabel, K::Label, "Pages", 20, 15, 40, 8},
    {kPages, K::EditBox, "", 70, 13, 155, 12, kTextBox},
    {kPagesNote, K::Label, "", 20, 27, 210, 18},
    {kNoId, K::GroupBox, "File names", 10, 49, 225, 68},
    {kNameLabel, K::Label, "Name template", 20, 61, 48, 8},
    {kNameTemplate, K::EditBox, "", 70, 59, 155, 12, kTextBox},
    {kNameExample, K::Label, "", 20, 73, 210, 18},
    {kNameNote, K::Label, "", 20, 92, 210, 22},
    {kNoId, K::GroupBox, "Files that exist", 10, 119, 225, 23},
    {kIfExistsLabel, K::Label, "If a file exists", 20, 130, 48, 8},
    {kIfExists, K::DropDownList, "", 70, 128, 70, 50, kNoStyle, kPolicies},
    {kIfExistsNote, K::Label, "", 145, 130, 85, 8},
    {kNoId, K::GroupBox, "Text beside each image", 10, 143, 225, 21},
    {kTextPlain, K::CheckBox, "&Text (.txt)", 20, 152, 60, 10},
    {kTextHocr, K::CheckBox, "&hOCR (.hocr)", 85, 152, 65, 10},
    {kTextJson, K::CheckBox, "&JSON (.json)", 155, 152, 65, 10},
    {kNoId, K::GroupBox, "Background", 10, 166, 225, 33},
    {kBackgroundLabel, K::Label, "Draw pages on", 20, 177, 48, 8},
    {kBackground, K::DropDownList, "", 70, 175, 60, 50, kNoStyle, kBackgrounds},
    {kBackgroundColour, K::EditBox, "", 135, 175, 45, 12, kTextBox},
    {kBackgroundPick, K::PushButton, "Pic&k...", 185, 174, 40, 14},
    {kBackgroundNote, K::Label, "", 20, 189, 210, 8},
    {kNoId, K::GroupBox, "Metadata", 10, 201, 225, 34},
    {kMetadataLabel, K::Label, "Metadata", 20, 212, 48, 8},
    {kMetadata, K::DropDownList, "", 70, 210, 70, 50, kNoStyle, kMetadataKinds},
    {kMetadataNote, K::Label, "", 20, 223, 210, 10},
}};

// The id, 166, must equal kOutputPage in Templates.h and appear in the id list of Templates.cpp,
// because lookups go by number. The last group box ends at 201 + 34 = 235, two units above the
// page's bottom edge.
constexpr DialogTemplate kTemplate = {kOutputPageId, "Output", 247,        237,
                                      "Tahoma",      8,        kChildPage, kControls};

}  // namespace

const DialogTemplate& OutputPageTemplate() {
    return kTemplate;
}

}  // namespace resources::templates
