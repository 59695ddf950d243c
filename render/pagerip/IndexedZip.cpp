#include "render/pagerip/IndexedZip.h"

#include <zip.h>

#include <atomic>
#include <cstdio>
#include <new>
#include <string>
#include <unordered_map>

#include "common/Text.h"
#include "render/pagerip/MarkupGuard.h"

// MuPDF's own reader, and the entry point its callers reach instead (see IndexedZip.h).
extern "C" fz_archive* __real_fz_open_zip_archive_with_stream(fz_context* ctx, fz_stream* file);
extern "C" fz_archive* __wrap_fz_open_zip_archive_with_stream(fz_context* ctx, fz_stream* file);

namespace render::pagerip {
namespace {

// MuPDF errors unwind by longjmp, which must never cross a frame holding C++ objects with
// destructors: every function below that calls into MuPDF holds plain values only, and the C++
// containers live behind a pointer, used in functions that catch their own exceptions.

std::atomic<uint64_t> lookups{0};
thread_local fz_archive* offered = nullptr;

// libzip reads the package through MuPDF's stream at its own offset, so that MuPDF's reader,
// when it is needed as well, may move the stream in between.
struct StreamSource {
    fz_context* ctx;
    fz_stream* file;
    uint64_t size;
    uint64_t offset;
    zip_error_t error;
};

struct Index {
    std::unordered_map<std::string, zip_uint64_t> entries;  // folded name -> entry
    std::string key;                                        // reused for each lookup
};

struct IndexedArchive {
    fz_archive super;  // first, as MuPDF's derived archives have it
    StreamSource source;
    zip_t* zip;
    Index* index;
    fz_archive* fallback;  // MuPDF's reader, opened when libzip fails on a part
};

IndexedArchive* FromArchive(fz_archive* archive) {
    return reinterpret_cast<IndexedArchive*>(archive);
}

// The comparison MuPDF's fz_strcasecmp makes: ASCII letters only.
void Fold(const char* name, std::string* key) {
    key->assign(name);  // into the kept buffer: no allocation for each look-up
    for (char& c : *key) {
        c = common::LowerAscii(c);
    }
}

zip_int64_t ReadSource(StreamSource* source, void* data, zip_uint64_t length) {
    fz_context* ctx = source->ctx;
    size_t got = 0;
    int failed = 0;
    fz_var(got);
    fz_var(failed);
    fz_try(ctx) {
        if (uint64_t(fz_tell(ctx, source->file)) != source->offset) {
            fz_seek(ctx, source->file, int64_t(source->offset), SEEK_SET);
        }
        got = fz_read(ctx, source->file, static_cast<unsigned char*>(data), size_t(length));
    }
    fz_catch(ctx) {
        failed = 1;
    }
    if (failed) {
        zip_error_set(&source->error, ZIP_ER_READ, 0);
        return -1;
    }
    source->offset += got;
    return zip_int64_t(got);
}

zip_int64_t SourceCommand(void* userdata, void* data, zip_uint64_t length,
                          zip_source_cmd_t command) {
    auto* source = static_cast<StreamSource*>(userdata);
    switch (command) {
        case ZIP_SOURCE_OPEN:
            source->offset = 0;
            return 0;
        case ZIP_SOURCE_READ:
            return ReadSource(source, data, length);
        case ZIP_SOURCE_CLOSE:
        case ZIP_SOURCE_FREE:  // the source lives in the archive
            return 0;
        case ZIP_SOURCE_STAT: {
            auto* stat = static_cast<zip_stat_t*>(data);
            zip_stat_init(stat);
            stat->size = source->size;
            stat->valid |= ZIP_STAT_SIZE;
            return sizeof(zip_stat_t);
        }
        case ZIP_SOURCE_ERROR:
            return zip_error_to_data(&source->error, data, length);
        case ZIP_SOURCE_SEEK: {
            const zip_int64_t to = zip_source_seek_compute_offset(source->offset, source->size,
                                                                  data, length, &source->error);
            if (to < 0) {
                return -1;
            }
            source->offset = uint64_t(to);
            return 0;
        }
        case ZIP_SOURCE_TELL:
            return zip_int64_t(source->offset);
        case ZIP_SOURCE_ACCEPT_EMPTY:
            return 0;  // an empty file is no package
        case ZIP_SOURCE_SUPPORTS:
            return zip_source_make_command_bitmap(
                ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
                ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, ZIP_SOURCE_SEEK, ZIP_SOURCE_TELL,
                ZIP_SOURCE_ACCEPT_EMPTY, ZIP_SOURCE_SUPPORTS, -1);
        default:
            zip_error_set(&source->error, ZIP_ER_OPNOTSUPP, 0);
            return -1;
    }
}

// Fills the index from the zip directory; false when memory runs out.
bool BuildIndex(IndexedArchive* archive) noexcept {
    try {
        archive->index = new Index;
        const zip_int64_t count = zip_get_num_entries(archive->zip, 0);
        archive->index->entries.reserve(size_t(count > 0 ? count : 0));
        for (zip_int64_t i = 0; i < count; ++i) {
            const char* name = zip_get_name(archive->zip, zip_uint64_t(i), ZIP_FL_ENC_RAW);
            if (name) {
                Fold(name, &archive->index->key);
                archive->index->entries.emplace(archive->index->key, zip_uint64_t(i));
            }
        }
        return true;
    } catch (...) {
        return false;
    }
}

// The entry of `name` (a leading '/' ignored, as MuPDF does): its index, -1 when there is none,
// -2 when memory runs out.
zip_int64_t Find(IndexedArchive* archive, const char* name) noexcept {
    if (name[0] == '/') {
        ++name;
    }
    try {
        Fold(name, &archive->index->key);
    } catch (...) {
        return -2;
    }
    lookups.fetch_add(1, std::memory_order_relaxed);
    const auto found = archive->index->entries.find(archive->index->key);
    return found == archive->index->entries.end() ? -1 : zip_int64_t(found->second);
}

zip_int64_t FindOrThrow(fz_context* ctx, IndexedArchive* archive, const char* name) {
    archive->source.ctx = ctx;
    const zip_int64_t entry = Find(archive, name);
    if (entry == -2) {
        fz_throw(ctx, FZ_ERROR_MEMORY, "cannot look up zip entry");
    }
    return entry;
}

// The whole of entry `entry` through libzip; null when libzip cannot read it.
fz_buffer* ReadWithLibzip(fz_context* ctx, IndexedArchive* archive, zip_uint64_t entry) {
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_stat_index(archive->zip, entry, 0, &stat) != 0 || !(stat.valid & ZIP_STAT_SIZE)) {
        return nullptr;
    }
    zip_file_t* file = zip_fopen_index(archive->zip, entry, 0);
    if (!file) {
        return nullptr;
    }
    fz_buffer* buffer = nullptr;
    int complete = 0;
    fz_var(buffer);
    fz_var(complete);
    fz_try(ctx) {
        // One byte more, for the terminating zero many readers add.
        buffer = fz_new_buffer(ctx, size_t(stat.size) + 1);
        int reading = 1;
        while (reading) {
            if (buffer->len == buffer->cap) {
                fz_grow_buffer(ctx, buffer);
            }
            const zip_int64_t got =
                zip_fread(file, buffer->data + buffer->len, buffer->cap - buffer->len);
            if (got > 0) {
                buffer->len += size_t(got);
            } else {
                complete = got == 0;
                reading = 0;
            }
        }
    }
    fz_always(ctx) {
        zip_fclose(file);
    }
    fz_catch(ctx) {
        fz_drop_buffer(ctx, buffer);
        fz_rethrow(ctx);
    }
    if (!complete) {
        fz_drop_buffer(ctx, buffer);
        return nullptr;
    }
    return buffer;
}

fz_buffer* ReadEntry(fz_context* ctx, fz_archive* base, const char* name) {
    IndexedArchive* archive = FromArchive(base);
    const zip_int64_t entry = FindOrThrow(ctx, archive, name);
    if (entry < 0) {
        fz_throw(ctx, FZ_ERROR_GENERIC, "cannot find zip entry '%s'", name);
    }
    fz_buffer* buffer = ReadWithLibzip(ctx, archive, zip_uint64_t(entry));
    if (!buffer) {
        // A part libzip refuses (a checksum that does not match, a method it lacks) is read
        // the way MuPDF reads it.
        if (!archive->fallback) {
            archive->fallback = __real_fz_open_zip_archive_with_stream(ctx, archive->super.file);
        }
        buffer = fz_read_archive_entry(ctx, archive->fallback, name);
    }
    MendMarkup(ctx, buffer);  // see MarkupGuard.h
    return buffer;
}

// MuPDF's own zip reader, its parts mended as they are read (see MarkupGuard.h).
std::atomic<fz_buffer* (*)(fz_context*, fz_archive*, const char*)> zipReadEntry{nullptr};

fz_buffer* ReadMendedZipEntry(fz_context* ctx, fz_archive* archive, const char* name) {
    fz_buffer* buffer = zipReadEntry.load()(ctx, archive, name);
    MendMarkup(ctx, buffer);
    return buffer;
}

fz_stream* OpenMendedZipEntry(fz_context* ctx, fz_archive* archive, const char* name) {
    fz_buffer* buffer = ReadMendedZipEntry(ctx, archive, name);
    return StreamOverEntry(ctx, buffer);
}

fz_stream* OpenEntry(fz_context* ctx, fz_archive* base, const char* name) {
    fz_buffer* buffer = ReadEntry(ctx, base, name);
    return StreamOverEntry(ctx, buffer);
}

int HasEntry(fz_context* ctx, fz_archive* base, const char* name) {
    return FindOrThrow(ctx, FromArchive(base), name) >= 0;
}

int CountEntries(fz_context* /*ctx*/, fz_archive* base) {
    const zip_int64_t count = zip_get_num_entries(FromArchive(base)->zip, 0);
    return count > 0 ? int(count) : 0;
}

const char* ListEntry(fz_context* /*ctx*/, fz_archive* base, int index) {
    if (index < 0) {
        return nullptr;
    }
    return zip_get_name(FromArchive(base)->zip, zip_uint64_t(index), ZIP_FL_ENC_RAW);
}

void DropArchive(fz_context* ctx, fz_archive* base) {
    IndexedArchive* archive = FromArchive(base);
    archive->source.ctx = ctx;
    if (archive->fallback) {
        fz_drop_archive(ctx, archive->fallback);
    }
    if (archive->zip) {
        zip_discard(archive->zip);
    }
    delete archive->index;
    zip_error_fini(&archive->source.error);
}

// Opens the zip directory with libzip; throws libzip's words when it cannot.
void OpenZip(fz_context* ctx, IndexedArchive* archive) {
    fz_seek(ctx, archive->super.file, 0, SEEK_END);
    archive->source.size = uint64_t(fz_tell(ctx, archive->super.file));
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* source = zip_source_function_create(SourceCommand, &archive->source, &error);
    if (source) {
        archive->zip = zip_open_from_source(source, ZIP_RDONLY, &error);
        if (!archive->zip) {
            zip_source_free(source);
        }
    }
    if (!archive->zip) {
        char message[256];
        std::snprintf(message, sizeof message, "%s", zip_error_strerror(&error));
        zip_error_fini(&error);
        fz_throw(ctx, FZ_ERROR_GENERIC, "%s", message);
    }
    zip_error_fini(&error);
}

void MendEntriesOf(fz_archive* archive) {
    if (archive == nullptr || archive->read_entry == nullptr) {
        return;
    }
    zipReadEntry.store(archive->read_entry);
    archive->read_entry = ReadMendedZipEntry;
    archive->open_entry = OpenMendedZipEntry;
}

}  // namespace

fz_stream* StreamOverEntry(fz_context* ctx, fz_buffer* buffer) {
    fz_stream* stream = nullptr;
    fz_var(stream);
    fz_try(ctx) {
        stream = fz_open_buffer(ctx, buffer);
    }
    fz_always(ctx) {
        fz_drop_buffer(ctx, buffer);
    }
    fz_catch(ctx) {
        fz_rethrow(ctx);
    }
    return stream;
}

fz_archive* OpenIndexedZip(fz_context* ctx, fz_stream* file) {
    IndexedArchive* archive = fz_new_derived_archive(ctx, file, IndexedArchive);
    archive->super.format = "zip";
    archive->super.drop_archive = DropArchive;
    archive->super.count_entries = CountEntries;
    archive->super.list_entry = ListEntry;
    archive->super.has_entry = HasEntry;
    archive->super.read_entry = ReadEntry;
    archive->super.open_entry = OpenEntry;
    archive->source.ctx = ctx;
    archive->source.file = archive->super.file;
    zip_error_init(&archive->source.error);
    fz_try(ctx) {
        OpenZip(ctx, archive);
        if (!BuildIndex(archive)) {
            fz_throw(ctx, FZ_ERROR_MEMORY, "cannot index the zip archive");
        }
    }
    fz_catch(ctx) {
        fz_drop_archive(ctx, &archive->super);
        fz_rethrow(ctx);
    }
    return &archive->super;
}

bool IsIndexedZip(const fz_archive* archive) {
    return archive && archive->drop_archive == DropArchive;
}

void OfferArchive(fz_archive* archive) {
    offered = archive;
}

uint64_t IndexedLookups() {
    return lookups.load(std::memory_order_relaxed);
}

}  // namespace render::pagerip

fz_archive* __wrap_fz_open_zip_archive_with_stream(fz_context* ctx, fz_stream* file) {
    if (render::pagerip::offered && render::pagerip::offered->file == file) {
        fz_archive* archive = render::pagerip::offered;
        render::pagerip::offered = nullptr;
        return fz_keep_archive(ctx, archive);
    }
    fz_archive* archive = nullptr;
    fz_var(archive);
    fz_try(ctx) {
        archive = render::pagerip::OpenIndexedZip(ctx, file);
    }
    fz_catch(ctx) {
        fz_rethrow_if(ctx, FZ_ERROR_MEMORY);
        archive = nullptr;
    }
    // What libzip cannot open, MuPDF may; failing that, its own words say why.
    if (archive) {
        return archive;
    }
    // A package libzip will not open is read by MuPDF's own reader, its parts mended the same.
    archive = __real_fz_open_zip_archive_with_stream(ctx, file);
    render::pagerip::MendEntriesOf(archive);
    return archive;
}
