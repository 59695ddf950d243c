#pragma once

#include <string>
#include <vector>

#include "job/TextOutputs.h"
#include "worker/PageWords.h"

namespace worker {

// The page's words as plain UTF-8 text in reading order: a line per text line, its words
// joined by one space, a blank line between blocks. A page without words gives "".
std::string PlainText(const PageWords& page);

// The pages' words as one hOCR 1.2 document (XHTML): an ocr_page per page, its bbox the image's
// size, with ocr_carea, ocr_par, ocr_line and ocrx_word elements boxed in the image's pixels.
// `imageNames` name each page's image (its file name, or the merged file's).
std::string HocrDocument(const std::vector<PageWords>& pages,
                         const std::vector<std::string>& imageNames);

// The page's words as JSON: {"page", "width", "height", "words": [{"text", "bbox":
// [x0, y0, x1, y1], "size" (points), "block", "line"}]}.
std::string WordsJson(const PageWords& page);

// The text of one kind for one page, as the page's own file holds it.
std::string PageTextFile(job::TextKind kind, const PageWords& page, const std::string& imageName);

// Writes the page's text files, paths[i] holding kinds[i], each through common::AtomicWrite
// (so none appears half-written). False, with `why` naming the file, when one cannot be
// written; the files written before it stay.
bool WriteTextFiles(const PageWords& page, const std::vector<job::TextKind>& kinds,
                    const std::vector<std::string>& paths, const std::string& imageName,
                    std::string* why);

}  // namespace worker
