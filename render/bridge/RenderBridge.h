#pragma once

#include <memory>
#include <string>
#include <vector>

namespace platform {
class SharedLibrary;
}

namespace render {

// Loads the page renderer library (libpagerip.so) and drives it: one document at a time is
// rendered into 24-bit page bitmaps in a private temporary folder, which are then collected
// and deleted again.
class RenderBridge {
public:
    static constexpr const char* kLibraryName = "libpagerip.so";
    static constexpr const char* kLoadFailedText = "Load libpagerip.so failed, please reinstall!";
    // Codes of the bridge's own, beside the renderer's: no renderer loaded, no temporary folder.
    static constexpr int kNotLoaded = -1000;
    static constexpr int kNoTempFolder = -1001;
    // Entries of the argument vector handed to the renderer (a null entry follows them).
    static constexpr int kArgumentCount = 8;

    // libraryPath empty: look for libpagerip.so in the program's own folder, then in its
    // library folder (../lib beside it), then on the system's library path. Tests pass the
    // path of a library of their own.
    // tempRoot empty: the process's private temporary folder (platform/PrivateTempDir).
    explicit RenderBridge(std::string libraryPath = {}, std::string tempRoot = {});
    ~RenderBridge();
    RenderBridge(const RenderBridge&) = delete;
    RenderBridge& operator=(const RenderBridge&) = delete;

    int LoadRenderer();  // 1 when the library and its four entry points are there, else 0
    int FreeRenderer();  // 1
    bool IsLoaded() const;
    // Why the last LoadRenderer failed, as the system's loader put it ("" after a success).
    const std::string& LoadErrorDetail() const { return loadError_; }

    // Renders every page of the document into pageFolder; returns the renderer's code.
    int RenderDocument(const std::string& documentPath, const std::string& baseName, int xdpi,
                       int ydpi);
    // Fills pageFiles with the folder's regular files, sorted by name with numbers by value.
    void CollectPageFiles(const std::string& folder);
    void DeletePageFiles(const std::string& folder);

    std::string pageFolder;              // ends with '/'
    std::vector<std::string> pageFiles;  // full paths

private:
    struct EntryPoints;
    std::string libraryPath_;
    std::string tempRoot_;
    std::string loadError_;
    std::unique_ptr<platform::SharedLibrary> library_;
    std::unique_ptr<EntryPoints> entry_;
};

}  // namespace render
