#include "job/OutputPlan.h"
#include "job/WholeDocumentFormat.h"

#include <errno.h>
#include <sys/stat.h>

#include <cstdint>
#include <cstring>
#include <unordered_map>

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

struct FileIdentity {
    dev_t device = 0;
    ino_t inode = 0;
    std::string name;
};

// The file `path` leads to, or, when there is none, the nearest folder above it that exists
// and the rest of the path below that ("out/a.png" while out/ is still to be made); false when
// no folder of the path can be reached.
bool IdentityOf(const std::string& path, FileIdentity* identity) {
    std::string at = common::WithoutTrailingSlashes(path);
    std::string rest;
    while (!at.empty()) {
        struct stat info {};
        if (::stat(at.c_str(), &info) == 0) {
            *identity = {info.st_dev, info.st_ino, rest};
            return true;
        }
        if (at == "/" || errno != ENOENT) {
            return false;
        }
        const std::string_view name = common::FileNameOf(at);
        if (name.empty() || name == "." || name == "..") {
            return false;  // no name to put below a folder above
        }
        rest = rest.empty() ? std::string(name) : std::string(name) + "/" + rest;
        at = common::WithoutTrailingSlashes(at.substr(0, at.size() - name.size()));
        if (at.empty()) {
            at = path.front() == '/' ? "/" : ".";
        }
    }
    return false;
}

bool operator==(const FileIdentity& a, const FileIdentity& b) {
    return a.device == b.device && a.inode == b.inode && a.name == b.name;
}

std::string IdentityKey(const FileIdentity& identity) {
    return std::to_string(identity.device) + ":" + std::to_string(identity.inode) + "/" +
           identity.name;
}

// Past this many numbered names a document takes the next one without looking further; a run
// would need that many documents of one name in one folder first.
constexpr int kMostNumberedNames = 100000;

// Takes `path` in its folder, making the folder first when it is missing, since a name can
// only be taken where it can be written. A name whose claim cannot be made for another reason
// than a holder (a read-only folder) goes without: the write itself tells what is wrong.
// False when another process holds the name (or, with `mustBeFree`, it exists).
bool TakeName(common::NameClaim& claim, const std::string& path, bool mustBeFree,
              const std::string& root) {
    int taken = claim.Take(path, mustBeFree);
    if (taken == ENOENT) {
        std::string ignored;
        MakeOutputFolderBelow(root, path.substr(0, path.size() - common::FileNameOf(path).size()),
                              &ignored);
        taken = claim.Take(path, mustBeFree);
    }
    return taken != EEXIST;
}

// Takes every output of the plan in its folder (TakeName); all or none.
bool TakeNames(OutputPlan& plan, bool mustBeFree) {
    std::vector<common::NameClaim> claims(plan.outputs.size());
    for (size_t i = 0; i < plan.outputs.size(); ++i) {
        if (!TakeName(claims[i], plan.outputs[i], mustBeFree, plan.root)) {
            return false;
        }
    }
    plan.claims = std::move(claims);
    return true;
}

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
    plan.root = OutputRoot(documentPath, choice);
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
    return IntactFileAmong(outputs).empty();
}

void RunOutputs::KeepIntact(const std::string& path, std::string why) {
    FileIdentity identity;
    if (IdentityOf(path, &identity)) {
        intact_.try_emplace(IdentityKey(identity), std::move(why));
    }
}

std::string RunOutputs::IntactFileAmong(const std::vector<std::string>& outputs) const {
    if (intact_.empty()) {
        return {};
    }
    for (const std::string& output : outputs) {
        FileIdentity identity;
        if (!IdentityOf(output, &identity)) {
            continue;
        }
        if (const auto found = intact_.find(IdentityKey(identity)); found != intact_.end()) {
            return found->second;
        }
    }
    return {};
}

bool SameFile(const std::string& a, const std::string& b) {
    FileIdentity first;
    FileIdentity second;
    return IdentityOf(a, &first) && IdentityOf(b, &second) && first == second;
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
    std::string because;
    for (int attempt = 1; attempt <= kMostNumberedNames; ++attempt) {
        plan = PlanOutputs(documentPath, baseName, pageCount, pages, format, settings, choice,
                           subFolder, attempt);
        claims = plan.outputs;
        if (ownFolder) {
            claims.push_back(plan.folder);
        }
        if (because.empty()) {
            because = run.IntactFileAmong(plan.outputs);
        }
        if (!run.AreFree(claims)) {
            continue;
        }
        // A numbered name is picked among others: another process may be picking it too.
        if (attempt > 1 && !TakeNames(plan, false)) {
            continue;
        }
        break;
    }
    run.Claim(claims);
    if (!plan.numberedName.empty()) {
        plan.numberedBecause = because;
    }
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
    if (policy == settings::IfExists::Rename) {
        plan.claims.resize(plan.outputs.size());
    }
    for (size_t i = 0; i < plan.outputs.size(); ++i) {
        if (policy == settings::IfExists::Keep) {
            kept[i] = Exists(plan.outputs[i]) ? 1 : 0;
            continue;
        }
        // The output's own name first, when it is free in the folder.
        common::NameClaim& claim = plan.claims[i];
        if ((claim.Held() || TakeName(claim, plan.outputs[i], true, plan.root)) &&
            !Exists(plan.outputs[i])) {
            continue;
        }
        claim.Release();
        for (int n = 2; n <= kMostNumberedNames; ++n) {
            std::string renamed = RenamedOutput(plan.outputs[i], n);
            if (!Exists(renamed) && run.AreFree({renamed}) &&
                TakeName(claim, renamed, true, plan.root)) {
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
        // An empty file is what a full disk or a killed copy leaves: never a finished output,
        // but for the plain text of a page without words.
        const bool mayBeEmpty = common::EndsWithIgnoringCase(output, ".txt");
        if (::stat(output.c_str(), &info) != 0 || !S_ISREG(info.st_mode) ||
            (info.st_size == 0 && !mayBeEmpty) || !Later(info.st_mtim, document.st_mtim)) {
            return false;
        }
    }
    return true;
}

bool MakeOutputFolderBelow(const std::string& root, const std::string& folder, std::string* why) {
    if (root.empty() || folder.compare(0, root.size(), root) != 0) {
        return MakeOutputFolder(folder, why);
    }
    if (!MakeOutputFolder(root, why)) {
        return false;
    }
    std::string level;
    if (const int failed =
            common::CreateFoldersBelow(root, folder.substr(root.size()), 0777, &level);
        failed != 0) {
        *why = "cannot create folder " + root + level + ": " + std::strerror(failed);
        return false;
    }
    return true;
}

std::string ClashAcrossShards(const std::vector<std::string>& documents,
                              const std::vector<std::string>& subFolders,
                              const std::vector<char>& mine,
                              const settings::ConvertSettings& settings,
                              const settings::OutputChoice& choice) {
    // The first document of each name, and whether any of that name is this shard's.
    struct Seen {
        size_t firstMine = SIZE_MAX;
        size_t firstOther = SIZE_MAX;
    };
    std::unordered_map<std::string, Seen> byName;
    for (size_t i = 0; i < documents.size(); ++i) {
        const std::string subFolder = i < subFolders.size() ? subFolders[i] : std::string();
        const std::string baseName = SplitDocumentPath(documents[i]).baseName;
        // As PlanOutputs: a template places the sub-folder itself, through {folder}.
        const bool usual = settings.nameTemplate.empty();
        std::string name = DocumentOutputFolder(documents[i], baseName, choice, 0,
                                                usual ? subFolder : std::string());
        if (usual || settings.each == 1) {
            name += baseName;
        } else {
            NameFields fields;
            fields.name = baseName;
            fields.folder = choice.mode != 0 ? common::WithoutTrailingSlashes(subFolder) : "";
            if (fields.folder == "/") {
                fields.folder.clear();
            }
            name += ExpandNameTemplate(settings.nameTemplate, fields);
        }
        Seen& seen = byName.try_emplace(ClaimKey(name)).first->second;
        size_t& slot = i < mine.size() && mine[i] != 0 ? seen.firstMine : seen.firstOther;
        slot = std::min(slot, i);
        if (seen.firstMine != SIZE_MAX && seen.firstOther != SIZE_MAX) {
            return documents[seen.firstMine] + " and " + documents[seen.firstOther];
        }
    }
    return {};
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
