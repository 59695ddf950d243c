/*
 * Writes and reads the lines that pass between the job and its render workers, one JSON object to
 * a line. The functions ending in Line build requests and replies, ParseRequest and ParseReply
 * turn them back into structs, and TakeLine cuts them out of a receive buffer. Paths, stamps,
 * reasons and warnings go through EscapeBytes on the way out and UnescapeBytes on the way in, so
 * writer and reader must change together. A line that is no JSON gives a result of the initial
 * kind, not an exception.
 */
#include "job/WorkerProtocol.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace settings {

// Only the fields named here travel, and reading back throws when one is absent, which
// ParseRequest turns into an invalid request. A new setting that the worker needs must be added
// here, and both programs must then know it.
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE(ConvertSettings, resize, width, height, fit, fitEnlarge, angle,
                                   antialias, textAntialias, threshold, dither, background,
                                   metadata, xdpi, ydpi, each, colours, JQu, compress, TJQu,
                                   multpage, webpQu, webpLossless, avifQu, avifLossless, jxlQu,
                                   jxlLossless, text, stampAt)

}  // namespace settings

namespace job::protocol {
namespace {

using nlohmann::json;

// A dump without indentation escapes line breaks inside strings, so the added newline is the only
// one and TakeLine can cut at it.
std::string Line(const json& object) {
    // Paths are escaped before they get here; the handler only guards the settings' texts.
    return object.dump(-1, ' ', false, json::error_handler_t::replace) + "\n";
}

// File names are bytes, JSON strings are UTF-8: every byte outside printable ASCII, and '%'
// itself, travels as %XX, so any path arrives exactly as it was sent.
std::string EscapeBytes(const std::string& bytes) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(bytes.size());
    for (unsigned char c : bytes) {
        // A name holding "é" in UTF-8 is sent as "%C3%A9", and "50%" as "50%25". Escaping '%'
        // keeps a name that really contains "%41" from arriving as "A".
        if (c == '%' || c < 0x20 || c >= 0x80) {
            out.push_back('%');
            out.push_back(kHex[c >> 4]);
            out.push_back(kHex[c & 15]);
        } else {
            out.push_back(static_cast<char>(c));
        }
    }
    return out;
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

std::string UnescapeBytes(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        // Two characters must follow and both be hexadecimal; otherwise the '%' is kept as an
        // ordinary character. "5%" and "%G1" come through unchanged, while "%2F" becomes "/".
        if (text[i] == '%' && i + 2 < text.size()) {
            const int high = HexValue(text[i + 1]);
            const int low = HexValue(text[i + 2]);
            if (high >= 0 && low >= 0) {
                out.push_back(static_cast<char>(high * 16 + low));
                i += 2;
                continue;
            }
        }
        out.push_back(text[i]);
    }
    return out;
}

json Parse(std::string_view line) {
    // With exceptions off, bad JSON gives a discarded value, which is no object, so the callers'
    // is_object check covers it.
    return json::parse(line.begin(), line.end(), nullptr, false);
}

// An absent field and one of another type both read as empty, so a caller that needs the path must
// test for that itself.
std::string PathField(const json& object, const char* name) {
    const auto it = object.find(name);
    return it != object.end() && it->is_string() ? UnescapeBytes(it->get<std::string>())
                                                 : std::string();
}

int IntField(const json& object, const char* name) {
    const auto it = object.find(name);
    return it != object.end() && it->is_number_integer() ? it->get<int>() : 0;
}

// A non-negative integer parses as unsigned, so a negative or fractional size reads as 0, as an
// absent one does.
uint64_t SizeField(const json& object, const char* name) {
    const auto it = object.find(name);
    return it != object.end() && it->is_number_unsigned() ? it->get<uint64_t>() : 0;
}

}  // namespace

std::string SetupLine(int formatCode, const settings::ConvertSettings& settings, bool strict,
                      uint64_t memoryLimit) {
    json object{
        {"op", "setup"}, {"format", formatCode}, {"settings", settings}, {"strict", strict}};
    // A limit of 0 is left out, and SizeField gives 0 for it again on the other side.
    if (memoryLimit > 0) {
        object["memory"] = memoryLimit;
    }
    return Line(object);
}

std::string GoLine() {
    return Line({{"op", "go"}});
}

std::string CountLine(const std::string& document) {
    return Line({{"op", "count"}, {"doc", EscapeBytes(document)}});
}

// Optional parts are sent only when they say something: one thread, no merged file and no stamps
// leave their fields out, and ParseRequest then keeps the values a new Request has. With `outputs`
// empty, `merged` must name the file and a place of at least 1, or the line is refused on arrival.
std::string PagesLine(const std::string& document, const std::string& baseName, int first,
                      int last, const std::vector<std::string>& outputs, int threads,
                      const MergedPages* merged, const std::vector<std::string>& stamps) {
    json paths = json::array();
    for (const std::string& output : outputs) {
        paths.push_back(EscapeBytes(output));
    }
    json object{{"op", "pages"},
                {"doc", EscapeBytes(document)},
                {"base", EscapeBytes(baseName)},
                {"first", first},
                {"last", last},
                {"outputs", paths}};
    if (threads > 1) {
        object["threads"] = threads;
    }
    if (merged != nullptr) {
        object["merged"] = {{"file", EscapeBytes(merged->file)},
                            {"place", merged->place},
                            {"total", merged->total}};
    }
    if (!stamps.empty()) {
        json texts = json::array();
        for (const std::string& stamp : stamps) {
            texts.push_back(EscapeBytes(stamp));
        }
        object["stamps"] = texts;
    }
    return Line(object);
}

// ParseRequest accepts the line only when `output` is not empty and `pages` holds at least one
// number, none of them below 1.
std::string PdfLine(const std::string& document, const std::string& output,
                    const std::vector<int>& pages, bool pageImages) {
    json object = {{"op", "pdf"},
                   {"doc", EscapeBytes(document)},
                   {"output", EscapeBytes(output)},
                   {"pages", pages}};
    if (pageImages) {
        object["images"] = true;
    }
    return Line(object);
}

// The kind is set once the fields are read and checked, so a line that fails a check or has an
// unknown op comes back with the kind a new Request has. A missing "settings", "outputs" or
// "pages" throws in at() and ends as Invalid.
Request ParseRequest(std::string_view line) {
    Request request;
    const json object = Parse(line);
    if (!object.is_object() || !object.contains("op") || !object["op"].is_string()) {
        return request;
    }
    const std::string op = object["op"].get<std::string>();
    try {
        if (op == "setup") {
            request.formatCode = IntField(object, "format");
            request.settings = object.at("settings").get<settings::ConvertSettings>();
            const auto strict = object.find("strict");
            request.strict = strict != object.end() && strict->is_boolean() && strict->get<bool>();
            request.memoryLimit = SizeField(object, "memory");
            request.kind = Request::Kind::Setup;
        } else if (op == "count") {
            request.document = PathField(object, "doc");
            request.kind = Request::Kind::Count;
        } else if (op == "pages") {
            request.document = PathField(object, "doc");
            request.baseName = PathField(object, "base");
            request.first = IntField(object, "first");
            request.last = IntField(object, "last");
            // An output that is no string becomes an empty path, which keeps each path in step
            // with its page. A stamp that is no string throws instead and voids the request.
            for (const json& output : object.at("outputs")) {
                request.outputs.push_back(output.is_string()
                                              ? UnescapeBytes(output.get<std::string>())
                                              : std::string());
            }
            if (object.contains("threads")) {
                request.threads = IntField(object, "threads");
            }
            if (const auto merged = object.find("merged");
                merged != object.end() && merged->is_object()) {
                request.merged.file = PathField(*merged, "file");
                request.merged.place = IntField(*merged, "place");
                request.merged.total = IntField(*merged, "total");
            }
            if (const auto stamps = object.find("stamps"); stamps != object.end()) {
                for (const json& stamp : *stamps) {
                    request.stamps.push_back(stamp.get<std::string>());
                    request.stamps.back() = UnescapeBytes(request.stamps.back());
                }
            }
            // Stamps come for every page or for none: pages 3 to 5 need 5 - 3 + 1 = 3 of them, and
            // outputs, when there are some, are counted the same way.
            const bool stamped = request.stamps.empty() ||
                                 static_cast<int>(request.stamps.size()) ==
                                     request.last - request.first + 1;
            // Without outputs the pages go into a merged file, which must be named.
            const bool sized = request.outputs.empty()
                                   ? !request.merged.file.empty() && request.merged.place >= 1
                                   : static_cast<int>(request.outputs.size()) ==
                                         request.last - request.first + 1;
            if (request.first >= 1 && request.last >= request.first && sized && stamped &&
                request.threads >= 1) {
                request.kind = Request::Kind::Pages;
            }
        } else if (op == "go") {
            request.kind = Request::Kind::Go;
        } else if (op == "pdf") {
            request.document = PathField(object, "doc");
            // Pushed even when the field is absent, so that front() below has an element to look
            // at.
            request.outputs.push_back(PathField(object, "output"));
            request.pages = object.at("pages").get<std::vector<int>>();
            const auto images = object.find("images");
            request.pageImages =
                images != object.end() && images->is_boolean() && images->get<bool>();
            const bool numbered = std::all_of(request.pages.begin(), request.pages.end(),
                                              [](int page) { return page >= 1; });
            if (!request.pages.empty() && numbered && !request.outputs.front().empty()) {
                request.kind = Request::Kind::Pdf;
            }
        }
    } catch (const json::exception&) {
        request.kind = Request::Kind::Invalid;
    }
    return request;
}

std::string ReadyReplyLine(bool ready, const std::string& reason) {
    json object{{"ready", ready}};
    if (!reason.empty()) {
        object["reason"] = EscapeBytes(reason);
    }
    return Line(object);
}

std::string CountReplyLine(int count, const std::string& reason) {
    json object{{"count", count}};
    if (!reason.empty()) {
        object["reason"] = EscapeBytes(reason);
    }
    return Line(object);
}

// Warnings are sent whether or not the page succeeded. Empty parts are left out, and ParseReply
// reads them back as empty.
std::string PageReplyLine(int page, bool ok, const std::string& reason,
                          const std::string& bitmap, const std::vector<std::string>& warnings) {
    json object{{"page", page}, {"ok", ok}};
    if (!warnings.empty()) {
        json texts = json::array();
        for (const std::string& warning : warnings) {
            texts.push_back(EscapeBytes(warning));
        }
        object["warnings"] = texts;
    }
    if (!reason.empty()) {
        object["reason"] = EscapeBytes(reason);
    }
    if (!bitmap.empty()) {
        object["bitmap"] = EscapeBytes(bitmap);
    }
    return Line(object);
}

std::string NeedsReplyLine(int page, uint64_t bytes) {
    return Line({{"needs", bytes}, {"page", page}});
}

std::string DoneReplyLine() {
    return Line({{"done", true}});
}

// The kind follows from which field is present, tested in a fixed order: a needs line also carries
// "page", so "needs" must be looked for before it. An object with none of these fields keeps the
// kind a new Reply has.
Reply ParseReply(std::string_view line) {
    Reply reply;
    const json object = Parse(line);
    if (!object.is_object()) {
        return reply;
    }
    reply.reason = PathField(object, "reason");
    if (object.contains("ready")) {
        reply.kind = Reply::Kind::Ready;
        const auto ready = object.find("ready");
        // A value that is no boolean counts as false, so a malformed answer is not taken for a
        // success.
        reply.ok = ready->is_boolean() && ready->get<bool>();
    } else if (object.contains("count")) {
        reply.kind = Reply::Kind::Count;
        reply.count = IntField(object, "count");
    } else if (object.contains("needs")) {
        reply.kind = Reply::Kind::Needs;
        reply.page = IntField(object, "page");
        reply.needs = SizeField(object, "needs");
    } else if (object.contains("page")) {
        reply.kind = Reply::Kind::Page;
        reply.page = IntField(object, "page");
        const auto ok = object.find("ok");
        reply.ok = ok != object.end() && ok->is_boolean() && ok->get<bool>();
        reply.bitmap = PathField(object, "bitmap");
        const auto warnings = object.find("warnings");
        if (warnings != object.end() && warnings->is_array()) {
            for (const json& warning : *warnings) {
                if (warning.is_string()) {
                    reply.warnings.push_back(UnescapeBytes(warning.get<std::string>()));
                }
            }
        }
    } else if (object.contains("done")) {
        reply.kind = Reply::Kind::Done;
    }
    return reply;
}

// To be called until it gives false: a line that has not ended yet stays in the buffer for more
// bytes to be appended. If the buffer holds "a", a newline and "b", it takes "a" without the
// newline and leaves "b".
bool TakeLine(std::string* buffer, std::string* line) {
    const size_t end = buffer->find('\n');
    if (end == std::string::npos) {
        return false;
    }
    line->assign(*buffer, 0, end);
    buffer->erase(0, end + 1);
    return true;
}

}  // namespace job::protocol
