#include "job/OutputPlan.h"

#include <errno.h>
#include <sys/stat.h>

#include <cstring>

#include "common/Paths.h"
#include "common/Text.h"
#include "engine/imgconv.h"
#include "job/OutputNaming.h"

namespace job {
namespace {

bool Later(const struct timespec& a, const struct timespec& b) {
    return a.tv_sec > b.tv_sec || (a.tv_sec == b.tv_sec && a.tv_nsec > b.tv_nsec);
}

// The form two output paths are compared in: no repeated '/', no "./" step, ASCII lower case.
std::string ClaimKey(const std::string& path) {
    std::string key;
    key.reserve(path.size());
    for (size_t i = 0; i < path.size(); ++i) {
        const char c = path[i];
        if (c == '/' && !key.empty() && key.back() == '/') {
            continue;
        }
        if (c == '.' && (key.empty() || key.back() == '/') && i + 1 < path.size() &&
            path[i + 1] == '/') {
            ++i;
            continue;
        }
        key.push_back(common::LowerAscii(c));
    }
    return key;
}

// Past this many numbered names a document takes the next one without looking further; a run
// would need that many documents of one name in one folder first.
constexpr int kMostNumberedNames = 100000;

}  // namespace

OutputPlan PlanOutputs(const std::string& documentPath, const std::string& baseName, int pages,
                       const OutputFormat& format, const settings::ConvertSettings& settings,
                       const settings::OutputChoice& choice, const std::string& subFolder) {
    OutputPlan plan;
    plan.baseName = baseName;
    plan.folder = DocumentOutputFolder(documentPath, baseName, choice, settings.each, subFolder);
    plan.merged = format.code == ICF_TIF && settings.multpage == 1;
    if (plan.merged) {
        plan.outputs.push_back(MergedTiffPath(plan.folder, baseName));
    } else if (pages == 1) {
        plan.outputs.push_back(SinglePagePath(plan.folder, baseName, format.extension));
    } else {
        plan.outputs.reserve(static_cast<size_t>(pages));
        for (int page = 1; page <= pages; ++page) {
            plan.outputs.push_back(
                PagePath(plan.folder, PageBitmapPath({}, baseName, page), format.extension));
        }
    }
    return plan;
}

bool RunOutputs::AreFree(const std::vector<std::string>& outputs) const {
    for (const std::string& output : outputs) {
        if (claimed_.count(ClaimKey(output)) != 0) {
            return false;
        }
    }
    return true;
}

void RunOutputs::Claim(const std::vector<std::string>& outputs) {
    for (const std::string& output : outputs) {
        claimed_.insert(ClaimKey(output));
    }
}

OutputPlan PlanDistinctOutputs(const std::string& documentPath, const std::string& baseName,
                               int pages, const OutputFormat& format,
                               const settings::ConvertSettings& settings,
                               const settings::OutputChoice& choice, const std::string& subFolder,
                               RunOutputs& run) {
    // A document in a folder of its own owns the folder too: no other document's files go in.
    const bool ownFolder = settings.each == 1;
    OutputPlan plan;
    std::vector<std::string> claims;
    for (int attempt = 1; attempt <= kMostNumberedNames; ++attempt) {
        plan = PlanOutputs(documentPath, NumberedBaseName(baseName, attempt), pages, format,
                           settings, choice, subFolder);
        claims = plan.outputs;
        if (ownFolder) {
            claims.push_back(plan.folder);
        }
        if (run.AreFree(claims)) {
            break;
        }
    }
    run.Claim(claims);
    return plan;
}

bool OutputsAreCurrent(const std::vector<std::string>& outputs, const std::string& documentPath) {
    struct stat document {};
    if (outputs.empty() || ::stat(documentPath.c_str(), &document) != 0) {
        return false;
    }
    for (const std::string& output : outputs) {
        struct stat info {};
        if (::stat(output.c_str(), &info) != 0 || !S_ISREG(info.st_mode) ||
            !Later(info.st_mtim, document.st_mtim)) {
            return false;
        }
    }
    return true;
}

bool MakeOutputFolder(const std::string& folder, std::string* why) {
    // The error names the level that could not be made.
    std::string level;
    if (const int failed = common::CreateFolders(folder, 0777, &level); failed != 0) {
        *why = "cannot create folder " + level + ": " + std::strerror(failed);
        return false;
    }
    struct stat info {};
    if (::stat(folder.c_str(), &info) != 0) {
        *why = "cannot create folder " + folder + ": " + std::strerror(errno);
        return false;
    }
    if (!S_ISDIR(info.st_mode)) {
        *why = "cannot create folder " + folder + ": " + std::strerror(ENOTDIR);
        return false;
    }
    return true;
}

}  // namespace job
