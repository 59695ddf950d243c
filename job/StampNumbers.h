#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "job/FormatMap.h"
#include "settings/ConvertSettings.h"
#include "settings/ProfileKeys.h"

namespace job {

// A page stamp template: text with fields in braces, burnt into each page image.
//   {seq}    the page's number in the run: the pages of the documents before it (in list order,
//            only the chosen pages, counting those kept or skipped as existing) and its place
//            among its document's chosen pages, from the run's start number;
//            {seq:0N} zero-padded to N digits (1 to 18)
//   {page}   the page's number in its document; {page:0N} as {seq:0N}
//   {name}   the document's file name without its extension
// "{{" and "}}" stand for a brace. The text is one line of UTF-8 without control characters:
// they are refused in the template and shown as '_' where a document's name brings them.
struct StampFields {
    uint64_t seq = 1;
    int page = 1;
    std::string name;
};

// The most bytes a template and a page's stamp may have.
constexpr size_t kMostStampBytes = 512;
// The largest start number: with the pages of a run it stays below 10^18.
constexpr uint64_t kMostStampStart = settings::kMostStampStart;

// Checks a template before anything is written. False, with `why` set, for an unknown or
// unclosed field, a padding outside 1..18, a text that is no UTF-8 or holds a refused
// character, and one longer than kMostStampBytes. An empty template is no stamp.
bool CheckStampTemplate(std::string_view text, std::string* why);

// The stamp a checked template gives for the fields, cut at kMostStampBytes (at a character's
// start).
std::string ExpandStamp(std::string_view text, const StampFields& fields);

// The stamps of a document's chosen pages (page numbers in page order), the first numbered
// `firstSeq`; empty for an empty template.
std::vector<std::string> StampsOf(std::string_view text, uint64_t firstSeq,
                                  const std::vector<int>& chosen, const std::string& name);

// The corners a stamp may take, clockwise from the top left: "tl", "tr", "br", "bl".
std::optional<int> StampCornerOf(std::string_view word);
std::string_view StampCornerWord(int corner);

// Why the settings' stamp cannot be burnt ("" when it can, or none is asked for): a template
// that cannot be read, a corner that is none, or an output of one file per document.
std::string StampRefusal(const OutputFormat& format, const settings::ConvertSettings& s);

}  // namespace job
