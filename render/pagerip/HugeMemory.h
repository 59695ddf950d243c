#pragma once

#include <cstddef>

namespace render::pagerip {

// Large zeroed anonymous memory starting on a 2 MiB boundary and marked for transparent huge
// pages where the system offers them. Touching a fresh page-sized buffer then costs a few
// faults instead of one for every 4 KiB, which is most of the time a light page takes on a
// virtual machine. Null when the memory cannot be had; the hint itself may be refused.
void* MapHuge(size_t size);
// Gives back memory from MapHuge, with the size it was asked for.
void UnmapHuge(void* start, size_t size);

}  // namespace render::pagerip
