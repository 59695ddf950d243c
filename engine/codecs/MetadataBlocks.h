#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/kit/Metadata.h"

// The pieces of metadata the writers place in their files, made once here so that every format
// says the same: an EXIF block holding the resolution (for the formats whose own header has no
// place for it), the XMP packet of full metadata, and the sRGB colour profile.
namespace engine::codecs::metadata {

// A TIFF-structured EXIF block (byte order mark first, as the WebP EXIF chunk and AVIF's Exif
// item take it) whose first directory holds XResolution, YResolution and ResolutionUnit (inch).
std::vector<uint8_t> ExifResolution(int xDpi, int yDpi);

// The XMP packet of full metadata: the source document's file name (dc:source), its page
// (prism:startingPage) and the program (xmp:CreatorTool). A name that is not UTF-8 has its
// stray bytes replaced; control characters are dropped.
std::string XmpPacket(const kit::Metadata& metadata);

// The program's name and version, as the XMP packet and TIFF's Software tag give it.
std::string Software();

// The ICC profile of the pixels the engine writes: sRGB, or for gray pictures a gray profile
// with sRGB's white point and tone curve. The same bytes on every call; empty when lcms2 could
// not make it (out of memory).
const std::vector<uint8_t>& SrgbProfile(bool gray);

// The words a source takes in TIFF's PageName: "Page N".
std::string PageName(int page);

}  // namespace engine::codecs::metadata
