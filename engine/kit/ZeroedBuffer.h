#pragma once

#include <cstddef>
#include <cstdint>

namespace engine::kit {

// Zero-filled bytes for pictures and file contents. Blocks of a megabyte and more come straight
// from the kernel, aligned to 2 MiB and offered for transparent huge pages: fresh pages are
// zero already, so nothing is written before use, and a page-sized picture costs a handful of
// page faults instead of one per 4 KiB. Smaller blocks come from the C heap.
// Allocation failure throws std::bad_alloc, like the standard containers.
class ZeroedBuffer {
public:
    ZeroedBuffer() = default;
    explicit ZeroedBuffer(size_t size);
    ~ZeroedBuffer();
    ZeroedBuffer(const ZeroedBuffer& other);
    ZeroedBuffer& operator=(const ZeroedBuffer& other);
    ZeroedBuffer(ZeroedBuffer&& other) noexcept;
    ZeroedBuffer& operator=(ZeroedBuffer&& other) noexcept;

    uint8_t* data() { return data_; }
    const uint8_t* data() const { return data_; }
    size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }

    // Keeps the first `size` bytes (no-op when `size` is not smaller); the memory stays.
    void ShrinkTo(size_t size);
    void Release();  // back to empty, memory returned

private:
    uint8_t* data_ = nullptr;
    size_t size_ = 0;
    size_t mapped_ = 0;  // length of the kernel mapping, 0 for heap blocks
};

// Readies memory that other code allocated and this code is about to fill completely: the
// 2 MiB pages it touches are offered for transparent huge pages, and its own pages are
// populated in one call instead of one page fault per 4 KiB. Only hints: the contents stay.
void PrepareToFill(void* block, size_t size);

}  // namespace engine::kit
