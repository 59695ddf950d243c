#include "render/pagerip/MemoryBudget.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "render/pagerip/HugeMemory.h"

namespace render::pagerip {
namespace {

// Each block carries its size in a header that keeps the block suitably aligned.
constexpr size_t kHeader = alignof(std::max_align_t);
// Blocks this large (decoded images, shading and group pixmaps) are mapped in huge pages; a
// block is mapped exactly when its size is at least this.
constexpr size_t kMappedSize = size_t{2} << 20;

void* AllocateHeader(size_t size) {
    return size >= kMappedSize ? MapHuge(size + kHeader) : std::malloc(size + kHeader);
}

void FreeHeader(void* header, size_t size) {
    if (size >= kMappedSize) {
        UnmapHuge(header, size + kHeader);
    } else {
        std::free(header);
    }
}

size_t& SizeOf(void* header) {
    return *static_cast<size_t*>(header);
}

void* HeaderOf(void* block) {
    return static_cast<unsigned char*>(block) - kHeader;
}

void* BlockOf(void* header) {
    return static_cast<unsigned char*>(header) + kHeader;
}

}  // namespace

fz_alloc_context MemoryBudget::Allocator() {
    return {this, Allocate, Reallocate, Release};
}

void* MemoryBudget::Allocate(void* self, size_t size) {
    auto* budget = static_cast<MemoryBudget*>(self);
    if (size > budget->limit_ - budget->used_ || size > SIZE_MAX - kHeader) {
        return nullptr;
    }
    void* header = AllocateHeader(size);
    if (!header) {
        return nullptr;
    }
    SizeOf(header) = size;
    budget->used_ += size;
    return BlockOf(header);
}

void* MemoryBudget::Reallocate(void* self, void* block, size_t size) {
    if (!block) {
        return Allocate(self, size);
    }
    if (size == 0) {
        Release(self, block);
        return nullptr;
    }
    auto* budget = static_cast<MemoryBudget*>(self);
    const size_t old = SizeOf(HeaderOf(block));
    if ((size > old && size - old > budget->limit_ - budget->used_) || size > SIZE_MAX - kHeader) {
        return nullptr;
    }
    if (size < kMappedSize && old < kMappedSize) {
        void* header = std::realloc(HeaderOf(block), size + kHeader);
        if (!header) {
            return nullptr;
        }
        SizeOf(header) = size;
        budget->used_ = budget->used_ - old + size;
        return BlockOf(header);
    }
    // To or from a mapped block: move the contents over.
    void* moved = Allocate(self, size);
    if (!moved) {
        return nullptr;
    }
    std::memcpy(moved, block, old < size ? old : size);
    Release(self, block);
    return moved;
}

void MemoryBudget::Release(void* self, void* block) {
    if (!block) {
        return;
    }
    auto* budget = static_cast<MemoryBudget*>(self);
    void* header = HeaderOf(block);
    const size_t size = SizeOf(header);
    budget->used_ -= size;
    FreeHeader(header, size);
}

}  // namespace render::pagerip
