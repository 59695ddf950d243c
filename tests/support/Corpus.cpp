// Locates the sample documents and the findings that sit beside a checkout.

#include "tests/support/Corpus.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string_view>
#include <system_error>

namespace testsupport {
namespace {

namespace fs = std::filesystem;

// The folder the samples should be in, whether or not it exists.
std::string ConfiguredCorpusDir() {
    // The environment comes before the folder compiled in. A variable that is set but empty counts
    // as unset, so it falls through to the build-time choice.
    if (const char* fromEnvironment = std::getenv("VELLORA_XPS_CORPUS");
        fromEnvironment && *fromEnvironment) {
        return fromEnvironment;
    }
#ifdef VELLORA_XPS_CORPUS_DIR
    return VELLORA_XPS_CORPUS_DIR;
#else
    return {};
#endif
}

// Unset, empty and exactly "0" mean no. Other text means yes, even "false" or "00".
bool SamplesRequired() {
    const char* value = std::getenv("VELLORA_REQUIRE_SAMPLES");
    return value && *value && std::string_view(value) != "0";
}

// A missing folder or file is a failure of the running test where the samples are required;
// elsewhere the caller skips its case.
void NoteMissing(const std::string& what) {
    if (SamplesRequired()) {
        // ADD_FAILURE records the failure and carries on, so the callers still return their empty
        // result afterwards.
        ADD_FAILURE() << "VELLORA_REQUIRE_SAMPLES is set and " << what
                      << " is missing (VELLORA_XPS_CORPUS names the sample documents' folder; "
                         "the findings sit in ../findings beside it)";
    }
}

bool IsFolder(const std::string& path) {
    std::error_code error;
    return !path.empty() && fs::is_directory(path, error);
}

}  // namespace

std::string XpsCorpusDir() {
    const std::string dir = ConfiguredCorpusDir();
    if (!IsFolder(dir)) {
        NoteMissing(dir.empty() ? std::string("the sample documents' folder (none configured)")
                                : "the sample documents' folder " + dir);
        return {};
    }
    return dir;
}

std::vector<std::string> XpsCorpusFiles(const std::string& sub) {
    std::vector<std::string> files;
    // XpsCorpusDir has already noted a missing root, so returning at once below avoids a second
    // failure for the same cause.
    const std::string root = XpsCorpusDir();
    if (root.empty()) {
        return files;
    }
    const fs::path folder = fs::path(root) / sub;
    std::error_code error;
    // A missing `sub` sets error in the constructor, so the loop body never runs and the empty
    // list is noted below.
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        if (it->is_regular_file(error) && it->path().extension() == ".xps") {
            files.push_back(it->path().string());
        }
    }
    if (files.empty()) {
        NoteMissing("the sample documents (*.xps) in " + folder.string());
    }
    // Directory iteration has no specified order; sorting makes runs comparable between machines.
    std::sort(files.begin(), files.end());
    return files;
}

std::string FindingsFile(const std::string& name) {
    const std::string root = ConfiguredCorpusDir();
    // The ".." is folded as text, without following links: /data/samples gives
    // /data/findings/<name>, even if /data/samples itself does not exist. The "." only fills in
    // for an empty root, which is turned down below.
    const fs::path file = (fs::path(root.empty() ? "." : root) / ".." / "findings" / name)
                              .lexically_normal();
    std::error_code error;
    if (root.empty() || !fs::is_regular_file(file, error)) {
        NoteMissing(root.empty() ? "the findings' folder (no sample folder configured)"
                                 : "the finding " + file.string());
        return {};
    }
    return file.string();
}

}  // namespace testsupport
