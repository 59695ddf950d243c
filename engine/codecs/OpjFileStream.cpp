/*
 * Lets OpenJPEG write its output into an already open C file through a stream with three
 * callbacks. Write, Skip and Seek share one heap-allocated FileTarget, which the stream owns and
 * hands to Release when it is destroyed; the file itself is never closed here.
 */
#include "engine/codecs/OpjFileStream.h"

#include <limits>

namespace engine::codecs::opj {

namespace {

constexpr OPJ_SIZE_T kBufferSize = OPJ_SIZE_T{1} << 20;

// OpenJPEG counts positions from the start of its stream, which is where the file stood when
// the stream was made.
struct FileTarget {
    FILE* file = nullptr;
    long origin = 0;
};

OPJ_SIZE_T Write(void* buffer, OPJ_SIZE_T count, void* user) {
    auto* target = static_cast<FileTarget*>(user);
    const size_t written = std::fwrite(buffer, 1, count, target->file);
    return written == count ? written : static_cast<OPJ_SIZE_T>(-1);
}

OPJ_OFF_T Skip(OPJ_OFF_T count, void* user) {
    auto* target = static_cast<FileTarget*>(user);
    // OPJ_OFF_T has 64 bits while long may have 32, so the range is tested before the cast.
    if (count < std::numeric_limits<long>::min() || count > std::numeric_limits<long>::max() ||
        std::fseek(target->file, static_cast<long>(count), SEEK_CUR) != 0) {
        return -1;
    }
    return count;
}

OPJ_BOOL Seek(OPJ_OFF_T position, void* user) {
    auto* target = static_cast<FileTarget*>(user);
    // Comparing with the maximum less the origin keeps the sum below from overflowing. With an
    // origin of 100, position 50 becomes file offset 150.
    if (position < 0 || position > std::numeric_limits<long>::max() - target->origin) {
        return OPJ_FALSE;
    }
    const long absolute = target->origin + static_cast<long>(position);
    return std::fseek(target->file, absolute, SEEK_SET) == 0 ? OPJ_TRUE : OPJ_FALSE;
}

void Release(void* user) {
    delete static_cast<FileTarget*>(user);
}

}  // namespace

opj_stream_t* CreateFileWriteStream(FILE* out) {
    // A file that cannot tell its position, such as a pipe, is turned away before anything is
    // allocated.
    const long origin = std::ftell(out);
    if (origin < 0) {
        return nullptr;
    }
    opj_stream_t* stream = opj_stream_create(kBufferSize, OPJ_FALSE);
    if (stream == nullptr) {
        return nullptr;
    }
    opj_stream_set_user_data(stream, new FileTarget{out, origin}, Release);
    opj_stream_set_write_function(stream, Write);
    opj_stream_set_skip_function(stream, Skip);
    opj_stream_set_seek_function(stream, Seek);
    return stream;
}

}  // namespace engine::codecs::opj
