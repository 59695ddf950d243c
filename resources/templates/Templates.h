#pragma once

#include "resources/templates/DialogTemplate.h"

namespace resources::templates {

// Dialog and menu resource ids.
inline constexpr int kMainWindowDialog = 102;
inline constexpr int kAboutDialog = 140;
inline constexpr int kListMenu = 142;
inline constexpr int kJpegPage = 143;
inline constexpr int kCommonPage = 144;
inline constexpr int kBmpPage = 145;
inline constexpr int kTiffPage = 146;
inline constexpr int kPngPage = 147;
inline constexpr int kGifPage = 148;
inline constexpr int kPcxPage = 149;
inline constexpr int kTgaPage = 162;
inline constexpr int kJp2Page = 163;
inline constexpr int kJpcPage = 164;
inline constexpr int kRasPage = 165;
inline constexpr int kOutputPage = 166;
inline constexpr int kWebpPage = 167;
inline constexpr int kAvifPage = 168;
inline constexpr int kJxlPage = 169;
inline constexpr int kPdfImagePage = 170;

// The dialog template with the given id, or nullptr.
const DialogTemplate* FindDialogTemplate(int id);

// The menu template with the given id, or nullptr.
const MenuTemplate* FindMenuTemplate(int id);

// Every dialog template id, in ascending order.
std::span<const int> DialogTemplateIds();

}  // namespace resources::templates
