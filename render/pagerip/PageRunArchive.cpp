/*
 * Builds a MuPDF archive that answers for three small XML parts itself and passes other names on
 * to the package behind it. OpenPageRunArchive writes the parts once, then fills in the function
 * pointers MuPDF calls. Testing, reading and opening an entry first look the name up with OwnPart,
 * while counting and listing go straight to the package. The parts and the reference to the
 * package live until DropArchive.
 */
#include "render/pagerip/PageRunArchive.h"

#include <cstdio>

#include "render/pagerip/IndexedZip.h"

namespace render::pagerip {
namespace {

// Names of the run's own parts, as MuPDF asks for them (without the leading '/').
constexpr const char* kRelationships = "_rels/.rels";
// This name and the next also serve as link targets, with a '/' in front: the relationships point
// to the sequence and the sequence to the document. The lookup and the links share the constants,
// so they cannot drift apart.
constexpr const char* kSequence = "_pagerip/run.fdseq";
constexpr const char* kDocument = "_pagerip/run.fdoc";

// Kept apart from RunArchive because MuPDF allocates that struct as plain C memory, where no
// constructor or destructor would run for the strings.
struct RunParts {
    std::string relationships;
    std::string sequence;
    std::string document;
};

// Owns a reference to the package and the parts object; DropArchive gives up both.
struct RunArchive {
    fz_archive super;  // first, as MuPDF's derived archives have it
    fz_archive* package;
    RunParts* parts;
};

// Valid because super is the first member, so both pointers have the same address.
RunArchive* FromArchive(fz_archive* archive) {
    return reinterpret_cast<RunArchive*>(archive);
}

// Makes a page name fit for a quoted XML attribute. Bytes from 0x80 up pass unchanged, so UTF-8
// names stay whole.
std::string Escaped(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            case '\'':
                out += "&apos;";
                break;
            default:
                // Written as a number, a control character survives attribute parsing, where a raw
                // tab would turn into a space. The cast matters: with a signed char, UTF-8 bytes
                // are negative and would land here too.
                if (static_cast<unsigned char>(c) < 0x20) {
                    out += "&#" + std::to_string(int(c)) + ";";
                } else {
                    out.push_back(c);
                }
        }
    }
    return out;
}

// Null when memory runs out.
RunParts* MakeParts(const std::vector<std::string>& pages, size_t first, size_t count) noexcept {
    // Exceptions stop here and become null, which OpenPageRunArchive reports as a MuPDF error.
    try {
        auto* parts = new RunParts;
        parts->relationships =
            "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/"
            "relationships\"><Relationship Id=\"R0\" "
            "Type=\"http://schemas.microsoft.com/xps/2005/06/fixedrepresentation\" Target=\"/" +
            std::string(kSequence) + "\"/></Relationships>";
        parts->sequence =
            "<FixedDocumentSequence xmlns=\"http://schemas.microsoft.com/xps/2005/06\">"
            "<DocumentReference Source=\"/" +
            std::string(kDocument) + "\"/></FixedDocumentSequence>";
        parts->document = "<FixedDocument xmlns=\"http://schemas.microsoft.com/xps/2005/06\">";
        // Cuts the run at the end of the list: of 10 pages, first 8 and count 5 give the pages at
        // 8 and 9.
        for (size_t i = first; i < first + count && i < pages.size(); ++i) {
            parts->document += "<PageContent Source=\"" + Escaped(pages[i]) + "\"/>";
        }
        parts->document += "</FixedDocument>";
        return parts;
    } catch (...) {
        return nullptr;
    }
}

// The run's own part of that name, or null.
const std::string* OwnPart(RunArchive* archive, const char* name) {
    // Drops one leading '/', so both spellings of a name find the part.
    if (name[0] == '/') {
        ++name;
    }
    // Case is ignored, as package part names are compared that way. A match hides a part of the
    // same name in the package, which is how the package's own relationships are replaced.
    if (fz_strcasecmp(name, kRelationships) == 0) {
        return &archive->parts->relationships;
    }
    if (fz_strcasecmp(name, kSequence) == 0) {
        return &archive->parts->sequence;
    }
    if (fz_strcasecmp(name, kDocument) == 0) {
        return &archive->parts->document;
    }
    return nullptr;
}

int HasEntry(fz_context* ctx, fz_archive* base, const char* name) {
    RunArchive* archive = FromArchive(base);
    return OwnPart(archive, name) || fz_has_archive_entry(ctx, archive->package, name);
}

fz_buffer* ReadEntry(fz_context* ctx, fz_archive* base, const char* name) {
    RunArchive* archive = FromArchive(base);
    // Hands out a copy, so the buffer stays good after the archive is gone.
    if (const std::string* part = OwnPart(archive, name)) {
        return fz_new_buffer_from_copied_data(
            ctx, reinterpret_cast<const unsigned char*>(part->data()), part->size());
    }
    return fz_read_archive_entry(ctx, archive->package, name);
}

fz_stream* OpenEntry(fz_context* ctx, fz_archive* base, const char* name) {
    RunArchive* archive = FromArchive(base);
    if (!OwnPart(archive, name)) {
        return fz_open_archive_entry(ctx, archive->package, name);
    }
    fz_buffer* buffer = ReadEntry(ctx, base, name);
    return StreamOverEntry(ctx, buffer);
}

// Counts the package's entries only, in step with ListEntry. The run's sequence and document can
// be found by name but are not listed.
int CountEntries(fz_context* ctx, fz_archive* base) {
    return fz_count_archive_entries(ctx, FromArchive(base)->package);
}

const char* ListEntry(fz_context* ctx, fz_archive* base, int index) {
    return fz_list_archive_entry(ctx, FromArchive(base)->package, index);
}

// MuPDF frees the struct itself after this call, so only what it points to is let go here.
void DropArchive(fz_context* ctx, fz_archive* base) {
    RunArchive* archive = FromArchive(base);
    fz_drop_archive(ctx, archive->package);
    delete archive->parts;
}

}  // namespace

fz_archive* OpenPageRunArchive(fz_context* ctx, fz_archive* package,
                               const std::vector<std::string>& pages, size_t first, size_t count) {
    // Made before the fz_try, which keeps C++ exceptions out of it. Until the archive takes them
    // over, the parts must be deleted by hand on failure.
    RunParts* parts = MakeParts(pages, first, count);
    if (!parts) {
        fz_throw(ctx, FZ_ERROR_MEMORY, "cannot list the pages of a run");
    }
    RunArchive* archive = nullptr;
    fz_var(archive);
    fz_try(ctx) {
        archive = fz_new_derived_archive(ctx, package->file, RunArchive);
    }
    fz_catch(ctx) {
        delete parts;
        fz_rethrow(ctx);
    }
    // Nothing from here on throws, so the archive is never dropped with its package or parts
    // unset.
    archive->super.format = package->format;
    archive->super.drop_archive = DropArchive;
    archive->super.count_entries = CountEntries;
    archive->super.list_entry = ListEntry;
    archive->super.has_entry = HasEntry;
    archive->super.read_entry = ReadEntry;
    archive->super.open_entry = OpenEntry;
    archive->package = fz_keep_archive(ctx, package);
    archive->parts = parts;
    return &archive->super;
}

}  // namespace render::pagerip
