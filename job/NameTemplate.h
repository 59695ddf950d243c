#pragma once

#include <string>
#include <string_view>

namespace job {

// A file-name template: text with fields in braces, '/' between folder levels, no extension
// (the format adds it). Fields:
//   {name}    the document's file name without its extension
//   {page}    the page number; {page:0N} zero-padded to N digits (1 to 9)
//   {pages}   the number of pages the document has
//   {folder}  the document's sub-folder within the folder it was found in (recursive runs);
//             empty for a document named directly, and beside the document (no output folder)
// The usual names are "{name}" for a one-page document and "{name}_{page:03}" otherwise.

struct NameFields {
    std::string name;
    int page = 1;
    int pages = 1;
    std::string folder;  // relative, '/' between levels; may be empty
};

// Checks a template before anything is written. `onePageEach`: only one file per document is
// named (a merged TIFF, or a single chosen page), so it may leave out {page}. False, with `why`
// set, for an unknown or unclosed field, an absolute path, a ".." level, a template that ends
// in '/' or is empty, and one without {page} that would give two pages the same name.
bool CheckNameTemplate(std::string_view text, bool onePageEach, std::string* why);

// True when the template has the {name} field.
bool TemplateUsesName(std::string_view text);

// The relative path (without extension) a checked template gives for the fields. Empty levels
// (an empty {folder}) are left out; a level that comes out as only dots ("." or "..") has them
// as '_' (common::SafeNameLevel), so the path never leaves the output folder.
std::string ExpandNameTemplate(std::string_view text, const NameFields& fields);

}  // namespace job
