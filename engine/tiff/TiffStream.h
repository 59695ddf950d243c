#pragma once

#include <memory>
#include <string>

#include "engine/kit/Status.h"

typedef struct tiff TIFF;

namespace engine::tiff {

struct TiffClientState;  // the descriptor and messages behind one stream

// A libtiff stream on an open file descriptor that stays owned by the caller: closing the
// stream never closes the descriptor. Little-endian ("II") files. libtiff's messages about
// this stream are kept here instead of going to the process-wide handlers.
class TiffStream {
public:
    enum class Mode { kCreate, kAppend };

    ~TiffStream();
    TiffStream(const TiffStream&) = delete;
    TiffStream& operator=(const TiffStream&) = delete;

    // kCreate expects an empty file; kAppend a file that already holds a TIFF.
    static kit::Status Open(int fd, const std::string& name, Mode mode,
                            std::unique_ptr<TiffStream>& out);

    TIFF* Handle() const { return tif_; }
    // The first error libtiff reported on this stream ("" when none).
    const std::string& FirstError() const;
    // The system's error number for the first write it refused (0 when none): what a full
    // disk or a file-size limit leaves.
    int WriteError() const;
    // From now on every write to the file is refused, so that closing a stream whose page
    // failed cannot add anything more to the file.
    void RefuseWrites();
    // Flushes what libtiff still holds and ends the stream.
    kit::Status Close();

private:
    explicit TiffStream(std::unique_ptr<TiffClientState> client);

    std::unique_ptr<TiffClientState> client_;
    TIFF* tif_ = nullptr;
};

}  // namespace engine::tiff
