#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "kit/Status.h"

namespace imgkit {

// Reads the whole file at `path` into `bytes`.
Status ReadFileBytes(const std::string& path, std::vector<uint8_t>& bytes);

}  // namespace imgkit
