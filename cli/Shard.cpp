#include "cli/Shard.h"

namespace cli {

uint64_t ShardHash(std::string_view key) {
    constexpr uint64_t kOffsetBasis = 14695981039346656037ull;
    constexpr uint64_t kPrime = 1099511628211ull;
    uint64_t hash = kOffsetBasis;
    for (const char c : key) {
        hash ^= static_cast<unsigned char>(c);
        hash *= kPrime;
    }
    return hash;
}

bool InShard(std::string_view key, const Shard& shard) {
    return shard.count > 0 && ShardHash(key) % shard.count == shard.index;
}

void KeepShard(DocumentList& documents, const Shard& shard) {
    size_t kept = 0;
    for (size_t i = 0; i < documents.paths.size(); ++i) {
        if (!InShard(documents.keys[i], shard)) {
            continue;
        }
        if (kept != i) {
            documents.paths[kept] = std::move(documents.paths[i]);
            documents.shown[kept] = std::move(documents.shown[i]);
            documents.keys[kept] = std::move(documents.keys[i]);
        }
        ++kept;
    }
    documents.paths.resize(kept);
    documents.shown.resize(kept);
    documents.keys.resize(kept);
}

}  // namespace cli
