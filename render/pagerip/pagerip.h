#ifndef PAGERIP_H
#define PAGERIP_H

/* libpagerip: renders the pages of an XPS document into 24-bit BMP files.
 *
 * Life cycle of one run:
 *   void* instance;
 *   int code = PageRip_NewInstance(&instance, NULL);      negative: stop here
 *   if (code == 0) code = PageRip_InitWithArgs(instance, argc, argv);
 *   PageRip_Exit(instance);
 *   PageRip_DeleteInstance(instance);
 *
 * One instance may also render a document in windows of pages: PageRip_CountPages, then
 * PageRip_InitWithArgs once per window with -dFirstPage/-dLastPage. The instance keeps the
 * document it opened last (known by its path and its file's device, inode, size and
 * modification time) until it is asked for another one or until PageRip_Exit, so the document is
 * opened and parsed once for all its windows. An instance serves one thread at a time.
 *
 * The argument vector follows the usual raster-interpreter conventions:
 *   argv[0]                program name (ignored)
 *   -dNOPAUSE -dBATCH -dSAFER
 *   -sDEVICE=bmp16m         the only device
 *   -sOutputFile=TEMPLATE   one %d or %0Nd conversion (the page number from 1), %% for '%'
 *   -rX or -rXxY            resolution in dots per inch (72 when absent)
 *   -dFirstPage=N           first page to render, from 1 (the document's first page when absent)
 *   -dLastPage=M            last page to render, inclusive (the document's last page when absent
 *                           or past the end); a first page past the end or after the last page
 *                           is PAGERIP_E_ARGUMENTS
 *   DOCUMENT                last
 * followed by a null entry. Page files carry the pages' numbers in the document, whatever the
 * first page. Each is written under a temporary name beside its final name and renamed once
 * complete.
 *
 * The library is also reachable by ordinal: pagerip_ordinals[k - 1] is the address of entry
 * point k (1 NewInstance, 2 InitWithArgs, 3 Exit, 4 DeleteInstance, 5 CountPages,
 * 6 GetLastError, 7 GetWarnings, 8 WritePdf). */

#include <stddef.h>

#include "pagerip_export.h"

#ifdef __cplusplus
extern "C" {
#endif

enum PageRipCode {
    PAGERIP_OK = 0,
    PAGERIP_E_ARGUMENTS = -1, /* bad call, unknown switch or device, bad template or resolution */
    PAGERIP_E_OPEN = -2,      /* the document cannot be read or has no pages */
    PAGERIP_E_RENDER = -3,    /* a page could not be rendered */
    PAGERIP_E_WRITE = -4,     /* a page file could not be written */
    PAGERIP_E_TOO_LARGE = -5, /* a page bitmap would exceed 2^31 bits */
    PAGERIP_E_MEMORY = -6,    /* out of memory */
    PAGERIP_E_INSTANCE = -7   /* no instance, or the renderer could not start */
};

PAGERIP_EXPORT int PageRip_NewInstance(void** instance, void* caller);
PAGERIP_EXPORT int PageRip_InitWithArgs(void* instance, int argc, char** argv);
PAGERIP_EXPORT int PageRip_Exit(void* instance);
PAGERIP_EXPORT void PageRip_DeleteInstance(void* instance);
/* The page count of the document (at least 1), or a negative PageRipCode. The document is kept
 * open for the InitWithArgs calls that follow. */
PAGERIP_EXPORT int PageRip_CountPages(void* instance, const char* documentPath);
/* One line on the instance's last failure ("" when its last call succeeded), valid until the
 * next call on the instance. */
PAGERIP_EXPORT const char* PageRip_GetLastError(void* instance);
/* What was not drawn as the document shows it on the pages the last InitWithArgs call rendered
 * (an image that could not be decoded, a font that was missing, an element left out): one line
 * each, "page N: ...", each ended by '\n', in page order; "" when every page was drawn cleanly.
 * Valid until the next call on the instance. */
PAGERIP_EXPORT const char* PageRip_GetWarnings(void* instance);
/* Writes pages of the document as one PDF file at outputPath through MuPDF's document writer:
 * text stays text, paths stay vectors, images keep their own resolution, and each page has the
 * size of its XPS page. pages[0..count) are the page numbers (from 1) in the order they are
 * written; count 0 writes every page. The file appears only complete: a failure leaves nothing
 * at outputPath and an existing file there as it was. 0 or a negative PageRipCode (a page not in
 * the document is PAGERIP_E_ARGUMENTS). PageRip_GetWarnings then tells what was not drawn as
 * the document shows it. */
PAGERIP_EXPORT int PageRip_WritePdf(void* instance, const char* documentPath,
                                    const char* outputPath, const int* pages, int count);

/* Pages into the caller's memory, without page files. PageRip_PageSize gives the size in pixels
 * of page `page` (from 1) at xDpi by yDpi (*width and *height are 0 after a failure);
 * PageRip_RenderRows draws the rows [firstRow, firstRow + rowCount) of that page, anti-aliased
 * on white, as blue, green, red triples: row firstRow + i at buffer + i * stride, so a negative
 * stride fills a bottom-up picture from its last stored row. The rows are the same however the
 * page is asked for (whole, band by band, in any order) and the same as in the page's file.
 * The page stays loaded for the calls that follow until another page, resolution or document is
 * asked for; PageRip_GetWarnings tells what was not drawn as the document shows it once every
 * row of the page has been drawn. Both return 0 or a negative PageRipCode: PAGERIP_E_ARGUMENTS
 * for no document, a null size or buffer, a page or rows the page does not have, a stride
 * shorter than a row (width * 3, or 4 on a transparent background: PageRip_SetBackground) or
 * a resolution out of range; PAGERIP_E_OPEN for a document
 * that cannot be read; PAGERIP_E_TOO_LARGE for a page over 2^31 bits. Reached by name only. */
PAGERIP_EXPORT int PageRip_PageSize(void* instance, const char* documentPath, int page,
                                    double xDpi, double yDpi, int* width, int* height);
PAGERIP_EXPORT int PageRip_RenderRows(void* instance, const char* documentPath, int page,
                                      double xDpi, double yDpi, int firstRow, int rowCount,
                                      unsigned char* buffer, ptrdiff_t stride);

/* The words of page `page` (from 1) at xDpi by yDpi, as MuPDF's structured text finds them in
 * the display list the page's bands are drawn from (or in the page itself when it is drawn in
 * one band); the page is loaded once for both and stays the current page as with
 * PageRip_RenderRows, whose rows are the same whether or not the text was asked for. Pieces
 * of one line MuPDF finds apart are joined, and glyphs drawn twice at one place come once.
 * *text is set to lines, each
 * ended by '\n', in reading order:
 *   B x0 y0 x1 y1            a block of lines (a paragraph or a column)
 *   L x0 y0 x1 y1            a line of the block above
 *   W x0 y0 x1 y1 SIZE WORD  a word of the line above: its glyphs' box, its font size in points
 *                            and its UTF-8 characters (never white space)
 * Boxes are in pixels of the page at that resolution, from its top left corner, with two
 * decimals; a block or line without words is left out, a page without text gives "". *text
 * stays valid until the next call on the instance. 0 or a negative PageRipCode, as
 * PageRip_PageSize; PAGERIP_E_RENDER when the text cannot be read. Reached by name only. */
PAGERIP_EXPORT int PageRip_PageText(void* instance, const char* documentPath, int page,
                                    double xDpi, double yDpi, const char** text);
/* The anti-aliasing of the pages drawn from now on by PageRip_RenderRows: the bits of coverage
 * for graphics (shapes, images' edges) and for text, each 0 (none: every pixel is one of the
 * page's own colours), 1, 2, 4 or 8 (the default). Drawing at 1 is drawing at 2, as MuPDF rounds
 * a level up. 0, or PAGERIP_E_ARGUMENTS for any other value (nothing changes then). Reached by
 * name only. */
PAGERIP_EXPORT int PageRip_SetAntiAlias(void* instance, int graphicsBits, int textBits);
/* A line of UTF-8 text burnt into the rows PageRip_RenderRows hands out from now on, page after
 * page, until it is set again: black on a white box, at a size that is a share of the page's
 * shorter side, half that size from the edges of `corner` (0 top left, 1 top right, 2 bottom
 * right, 3 bottom left of the drawn page), the text turned `turns` quarter turns anticlockwise
 * (so that a page the caller turns clockwise afterwards shows it upright). Drawn with MuPDF's
 * Helvetica; a stamp larger than the page is cut. NULL or "" for none (the default). The page's
 * own drawing, its text and its size are not changed. 0, or PAGERIP_E_ARGUMENTS for a corner or
 * turns outside 0..3 or a text over PAGERIP_MOST_STAMP_BYTES bytes (nothing changes then).
 * Reached by name only. */
#define PAGERIP_MOST_STAMP_BYTES 1024
PAGERIP_EXPORT int PageRip_SetStamp(void* instance, const char* text, int corner, int turns);

/* A PDF of page images that can be searched, built page by page from pictures the caller
 * makes of the pages (a picture of each page at the chosen resolution and colours, written by
 * the caller after drawing its rows):
 *   PageRip_BeginImagePdf     starts the file for outputPath (its hidden temporary file is
 *                             made beside it now); one under way is dropped first
 *   PageRip_AddImagePdfPage   adds page `page` (from 1) of the document: a PDF page the size
 *                             of the XPS page, covered by the picture in the file at
 *                             picturePath (a JPEG, kept as it is, or an uncompressed BMP of
 *                             1 bit, coded CCITT group 4, or of 4 or 8 bits, deflated on its
 *                             palette), with the page's words over it as invisible text (render
 *                             mode 3) at their exact places, run from the page as its rows are
 *                             drawn at xDpi by yDpi (the current page stays current). Text
 *                             MuPDF's PDF writer cannot take is left out and named by
 *                             PageRip_GetWarnings; a failure adds nothing
 *   PageRip_EndImagePdf       keep 1: writes the file and puts it at outputPath (a file
 *                             without pages is refused); keep 0: drops it. Either way the
 *                             hidden file is gone after; an older file at outputPath stays as
 *                             it was unless the new one replaced it
 * Each returns 0 or a negative PageRipCode (PAGERIP_E_ARGUMENTS for a page without a file under
 * way). Reached by name only. */
PAGERIP_EXPORT int PageRip_BeginImagePdf(void* instance, const char* outputPath);
PAGERIP_EXPORT int PageRip_AddImagePdfPage(void* instance, const char* documentPath, int page,
                                           double xDpi, double yDpi, const char* picturePath);
PAGERIP_EXPORT int PageRip_EndImagePdf(void* instance, int keep);

/* What the pages drawn from now on by PageRip_RenderRows are drawn on: `rgb` an opaque colour
 * 0xRRGGBB (0xFFFFFF, white, the default), or -1 for nothing: the rows are then blue, green,
 * red, alpha quadruples (stride at least width * 4), colours not premultiplied, alpha 0 where
 * the page draws nothing and 255 where it covers the pixel whole. 0, or PAGERIP_E_ARGUMENTS for
 * another value (nothing changes then). Reached by name only. */
PAGERIP_EXPORT int PageRip_SetBackground(void* instance, int rgb);

PAGERIP_EXPORT extern const void* const pagerip_ordinals[];
PAGERIP_EXPORT extern const int pagerip_ordinal_count;

#ifdef __cplusplus
}
#endif

#endif
