#pragma once

#include <cstdint>
#include <string>

#include "engine/kit/Status.h"
#include "engine/kit/ZeroedBuffer.h"

namespace imgkit {

// Largest file read: well above any picture the kit can hold, in any file format it reads.
constexpr uint64_t kMaxFileBytes = uint64_t{1} << 30;

// Reads the whole file at `path` into `bytes`.
Status ReadFileBytes(const std::string& path, ZeroedBuffer& bytes);

}  // namespace imgkit
