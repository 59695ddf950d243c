#pragma once

#include <string>

#include "cli/CliOptions.h"
#include "cli/DocumentList.h"
#include "settings/ConvertSettings.h"

namespace cli {

// Makes the output folder the run writes into (--output, or the profile's folder) and checks
// that this user may create files in it, so that a folder that cannot be used ends the run
// before any document rather than failing every one of them. Empty when all is well (or the
// outputs go beside each document), else the system's reason naming the folder.
std::string PrepareOutputFolder(const settings::OutputChoice& choice);

// For a shard of `documents` (the whole list, before the shard is kept): why the shard cannot
// run, because one of its documents and one of another shard's would write files of one name
// into one folder (job::ClashAcrossShards), with the advice to mirror the tree instead. Empty
// when the shard's names are its own.
std::string ShardNameClash(const DocumentList& documents, const Shard& shard,
                           const settings::ConvertSettings& settings,
                           const settings::OutputChoice& choice);

}  // namespace cli
