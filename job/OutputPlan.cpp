#include "job/OutputPlan.h"
#include "job/WholeDocumentFormat.h"

#include <errno.h>
#include <sys/stat.h>

#include <cstring>

#include "common/Paths.h"
#include "common/Text.h"
#include "job/NameTemplate.h"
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

bool Exists(const std::string& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0;
}

// Past this many numbered names a document takes the next one without looking further; a run
// would need that many documents of one name in one folder first.
constexpr int kMostNumberedNames = 100000;

}  // namespace

OutputPlan PlanOutputs(const std::string& documentPath, const std::string& baseName, int pageCount,
                       const std::vector<int>& pages, const OutputFormat& format,
                       const settings::ConvertSettings& settings,
                       const settings::OutputChoice& choice, const std::string& subFolder,
                       int attempt) {
    const std::string& text = settings.nameTemplate;
    // Without {name} in the template the number goes at the end of each name instead.
    const bool numberName = text.empty() || TemplateUsesName(text);
    OutputPlan plan;
    plan.baseName = numberName ? NumberedBaseName(baseName, attempt) : baseName;
    plan.numberedName = attempt > 1 ? NumberedBaseName(baseName, attempt) : std::string();
    const bool wholeDocument = WritesWholeDocument(format);
    plan.merged = WritesOneFilePerDocument(format, settings);
    const std::string mergedExtension = wholeDocument ? format.extension : std::string(".tif");
    plan.pages = pages;
    if (text.empty()) {
        plan.folder =
            DocumentOutputFolder(documentPath, plan.baseName, choice, settings.each, subFolder);
        if (plan.merged) {
            plan.outputs.push_back(wholeDocument ? plan.folder + plan.baseName + format.extension
                                                 : MergedTiffPath(plan.folder, plan.baseName));
        } else if (pageCount == 1) {
            plan.outputs.assign(pages.size(),
                                SinglePagePath(plan.folder, plan.baseName, format.extension));
        } else {
            plan.outputs.reserve(pages.size());
            for (const int page : pages) {
                plan.outputs.push_back(
                    PagePath(plan.folder, plan.baseName, page, format.extension));
            }
        }
        return plan;
    }
    // The template places the document's sub-folder itself, through {folder}.
    plan.folder = DocumentOutputFolder(documentPath, plan.baseName, choice, settings.each);
    NameFields fields;
    fields.name = plan.baseName;
    fields.pages = pageCount;
    fields.folder = choice.mode != 0 ? subFolder : std::string();
    while (!fields.folder.empty() && fields.folder.back() == '/') {
        fields.folder.pop_back();
    }
    const auto nameOf = [&](int page) {
        fields.page = page;
        std::string name = ExpandNameTemplate(text, fields);
        return plan.folder + (numberName ? name : NumberedBaseName(name, attempt)) +
               (plan.merged ? mergedExtension : format.extension);
    };
    if (plan.merged) {
        plan.outputs.push_back(nameOf(pages.empty() ? 1 : pages.front()));
    } else {
        plan.outputs.reserve(pages.size());
        for (const int page : pages) {
            plan.outputs.push_back(nameOf(page));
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
                               int pageCount, const std::vector<int>& pages,
                               const OutputFormat& format,
                               const settings::ConvertSettings& settings,
                               const settings::OutputChoice& choice, const std::string& subFolder,
                               RunOutputs& run) {
    // A document in a folder of its own owns the folder too: no other document's files go in.
    const bool ownFolder = settings.each == 1;
    OutputPlan plan;
    std::vector<std::string> claims;
    for (int attempt = 1; attempt <= kMostNumberedNames; ++attempt) {
        plan = PlanOutputs(documentPath, baseName, pageCount, pages, format, settings, choice,
                           subFolder, attempt);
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

std::string RenamedOutput(const std::string& path, int n) {
    const size_t slash = path.rfind('/');
    const size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    size_t dot = path.rfind('.');
    if (dot == std::string::npos || dot <= nameStart) {
        dot = path.size();
    }
    return path.substr(0, dot) + " (" + std::to_string(n) + ")" + path.substr(dot);
}

std::vector<char> ApplyIfExists(settings::IfExists policy, OutputPlan& plan, RunOutputs& run) {
    std::vector<char> kept(plan.outputs.size(), 0);
    if (policy == settings::IfExists::Replace) {
        return kept;
    }
    for (size_t i = 0; i < plan.outputs.size(); ++i) {
        if (!Exists(plan.outputs[i])) {
            continue;
        }
        if (policy == settings::IfExists::Keep) {
            kept[i] = 1;
            continue;
        }
        for (int n = 2; n <= kMostNumberedNames; ++n) {
            std::string renamed = RenamedOutput(plan.outputs[i], n);
            if (!Exists(renamed) && run.AreFree({renamed})) {
                plan.outputs[i] = std::move(renamed);
                break;
            }
        }
        run.Claim({plan.outputs[i]});
    }
    return kept;
}

bool OutputsAreCurrent(const std::vector<std::string>& outputs, const std::string& documentPath) {
    struct stat document {};
    if (outputs.empty() || ::stat(documentPath.c_str(), &document) != 0) {
        return false;
    }
    for (const std::string& output : outputs) {
        struct stat info {};
        // An empty file is what a full disk or a killed copy leaves: never a finished output.
        if (::stat(output.c_str(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_size == 0 ||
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
