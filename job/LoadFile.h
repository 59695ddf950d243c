#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace job {

// The load files a production loader reads beside the page images: an Opticon image list
// (".opt") and a Concordance document list (".dat").
enum class LoadFileKind { Opt, Dat };

// Reads a comma list of "opt" and "dat" (case and blanks around words do not matter, a kind
// named twice counts once) into `kinds`, opt first. False, with `why` naming the word, for a
// word that is no kind.
bool ParseLoadFileKinds(std::string_view list, std::vector<LoadFileKind>* kinds,
                        std::string* why);
std::string_view LoadFileWord(LoadFileKind kind);  // "opt", also the file's extension

// One document whose page images are all in place, in list order.
struct LoadDocument {
    std::string source;                // the document's path
    std::vector<std::string> images;   // its page images, in page order
    std::vector<std::string> stamps;   // their stamps, or empty when pages are not stamped
};

// A load file's text, and the documents it had to leave out: a field the format cannot hold
// (a comma or line break in an Opticon field; a thorn, ASCII 20 or line break in a
// Concordance field), named as "<document>: <why>".
struct LoadFileText {
    std::string text;
    std::vector<std::string> leftOut;
};

// Opticon: a line per page image, "KEY,VOLUME,PATH,Y,,,PAGES" on a document's first page and
// "KEY,VOLUME,PATH,,,," on the others; KEY is the page's stamp, or else its image's file name
// without extension; PATH is the image's path relative to `folder` (the output folder, '/'
// between levels). Lines end with CR LF.
LoadFileText OptText(const std::vector<LoadDocument>& documents, const std::string& folder,
                     const std::string& volume);

// Concordance: UTF-8 with a byte-order mark, a header line and a line per document, each field
// between thorns (U+00FE) and the fields apart by ASCII 20: BEGBATES and ENDBATES (the first and
// last page's keys, as in the Opticon file), FILENAME (the document's file name), PAGECOUNT and
// SOURCEPATH. Lines end with CR LF.
LoadFileText DatText(const std::vector<LoadDocument>& documents);

// The volume name of an output folder: its last level ("VOL001" for "/x/VOL001/").
std::string VolumeOf(const std::string& folder);

// Where a load file goes: "<folder><volume><suffix>.<kind>" ("/x/VOL001/VOL001.opt"); `suffix`
// tells the shards' files apart (".shard-2-of-8").
std::string LoadFilePath(const std::string& folder, LoadFileKind kind, const std::string& suffix);

// Writes `text` at `path` as a whole (common::AtomicWrite): the file there stays as it was
// until the new one is complete. False, with `why`, when it cannot be written.
bool WriteLoadFile(const std::string& path, const std::string& text, std::string* why);

}  // namespace job
