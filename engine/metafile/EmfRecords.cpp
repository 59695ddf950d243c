/*
 * Assembles an enhanced metafile as a flat run of records in two buffers, with the pixel rows to
 * go between them. BuildEmf validates first, then writes the header, drawing records and bitmap
 * description into one buffer and the end record into the other. Record sizes are stated apart
 * from the fields they cover, so adding a field means changing its record's size, and adding a
 * record means changing kRecordCount. `out` is filled only on success.
 */
#include "engine/metafile/EmfRecords.h"

#include "engine/metafile/ByteWriter.h"
#include "engine/metafile/Dib.h"

namespace engine::metafile {

using kit::Status;

namespace {

enum EmfRecordType : uint32_t {
    kEmrHeader = 1,
    kEmrSetStretchBltMode = 21,
    kEmrSelectObject = 37,
    kEmrCreatePen = 38,
    kEmrCreateBrushIndirect = 39,
    kEmrDeleteObject = 40,
    kEmrRectangle = 43,
    kEmrEof = 14,
    kEmrStretchDiBits = 81,
};

constexpr uint32_t kEmfSignature = 0x464D4520;  // " EMF"
constexpr uint32_t kEmfVersion = 0x00010000;
constexpr uint32_t kWhite = 0x00FFFFFF;
constexpr uint32_t kWhiteBrush = 0x80000000;  // stock objects: the device context's defaults
constexpr uint32_t kBlackPen = 0x80000007;
constexpr uint32_t kColorOnColor = 3;
constexpr uint32_t kSrcCopy = 0x00CC0020;
constexpr uint32_t kPenIndex = 1;
constexpr uint32_t kBrushIndex = 2;
constexpr uint16_t kHandles = 3;  // index 0 is reserved for the metafile itself
constexpr uint32_t kHeaderSize = 108;
constexpr uint32_t kStretchDiBitsSize = 80;
// Header, two creates, two selects, rectangle, two selects, two deletes, stretch mode, bitmap,
// end: 1 + 2 + 2 + 1 + 2 + 2 + 1 + 1 + 1 = 13.
constexpr uint32_t kRecordCount = 13;
// Application part "www", empty picture part, closing terminator.
constexpr char16_t kDescription[] = {u'w', u'w', u'w', 0, 0};
constexpr uint32_t kDescriptionLength = 5;

void Rect(ByteWriter& out, const MetafileRect& rect) {
    out.I32(rect.left);
    out.I32(rect.top);
    out.I32(rect.right);
    out.I32(rect.bottom);
}

void Header(ByteWriter& out, const MetafileRect& bounds, const MetafileRect& frame,
            const ReferenceDevice& device) {
    const uint32_t descriptionBytes = kDescriptionLength * 2;
    // Ten description bytes round up to 12, giving a record of 120; the loop at the end writes the
    // matching padding, since records are aligned to 4 bytes.
    const uint32_t size = kHeaderSize + ((descriptionBytes + 3) & ~3u);
    out.U32(kEmrHeader);
    out.U32(size);
    Rect(out, bounds);
    Rect(out, frame);
    out.U32(kEmfSignature);
    out.U32(kEmfVersion);
    out.U32(0);  // file size, patched once known
    out.U32(kRecordCount);
    out.U16(kHandles);
    out.U16(0);
    out.U32(kDescriptionLength);
    out.U32(kHeaderSize);  // the description follows the fixed fields
    out.U32(0);            // no palette entries
    out.I32(device.widthPixels);
    out.I32(device.heightPixels);
    out.I32(device.widthMillimetres);
    out.I32(device.heightMillimetres);
    out.U32(0);  // no pixel format
    out.U32(0);
    out.U32(0);  // no OpenGL records
    // The device size again, in micrometres: 508 mm becomes 508000.
    out.U32(uint32_t(device.widthMillimetres) * 1000);
    out.U32(uint32_t(device.heightMillimetres) * 1000);
    for (char16_t unit : kDescription) {
        out.U16(uint16_t(unit));
    }
    while (out.Size() % 4 != 0) {
        out.U16(0);
    }
}

void Object(ByteWriter& out, uint32_t type, uint32_t index) {
    out.U32(type);
    out.U32(12);
    out.U32(index);
}

}  // namespace

Status BuildEmf(const DibPicture& picture, int32_t width, int32_t height,
                const ReferenceDevice& device, MetafileBytes& out) {
    DibLayout dib;
    if (width <= 0 || height <= 0 || !device.IsValid() || !DibLayoutOf(picture, dib)) {
        return Status::Fail("The picture cannot be stored in an enhanced metafile");
    }
    // Bounds are inclusive, so 100 x 50 pixels give 0, 0, 99, 49, while the rectangle and frame
    // take the full width and height.
    const MetafileRect bounds{0, 0, width - 1, height - 1};
    ByteWriter head;
    Header(head, bounds, FrameRect(width, height, device), device);

    head.U32(kEmrCreatePen);
    head.U32(28);
    head.U32(kPenIndex);
    head.U32(0);  // PS_SOLID
    head.I32(1);  // width 1
    head.I32(0);
    head.U32(kWhite);

    head.U32(kEmrCreateBrushIndirect);
    head.U32(24);
    head.U32(kBrushIndex);
    head.U32(0);  // BS_SOLID
    head.U32(kWhite);
    head.U32(0);

    Object(head, kEmrSelectObject, kPenIndex);
    Object(head, kEmrSelectObject, kBrushIndex);

    head.U32(kEmrRectangle);
    head.U32(24);
    Rect(head, MetafileRect{0, 0, width, height});

    // Selecting the stock objects releases the white pen and brush, which GDI does not delete
    // while they are selected.
    Object(head, kEmrSelectObject, kBlackPen);
    Object(head, kEmrSelectObject, kWhiteBrush);
    Object(head, kEmrDeleteObject, kPenIndex);
    Object(head, kEmrDeleteObject, kBrushIndex);

    head.U32(kEmrSetStretchBltMode);
    head.U32(12);
    head.U32(kColorOnColor);

    // The size includes rows that are not in `head`. For 100 x 50 at 24 bits: 80 + 40 + 15000 =
    // 15120; with 280 bytes before and 20 after, the file has 15420.
    const uint64_t stretchSize = uint64_t{kStretchDiBitsSize} + dib.infoSize + dib.bitsSize;
    const uint64_t fileSize = head.Size() + stretchSize + 20;
    if (fileSize > UINT32_MAX) {
        return Status::Fail("The picture is too large for an enhanced metafile");
    }
    head.U32(kEmrStretchDiBits);
    head.U32(uint32_t(stretchSize));
    Rect(head, bounds);
    head.I32(0);  // destination x, y
    head.I32(0);
    head.I32(0);  // source x, y
    head.I32(0);
    head.I32(picture.width);
    head.I32(picture.height);
    // Offsets count from the start of this record: the bitmap header at 80, right after the fixed
    // fields, and the rows at 80 + infoSize, which is where `head` ends.
    head.U32(kStretchDiBitsSize);
    head.U32(dib.infoSize);
    head.U32(kStretchDiBitsSize + dib.infoSize);
    head.U32(dib.bitsSize);
    head.U32(0);  // DIB_RGB_COLORS
    head.U32(kSrcCopy);
    head.I32(width);
    head.I32(height);
    WriteDibInfo(picture, dib, head);

    ByteWriter tail;
    tail.U32(kEmrEof);
    tail.U32(20);
    tail.U32(0);   // no palette entries
    tail.U32(16);  // where they would start
    tail.U32(20);  // size of this record, repeated last

    // Offset 48: type and size take 8 bytes, bounds and frame 32, signature and version 8.
    head.PatchU32(48, uint32_t(fileSize));  // the header's file size field
    out.head = std::move(head.Buffer());
    out.bits = nullptr;  // the caller gives the rows
    out.bitsSize = dib.bitsSize;
    out.tail = std::move(tail.Buffer());
    return Status::Ok();
}

}  // namespace engine::metafile
