/*
 * Checks the byte buffer that holds zeros from the start, whatever its size or the earlier use of
 * its memory. The sizes run from a single byte to several megabytes, because small and large
 * blocks come from different sources. The cases also cover ownership: copies are independent,
 * moves hand over the same block, and shrinking or releasing gives bytes up.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

#include "engine/kit/ZeroedBuffer.h"

namespace {

using engine::kit::ZeroedBuffer;

constexpr size_t kMiB = size_t{1} << 20;

bool AllZero(const ZeroedBuffer& buffer) {
    return std::all_of(buffer.data(), buffer.data() + buffer.size(),
                       [](uint8_t b) { return b == 0; });
}

// Heap blocks and kernel mappings, on both sides of the threshold and of huge-page boundaries.
constexpr size_t kSizes[] = {1, 4095, kMiB - 1, kMiB, 2 * kMiB + 3, 5 * kMiB};

TEST(ZeroedBuffer, EverySizeStartsZeroEvenWhereMemoryWasUsedBefore) {
    for (size_t size : kSizes) {
        SCOPED_TRACE(size);
        // The second round may be handed the block that the first one filled with 0xA5, so zeroing
        // must not depend on fresh memory.
        for (int round = 0; round < 2; ++round) {
            ZeroedBuffer buffer(size);
            ASSERT_EQ(buffer.size(), size);
            ASSERT_FALSE(buffer.empty());
            EXPECT_TRUE(AllZero(buffer));
            std::memset(buffer.data(), 0xA5, size);  // dirty it for the next round
        }
    }
    ZeroedBuffer none(0);
    EXPECT_TRUE(none.empty());
    EXPECT_EQ(none.data(), nullptr);
}

TEST(ZeroedBuffer, LargeBlocksStartOnHugePageBoundaries) {
    for (size_t size : {kMiB, 2 * kMiB + 3, 5 * kMiB}) {
        ZeroedBuffer buffer(size);
        // The boundary is 2 MiB, and it holds even for the 1 MiB block, which is smaller than one
        // huge page.
        EXPECT_EQ(reinterpret_cast<uintptr_t>(buffer.data()) % (2 * kMiB), 0u) << size;
    }
}

TEST(ZeroedBuffer, CopiesAreDeepAndMovesLeaveTheSourceEmpty) {
    for (size_t size : kSizes) {
        SCOPED_TRACE(size);
        ZeroedBuffer original(size);
        // The mark sits in the last byte, so a copy that stops short of the full size is noticed.
        original.data()[size - 1] = 2;
        ZeroedBuffer copy(original);
        ASSERT_EQ(copy.size(), size);
        EXPECT_NE(copy.data(), original.data());
        EXPECT_EQ(std::memcmp(copy.data(), original.data(), size), 0);
        copy.data()[size - 1] = 9;
        EXPECT_EQ(original.data()[size - 1], 2);

        ZeroedBuffer assigned(3);
        // The target starts at 3 bytes and must take on the size of the source, larger or smaller.
        assigned = original;
        EXPECT_EQ(std::memcmp(assigned.data(), original.data(), size), 0);
        assigned = assigned;  // self-assignment keeps the bytes
        EXPECT_EQ(assigned.size(), size);
        EXPECT_EQ(assigned.data()[size - 1], 2);

        const uint8_t* bytes = original.data();
        ZeroedBuffer moved(std::move(original));
        // The address is unchanged, so the move passed the block on without copying it. The move
        // assignment below must do the same, although its target already owns a block.
        EXPECT_EQ(moved.data(), bytes);
        EXPECT_TRUE(original.empty());  // NOLINT(bugprone-use-after-move): defined empty
        EXPECT_EQ(original.data(), nullptr);
        copy = std::move(moved);
        EXPECT_EQ(copy.data(), bytes);
        EXPECT_EQ(copy.data()[size - 1], 2);
    }
}

TEST(ZeroedBuffer, ShrinkKeepsTheFirstBytesAndReleaseEmpties) {
    ZeroedBuffer buffer(3 * kMiB);
    buffer.data()[10] = 7;
    // Index 10 is the last byte that a size of 11 keeps.
    buffer.ShrinkTo(11);
    EXPECT_EQ(buffer.size(), 11u);
    EXPECT_EQ(buffer.data()[10], 7);
    buffer.ShrinkTo(50);  // never grows
    EXPECT_EQ(buffer.size(), 11u);
    buffer.Release();
    EXPECT_TRUE(buffer.empty());
    EXPECT_EQ(buffer.data(), nullptr);
}

TEST(ZeroedBuffer, PreparingForeignMemoryKeepsEveryByte) {
    // Heap memory from another allocator, prepared at odd offsets and sizes: only hints apply.
    std::vector<uint8_t> block(5 * kMiB + 123);
    for (size_t i = 0; i < block.size(); ++i) {
        block[i] = uint8_t(i * 7 + 3);
    }
    const std::vector<uint8_t> before = block;
    // The ranges cover an unaligned start over several megabytes, a short piece and the whole
    // block. A page discarded instead of merely hinted at would read back as zeros and differ from
    // the saved bytes.
    engine::kit::PrepareToFill(block.data() + 1, 3 * kMiB + 5);
    engine::kit::PrepareToFill(block.data() + 17, 100);
    engine::kit::PrepareToFill(block.data(), block.size());
    EXPECT_EQ(block, before);
}

}  // namespace
