/*
 * Assembles a Windows metafile, whose sizes are counted in 16-bit words and whose coordinates are
 * stored last first. BuildWmf checks the limits, then starts each record but the end through
 * WmfRecordWriter, which remembers the largest one. The header goes out first with zeros for the
 * file size and largest record, and both are patched once the bitmap record has been counted.
 * `out` is filled only on success.
 */
#include "engine/metafile/WmfRecords.h"

#include <algorithm>

#include "engine/metafile/ByteWriter.h"
#include "engine/metafile/Dib.h"

namespace engine::metafile {

using kit::Status;

namespace {

enum WmfRecordFunction : uint16_t {
    kMetaEof = 0x0000,
    kMetaSetStretchBltMode = 0x0107,
    kMetaSelectObject = 0x012D,
    kMetaDeleteObject = 0x01F0,
    kMetaCreatePenIndirect = 0x02FA,
    kMetaCreateBrushIndirect = 0x02FC,
    kMetaRectangle = 0x041B,
    kMetaStretchDib = 0x0F43,
};

constexpr uint16_t kDiskMetafile = 2;
constexpr uint16_t kHeaderWords = 9;
constexpr uint16_t kVersion = 0x0300;
constexpr uint32_t kWhite = 0x00FFFFFF;
constexpr uint32_t kBlack = 0x00000000;
constexpr uint16_t kColorOnColor = 3;
constexpr uint32_t kSrcCopy = 0x00CC0020;
constexpr int32_t kMaxCoordinate = 32767;
// Size 2, function 1, raster operation 2, colour use 1, source 4 and destination 4 words.
constexpr uint32_t kStretchDibFixedWords = 14;

// Appends records and keeps the largest record size, in 16-bit words.
class WmfRecordWriter {
public:
    // `words` covers the whole record, the three words written here included, so `words` - 3 more
    // must follow.
    void Begin(uint32_t words, uint16_t function) {
        maxRecord_ = std::max(maxRecord_, words);
        out_.U32(words);
        out_.U16(function);
    }
    ByteWriter& Out() { return out_; }
    uint32_t MaxRecord() const { return maxRecord_; }

    void Pen(uint32_t colour) {
        Begin(8, kMetaCreatePenIndirect);
        out_.U16(0);  // PS_SOLID
        out_.I16(1);  // width 1
        out_.I16(0);
        out_.U32(colour);
    }
    void Brush(uint32_t colour) {
        Begin(7, kMetaCreateBrushIndirect);
        out_.U16(0);  // BS_SOLID
        out_.U32(colour);
        out_.U16(0);
    }
    void ObjectCall(uint16_t function, uint16_t index) {
        Begin(4, function);
        out_.U16(index);
    }

private:
    ByteWriter out_;
    uint32_t maxRecord_ = 0;
};

}  // namespace

Status BuildWmf(const DibPicture& picture, int32_t width, int32_t height, MetafileBytes& out) {
    DibLayout dib;
    if (width <= 0 || height <= 0 || !DibLayoutOf(picture, dib)) {
        return Status::Fail("The picture cannot be stored in a Windows metafile");
    }
    // Checked before the int16_t casts below, which would turn 40000 into -25536.
    if (width > kMaxCoordinate || height > kMaxCoordinate || picture.width > kMaxCoordinate ||
        picture.height > kMaxCoordinate) {
        return Status::Fail(
            "The picture is too large for a Windows metafile (at most 32767 "
            "pixels a side)");
    }

    WmfRecordWriter records;
    ByteWriter& body = records.Out();
    // Header, completed below once the sizes are known.
    body.U16(kDiskMetafile);
    body.U16(kHeaderWords);
    body.U16(kVersion);
    body.U32(0);  // file size in words
    body.U16(4);  // objects: white pen, white brush, black pen, white brush
    body.U32(0);  // largest record in words
    body.U16(0);

    // A Windows metafile has no stock objects: the defaults selected back are created as
    // objects 2 and 3.
    records.Pen(kWhite);
    records.ObjectCall(kMetaSelectObject, 0);
    records.Brush(kWhite);
    records.ObjectCall(kMetaSelectObject, 1);
    // Parameters in reverse: bottom, right, top, left.
    records.Begin(7, kMetaRectangle);
    body.I16(int16_t(height));
    body.I16(int16_t(width));
    body.I16(0);
    body.I16(0);
    records.Pen(kBlack);
    records.ObjectCall(kMetaSelectObject, 2);
    records.Brush(kWhite);
    records.ObjectCall(kMetaSelectObject, 3);
    // Deleted last, since a new object takes the lowest free slot: freeing 0 and 1 earlier would
    // put the black pen in slot 0, not in the 2 selected above.
    records.ObjectCall(kMetaDeleteObject, 0);
    records.ObjectCall(kMetaDeleteObject, 1);
    records.Begin(5, kMetaSetStretchBltMode);
    body.U16(kColorOnColor);
    body.U16(0);

    // Both sizes are multiples of 4, so halving loses nothing. 100 x 50 at 24 bits: 14 + (40 +
    // 15000) / 2 = 7534 words; with 75 words before and 3 after, the file has 7612.
    const uint64_t stretchWords =
        kStretchDibFixedWords + (uint64_t{dib.infoSize} + dib.bitsSize) / 2;
    const uint64_t fileWords = body.Size() / 2 + stretchWords + 3;
    if (fileWords > UINT32_MAX) {
        return Status::Fail("The picture is too large for a Windows metafile");
    }
    records.Begin(uint32_t(stretchWords), kMetaStretchDib);
    body.U32(kSrcCopy);
    body.U16(0);  // DIB_RGB_COLORS
    body.I16(int16_t(picture.height));
    body.I16(int16_t(picture.width));
    body.I16(0);  // source y, x
    body.I16(0);
    body.I16(int16_t(height));
    body.I16(int16_t(width));
    body.I16(0);  // destination y, x
    body.I16(0);
    WriteDibInfo(picture, dib, body);

    // Kept out of `records`: the pixel rows come before it, and at 3 words it cannot be the
    // largest record.
    ByteWriter tail;
    tail.U32(3);
    tail.U16(kMetaEof);

    // Offsets are in bytes: three 16-bit fields precede the file size at 6, and its 4 bytes and
    // the object count put the largest record at 12.
    body.PatchU32(6, uint32_t(fileWords));
    body.PatchU32(12, records.MaxRecord());
    out.head = std::move(body.Buffer());
    out.bits = nullptr;  // the caller gives the rows
    out.bitsSize = dib.bitsSize;
    out.tail = std::move(tail.Buffer());
    return Status::Ok();
}

}  // namespace engine::metafile
