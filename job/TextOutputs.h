#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "job/FormatMap.h"
#include "settings/ConvertSettings.h"

namespace job {

// The kinds of text file a page image may have beside it: its words as plain text, as hOCR
// (XHTML with a box for every block, line and word, in the image's pixels) and as JSON.
enum class TextKind { Plain, Hocr, Json };

// "txt", "hocr" or "json"; the text file's extension is the same with a '.'.
std::string_view TextKindWord(TextKind kind);

// Reads a comma list of kind words ("txt,hocr"; case and blanks around words do not matter, a
// kind named twice counts once) into `kinds`, in the order txt, hocr, json. An empty list is
// no text. False, with `why` naming the word, for a word that is no kind.
bool ParseTextKinds(std::string_view list, std::vector<TextKind>* kinds, std::string* why);

// The list in its one written form ("txt,hocr"), as the profile keeps it.
std::string TextKindsList(const std::vector<TextKind>& kinds);

// The text files of the page image at `imagePath`, one per kind in the order of `kinds`: the
// image's path with the kind's extension in place of its own ("B_001.png" gives "B_001.txt"),
// so names from templates, numbered names and renamed files carry over to them.
std::vector<std::string> TextOutputsOf(const std::string& imagePath,
                                       const std::vector<TextKind>& kinds);

// The images followed each by its text files: what a page writes.
std::vector<std::string> WithTextOutputs(const std::vector<std::string>& images,
                                         const std::vector<TextKind>& kinds);

// Why the settings' text files cannot be written ("" when they can, or none are asked for): a
// list that cannot be read, or an output of one file per document.
std::string TextRefusal(const OutputFormat& format, const settings::ConvertSettings& s);

}  // namespace job
