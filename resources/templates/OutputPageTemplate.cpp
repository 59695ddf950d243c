#include <array>

#include "resources/templates/SheetPageTemplates.h"

namespace resources::templates {
namespace {

using K = ControlKind;
using namespace output_page;

constexpr std::array<std::string_view, 3> kPolicies = {"Replace", "Keep", "Rename"};

constexpr unsigned kTextBox = kScrollsSideways | kBorder;

// The labels' Alt letters are given by the page itself, which ties each label to its field.
constexpr std::array<ControlTemplate, 13> kControls = {{
    {kNoId, K::GroupBox, "Pages", 10, 3, 225, 50},
    {kPagesLabel, K::Label, "Pages", 20, 17, 40, 8},
    {kPages, K::EditBox, "", 70, 15, 155, 12, kTextBox},
    {kPagesNote, K::Label, "", 20, 30, 210, 20},
    {kNoId, K::GroupBox, "File names", 10, 55, 225, 72},
    {kNameLabel, K::Label, "Name template", 20, 69, 48, 8},
    {kNameTemplate, K::EditBox, "", 70, 67, 155, 12, kTextBox},
    {kNameExample, K::Label, "", 20, 82, 210, 18},
    {kNameNote, K::Label, "", 20, 102, 210, 22},
    {kNoId, K::GroupBox, "Files that exist", 10, 129, 225, 31},
    {kIfExistsLabel, K::Label, "If a file exists", 20, 143, 48, 8},
    {kIfExists, K::DropDownList, "", 70, 141, 70, 50, kNoStyle, kPolicies},
    {kIfExistsNote, K::Label, "", 145, 143, 85, 8},
}};

constexpr DialogTemplate kTemplate = {kOutputPageId, "Output", 247,        164,
                                      "Tahoma",      8,        kChildPage, kControls};

}  // namespace

const DialogTemplate& OutputPageTemplate() {
    return kTemplate;
}

}  // namespace resources::templates
