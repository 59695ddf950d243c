/*
 * Re-codes a picture at a lower or equal palette depth by giving each pixel its nearest palette
 * entry. DecreaseBpp builds a separate result with its palette, sets up a finder over the usable
 * entries, and lets one of two mappers fill the rows: one for palette sources, one for 24-bit
 * ones. Both mappers collect a row as one index per byte and leave the packing to PackRow. The
 * source is replaced only at the end, so a failure leaves its pixels as they were.
 */
#include "engine/kit/DecreaseBpp.h"

#include <algorithm>
#include <array>

#include "engine/kit/NearestColour.h"

namespace engine::kit {

namespace {

// Packs one row of palette indices at 1, 4 or 8 bits per pixel into `dst`.
void PackRow(const uint8_t* indices, int width, int bpp, uint8_t* dst) {
    switch (bpp) {
        case 8:
            std::copy(indices, indices + width, dst);
            break;
        case 4:
            for (int x = 0; x + 1 < width; x += 2) {
                dst[x >> 1] = uint8_t(indices[x] << 4 | (indices[x + 1] & 0x0F));
            }
            // The last pixel of an odd width has no partner: at width 5 it goes into the high half
            // of byte 2, with the low half 0.
            if (width & 1) {
                dst[width >> 1] = uint8_t(indices[width - 1] << 4);
            }
            break;
        default:
            for (int x = 0; x < width; x += 8) {
                uint8_t byte = 0;
                // The last byte may be partly filled: at width 10 it holds 2 pixels, in bits 7 and
                // 6, and the rest are 0.
                const int end = std::min(width - x, 8);
                for (int k = 0; k < end; ++k) {
                    byte |= uint8_t((indices[x + k] & 1) << (7 - k));
                }
                dst[x >> 3] = byte;
            }
            break;
    }
}

uint32_t ImportantCap(int bpp) {
    return bpp == 1 ? 2 : bpp == 4 ? 16 : 256;
}

void MapPaletteRows(const Image& image, NearestEntryFinder& finder, Image& result) {
    // Searching once per palette entry, at most 256 times, turns every pixel into a table lookup.
    // Indices past the palette's end map to entry 0.
    std::array<uint8_t, 256> mapped{};
    const std::vector<Rgbq>& palette = image.Palette();
    for (size_t i = 0; i < palette.size() && i < mapped.size(); ++i) {
        mapped[i] = finder.Find(palette[i].red, palette[i].green, palette[i].blue);
    }
    const int width = image.Width();
    std::vector<uint8_t> row(static_cast<size_t>(width));
    for (int y = 0; y < image.Height(); ++y) {
        if (image.Bpp() == 8) {
            const uint8_t* src = image.Row(y);
            for (int x = 0; x < width; ++x) {
                row[size_t(x)] = mapped[src[x]];
            }
        } else {
            for (int x = 0; x < width; ++x) {
                row[size_t(x)] = mapped[image.PixelIndex(x, y)];
            }
        }
        PackRow(row.data(), width, result.Bpp(), result.Row(y));
    }
}

void MapTrueColourRows(const Image& image, NearestEntryFinder& finder, Image& result) {
    const int width = image.Width();
    NearestEntryMemo memo(finder);
    std::vector<uint8_t> row(static_cast<size_t>(width));
    // The last colour and its entry: runs of one colour skip even the memo.
    uint32_t lastColour = 0xFFFFFFFF;
    uint8_t lastIndex = 0;
    for (int y = 0; y < image.Height(); ++y) {
        // Restarts from the row address because rows may end in padding bytes.
        const uint8_t* src = image.Row(y);
        for (int x = 0; x < width; ++x, src += 3) {
            const uint32_t colour = uint32_t(src[2]) << 16 | uint32_t(src[1]) << 8 | src[0];
            if (colour != lastColour) {
                lastColour = colour;
                lastIndex = memo.Find(src[2], src[1], src[0]);
            }
            row[size_t(x)] = lastIndex;
        }
        PackRow(row.data(), width, result.Bpp(), result.Row(y));
    }
}

}  // namespace

Status DecreaseBpp(Image& image, int bpp, const Rgbq* table, int entryCount) {
    if (!image.IsValid()) {
        return image.Fail("DecreaseBpp: no picture");
    }
    if (bpp != 1 && bpp != 4 && bpp != 8) {
        return image.Fail("DecreaseBpp: target BPP must be 1, 4 or 8");
    }
    if (image.Bpp() < bpp) {
        return image.Fail(kDecreaseBppError);
    }
    const uint32_t entries = entryCount > 0 ? uint32_t(entryCount) : 0;
    // At equal depth the picture is kept if no entries are asked for or if it already declares
    // fewer important colours than that: 200 against 256 stays, while 0, meaning all, is re-coded.
    if (image.Bpp() == bpp) {
        const uint32_t important = image.ImportantColours();
        if (entries == 0 || (important != 0 && important < entries)) {
            return Status::Ok();
        }
    }

    Image result;
    if (Status s = result.Create(image.Width(), image.Height(), bpp); !s) {
        return image.Fail(s.error());
    }
    const uint32_t important = std::min(entries, ImportantCap(bpp));
    result.SetImportantColours(important);
    std::vector<Rgbq>& palette = result.Palette();
    if (table != nullptr) {
        // Entries past the table keep the standard palette. The copy comes before the source is
        // replaced, so `table` may point into its palette.
        std::copy(table, table + std::min<size_t>(entries, palette.size()), palette.begin());
    }
    // Only the supplied entries are searched: with 100 at 8 bits, entries 100 to 255 are never
    // chosen. A count of 0 searches the whole palette.
    const size_t searched =
        important == 0 ? palette.size() : std::min<size_t>(important, palette.size());
    NearestEntryFinder finder(palette, searched);

    if (image.IsPalette()) {
        MapPaletteRows(image, finder, result);
    } else {
        MapTrueColourRows(image, finder, result);
    }
    image.TakePicture(std::move(result));
    return Status::Ok();
}

}  // namespace engine::kit
