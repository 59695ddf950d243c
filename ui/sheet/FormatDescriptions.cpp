/*
 * Supplies the explanatory paragraph for an output format, which CColourPage puts into its
 * description label when the page is set up. The lookup is a single switch over the format value
 * and keeps no state, so it can be called at any time and in any order. A format without a text
 * yields an empty string rather than an error, and the label then simply stays blank.
 */
#include "ui/sheet/FormatDescriptions.h"

namespace ui::sheet {

// Each text is returned whole and unformatted, with no line breaks of its own, so wrapping is left
// to the control that shows it. The texts do not pass through tr(), so they read the same in every
// interface language.
QString FormatDescription(common::formats::Format format) {
    using common::formats::Format;
    // There is no default label, so a compiler that checks switches over enumerations can point
    // out a format added later but not handled here. A default would silence that warning.
    switch (format) {
        case Format::Bmp:
            // The adjacent literals are joined into one string at compile time, and nothing is put
            // between them. Each piece therefore ends with a space where the sentence runs on;
            // without it the words on either side of the break would stick together.
            return QStringLiteral(
                "The BMP file format, also known as bitmap or Device Independent Bitmap (DIB) "
                "file format, is a image file format used to store bitmap digital images, "
                "especially on Microsoft Windows and OS/2 operating systems.");
        case Format::Tif:
            return QStringLiteral(
                "Tagged Image File Format (abbreviated TIFF) is a file format for storing "
                "images, including photographs and line art.");
        case Format::Jpg:
            return QStringLiteral(
                "JPEG is a compression method specifically intended for continuous-tone "
                "images.");
        case Format::Gif:
            return QStringLiteral(
                "The Graphics Interchange Format (GIF) is a bitmap image format that was "
                "introduced by CompuServe in 1987 and has since come into widespread usage on "
                "the World Wide Web due to its wide support and portability.");
        case Format::Png:
            return QStringLiteral(
                "Portable Network Graphics is a bitmapped image format that employs lossless "
                "data compression.");
        case Format::Pcx:
            return QStringLiteral(
                "PCX is the native file format for PC Paintbrush (PCX = 'Personal Computer "
                "eXchange') and became one of the first widely accepted DOS imaging "
                "standards.");
        // This format and Jpc below both concern JPEG 2000 but are separate values with a page
        // class each, CJp2 and CJpc, so neither text can stand in for the other.
        case Format::Jp2:
            return QStringLiteral(
                "JPEG 2000 is an image compression standard and coding system. It was created "
                "by the Joint Photographic Experts Group committee in 2000 with the intention "
                "of superseding their original discrete cosine transform-based JPEG standard "
                "(created in 1992) with a newly designed, wavelet-based method.");
        case Format::Jpc:
            return QStringLiteral(
                "JPC is an image file similar to JPEG-1, and it is in connection with File "
                "containing JPEG 2000 Code. There is no standardized extension for code-stream "
                "data because code-stream data is not to be considered to be stored in files in "
                "first place, though when done for testing purposes, the extension .JPC or .J2K "
                "appear frequently.");
        case Format::Ras:
            return QStringLiteral(
                "The RAS file extension is related to Sun Raster format. The Sun Raster format "
                "is the native bitmap format on the Sun UNIX platforms. It is a simple bitmap "
                "format with wide distribution, particularly in the UNIX world. The default "
                "extension for Sun Raster files is RAS.");
        case Format::Tga:
            return QStringLiteral(
                "Truevision TGA, often referred to as TARGA, is a raster graphics file format. "
                "TARGA is an acronym for Truevision Advanced Raster Graphics Adapter; TGA is an "
                "initialism for Truevision Graphics Adapter.");
        case Format::Webp:
            return QStringLiteral(
                "WebP keeps pages small, lossy like JPEG or lossless like PNG, and is read by "
                "every current web browser.");
        case Format::Avif:
            return QStringLiteral(
                "AVIF stores a page as one frame of the AV1 video format: the smallest lossy "
                "files for their quality, and lossless as well.");
        case Format::Jxl:
            return QStringLiteral(
                "JPEG XL is the successor of JPEG for photographs and documents alike, lossy at "
                "a chosen quality or lossless.");
        // PdfImage is a different value from Pdf: it has a text of its own, while Pdf is in the
        // group below that gives none.
        case Format::PdfImage:
            return QStringLiteral(
                "A PDF whose pages are pictures of the document's pages, as the images are, with "
                "each page's words laid invisibly over the picture so that they can be found "
                "and selected.");
        // These three end in the same empty result as a value the switch does not list. Naming
        // them marks the missing text as intended and keeps them out of the compiler's warning
        // about unhandled values.
        case Format::Wmf:
        case Format::Emf:
        case Format::Pdf:
            break;  // the metafile formats and PDF have no page
    }
    // Reached through the break above, or by a value that matches no case. The braces make a null
    // QString, for which isEmpty() is true, so a caller can test for a missing text that way.
    return {};
}

}  // namespace ui::sheet
