#pragma once

#include <string>

namespace job {

// Removes what a render worker that died while writing the image at `outputPath` left of it.
// The engine writes every image into a hidden file in the image's folder, named "." + the
// image's name (its end cut off where the whole would pass the system's name limit) + "." +
// six letters or digits, and renames it over the image once complete (engine/io/AtomicFile);
// a worker killed in between leaves that hidden file behind. Every file of that form is
// removed; the image itself, and anything else, is left alone.
void RemovePartialOutput(const std::string& outputPath);

}  // namespace job
