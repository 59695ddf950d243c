#pragma once

#include <cstddef>

#include <mupdf/fitz.h>

namespace render::pagerip {

// Caps what MuPDF may allocate for one renderer instance, so that a hostile document (a
// compression bomb, an endless path) ends in an out-of-memory error rather than exhausting the
// machine. The budget must outlive every context made with its allocator.
class MemoryBudget {
public:
    static constexpr size_t kDefaultLimit = size_t{1} << 30;

    explicit MemoryBudget(size_t limit = kDefaultLimit) : limit_(limit) {}
    MemoryBudget(const MemoryBudget&) = delete;
    MemoryBudget& operator=(const MemoryBudget&) = delete;

    fz_alloc_context Allocator();
    size_t InUse() const { return used_; }

private:
    static void* Allocate(void* self, size_t size);
    static void* Reallocate(void* self, void* block, size_t size);
    static void Release(void* self, void* block);

    size_t limit_;
    size_t used_ = 0;
};

}  // namespace render::pagerip
