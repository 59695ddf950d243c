#include "render/pagerip/PageList.h"

#include <cstdio>
#include <cstring>
#include <unordered_set>

// MuPDF's URL resolver for XPS parts (source/xps/xps-util.c); it reads neither the context nor
// the document.
extern "C" void xps_resolve_url(fz_context* ctx, void* doc, char* output, char* base_uri,
                                char* path, int output_size);

namespace render::pagerip {
namespace {

constexpr const char* kStartPart = "http://schemas.microsoft.com/xps/2005/06/fixedrepresentation";
constexpr const char* kStartPartOxps = "http://schemas.openxps.org/oxps/v1.0/fixedrepresentation";
// MuPDF resolves names into buffers of this size, cutting longer ones short; so does this.
constexpr int kNameSize = 1024;

enum class PartState { kAbsent, kRead, kFailed };

// The functions that call into MuPDF hold plain values only: MuPDF's errors unwind by longjmp.

int HasEntry(fz_context* ctx, fz_archive* archive, const char* name, int* has) {
    int failed = 0;
    fz_var(failed);
    fz_try(ctx) {
        *has = fz_has_archive_entry(ctx, archive, name);
    }
    fz_catch(ctx) {
        failed = 1;
    }
    return failed;
}

// Reads and parses part `name` (a leading '/' as MuPDF gives it).
PartState ParsePart(fz_context* ctx, fz_archive* archive, const char* name, fz_xml_doc** xml) {
    const char* entry = name[0] == '/' ? name + 1 : name;
    fz_var(entry);
    int has = 0;
    if (HasEntry(ctx, archive, entry, &has) != 0) {
        return PartState::kFailed;
    }
    if (!has) {
        // A part stored in pieces is left to MuPDF; a part that is not there is passed over,
        // as MuPDF does.
        char piece[kNameSize + 32];
        for (const char* suffix : {"/[0].piece", "/[0].last.piece"}) {
            std::snprintf(piece, sizeof piece, "%s%s", entry, suffix);
            if (HasEntry(ctx, archive, piece, &has) != 0 || has) {
                return PartState::kFailed;
            }
        }
        return PartState::kAbsent;
    }
    fz_buffer* data = nullptr;
    fz_xml_doc* parsed = nullptr;
    int failed = 0;
    fz_var(data);
    fz_var(parsed);
    fz_var(failed);
    fz_try(ctx) {
        data = fz_read_archive_entry(ctx, archive, entry);
        parsed = fz_parse_xml(ctx, data, 0);
    }
    fz_always(ctx) {
        fz_drop_buffer(ctx, data);
    }
    fz_catch(ctx) {
        failed = 1;
    }
    if (failed) {
        return PartState::kFailed;
    }
    *xml = parsed;
    return PartState::kRead;
}

void Resolve(const char* base, const char* target, char* output) {
    xps_resolve_url(nullptr, nullptr, output, const_cast<char*>(base), const_cast<char*>(target),
                    kNameSize);
}

class Builder {
public:
    Builder(fz_context* ctx, fz_archive* archive, std::vector<std::string>* pages)
        : ctx_(ctx), archive_(archive), pages_(pages) {}

    bool Run() {
        if (Process("/_rels/.rels") == PartState::kFailed || startPart_.empty()) {
            return false;  // MuPDF: "cannot find fixed document sequence start part"
        }
        if (Process(startPart_) == PartState::kFailed) {
            return false;
        }
        // The list may grow while it is read: any part may name further documents.
        for (size_t i = 0; i < documents_.size(); ++i) {
            const std::string document = documents_[i];
            Process(RelationshipsOf(document));  // MuPDF passes over a broken one
            if (Process(document) == PartState::kFailed) {
                return false;
            }
        }
        return true;
    }

private:
    // "/a/b/c.fdoc" -> "/a/b/_rels/c.fdoc.rels"
    static std::string RelationshipsOf(const std::string& name) {
        const size_t slash = name.rfind('/');
        const std::string folder = slash == std::string::npos ? name : name.substr(0, slash);
        const std::string base = slash == std::string::npos ? name : name.substr(slash + 1);
        return folder + "/_rels/" + base + ".rels";
    }

    // The folder names in a part resolve against: its own, or for a relationships part, that
    // of the part it belongs to.
    static std::string BaseOf(const std::string& name) {
        std::string base = name.substr(0, kNameSize - 1);
        const size_t slash = base.rfind('/');
        if (slash != std::string::npos) {
            base.erase(slash);
        }
        const size_t rels = base.find("/_rels");
        if (rels != std::string::npos) {
            base.erase(rels);
        }
        return base;
    }

    PartState Process(const std::string& name) {
        fz_xml_doc* xml = nullptr;
        const PartState state = ParsePart(ctx_, archive_, name.c_str(), &xml);
        if (state == PartState::kRead) {
            Walk(fz_xml_root(xml), BaseOf(name));
            fz_drop_xml(ctx_, xml);
        }
        return state;
    }

    // Every element in document order, as MuPDF's recursive walk visits them.
    void Walk(fz_xml* root, const std::string& base) {
        char resolved[kNameSize];
        std::vector<fz_xml*> stack;
        if (root) {
            stack.push_back(root);
        }
        while (!stack.empty()) {
            fz_xml* item = stack.back();
            stack.pop_back();
            if (fz_xml* next = fz_xml_next(item)) {
                stack.push_back(next);
            }
            if (fz_xml* down = fz_xml_down(item)) {
                stack.push_back(down);
            }
            if (fz_xml_is_tag(item, "Relationship")) {
                const char* target = fz_xml_att(item, "Target");
                const char* type = fz_xml_att(item, "Type");
                if (target && type &&
                    (std::strcmp(type, kStartPart) == 0 ||
                     std::strcmp(type, kStartPartOxps) == 0)) {
                    Resolve(base.c_str(), target, resolved);
                    startPart_ = resolved;
                }
            } else if (fz_xml_is_tag(item, "DocumentReference")) {
                if (const char* source = fz_xml_att(item, "Source")) {
                    Resolve(base.c_str(), source, resolved);
                    if (documentNames_.insert(resolved).second) {
                        documents_.emplace_back(resolved);
                    }
                }
            } else if (fz_xml_is_tag(item, "PageContent")) {
                if (const char* source = fz_xml_att(item, "Source")) {
                    Resolve(base.c_str(), source, resolved);
                    if (pageNames_.insert(resolved).second) {
                        pages_->emplace_back(resolved);
                    }
                }
            }
        }
    }

    fz_context* ctx_;
    fz_archive* archive_;
    std::vector<std::string>* pages_;
    std::string startPart_;
    std::vector<std::string> documents_;
    std::unordered_set<std::string> documentNames_;
    std::unordered_set<std::string> pageNames_;
};

}  // namespace

bool ReadPageList(fz_context* ctx, fz_archive* archive, std::vector<std::string>* pages) {
    pages->clear();
    try {
        return Builder(ctx, archive, pages).Run();
    } catch (...) {
        pages->clear();
        return false;
    }
}

}  // namespace render::pagerip
