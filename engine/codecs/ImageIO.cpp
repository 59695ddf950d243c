/*
 * Connects file paths to the decoders and encoders. Loading reads the whole file and tries the
 * decoders in turn, the requested type first, until one accepts it; the first bytes matter only
 * for choosing the error message. Saving picks one encoder by format id and runs it on the stream
 * of an AtomicFile, which is committed on success and aborted when the encoder fails. The two
 * public functions wrap this work and turn std::bad_alloc into a Status.
 */
#include "engine/codecs/ImageIO.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <initializer_list>
#include <new>

#include "engine/codecs/Decoders.h"
#include "engine/codecs/Encoders.h"
#include "engine/codecs/FileBytes.h"
#include "engine/io/AtomicFile.h"
#include "engine/kit/Bmp.h"

namespace engine::codecs {

using io::AtomicFile;
using kit::Image;
using kit::Status;
using kit::ZeroedBuffer;

namespace {

using Decoder = Status (*)(const uint8_t*, size_t, Image&);
using Encoder = Status (*)(const Image&, FILE*);

struct DecoderEntry {
    int format;
    Decoder decode;
};

// The order here is the order of the attempts after the requested type; `errors` in LoadFile uses
// the same indexes.
constexpr std::array<DecoderEntry, 5> kDecoders{{
    {kit::kFormatBmp, kit::DecodeBmp},
    {kit::kFormatGif, DecodeGif},
    {kit::kFormatJpeg, DecodeJpeg},
    {kit::kFormatPng, DecodePng},
    {kit::kFormatTiff, DecodeTiff},
}};

// The format a file's first bytes announce, or kFormatUnknown.
int AnnouncedFormat(const ZeroedBuffer& bytes) {
    // The size test comes first, so a file shorter than the magic is not read past its end.
    const auto startsWith = [&bytes](std::initializer_list<uint8_t> magic) {
        return bytes.size() >= magic.size() && std::equal(magic.begin(), magic.end(), bytes.data());
    };
    if (startsWith({'B', 'M'})) {
        return kit::kFormatBmp;
    }
    if (startsWith({'G', 'I', 'F', '8'})) {
        return kit::kFormatGif;
    }
    if (startsWith({0xFF, 0xD8, 0xFF})) {
        return kit::kFormatJpeg;
    }
    if (startsWith({0x89, 'P', 'N', 'G'})) {
        return kit::kFormatPng;
    }
    // TIFF opens with its byte order, II for little-endian and MM for big-endian.
    if (startsWith({'I', 'I'}) || startsWith({'M', 'M'})) {
        return kit::kFormatTiff;
    }
    return kit::kFormatUnknown;
}

Encoder EncoderFor(int formatId) {
    switch (formatId) {
        case kit::kFormatBmp:
            return kit::EncodeBmp;
        case kit::kFormatGif:
            return EncodeGif;
        case kit::kFormatJpeg:
            return EncodeJpeg;
        case kit::kFormatPng:
            // EncodePng is overloaded; the return type Encoder selects the version without
            // DeflateLimits.
            return EncodePng;
        case kit::kFormatTga:
            return EncodeTga;
        case kit::kFormatPcx:
            return EncodePcx;
        case kit::kFormatJp2:
            return EncodeJp2;
        case kit::kFormatJpc:
            return EncodeJpc;
        case kit::kFormatRas:
            return EncodeRas;
        case kit::kFormatWebp:
            return EncodeWebp;
        case kit::kFormatAvif:
            return EncodeAvif;
        case kit::kFormatJxl:
            return EncodeJxl;
        // A null pointer tells SaveFile that the id has no encoder.
        default:
            return nullptr;
    }
}

Status LoadFile(Image& image, const std::string& path, int inputType) {
    if (path.empty()) {
        return Status::Fail("No file to load");
    }
    ZeroedBuffer bytes;
    if (Status read = ReadFileBytes(path, bytes); !read) {
        return read;
    }
    if (bytes.empty()) {
        return Status::Fail("Cannot load " + path + ": the file is empty");
    }
    const int xDpi = image.XDpi();
    const int yDpi = image.YDpi();
    // The requested type first, then every other one.
    std::array<std::string, kDecoders.size()> errors;
    for (int round = 0; round < 2; ++round) {
        for (size_t i = 0; i < kDecoders.size(); ++i) {
            // Round 0 lets through only the entry equal to inputType, round 1 only the others, so
            // no decoder runs twice. For PNG that is PNG, then BMP, GIF, JPEG and TIFF. A type
            // outside the table makes round 0 empty.
            if ((kDecoders[i].format == inputType) != (round == 0)) {
                continue;
            }
            // A failed attempt must leave `image` as it was, since the next decoder, or the caller
            // after the last one, gets the same object.
            Status decoded = kDecoders[i].decode(bytes.data(), bytes.size(), image);
            if (decoded) {
                // Some readers take over the file's resolution; the image keeps its own.
                image.SetResolution(xDpi, yDpi);
                return decoded;
            }
            errors[i] = decoded.error();
        }
    }
    // Tell why the file failed as the type its first bytes announce, else as the requested one.
    const int announced = AnnouncedFormat(bytes);
    // By now every decoder has failed and filled its slot. A damaged PNG loaded as JPEG thus
    // reports the PNG decoder's reason, not the JPEG one's.
    for (int wanted : {announced, inputType}) {
        for (size_t i = 0; i < kDecoders.size(); ++i) {
            if (kDecoders[i].format == wanted) {
                return Status::Fail("Cannot load " + path + ": " + errors[i]);
            }
        }
    }
    return Status::Fail("Cannot load " + path + ": unknown or damaged image file");
}

Status SaveFile(const Image& image, const std::string& path, int formatId) {
    if (!image.IsValid()) {
        return Status::Fail("Cannot save an empty image");
    }
    if (path.empty()) {
        return Status::Fail("No output path");
    }
    if (formatId == kit::kFormatTiff) {
        return Status::Fail("TIFF files are written by the TIFF writer");
    }
    const Encoder encode = EncoderFor(formatId);
    if (encode == nullptr) {
        return Status::Fail("Cannot save format " + std::to_string(formatId));
    }
    AtomicFile file(path);
    if (Status opened = file.Open(); !opened) {
        return opened;
    }
    if (Status encoded = encode(image, file.Stream()); !encoded) {
        Status failed = file.WriteFailure(std::move(encoded));
        file.Abort();
        return failed;
    }
    // Commit can fail as well, so its Status is the result of the save.
    return file.Commit();
}

}  // namespace

// Memory for a picture can run out; that is reported like every other failure.
Status LoadImage(Image& image, const std::string& path, int inputType) {
    try {
        return LoadFile(image, path, inputType);
    } catch (const std::bad_alloc&) {
        return Status::Fail("Cannot load " + path + ": out of memory");
    }
}

Status SaveImage(const Image& image, const std::string& path, int formatId) {
    try {
        // The encoder runs inside this try, so a std::bad_alloc it lets out is reported like one
        // from SaveFile itself.
        return SaveFile(image, path, formatId);
    } catch (const std::bad_alloc&) {
        return Status::Fail("Cannot save " + path + ": out of memory");
    }
}

}  // namespace engine::codecs
