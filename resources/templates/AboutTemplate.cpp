#include "resources/templates/AboutTemplate.h"

#include <array>

namespace templates {
namespace {

using K = ControlKind;

constexpr std::array<ControlTemplate, 5> kControls = {{
    {kNoId, K::Icon, "", 5, 10, 20, 20, kNoStyle, {}, about::kProgramIcon},
    {about::kProductName, K::Label, "", 35, 10, 185, 8},
    {about::kVersion, K::Label, "", 35, 20, 190, 8},
    {about::kHelp, K::PushButton, "Help", 250, 10, 40, 12},
    {about::kLink, K::Label, "", 35, 113, 90, 8},
}};

constexpr DialogTemplate kTemplate = {
    140, "About...", 297, 129, "Tahoma", 8, kCaption | kSystemMenu | kModalFrame, kControls,
};

}  // namespace

const DialogTemplate& AboutTemplate() {
    return kTemplate;
}

}  // namespace templates
