#pragma once

#include <cstdint>
#include <string_view>

#include "cli/CliOptions.h"
#include "cli/DocumentList.h"

namespace cli {

// 64-bit FNV-1a over the bytes of `key`. The rule is part of what the manual promises (machines
// that share one archive must agree on it across versions), so it is spelt out here rather than
// left to a library's hash, which may change or be seeded.
uint64_t ShardHash(std::string_view key);

bool InShard(std::string_view key, const Shard& shard);

// Keeps the documents whose key falls in `shard`, in their order.
void KeepShard(DocumentList& documents, const Shard& shard);

}  // namespace cli
