// Large blocks: huge-page mappings, and the memory budget's blocks moving in and out of them.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "render/pagerip/HugeMemory.h"
#include "render/pagerip/MemoryBudget.h"

namespace {

constexpr size_t kMiB = size_t{1} << 20;

TEST(HugeMemory, MapsZeroedWritableMemoryOnAHugePageBoundary) {
    for (const size_t size : {size_t{1}, size_t{4096}, 3 * kMiB + 5}) {
        SCOPED_TRACE(size);
        auto* memory = static_cast<unsigned char*>(render::pagerip::MapHuge(size));
        ASSERT_NE(memory, nullptr);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(memory) % (2 * kMiB), 0u);
        EXPECT_EQ(memory[0], 0);
        EXPECT_EQ(memory[size - 1], 0);
        std::memset(memory, 0xab, size);
        render::pagerip::UnmapHuge(memory, size);
    }
    EXPECT_EQ(render::pagerip::MapHuge(0), nullptr);
    EXPECT_EQ(render::pagerip::MapHuge(SIZE_MAX - 100), nullptr);
    render::pagerip::UnmapHuge(nullptr, 10);  // nothing to give back
}

// A block keeps its contents and the budget its count when reallocation moves it between the
// ordinary heap and a mapping, either way.
TEST(MemoryBudget, BlocksKeepTheirContentsAcrossTheMappingSize) {
    render::pagerip::MemoryBudget budget(16 * kMiB);
    const fz_alloc_context allocator = budget.Allocator();
    constexpr size_t kPattern = 50;  // no block below is smaller
    auto* block = static_cast<unsigned char*>((allocator.malloc)(allocator.user, kPattern));
    ASSERT_NE(block, nullptr);
    for (size_t i = 0; i < kPattern; ++i) {
        block[i] = static_cast<unsigned char>(i);
    }
    const size_t sizes[] = {3 * kMiB, 5 * kMiB, 2 * kMiB, 60, 4 * kMiB, 50};
    for (const size_t size : sizes) {
        SCOPED_TRACE(size);
        block = static_cast<unsigned char*>((allocator.realloc)(allocator.user, block, size));
        ASSERT_NE(block, nullptr);
        EXPECT_EQ(budget.InUse(), size);
        for (size_t i = 0; i < kPattern; ++i) {
            ASSERT_EQ(block[i], static_cast<unsigned char>(i));
        }
        std::memset(block + kPattern, 0xee, size - kPattern);  // the whole block is writable
    }
    // Growing past the budget fails and leaves the block as it was.
    EXPECT_EQ((allocator.realloc)(allocator.user, block, 17 * kMiB), nullptr);
    EXPECT_EQ(budget.InUse(), 50u);
    EXPECT_EQ(block[kPattern - 1], kPattern - 1);
    (allocator.free)(allocator.user, block);
    EXPECT_EQ(budget.InUse(), 0u);

    void* large = (allocator.malloc)(allocator.user, 10 * kMiB);
    ASSERT_NE(large, nullptr);
    EXPECT_EQ((allocator.malloc)(allocator.user, 7 * kMiB), nullptr);  // over the budget
    (allocator.free)(allocator.user, large);
    EXPECT_EQ(budget.InUse(), 0u);
}

}  // namespace
