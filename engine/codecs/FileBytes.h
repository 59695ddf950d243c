#pragma once

#include <cstdint>
#include <string>

#include "engine/kit/Status.h"
#include "engine/kit/ZeroedBuffer.h"

namespace engine::codecs {

// Largest file read: well above any picture the kit can hold, in any file format it reads.
constexpr uint64_t kMaxFileBytes = uint64_t{1} << 30;

// Reads the whole file at `path` into `bytes`.
kit::Status ReadFileBytes(const std::string& path, kit::ZeroedBuffer& bytes);

}  // namespace engine::codecs
