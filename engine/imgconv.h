/* Pelquin Vellora conversion engine: converts page bitmaps into one output format. */
#ifndef PELQUIN_IMGCONV_H
#define PELQUIN_IMGCONV_H

#include <stddef.h>
#include <stdint.h>

#include "imgconv_export.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef intptr_t ImgConvHandle;

/* Option codes for ImgConv_SetOption. */
enum {
    ICO_OUTPUT_FILE = 1,
    ICO_TIFF_FILE = 2,
    ICO_FORMAT = 5,
    ICO_BPP = 6,
    ICO_XDPI = 7,
    ICO_YDPI = 8,
    ICO_QUALITY = 9,
    ICO_COMPRESSION = 10,
    ICO_MULTIPAGE = 11,
    ICO_GRAYSCALE = 12,
    ICO_WIDTH = 13,
    ICO_HEIGHT = 14,
    ICO_ANGLE = 15,
    /* The number of pages the merged TIFF file will hold, when known before its first page is
     * written (value > 0; 0 makes it unknown again). Each page records it beside its own number
     * (TIFF PageNumber: page counted from 0, total; 0 when unknown). */
    ICO_PAGE_TOTAL = 16,
    /* WebP, AVIF and JPEG XL: 1 keeps every pixel exactly (ICO_QUALITY is then not used), 0
     * (the default) codes lossy at ICO_QUALITY, 1..100. */
    ICO_LOSSLESS = 17,
    /* How many threads the engine may use for one picture (value >= 1; 1, the default, keeps
     * the work on the calling thread). Only 24-bit PNG pictures of more than 16 MiB use more
     * than one today, each holding about 2 MiB of the picture while it works. The files are the
     * same whatever the value. Values below 1 are refused. */
    ICO_THREADS = 18,
    /* A page's place in a merged TIFF begun elsewhere (value >= 1; 0, the default, is none):
     * with ICO_MULTIPAGE 1 and ICO_TIFF_FILE naming the hidden file whose owner (another
     * instance, perhaps in another process) keeps it, a run writes its page straight into
     * that file as page `value` (and the next inputs as the pages after it): 1 begins the
     * file, which must then be empty; n > 1 adds to the n - 1 pages already there. The file is
     * neither renamed nor removed by this instance: its owner puts it in place or removes it,
     * as it must after a page that failed. A 24-bit page that is neither turned nor resized
     * goes in strip by strip from its rows, never whole. Values below 0 are refused. */
    ICO_MERGED_PLACE = 19,
    ICO_JPEG_MODE = 30,
    /* 1: ICO_WIDTH and ICO_HEIGHT are a box the picture is fitted inside, keeping its own
     * proportions, rather than its exact size; a side left unset is free (a width alone sets the
     * width, the height following the picture). A fitted picture is never made larger than it
     * comes unless ICO_FIT_ENLARGE is 1. 0 (the default): the exact size, used only when both
     * sides are set. Setting ICO_FIT clears both sides: give it before them. */
    ICO_FIT = 40,
    ICO_FIT_ENLARGE = 41,
    /* Black and white (ICO_BPP 1): -1 (the default) takes for each pixel the nearer of black
     * and white; 0..255 makes white every pixel whose gray level is at least that; 256 finds
     * the level in each page's gray levels (Otsu's method). Other values are refused. */
    ICO_THRESHOLD = 42,
    /* Black and white: 0 (the default) no dithering, 1 Floyd-Steinberg error diffusion, 2
     * ordered (8 x 8 Bayer). Dithering without a threshold uses 128. Other values are refused. */
    ICO_DITHER = 43,
    /* What the files say besides their pixels. 0 (the default), basic: the resolution, also in
     * WebP, AVIF and JPEG XL (an EXIF block). 1, full: besides, the sRGB colour profile in PNG,
     * JPEG, TIFF, WebP and AVIF (JPEG XL names sRGB in its own header), an XMP packet with the
     * source (ICO_SOURCE_NAME, ICO_SOURCE_PAGE) and the program in PNG, JPEG, TIFF, WebP, AVIF
     * and JPEG XL, and TIFF's DocumentName, PageName and Software. Other values are refused. */
    ICO_METADATA = 44,
    /* The source of the next picture for full metadata: the document's file name (text; a
     * folder before it is left out) and its page from 1 (value; 0 not known). */
    ICO_SOURCE_NAME = 45,
    ICO_SOURCE_PAGE = 46
};

/* Output format codes for ICO_FORMAT. */
enum {
    ICF_BMP = 1,
    ICF_EMF = 2,
    ICF_WMF = 3,
    ICF_JPG = 4,
    ICF_PNG = 5,
    ICF_GIF = 6,
    ICF_TIF = 7,
    ICF_PCX = 8,
    ICF_TGA = 9,
    ICF_JP2 = 10,
    ICF_RAS = 11,
    ICF_JPC = 12,
    ICF_WEBP = 13,
    ICF_AVIF = 14,
    ICF_JXL = 15
};

/* Input types for ImgConv_AddFile: the decoder tried first (the others are tried after it). */
enum {
    ICI_BMP = 1,
    ICI_GIF = 2,
    ICI_JPEG = 3,
    ICI_PNG = 4,
    ICI_TIFF = 6
};

/* Pixel layouts for ImgConv_AddImage and ImgConv_AddImageRows. Rows go from the top of the
 * picture down, with no padding required between them. */
enum {
    ICP_BGR24 = 1, /* blue, green, red: a 24-bit picture */
    ICP_RGB24 = 2, /* red, green, blue: a 24-bit picture */
    ICP_GRAY8 = 3, /* one byte of gray: an 8-bit gray picture */
    /* blue, green, red, alpha (not premultiplied; 0 transparent, 255 opaque): a picture written
     * with its transparency as it comes, band by band, by the formats that carry it (PNG, TIFF,
     * TGA, WebP, AVIF and JPEG XL, in true colour, neither rotated nor resized nor reduced);
     * anything else refuses it. */
    ICP_BGRA32 = 4
};

/* Asked by ImgConv_Convert for the rows [firstRow, firstRow + rowCount) of a picture added with
 * ImgConv_AddImageRows: row firstRow + i goes to rows + i * stride (stride may be negative),
 * width times the layout's bytes each. Returns 1 when it filled them; anything else fails the
 * conversion, writing nothing. */
typedef int (*ImgConvRowSource)(void* context, int firstRow, int rowCount, unsigned char* rows,
                                ptrdiff_t stride);

/* Every call taking a handle returns 0 when the handle is not greater than zero.
 * ImgConv_Create returns 0 when memory runs out; ImgConv_AddFile and ImgConv_SetOption return 1,
 * or -1 when memory runs out (nothing is changed then). ImgConv_SetOption also returns -1, with
 * the reason for ImgConv_GetLastError and nothing changed, for a value the option refuses. Paths are made absolute against the
 * current directory when they are given, never shortened. */
IMGCONV_EXPORT ImgConvHandle ImgConv_Create(void);
IMGCONV_EXPORT int ImgConv_AddFile(ImgConvHandle h, const char* path, int inputType);
/* Pixels in memory as the next input, in place of a file: width by height pixels in layout
 * pixelType (ICP_*), row k at pixels + k * stride, at xDpi by yDpi (the output's resolution unless
 * ICO_XDPI or ICO_YDPI is set). The pixels are read by ImgConv_Convert, not copied here: they
 * must stay as they are until then. ImgConv_AddImageRows takes the pixels from `source` instead,
 * which ImgConv_Convert asks for them (with `context`). Both return 1, or -1 for pixels that
 * cannot be taken (no pixels or source, a size not above 0, an unknown layout, a stride shorter
 * than a row), with the reason for ImgConv_GetLastError. */
IMGCONV_EXPORT int ImgConv_AddImage(ImgConvHandle h, const void* pixels, int width, int height,
                                    ptrdiff_t stride, int pixelType, int xDpi, int yDpi);
IMGCONV_EXPORT int ImgConv_AddImageRows(ImgConvHandle h, int width, int height, int pixelType,
                                        int xDpi, int yDpi, ImgConvRowSource source,
                                        void* context);
IMGCONV_EXPORT int ImgConv_SetOption(ImgConvHandle h, int code, const char* text, int value,
                                     void* reserved);
/* 1 when every output asked for was written, -1 when an input could not be loaded or an output
 * could not be written (nothing partial is left behind), 0 for a refused handle. */
IMGCONV_EXPORT int ImgConv_Convert(ImgConvHandle h);
/* 1, or -1 when a merged TIFF holding pages could not be put in place (the file is then not
 * there, and an older file at its path is kept), 0 for a refused handle. */
IMGCONV_EXPORT int ImgConv_Destroy(ImgConvHandle h);

/* Why the handle's most recent ImgConv_AddFile, ImgConv_SetOption, ImgConv_Convert or
 * ImgConv_EndMergedFile call failed: one line, naming the file at fault and the system's reason
 * where there is one ("Cannot write /out/a.png: No space left on device"); "" when that call succeeded or none was
 * made. The text belongs to the handle and stays valid until its next call or ImgConv_Destroy.
 * NULL for a refused handle. */
IMGCONV_EXPORT const char* ImgConv_GetLastError(ImgConvHandle h);

/* Building a merged TIFF page by page: add a page, convert, ImgConv_ClearFiles, add the next
 * page, convert, ... and end with ImgConv_EndMergedFile. ClearFiles forgets the inputs added so
 * far and keeps the options and the merged file under way (1). EndMergedFile with keep 1 puts
 * the merged file in place (1, or -1 when that fails; a file without pages is removed), with
 * keep 0 removes it and leaves any older file at the path untouched (1). Without a merged file
 * under way it returns 1. Destroying the instance ends the file as keep 1 does. */
IMGCONV_EXPORT int ImgConv_ClearFiles(ImgConvHandle h);
IMGCONV_EXPORT int ImgConv_EndMergedFile(ImgConvHandle h, int keep);

#ifdef __cplusplus
}
#endif

#endif
