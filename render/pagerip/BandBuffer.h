#pragma once

#include "common/HugeMemory.h"

namespace render::pagerip {

// Pixel memory for one band, kept from page to page (and from window to window) and never
// cleared: every band is painted white before it is drawn.
using BandBuffer = common::HugeBuffer;

}  // namespace render::pagerip
