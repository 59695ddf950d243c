#pragma once

#include <cstdio>

#include "engine/kit/Image.h"
#include "engine/kit/Status.h"

// Writers of the raster file formats. Each one checks that the picture fits its format before
// the first byte goes out and writes to the current position of `out`; on failure the stream
// holds an unfinished file that the caller throws away (ImageIO does so through AtomicFile).
namespace engine::codecs {

class RowStream;
namespace png {
struct DeflateLimits;  // PngImageData.h
}  // namespace png

// JFIF with the resolution in dots per inch. Colour as YCbCr 4:2:0, gray-palette pictures as one
// gray component. CodecOption(kFormatJpeg): bit 1 baseline tables, bit 8 optimised Huffman tables,
// bit 16 progressive. Quality from JpegQuality(), limited to 1..100.
kit::Status EncodeJpeg(const kit::Image& image, FILE* out);
// The same for a 24-bit picture read from its top row down (RowStream.h), never whole; the
// option bits and the quality are the stream's.
kit::Status EncodeJpegRows(RowStream& rows, FILE* out);

// An uncompressed 24-bit BMP, the bytes kit::EncodeBmp writes for the same picture, from rows
// read from the top down: each band is written at its place from the end of the file (the rows
// are stored bottom-up), so `out` must be seekable.
kit::Status EncodeBmpRows(RowStream& rows, FILE* out);

// Not interlaced; evenly spaced gray palettes as gray, other palettes indexed, 24 bits as RGB;
// the resolution in a pHYs chunk. 24 bits are filtered with "up" and deflated by the engine
// (PngImageData.h), a big picture on up to EncoderThreads() threads.
kit::Status EncodePng(const kit::Image& image, FILE* out);
// The same for a 24-bit picture read from its top row down (RowStream.h), never whole, on up to
// the stream's Threads().
kit::Status EncodePngRows(RowStream& rows, FILE* out);
// Both with the sizes that choose how 24-bit pictures are deflated given; tests make them small.
kit::Status EncodePng(const kit::Image& image, FILE* out, const png::DeflateLimits& limits);
kit::Status EncodePngRows(RowStream& rows, FILE* out, const png::DeflateLimits& limits);

// GIF89a with the palette as global colour table and one LZW-coded image. Palette pictures only.
kit::Status EncodeGif(const kit::Image& image, FILE* out);

// ZSoft PCX version 5, run-length coded: 8 bits as one plane plus a 256-entry palette, 24 bits as
// three planes, 1 and 4 bits as bit planes with the header palette.
kit::Status EncodePcx(const kit::Image& image, FILE* out);
kit::Status EncodePcxRows(RowStream& rows, FILE* out);  // 24 bits, never whole

// Uncompressed Truevision TGA: 8 bits colour-mapped (256-entry map), 24 bits true colour.
kit::Status EncodeTga(const kit::Image& image, FILE* out);
kit::Status EncodeTgaRows(RowStream& rows, FILE* out);  // 24 bits, never whole

// Sun Raster of the standard type: 24 bits as blue, green, red; the evenly spaced 8-bit gray
// scale without a colour map; other palette pictures as 8 bits with a colour map.
kit::Status EncodeRas(const kit::Image& image, FILE* out);
kit::Status EncodeRasRows(RowStream& rows, FILE* out);  // 24 bits, never whole

// JPEG 2000 as JP2 file and as bare code stream. The code stream is at most JpegQuality() / 100
// of the uncompressed size; from 100 on the coding is lossless.
kit::Status EncodeJp2(const kit::Image& image, FILE* out);
kit::Status EncodeJpc(const kit::Image& image, FILE* out);
// The same for a 24-bit picture read from its top row down (RowStream.h), never whole: coded in
// tiles of at most 1024 x 1024 pixels, a row of tiles at a time, each tile at the same rate. A
// picture no larger than one tile is the file the whole picture gives.
kit::Status EncodeJp2Rows(RowStream& rows, FILE* out);
kit::Status EncodeJpcRows(RowStream& rows, FILE* out);

// WebP, AVIF and JPEG XL: lossy at JpegQuality() (1..100, mapped to each library's own scale),
// or lossless when CodecOption() of the format has kit::kCodecLossless. Each file's opening
// comment gives the mapping, the colour layout and the encoder speed.
kit::Status EncodeWebp(const kit::Image& image, FILE* out);
kit::Status EncodeAvif(const kit::Image& image, FILE* out);
kit::Status EncodeJxl(const kit::Image& image, FILE* out);
// The same for a 24-bit picture read from its top row down (RowStream.h), never whole; lossless
// when the stream's CodecOption() has kit::kCodecLossless. WebP: the bytes EncodeWebp writes.
// JPEG XL: in layers of a few hundred rows (JxlEncoder.cpp says what that costs).
// AVIF: in a grid of cells (AvifEncoder.cpp says which pages and what it costs).
kit::Status EncodeWebpRows(RowStream& rows, FILE* out);
kit::Status EncodeAvifRows(RowStream& rows, FILE* out);
kit::Status EncodeJxlRows(RowStream& rows, FILE* out);

}  // namespace engine::codecs
