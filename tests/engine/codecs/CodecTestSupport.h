#pragma once

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "engine/kit/Image.h"
#include "engine/kit/Status.h"
#include "tests/support/Files.h"
#include "tests/support/ScratchDir.h"
#include "tests/support/Tools.h"

namespace codectest {

using engine::kit::Image;
using engine::kit::Status;
using testsupport::FindTool;
using testsupport::ReadBytes;
using testsupport::RunTool;
using testsupport::ScratchDir;
using testsupport::WriteBytes;

// A picture of the given depth with content in every row and column: 24 bits a colour pattern,
// palette pictures a pattern of indices over a palette of distinct colours. `grayLevels` gives
// palette pictures the evenly spaced gray scale of their depth instead.
Image MakePicture(int width, int height, int bpp, bool grayLevels = false);

// The picture as red, green, blue triplets, top row first.
std::vector<uint8_t> TopDownRgb(const Image& image);

// The picture's palette indices, one byte per pixel, top row first.
std::vector<uint8_t> TopDownIndices(const Image& image);

// Runs `encode` into a temporary stream and returns what it wrote.
using Encoder = Status (*)(const Image&, FILE*);
std::vector<uint8_t> EncodeToBytes(Encoder encode, const Image& image, Status* status = nullptr);

// A Python 3 that has PIL; empty when there is none.
std::string FindPythonWithPil();

// A binary netpbm file (P5 gray or P6 colour, maxval 255), with gray expanded to RGB.
struct Pnm {
    int width = 0;
    int height = 0;
    int channels = 0;  // as stored: 1 or 3
    std::vector<uint8_t> rgb;
};
std::optional<Pnm> ReadPnm(const std::string& path);

// Independent readers of a written file, giving the decoded pixels as RGB, top row first.
// Each returns nullopt when its tool is missing (the caller skips) and fails the test when the
// tool cannot read the file.
std::optional<Pnm> DecodeWithPil(const std::string& file, const ScratchDir& dir);
std::optional<Pnm> DecodeWithImageMagick(const std::string& file, const ScratchDir& dir);
// `tool` is a netpbm converter to PNM such as rasttopnm or pcxtoppm.
std::optional<Pnm> DecodeWithNetpbm(const std::string& tool, const std::string& file,
                                    const ScratchDir& dir);

// A small Python 3 program run against the file `path`; prints its output.
std::optional<std::string> PilReport(const std::string& file, const std::string& program);

}  // namespace codectest
