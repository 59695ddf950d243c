#pragma once

#include <string>

namespace job {

// Removes what a render worker that died while writing the image at `outputPath` left of it.
// The engine writes every image into a hidden temporary file in the image's folder and renames
// it over the image once complete (common/AtomicWrite.h); a worker killed in between leaves that
// hidden file behind. Every such file of the image is removed; the image itself, and anything
// else, is left alone.
void RemovePartialOutput(const std::string& outputPath);

}  // namespace job
