#pragma once

#include "resources/templates/DialogTemplate.h"

namespace resources::templates {

// Control ids of the About dialog (dialog 140).
namespace about {
inline constexpr int kProductName = 1052;
inline constexpr int kVersion = 1053;
inline constexpr int kHelp = 1016;
inline constexpr int kLink = 1054;
inline constexpr int kLicence = 1055;  // licence and the libraries the program is built on
}  // namespace about

// The About dialog: 297 x 129 dialog units.
const DialogTemplate& AboutTemplate();

}  // namespace resources::templates
