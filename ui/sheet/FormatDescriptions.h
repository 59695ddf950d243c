#pragma once

#include <QString>

namespace ui::sheet {

// The output formats that have a page of their own.
enum class PageFormat { Bmp, Tiff, Jpeg, Gif, Png, Pcx, Jp2, Jpc, Ras, Tga };

// The short description shown under "Introduce:" on a format's page.
QString FormatDescription(PageFormat format);

}  // namespace ui::sheet
