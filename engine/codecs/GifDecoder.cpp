/*
 * Turns the first image of a GIF in memory into a palette picture, using giflib. DecodeGif checks
 * the signature, opens giflib over a MemoryReader and lets ReadFirstFrame skip extensions until an
 * image record comes; ReadFrameIndices then unpacks it to one byte per pixel. BuildPicture packs
 * these bytes into the smallest fitting depth and flips the rows. What it needs is copied into
 * Frame before giflib is closed, and `out` is touched only once the picture is complete.
 */
#include <gif_lib.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/codecs/Decoders.h"
#include "engine/codecs/MemoryReader.h"

namespace engine::codecs {

using kit::Image;
using kit::Rgbq;
using kit::Status;

namespace {

// giflib's read callback: the count returned tells it how much arrived. A negative `count` is
// taken as 0, as size_t would make it a huge number.
int ReadFromMemory(GifFileType* gif, GifByteType* target, int count) {
    auto* reader = static_cast<MemoryReader*>(gif->UserData);
    return static_cast<int>(reader->Take(target, size_t(std::max(count, 0))));
}

bool HasGifSignature(const uint8_t* data, size_t size) {
    return size >= 6 &&
           (std::memcmp(data, "GIF87a", 6) == 0 || std::memcmp(data, "GIF89a", 6) == 0);
}

Status GifFailure(int error) {
    const char* text = GifErrorString(error);
    return Status::Fail(std::string("GIF: ") + (text != nullptr ? text : "damaged file"));
}

// The first frame as one index byte per pixel, top row first, on the logical screen.
struct Frame {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> indices;
    std::vector<Rgbq> colours;
};

Status ReadFrameIndices(GifFileType* gif, Frame& frame) {
    const GifImageDesc& desc = gif->Image;
    if (desc.Width <= 0 || desc.Height <= 0 || desc.Left < 0 || desc.Top < 0) {
        return Status::Fail("GIF: the image has no size");
    }
    // The canvas grows where the frame reaches past the logical screen: a screen 100 wide with a
    // frame 50 wide at Left 60 gives 110. So each line written below stays within `indices`.
    const int64_t width = std::max<int64_t>(gif->SWidth, int64_t(desc.Left) + desc.Width);
    const int64_t height = std::max<int64_t>(gif->SHeight, int64_t(desc.Top) + desc.Height);
    if (uint64_t(width) * uint64_t(height) * 8 > Image::kMaxBits) {
        return Status::Fail("GIF: the image is too large");
    }
    frame.width = static_cast<int>(width);
    frame.height = static_cast<int>(height);
    // Pixels the frame does not cover keep the background index.
    frame.indices.assign(size_t(frame.width) * size_t(frame.height),
                         static_cast<uint8_t>(gif->SBackGroundColor));

    // Interlaced lines arrive in four passes. With a height of 10 they are rows 0 and 8, then 4,
    // then 2 and 6, then 1, 3, 5, 7 and 9.
    static constexpr int kPassStart[] = {0, 4, 2, 1};
    static constexpr int kPassStep[] = {8, 8, 4, 2};
    const int passes = desc.Interlace ? 4 : 1;
    for (int pass = 0; pass < passes; ++pass) {
        const int start = desc.Interlace ? kPassStart[pass] : 0;
        const int step = desc.Interlace ? kPassStep[pass] : 1;
        for (int y = start; y < desc.Height; y += step) {
            uint8_t* line = frame.indices.data() + size_t(desc.Top + y) * size_t(frame.width) +
                            size_t(desc.Left);
            if (DGifGetLine(gif, line, desc.Width) == GIF_ERROR) {
                return GifFailure(gif->Error);
            }
        }
    }
    const ColorMapObject* map = desc.ColorMap != nullptr ? desc.ColorMap : gif->SColorMap;
    if (map != nullptr && map->Colors != nullptr) {
        for (int i = 0; i < map->ColorCount && i < 256; ++i) {
            const GifColorType& c = map->Colors[i];
            frame.colours.push_back(Rgbq{c.Blue, c.Green, c.Red, 0});
        }
    } else {
        for (int i = 0; i < 256; ++i) {  // no colour table at all: show the indices as grays
            const auto level = static_cast<uint8_t>(i);
            frame.colours.push_back(Rgbq{level, level, level, 0});
        }
    }
    return Status::Ok();
}

Status SkipExtension(GifFileType* gif) {
    int code = 0;
    GifByteType* block = nullptr;
    if (DGifGetExtension(gif, &code, &block) == GIF_ERROR) {
        return GifFailure(gif->Error);
    }
    // A null block marks the end of the extension; stopping earlier would make the next record
    // read start inside its data.
    while (block != nullptr) {
        if (DGifGetExtensionNext(gif, &block) == GIF_ERROR) {
            return GifFailure(gif->Error);
        }
    }
    return Status::Ok();
}

Status ReadFirstFrame(GifFileType* gif, Frame& frame) {
    for (;;) {
        GifRecordType record = UNDEFINED_RECORD_TYPE;
        if (DGifGetRecordType(gif, &record) == GIF_ERROR) {
            return GifFailure(gif->Error);
        }
        if (record == IMAGE_DESC_RECORD_TYPE) {
            if (DGifGetImageDesc(gif) == GIF_ERROR) {
                return GifFailure(gif->Error);
            }
            return ReadFrameIndices(gif, frame);
        }
        if (record == EXTENSION_RECORD_TYPE) {
            if (Status skipped = SkipExtension(gif); !skipped) {
                return skipped;
            }
        } else {
            return Status::Fail("GIF: the file holds no image");
        }
    }
}

// The smallest kit depth that holds both the colour table and every index in use.
int DepthFor(const Frame& frame) {
    // There is at least one pixel, as ReadFrameIndices rejects empty sizes, so the iterator can be
    // dereferenced. With 2 colours but an index 5 in use, 6 entries are needed and the result is 4
    // bits.
    const uint8_t highest = *std::max_element(frame.indices.begin(), frame.indices.end());
    const size_t needed = std::max(frame.colours.size(), size_t(highest) + 1);
    return needed <= 2 ? 1 : needed <= 16 ? 4 : 8;
}

Status BuildPicture(const Frame& frame, Image& picture) {
    const int bpp = DepthFor(frame);
    if (Status created = picture.Create(frame.width, frame.height, bpp); !created) {
        return Status::Fail("GIF: " + created.error());
    }
    auto& palette = picture.Palette();
    // Entries past the file's colours stay black, so an index beyond its table still has a colour.
    palette.assign(size_t{1} << bpp, Rgbq{});
    std::copy_n(frame.colours.begin(), std::min(frame.colours.size(), palette.size()),
                palette.begin());
    for (int y = 0; y < frame.height; ++y) {
        const uint8_t* source = frame.indices.data() + size_t(y) * size_t(frame.width);
        // Row 0 of the kit is the bottom line, while `indices` starts at the top.
        uint8_t* row = picture.Row(frame.height - 1 - y);
        if (bpp == 8) {
            std::memcpy(row, source, size_t(frame.width));
            continue;
        }
        std::memset(row, 0, picture.Stride());
        const int perByte = 8 / bpp;
        for (int x = 0; x < frame.width; ++x) {
            // The leftmost pixel takes the highest bits: at 4 bits x = 0 shifts by 4 and x = 1 by
            // 0; at 1 bit x = 0 shifts by 7. The row was cleared first because the pixels are ORed
            // in.
            const int shift = 8 - bpp * (x % perByte + 1);
            row[x / perByte] = static_cast<uint8_t>(row[x / perByte] | source[x] << shift);
        }
    }
    return Status::Ok();
}

}  // namespace

Status DecodeGif(const uint8_t* data, size_t size, Image& out) {
    if (!HasGifSignature(data, size)) {
        return Status::Fail("GIF: not a GIF file");
    }
    MemoryReader reader(data, size);
    int error = 0;
    GifFileType* gif = DGifOpen(&reader, ReadFromMemory, &error);
    if (gif == nullptr) {
        return GifFailure(error);
    }
    Frame frame;
    Status read = ReadFirstFrame(gif, frame);
    // This frees giflib's colour tables; `frame` has its own copy, and `read` already holds the
    // error text.
    DGifCloseFile(gif, &error);
    if (!read) {
        return read;
    }
    Image picture;
    if (Status built = BuildPicture(frame, picture); !built) {
        return built;
    }
    out.TakePicture(std::move(picture));
    return Status::Ok();
}

}  // namespace engine::codecs
