#include "job/OutputPlan.h"

#include <errno.h>
#include <sys/stat.h>

#include <cstring>

#include "common/Paths.h"
#include "engine/imgconv.h"
#include "job/OutputNaming.h"

namespace job {
namespace {

bool Later(const struct timespec& a, const struct timespec& b) {
    return a.tv_sec > b.tv_sec || (a.tv_sec == b.tv_sec && a.tv_nsec > b.tv_nsec);
}

}  // namespace

OutputPlan PlanOutputs(const std::string& documentPath, const std::string& baseName, int pages,
                       const OutputFormat& format, const settings::ConvertSettings& settings,
                       const settings::OutputChoice& choice) {
    OutputPlan plan;
    plan.folder = DocumentOutputFolder(documentPath, baseName, choice, settings.each);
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
