#include "render/bridge/RenderBridge.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "platform/PrivateTempDir.h"
#include "platform/SharedLibrary.h"
#include "render/bridge/FolderPath.h"

namespace render {

struct RenderBridge::EntryPoints {
    using NewInstanceFn = int (*)(void**, void*);
    using InitWithArgsFn = int (*)(void*, int, char**);
    using ExitFn = int (*)(void*);
    using DeleteInstanceFn = void (*)(void*);

    NewInstanceFn newInstance = nullptr;
    InitWithArgsFn initWithArgs = nullptr;
    ExitFn exit = nullptr;
    DeleteInstanceFn deleteInstance = nullptr;
};

namespace {

template <typename Fn>
bool Resolve(const platform::SharedLibrary& library, int ordinal, Fn* entry) {
    void* address = library.Ordinal(ordinal);
    *entry = reinterpret_cast<Fn>(address);
    return address != nullptr;
}

std::string WithSlash(std::string folder) {
    if (folder.empty() || folder.back() != '/') {
        folder.push_back('/');
    }
    return folder;
}

}  // namespace

RenderBridge::RenderBridge(std::string libraryPath, std::string tempRoot)
    : libraryPath_(std::move(libraryPath)), tempRoot_(std::move(tempRoot)) {}

RenderBridge::~RenderBridge() {
    FreeRenderer();
}

int RenderBridge::LoadRenderer() {
    FreeRenderer();
    loadError_.clear();
    library_ = std::make_unique<platform::SharedLibrary>();
    bool loaded = false;
    if (!libraryPath_.empty()) {
        loaded = library_->Load(libraryPath_, "pagerip");
    } else {
        // The program's own folder, then its library folder (where the program's run path
        // points; named here too because a loader interposed on dlopen, as the sanitizers do,
        // would search its own run path instead), then the system's library path.
        const std::string programFolder = platform::SharedLibrary::ProgramFolder();
        for (const std::string& candidate :
             {programFolder + kLibraryName, programFolder + "../lib/" + kLibraryName}) {
            std::error_code error;
            if (!programFolder.empty() && std::filesystem::exists(candidate, error)) {
                loaded = library_->Load(candidate);
                if (loaded) {
                    break;
                }
            }
        }
        if (!loaded) {
            loaded = library_->Load(kLibraryName);
        }
    }
    auto entry = std::make_unique<EntryPoints>();
    const bool complete = loaded && Resolve(*library_, 1, &entry->newInstance) &&
                          Resolve(*library_, 2, &entry->initWithArgs) &&
                          Resolve(*library_, 3, &entry->exit) &&
                          Resolve(*library_, 4, &entry->deleteInstance);
    if (!complete) {
        loadError_ = library_->LastError();
        FreeRenderer();
        return 0;
    }
    entry_ = std::move(entry);
    return 1;
}

int RenderBridge::FreeRenderer() {
    entry_.reset();
    library_.reset();
    return 1;
}

bool RenderBridge::IsLoaded() const {
    return entry_ != nullptr;
}

int RenderBridge::RenderDocument(const std::string& documentPath, const std::string& baseName,
                                 int xdpi, int ydpi) {
    if (!entry_) {
        return kNotLoaded;
    }
    const std::string root =
        tempRoot_.empty() ? platform::PrivateTempDir::CurrentPath() : WithSlash(tempRoot_);
    if (root.empty()) {
        return kNoTempFolder;
    }
    pageFolder = root + "mtmp/";
    CreateFolders(pageFolder);

    const std::string outputFile =
        "-sOutputFile=" + EscapePercent(pageFolder) + EscapePercent(baseName) + "_%03d.bmp";
    const std::string resolution = "-r" + std::to_string(xdpi) + "x" + std::to_string(ydpi);
    std::string arguments[] = {"pagerip",         "-dNOPAUSE", "-dBATCH",  "-dSAFER",
                               "-sDEVICE=bmp16m", outputFile,  resolution, documentPath};
    char* argv[kArgumentCount + 1] = {};
    for (int i = 0; i < kArgumentCount; ++i) {
        argv[i] = arguments[i].data();
    }

    void* instance = nullptr;
    int code = entry_->newInstance(&instance, nullptr);
    if (code < 0) {
        return code;
    }
    if (code == 0) {
        code = entry_->initWithArgs(instance, kArgumentCount, argv);
    }
    entry_->exit(instance);
    entry_->deleteInstance(instance);
    return code;
}

void RenderBridge::CollectPageFiles(const std::string& folder) {
    pageFiles.clear();
    // An empty folder name would otherwise mean the file system's root: never a page folder.
    if (folder.empty()) {
        return;
    }
    const std::string base = WithSlash(folder);
    std::vector<std::string> names;
    std::error_code error;
    for (std::filesystem::directory_iterator it(base, error), end; !error && it != end;
         it.increment(error)) {
        std::error_code statusError;
        if (it->symlink_status(statusError).type() == std::filesystem::file_type::regular) {
            names.push_back(it->path().filename().string());
        }
    }
    std::sort(names.begin(), names.end(), NaturalLess);
    pageFiles.reserve(names.size());
    for (const std::string& name : names) {
        pageFiles.push_back(base + name);
    }
}

void RenderBridge::DeletePageFiles(const std::string& folder) {
    for (const std::string& file : pageFiles) {
        ::unlink(file.c_str());
    }
    ::rmdir(folder.c_str());
}

}  // namespace render
