#pragma once

#include <QString>

#include "common/OutputFormats.h"

namespace ui::sheet {

// The short description shown under "Introduce:" on a format's page; empty for a format
// without a page of its own.
QString FormatDescription(common::formats::Format format);

}  // namespace ui::sheet
