#include "render/pagerip/HugeMemory.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>

namespace render::pagerip {
namespace {

constexpr size_t kHugePage = size_t{2} << 20;

size_t PageSize() {
    const long size = ::sysconf(_SC_PAGESIZE);
    return size > 0 ? size_t(size) : 4096;
}

// `size` rounded up to whole pages; 0 when that overflows.
size_t MappedLength(size_t size) {
    const size_t page = PageSize();
    if (size == 0 || size > SIZE_MAX - kHugePage - page) {
        return 0;
    }
    return (size + page - 1) / page * page;
}

}  // namespace

void* MapHuge(size_t size) {
    const size_t length = MappedLength(size);
    if (length == 0) {
        return nullptr;
    }
    // Map a huge page more than needed, then cut away what lies before the first boundary
    // and after the end.
    void* mapped = ::mmap(nullptr, length + kHugePage, PROT_READ | PROT_WRITE,
                          MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED) {
        return nullptr;
    }
    const auto base = reinterpret_cast<uintptr_t>(mapped);
    const uintptr_t start = (base + kHugePage - 1) & ~uintptr_t{kHugePage - 1};
    if (start > base) {
        ::munmap(mapped, start - base);
    }
    const size_t tail = kHugePage - (start - base);
    if (tail > 0) {
        ::munmap(reinterpret_cast<void*>(start + length), tail);
    }
    auto* memory = reinterpret_cast<void*>(start);
    ::madvise(memory, length, MADV_HUGEPAGE);  // a hint: without it the memory still works
    return memory;
}

void UnmapHuge(void* start, size_t size) {
    if (start) {
        ::munmap(start, MappedLength(size));
    }
}

}  // namespace render::pagerip
