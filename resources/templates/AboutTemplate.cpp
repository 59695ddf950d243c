/*
 * Holds the About dialog as constant data: the controls with their places, and the dialog record
 * that points to them. AboutTemplate hands out a reference to that one record, which lives as long
 * as the program.
 */
#include "resources/templates/AboutTemplate.h"

#include <array>
#include <string_view>

#include "common/ProductWords.h"

namespace resources::templates {
namespace {

using K = ControlKind;

constexpr std::string_view kLicenceText =
    "Copyright (C) 2026 Pelquin. Free software under the GNU Affero General Public License, "
    "version 3 or later (AGPL-3.0-or-later), with no warranty; the full text is in "
    "/usr/share/doc/vellora/copyright. Renders pages with MuPDF (AGPL-3.0-or-later) and uses "
    "Qt (LGPL-3.0), libjpeg-turbo (IJG, BSD-3-Clause), libpng (libpng), libtiff (libtiff), "
    "giflib (MIT), OpenJPEG (BSD-2-Clause), zlib (Zlib), FreeType (FTL), HarfBuzz (MIT), "
    "jbig2dec (AGPL-3.0-or-later), MuJS (ISC) and Gumbo (Apache-2.0).";

// The empty list `{}` on the icon's line is there only to reach the last field, the icon id. The
// licence label ends at y 34 + 74 = 108, just above the link at 113, so making it taller means
// moving the link and the dialog's edge.
constexpr std::array<ControlTemplate, 6> kControls = {{
    {kNoId, K::Icon, "", 5, 10, 20, 20, kNoStyle, {}, common::words::icon::kProgram},
    {about::kProductName, K::Label, "", 35, 10, 185, 8},
    {about::kVersion, K::Label, "", 35, 20, 190, 8},
    {about::kHelp, K::PushButton, "Help", 250, 10, 40, 12},
    {about::kLicence, K::Label, kLicenceText, 35, 34, 255, 74},
    {about::kLink, K::Label, "", 35, 113, 90, 8},
}};

constexpr DialogTemplate kTemplate = {
    140, "About...", 297, 129, "Tahoma", 8, kCaption | kSystemMenu | kModalFrame, kControls,
};

}  // namespace

const DialogTemplate& AboutTemplate() {
    return kTemplate;
}

}  // namespace resources::templates
