/*
 * Holds two checks on where a run's outputs go, one that the folder can be made and written to and
 * one that shards do not collide there, each answering with an error text or an empty string.
 */
#include "cli/OutputFolder.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "cli/Shard.h"
#include "job/OutputPlan.h"

namespace cli {

std::string PrepareOutputFolder(const settings::OutputChoice& choice) {
    if (choice.mode != 1 || choice.output.empty()) {
        return {};
    }
    // Made first, because the access test below fails on a folder that does not exist. Creating a
    // file in it takes both write and search permission.
    if (std::string why; !job::MakeOutputFolder(choice.output, &why)) {
        return "the output folder: " + why;
    }
    // The effective ids, as the kernel checks them when a file is created there.
    if (::faccessat(AT_FDCWD, choice.output.c_str(), W_OK | X_OK, AT_EACCESS) != 0) {
        return "cannot write in the output folder " + choice.output + ": " +
               std::strerror(errno);
    }
    return {};
}

std::string ShardNameClash(const DocumentList& documents, const Shard& shard,
                           const settings::ConvertSettings& settings,
                           const settings::OutputChoice& choice) {
    // One flag for each document, 1 when this shard converts it, at the same positions as the
    // paths and sub-folders. With a list already cut down to the shard each flag would be 1, and
    // no clash with another shard could show.
    std::vector<char> mine(documents.keys.size());
    for (size_t i = 0; i < mine.size(); ++i) {
        mine[i] = InShard(documents.keys[i], shard) ? 1 : 0;
    }
    const std::string clash =
        job::ClashAcrossShards(documents.paths, documents.subFolders, mine, settings, choice);
    if (clash.empty()) {
        return {};
    }
    return "documents of one name in different shards would write the same files: " + clash +
           "; give the folder above them with --recursive so that the tree is mirrored, put "
           "{folder} in --name, or list them in one shard";
}

}  // namespace cli
