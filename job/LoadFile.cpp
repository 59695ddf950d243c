#include "job/LoadFile.h"

#include <cstring>

#include "common/AtomicWrite.h"
#include "common/Paths.h"
#include "common/Text.h"

namespace job {
namespace {

constexpr std::string_view kLineEnd = "\r\n";
constexpr std::string_view kThorn = "\xC3\xBE";  // U+00FE in UTF-8
constexpr char kDelimiter = '\x14';
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

std::string RelativeTo(const std::string& path, const std::string& folder) {
    const std::string base = common::WithTrailingSlash(folder);
    return path.compare(0, base.size(), base) == 0 ? path.substr(base.size()) : path;
}

std::string WithoutExtension(std::string_view name) {
    const size_t dot = name.rfind('.');
    return std::string(dot == std::string_view::npos || dot == 0 ? name : name.substr(0, dot));
}

// The page's key: its stamp, or else its image's file name without extension.
std::string KeyOf(const LoadDocument& document, size_t page) {
    if (page < document.stamps.size() && !document.stamps[page].empty()) {
        return document.stamps[page];
    }
    return WithoutExtension(common::FileNameOf(document.images[page]));
}

// Why a field cannot be written between `refused` characters; empty when it can.
std::string Unfit(std::string_view field, std::initializer_list<std::string_view> refused,
                  std::string_view what) {
    for (std::string_view character : refused) {
        if (field.find(character) != std::string_view::npos) {
            return std::string(what) + " '" + std::string(field) + "' holds a character the " +
                   "load file cannot hold";
        }
    }
    return {};
}

}  // namespace

bool ParseLoadFileKinds(std::string_view list, std::vector<LoadFileKind>* kinds,
                        std::string* why) {
    bool opt = false;
    bool dat = false;
    for (size_t start = 0; start <= list.size();) {
        size_t end = list.find(',', start);
        end = end == std::string_view::npos ? list.size() : end;
        const std::string word = common::ToLowerAscii(common::TrimBlanks(list.substr(start, end - start)));
        if (word == "opt") {
            opt = true;
        } else if (word == "dat") {
            dat = true;
        } else if (!word.empty() || list.find_first_not_of(" ,") != std::string_view::npos) {
            *why = "'" + word + "' is no load file (opt or dat)";
            return false;
        }
        start = end + 1;
    }
    kinds->clear();
    if (opt) {
        kinds->push_back(LoadFileKind::Opt);
    }
    if (dat) {
        kinds->push_back(LoadFileKind::Dat);
    }
    return true;
}

std::string_view LoadFileWord(LoadFileKind kind) {
    return kind == LoadFileKind::Opt ? "opt" : "dat";
}

LoadFileText OptText(const std::vector<LoadDocument>& documents, const std::string& folder,
                     const std::string& volume) {
    LoadFileText out;
    for (const LoadDocument& document : documents) {
        std::string lines;
        std::string why = Unfit(volume, {",", "\r", "\n"}, "the volume");
        for (size_t page = 0; page < document.images.size() && why.empty(); ++page) {
            const std::string key = KeyOf(document, page);
            const std::string path = RelativeTo(document.images[page], folder);
            why = Unfit(key, {",", "\r", "\n"}, "the image key");
            why = why.empty() ? Unfit(path, {",", "\r", "\n"}, "the image path") : why;
            lines += key + "," + volume + "," + path + "," +
                     (page == 0 ? "Y,,," + std::to_string(document.images.size()) : ",,,");
            lines += kLineEnd;
        }
        if (why.empty()) {
            out.text += lines;
        } else {
            out.leftOut.push_back(document.source + ": " + why);
        }
    }
    return out;
}

LoadFileText DatText(const std::vector<LoadDocument>& documents) {
    const auto line = [](std::initializer_list<std::string> fields) {
        std::string text;
        for (const std::string& field : fields) {
            if (!text.empty()) {
                text += kDelimiter;
            }
            text += std::string(kThorn) + field + std::string(kThorn);
        }
        return text + std::string(kLineEnd);
    };
    LoadFileText out;
    out.text = std::string(kByteOrderMark) +
               line({"BEGBATES", "ENDBATES", "FILENAME", "PAGECOUNT", "SOURCEPATH"});
    const std::string delimiter(1, kDelimiter);
    for (const LoadDocument& document : documents) {
        if (document.images.empty()) {
            continue;
        }
        const std::string begin = KeyOf(document, 0);
        const std::string end = KeyOf(document, document.images.size() - 1);
        const std::string name(common::FileNameOf(document.source));
        std::string why;
        for (const std::string* field : {&begin, &end, &name, &document.source}) {
            why = why.empty() ? Unfit(*field, {kThorn, delimiter, "\r", "\n"}, "the field") : why;
        }
        if (why.empty()) {
            out.text += line({begin, end, name, std::to_string(document.images.size()),
                              document.source});
        } else {
            out.leftOut.push_back(document.source + ": " + why);
        }
    }
    return out;
}

std::string VolumeOf(const std::string& folder) {
    const std::string level(common::FileNameOf(common::WithoutTrailingSlashes(folder)));
    return level.empty() ? "VOL001" : level;
}

std::string LoadFilePath(const std::string& folder, LoadFileKind kind, const std::string& suffix) {
    return common::WithTrailingSlash(folder) + VolumeOf(folder) + suffix + "." +
           std::string(LoadFileWord(kind));
}

bool WriteLoadFile(const std::string& path, const std::string& text, std::string* why) {
    common::AtomicWrite file(path);
    if (file.Create(common::NewFileMode()) && file.Write(text) && file.Commit()) {
        return true;
    }
    *why = "the load file " + path + " could not be written: " + std::strerror(file.Error());
    return false;
}

}  // namespace job
