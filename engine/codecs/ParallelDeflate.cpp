#include "engine/codecs/ParallelDeflate.h"

#include <libdeflate.h>
#include <zlib.h>

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>
#include <vector>

#include "engine/io/FaultSeam.h"

namespace engine::codecs {

namespace {

constexpr int kLevel = 3;
constexpr size_t kWindow = 32768;
// Deflate, a 32 KiB window, and the level flag zlib itself writes for level 3.
constexpr uint8_t kZlibHeader[2] = {0x78, 0x5E};
// zlib counts a call's bytes in 32 bits; segments are whole rows of a PNG, a few MiB at most.
constexpr size_t kMaxSegment = size_t{1} << 30;

// One segment on its way: its bytes, the 32 KiB before it, and what deflating made of them.
// A slot is filled by the calling thread and deflated by one thread at a time.
struct Slot {
    Slot(size_t inBytes, size_t outBytes)
        : in(Allocate(inBytes)), out(Allocate(outBytes)), outCapacity(outBytes) {}
    ~Slot() {
        if (streamReady) {
            deflateEnd(&stream);
        }
    }
    Slot(const Slot&) = delete;
    Slot& operator=(const Slot&) = delete;

    // Plain heap blocks rather than the kit's zeroed buffers: those are prefaulted whole, while
    // only the compressed part of `out` is ever touched.
    static std::unique_ptr<uint8_t[]> Allocate(size_t size) {
        if (io::faults::ShouldFail(io::faults::Step::kAllocation)) {
            throw std::bad_alloc();
        }
        return std::make_unique_for_overwrite<uint8_t[]>(size);
    }

    std::unique_ptr<uint8_t[]> in;
    std::unique_ptr<uint8_t[]> out;
    size_t outCapacity;
    uint8_t dictionary[kWindow] = {};
    size_t dictionarySize = 0;
    size_t inSize = 0;
    size_t outSize = 0;
    bool last = false;
    uLong adler = 1;
    bool ok = false;
    bool done = false;  // set under the pool's lock once `ok`, `outSize` and `adler` hold
    z_stream stream{};
    bool streamReady = false;
};

// Deflates the slot's bytes as the next piece of the raw stream. The output holds zlib's bound
// for the worst case, so one call takes all.
bool Deflate(Slot& slot) {
    z_stream& z = slot.stream;
    if (!slot.streamReady) {
        if (deflateInit2(&z, kLevel, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
            return false;
        }
        slot.streamReady = true;
    } else if (deflateReset(&z) != Z_OK) {
        return false;
    }
    if (slot.dictionarySize > 0 &&
        deflateSetDictionary(&z, slot.dictionary, uInt(slot.dictionarySize)) != Z_OK) {
        return false;
    }
    z.next_in = slot.in.get();
    z.avail_in = uInt(slot.inSize);
    z.next_out = slot.out.get();
    z.avail_out = uInt(slot.outCapacity);
    const int result = deflate(&z, slot.last ? Z_FINISH : Z_SYNC_FLUSH);
    slot.outSize = slot.outCapacity - z.avail_out;
    // libdeflate's checksum is vectorised: about a tenth of zlib's time on a 600-dpi page.
    slot.adler = libdeflate_adler32(1, slot.in.get(), slot.inSize);
    return slot.last ? result == Z_STREAM_END
                     : result == Z_OK && z.avail_in == 0 && z.avail_out != 0;
}

// Helper threads that deflate the slots handed to them, in the order they come.
class Helpers {
public:
    explicit Helpers(int count) {
        try {
            for (int i = 0; i < count; ++i) {
                threads_.emplace_back([this] { Run(); });
            }
        } catch (const std::system_error&) {
            // Fewer helpers than asked, or none: the calling thread deflates what is left.
        }
    }
    ~Helpers() {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        work_.notify_all();
        for (std::thread& thread : threads_) {
            thread.join();
        }
    }
    Helpers(const Helpers&) = delete;
    Helpers& operator=(const Helpers&) = delete;

    bool Any() const { return !threads_.empty(); }

    void Hand(Slot& slot) {
        {
            std::lock_guard lock(mutex_);
            slot.done = false;
            queue_.push_back(&slot);
        }
        work_.notify_one();
    }

    // Waits until `slot` is deflated, deflating slots still waiting in the meantime: the calling
    // thread has nothing else to do then (a picture in memory is filtered far faster than it is
    // deflated), so two threads deflate on two processors.
    void Await(Slot& slot) {
        std::unique_lock lock(mutex_);
        while (!slot.done) {
            if (queue_.empty()) {
                finished_.wait(lock);
                continue;
            }
            Slot* waiting = queue_.front();
            queue_.pop_front();
            lock.unlock();
            const bool ok = Deflate(*waiting);
            lock.lock();
            waiting->ok = ok;
            waiting->done = true;
        }
    }

private:
    void Run() {
        for (;;) {
            Slot* slot = nullptr;
            {
                std::unique_lock lock(mutex_);
                work_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
                if (stopping_) {
                    return;
                }
                slot = queue_.front();
                queue_.pop_front();
            }
            const bool ok = Deflate(*slot);
            {
                std::lock_guard lock(mutex_);
                slot->ok = ok;
                slot->done = true;
            }
            finished_.notify_all();
        }
    }

    std::mutex mutex_;
    std::condition_variable work_;
    std::condition_variable finished_;
    std::deque<Slot*> queue_;
    bool stopping_ = false;
    std::vector<std::thread> threads_;
};

// The last 32 KiB of the stream's uncompressed bytes so far.
void Slide(std::vector<uint8_t>& window, const uint8_t* bytes, size_t size) {
    if (size >= kWindow) {
        window.assign(bytes + (size - kWindow), bytes + size);
        return;
    }
    const size_t keep = std::min(window.size(), kWindow - size);
    window.erase(window.begin(), window.end() - ptrdiff_t(keep));
    window.insert(window.end(), bytes, bytes + size);
}

}  // namespace

DeflateOutcome DeflateSegments(const SegmentedInput& input, int threads,
                               const DeflatedSink& sink) {
    if (input.count == 0 || input.maxBytes == 0 || input.maxBytes > kMaxSegment) {
        return DeflateOutcome::kDeflateFailed;
    }
    const size_t outBytes = deflateBound(nullptr, uLong(input.maxBytes)) + 64;
    // No more helpers, nor places for segments, than there are segments.
    const int helperCount =
        threads > 1 ? int(std::min(size_t(threads - 1), input.count - 1)) : 0;
    const size_t slotCount = helperCount > 0 ? std::min(size_t(threads) + 1, input.count) : 1;
    std::vector<std::unique_ptr<Slot>> slots;
    for (size_t i = 0; i < slotCount; ++i) {
        slots.push_back(std::make_unique<Slot>(input.maxBytes, outBytes));
    }
    std::vector<Slot*> idle;
    for (const auto& slot : slots) {
        idle.push_back(slot.get());
    }
    std::vector<uint8_t> window;
    window.reserve(kWindow);
    uLong adler = 1;

    if (!sink(kZlibHeader, sizeof kZlibHeader)) {
        return DeflateOutcome::kSinkFailed;
    }
    // Declared after the slots: the helpers are gone before the slots they work on.
    Helpers helpers(helperCount);
    std::deque<Slot*> inFlight;
    // The oldest segment under way, deflated and written.
    const auto writeOldest = [&]() {
        Slot& slot = *inFlight.front();
        inFlight.pop_front();
        if (helpers.Any()) {
            helpers.Await(slot);
        } else {
            slot.ok = Deflate(slot);
        }
        if (!slot.ok) {
            return DeflateOutcome::kDeflateFailed;
        }
        adler = adler32_combine(adler, slot.adler, z_off_t(slot.inSize));
        if (!sink(slot.out.get(), slot.outSize)) {
            return DeflateOutcome::kSinkFailed;
        }
        idle.push_back(&slot);
        return DeflateOutcome::kDone;
    };

    for (size_t index = 0; index < input.count; ++index) {
        if (idle.empty()) {
            if (const DeflateOutcome written = writeOldest(); written != DeflateOutcome::kDone) {
                return written;
            }
        }
        Slot& slot = *idle.back();
        idle.pop_back();
        std::memcpy(slot.dictionary, window.data(), window.size());
        slot.dictionarySize = window.size();
        slot.inSize = 0;
        if (!input.fill(index, slot.in.get(), &slot.inSize) || slot.inSize > input.maxBytes) {
            return DeflateOutcome::kFillFailed;
        }
        slot.last = index + 1 == input.count;
        Slide(window, slot.in.get(), slot.inSize);
        inFlight.push_back(&slot);
        if (helpers.Any()) {
            helpers.Hand(slot);
        }
    }
    while (!inFlight.empty()) {
        if (const DeflateOutcome written = writeOldest(); written != DeflateOutcome::kDone) {
            return written;
        }
    }
    const uint8_t trailer[4] = {uint8_t(adler >> 24), uint8_t(adler >> 16), uint8_t(adler >> 8),
                                uint8_t(adler)};
    if (!sink(trailer, sizeof trailer)) {
        return DeflateOutcome::kSinkFailed;
    }
    return DeflateOutcome::kDone;
}

}  // namespace engine::codecs
