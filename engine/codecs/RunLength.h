#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine::codecs::pcx {

// Appends `count` bytes run-length coded the PCX way: runs of up to 63 equal bytes as a count
// byte (0xC0 | n) and the value; single bytes below 0xC0 as themselves.
void AppendRunLength(const uint8_t* line, size_t count, std::vector<uint8_t>& out);

}  // namespace engine::codecs::pcx
