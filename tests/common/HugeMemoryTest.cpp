// Huge-page mappings.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "common/HugeMemory.h"

namespace {

constexpr size_t kMiB = size_t{1} << 20;

TEST(HugeMemory, MapsZeroedWritableMemoryOnAHugePageBoundary) {
    // The last size is no multiple of 2 MiB, so it ends inside a huge page.
    for (const size_t size : {size_t{1}, size_t{4096}, 3 * kMiB + 5}) {
        SCOPED_TRACE(size);
        auto* memory = static_cast<unsigned char*>(common::MapHuge(size));
        ASSERT_NE(memory, nullptr);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(memory) % (2 * kMiB), 0u);
        EXPECT_EQ(memory[0], 0);
        EXPECT_EQ(memory[size - 1], 0);
        std::memset(memory, 0xab, size);
        common::UnmapHuge(memory, size);
    }
    EXPECT_EQ(common::MapHuge(0), nullptr);
    // This close to SIZE_MAX, rounding up to 2 MiB would wrap round to a small length, so null is
    // expected instead of a short mapping.
    EXPECT_EQ(common::MapHuge(SIZE_MAX - 100), nullptr);
    common::UnmapHuge(nullptr, 10);  // nothing to give back
}

}  // namespace
