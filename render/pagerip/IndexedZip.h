#pragma once

// XPS packages as MuPDF archives whose parts are found by a hash of their names.
//
// MuPDF's own zip archive finds a part by a case-insensitive scan of the whole zip directory,
// and its XPS reader looks up several parts for every page, so loading every page of a
// document cost time in proportion to the square of its length (some 127 s for 16,000 pages).
// Here the zip directory is read once with libzip, and a hash table maps each name folded to
// ASCII lower case -- the comparison MuPDF makes, so part names stay case-insensitive -- to
// its entry; the first of several entries with the same folded name wins, as in MuPDF.
// Unpacking the package into the temporary folder instead would cost a copy of the whole
// document on disk and would make part names case-sensitive on Linux file systems.
//
// The archive is put in MuPDF's way at the one call its XPS reader makes to open a package,
// fz_open_zip_archive_with_stream, which the linker redirects here (--wrap, see the
// CMakeLists.txt). What libzip does not accept is left to MuPDF's own reader, whole packages
// and single parts alike (a part whose checksum does not match, say), so every package MuPDF
// reads renders as before, and MuPDF's own words describe what neither can read.

#include <cstdint>

#include <mupdf/fitz.h>

namespace render::pagerip {

// Opens the zip archive in `file` with its index; throws a MuPDF error when libzip cannot
// read it. The archive keeps a reference to `file`.
fz_archive* OpenIndexedZip(fz_context* ctx, fz_stream* file);

// Whether `archive` is one made by OpenIndexedZip.
bool IsIndexedZip(const fz_archive* archive);

// Makes the next package MuPDF opens on this thread through the stream `archive->file` get
// `archive` itself (a reference to it) instead of a zip archive read from the stream; null
// withdraws the offer. This is how a document is shown to MuPDF through an archive of the
// renderer's own making.
void OfferArchive(fz_archive* archive);

// A stream over `buffer` for an archive's open_entry, which takes over the caller's reference
// to `buffer` (dropped when the stream is, or here when no stream can be made).
fz_stream* StreamOverEntry(fz_context* ctx, fz_buffer* buffer);

// Parts found through an index since the program started, for the tests.
uint64_t IndexedLookups();

}  // namespace render::pagerip
