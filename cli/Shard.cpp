/*
 * Splits a document list among shards by hashing each document's key, so the shard a document
 * falls in depends on its key and the shard count, not on its place in the list.
 */
#include "cli/Shard.h"

namespace cli {

uint64_t ShardHash(std::string_view key) {
    constexpr uint64_t kOffsetBasis = 14695981039346656037ull;
    constexpr uint64_t kPrime = 1099511628211ull;
    uint64_t hash = kOffsetBasis;
    for (const char c : key) {
        // Without the cast a signed char above 0x7F would sign-extend and change the hash's upper
        // bits.
        hash ^= static_cast<unsigned char>(c);
        hash *= kPrime;
    }
    return hash;
}

bool InShard(std::string_view key, const Shard& shard) {
    return shard.count > 0 && ShardHash(key) % shard.count == shard.index;
}

void KeepShard(DocumentList& documents, const Shard& shard) {
    // Decided for the whole list before anything moves, because the loop below compacts the keys
    // too.
    std::vector<char> keep(documents.keys.size());
    for (size_t i = 0; i < keep.size(); ++i) {
        keep[i] = InShard(documents.keys[i], shard) ? 1 : 0;
    }
    for (std::vector<std::string>* column :
         {&documents.paths, &documents.shown, &documents.keys, &documents.subFolders,
          &documents.refusals}) {
        size_t kept = 0;
        for (size_t i = 0; i < column->size() && i < keep.size(); ++i) {
            if (keep[i] == 0) {
                continue;
            }
            if (kept != i) {
                (*column)[kept] = std::move((*column)[i]);
            }
            ++kept;
        }
        column->resize(kept);
    }
}

}  // namespace cli
