#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

namespace engine::codecs {

// One zlib stream (RFC 1950) made of separately deflated segments, so that segments can be
// compressed on several threads while the caller produces the next ones:
// - each segment is raw deflate at level 3, with the 32 KiB that precede it in the stream as
//   preset dictionary, and ends with a sync flush (the last one finishes the stream), so the
//   segments simply follow one another;
// - the two-byte zlib header comes first, the Adler-32 of the whole (combined from the
//   segments' own) last.
// The bytes depend only on the segments' contents, never on the number of threads.
struct SegmentedInput {
    size_t count = 0;     // segments, at least 1
    size_t maxBytes = 0;  // the size of the largest one
    // Fills segment `index` (asked for in order, on the calling thread) into `to`, which holds
    // maxBytes; gives its size through `size`. False when its bytes cannot be had.
    std::function<bool(size_t index, uint8_t* to, size_t* size)> fill;
};

// Where the compressed stream goes, in order; false when it could not be written.
using DeflatedSink = std::function<bool(const uint8_t* bytes, size_t size)>;

enum class DeflateOutcome {
    kDone,
    kFillFailed,     // a segment's bytes could not be had
    kSinkFailed,     // the stream could not be written
    kDeflateFailed,  // zlib refused (its memory), or the segments do not fit its counts
};

// Compresses `input` into `sink`. With `threads` above 1, threads - 1 helper threads deflate
// while the calling thread fills (and deflates too while it waits for the oldest segment); at
// most threads + 1 segments are held at a time. With 1 no
// thread is started (nor when none can be). The first failure stops the work. Memory for the
// segments that cannot be had throws std::bad_alloc, once every helper has stopped.
DeflateOutcome DeflateSegments(const SegmentedInput& input, int threads,
                               const DeflatedSink& sink);

}  // namespace engine::codecs
