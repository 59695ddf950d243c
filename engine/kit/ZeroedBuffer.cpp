#include "engine/kit/ZeroedBuffer.h"

#include <sys/mman.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

#include "engine/io/FaultSeam.h"

namespace engine::kit {

namespace {

constexpr size_t kHugePage = size_t{2} << 20;
constexpr size_t kMapThreshold = size_t{1} << 20;
constexpr size_t kSmallPage = 4096;

size_t RoundUp(size_t size, size_t unit) {
    return size + (unit - size % unit) % unit;
}

// `length` (a multiple of kHugePage) bytes of fresh anonymous memory at a 2 MiB boundary.
// A larger mapping is made and its unaligned ends are given back.
uint8_t* MapAligned(size_t length) {
    const size_t span = length + kHugePage;
    void* raw = ::mmap(nullptr, span, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED) {
        throw std::bad_alloc();
    }
    const auto start = reinterpret_cast<uintptr_t>(raw);
    const uintptr_t aligned = RoundUp(start, kHugePage);
    const size_t head = aligned - start;
    const size_t tail = span - head - length;
    if (head != 0) {
        ::munmap(raw, head);
    }
    if (tail != 0) {
        ::munmap(reinterpret_cast<void*>(aligned + length), tail);
    }
    auto* block = reinterpret_cast<uint8_t*>(aligned);
    PrepareToFill(block, length);
    return block;
}

}  // namespace

void PrepareToFill(void* block, size_t size) {
    const auto start = reinterpret_cast<uintptr_t>(block);
    if (size < kHugePage || start > UINTPTR_MAX - 2 * kHugePage - size) {
        return;
    }
    // Both are hints that leave every byte as it is; without huge pages or a kernel that knows
    // MADV_POPULATE_WRITE the memory works the same, only with more page faults. The huge-page
    // range may reach into neighbouring memory of the same allocator, which the hint does not
    // harm; the prefault stays inside the block.
    const uintptr_t hugeFirst = start / kHugePage * kHugePage;
    const uintptr_t hugeEnd = RoundUp(start + size, kHugePage);
    ::madvise(reinterpret_cast<void*>(hugeFirst), hugeEnd - hugeFirst, MADV_HUGEPAGE);
    const uintptr_t first = RoundUp(start, kSmallPage);
    const uintptr_t end = (start + size) / kSmallPage * kSmallPage;
    if (first < end) {
        ::madvise(reinterpret_cast<void*>(first), end - first, MADV_POPULATE_WRITE);
    }
}

ZeroedBuffer::ZeroedBuffer(size_t size) {
    if (size == 0) {
        return;
    }
    if (io::faults::ShouldFail(io::faults::Step::kAllocation)) {
        throw std::bad_alloc();
    }
    if (size >= kMapThreshold) {
        if (size > SIZE_MAX - 2 * kHugePage) {
            throw std::bad_alloc();
        }
        mapped_ = RoundUp(size, kHugePage);
        data_ = MapAligned(mapped_);
    } else {
        data_ = static_cast<uint8_t*>(std::calloc(size, 1));
        if (data_ == nullptr) {
            throw std::bad_alloc();
        }
    }
    size_ = size;
}

ZeroedBuffer::~ZeroedBuffer() {
    Release();
}

ZeroedBuffer::ZeroedBuffer(const ZeroedBuffer& other) : ZeroedBuffer(other.size_) {
    if (size_ != 0) {
        std::memcpy(data_, other.data_, size_);
    }
}

ZeroedBuffer& ZeroedBuffer::operator=(const ZeroedBuffer& other) {
    if (this != &other) {
        ZeroedBuffer copy(other);
        *this = std::move(copy);
    }
    return *this;
}

ZeroedBuffer::ZeroedBuffer(ZeroedBuffer&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)),
      size_(std::exchange(other.size_, 0)),
      mapped_(std::exchange(other.mapped_, 0)) {}

ZeroedBuffer& ZeroedBuffer::operator=(ZeroedBuffer&& other) noexcept {
    if (this != &other) {
        Release();
        data_ = std::exchange(other.data_, nullptr);
        size_ = std::exchange(other.size_, 0);
        mapped_ = std::exchange(other.mapped_, 0);
    }
    return *this;
}

void ZeroedBuffer::ShrinkTo(size_t size) {
    if (size < size_) {
        size_ = size;
    }
}

void ZeroedBuffer::Release() {
    if (data_ != nullptr) {
        if (mapped_ != 0) {
            ::munmap(data_, mapped_);
        } else {
            std::free(data_);
        }
    }
    data_ = nullptr;
    size_ = 0;
    mapped_ = 0;
}

}  // namespace engine::kit
