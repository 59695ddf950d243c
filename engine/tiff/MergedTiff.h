#pragma once

#include <memory>
#include <string>

#include "engine/kit/Image.h"
#include "engine/kit/Status.h"

namespace engine::tiff {

// The multi-page TIFF of one engine instance, built under a temporary name in the target's
// folder. Pages are appended one at a time; each page's directory is written right after its
// data, so the pages appended so far always form a complete file. Further runs on the same
// instance keep appending to the same temporary file. On destruction the TIFF stream is ended
// and the file is renamed into place when at least one page was written; otherwise the
// temporary file is removed and any older file at the path is left untouched.
class MergedTiff {
public:
    explicit MergedTiff(std::string targetPath);
    ~MergedTiff();
    MergedTiff(const MergedTiff&) = delete;
    MergedTiff& operator=(const MergedTiff&) = delete;

    // Creates the temporary file when it is not open yet (tried again on every call after a
    // failure).
    kit::Status Open();
    bool IsOpen() const;

    // Appends `page` as the next page ("Page n", PageNumber n - 1 of `pageTotal`, 0 when the
    // total is not known), compressed as the page's TIFF codec option says. A refused page
    // leaves the pages written before intact and is not counted.
    kit::Status AppendPage(const kit::Image& page, int pageTotal = 0);

    int PageCount() const;
    const std::string& TargetPath() const;
    const std::string& TempPath() const;

    // Ends the stream and renames the file into place (when it holds a page) or removes it.
    // The destructor does the same; calling it twice is harmless.
    kit::Status Close();
    // Ends the stream and removes the file whatever it holds; an older file at the path stays.
    void Discard();

private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace engine::tiff
