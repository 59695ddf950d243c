/*
 * Turns a profile's text into a preset and back, and keeps presets as files in one folder.
 * PresetFromProfile and ProfileWithPreset work on text alone and share IsPresetKey, which decides
 * what stays with the window. PresetShelf does the disk work: a name passes PresetNameProblem
 * before PathOf makes a path of it, and text that Read loads passes PresetTextProblem before the
 * caller gets it. The shelf holds nothing but its folder's path, so each call sees the disk as it
 * is at that moment.
 */
#include "settings/Presets.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <utility>

#include "common/Paths.h"
#include "common/Text.h"
#include "settings/IniText.h"
#include "settings/ProfileKeys.h"
#include "settings/TextFile.h"
#include "settings/UserFolders.h"

namespace settings {
namespace {

// A profile is a few kilobytes; a file many times larger is something else.
constexpr std::size_t kMostPresetBytes = 1 << 20;

// The keys that stay with the window: where it was left, the folders it offered lately, what
// its file list chose last, and where the images go.
constexpr const char* kWindowKeys[] = {kKeyWindowX,      kKeyWindowY,         kKeyWindowWidth,
                                       kKeyWindowHeight, kKeyWindowMaximized, kKeyAddFile,
                                       kKeySubFolders,   kKeyOutput,          kKeyMode};

// The length of the UTF-8 sequence at the start of `text`, 0 when it is not a valid one
// (overlong forms, surrogates and code points beyond U+10FFFF included).
std::size_t Utf8Length(std::string_view text) {
    // Plain char may be signed, so bytes are compared as unsigned values. `text` must not be
    // empty, since its first byte is read without a check.
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(0);
    if (lead < 0x80) {
        return 1;
    }
    std::size_t length = 0;
    // The bounds of the second byte. They are narrower after E0, ED, F0 and F4, which is where
    // overlong forms, surrogates and too large code points are sorted out.
    unsigned low = 0x80;
    unsigned high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        low = lead == 0xE0 ? 0xA0 : 0x80;
        high = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
        // Continuation bytes (80 to BF), C0, C1 and F5 upwards can start no sequence.
        return 0;
    }
    // The size is tested first, so that a sequence cut off at the end of the text is refused
    // before its second byte is read. E2 82 AC passes with length 3, E2 alone gives 0.
    if (text.size() < length || byte(1) < low || byte(1) > high) {
        return 0;
    }
    for (std::size_t i = 2; i < length; ++i) {
        if (byte(i) < 0x80 || byte(i) > 0xBF) {
            return 0;
        }
    }
    return length;
}

std::string Quoted(std::string_view name) {
    return "'" + std::string(name) + "'";
}

// unique_ptr calls this only for a folder that was opened, so closedir never gets a null pointer.
struct FolderCloser {
    void operator()(DIR* folder) const { ::closedir(folder); }
};

// Copied into a string at once, because a later strerror call may overwrite the text it returned.
std::string SystemReason(int error) {
    return std::strerror(error);
}

// Names sorted as a person looks them up: letters without regard to case, then byte order.
bool ListedBefore(const std::string& a, const std::string& b) {
    // The byte order settles names that differ only in case, so "Scan" comes before "scan" and two
    // different names never count as equal. std::sort needs such a consistent order.
    const std::string la = common::ToLowerAscii(a);
    const std::string lb = common::ToLowerAscii(b);
    return la != lb ? la < lb : a < b;
}

}  // namespace

std::string PresetNameProblem(std::string_view name) {
    if (name.empty()) {
        return "a preset needs a name";
    }
    // Counted in bytes, not letters: 32 letters of two bytes each fill the 64.
    if (name.size() > kMostPresetNameBytes) {
        return "the preset name is longer than " + std::to_string(kMostPresetNameBytes) + " bytes";
    }
    if (name.front() == '.') {
        return "a preset name cannot begin with a dot";
    }
    if (name.find("..") != std::string_view::npos) {
        return "a preset name cannot hold \"..\"";
    }
    if (name.front() == ' ' || name.back() == ' ') {
        return "a preset name cannot begin or end with a blank";
    }
    // Walks by whole UTF-8 sequences, so the tests for single characters look at the first byte of
    // each and never at one in the middle.
    for (std::size_t i = 0; i < name.size();) {
        const unsigned char c = static_cast<unsigned char>(name[i]);
        if (c == '/' || c == '\\') {
            return "a preset name cannot hold '/' or '\\'";
        }
        if (c < 0x20 || c == 0x7F) {
            return "a preset name cannot hold control characters";
        }
        const std::size_t length = Utf8Length(name.substr(i));
        if (length == 0) {
            return "the preset name is not valid UTF-8";
        }
        // The C1 controls, U+0080 to U+009F.
        if (length == 2 && c == 0xC2 && static_cast<unsigned char>(name[i + 1]) < 0xA0) {
            // C2 85 (U+0085) is refused here, while C2 A0 passes. The second byte can be read
            // because Utf8Length has found both bytes present.
            return "a preset name cannot hold control characters";
        }
        i += length;
    }
    return {};
}

bool IsPresetKey(std::string_view key) {
    const std::string_view prefix = kKeyRecentOutputPrefix;
    // The key must be longer than the prefix: "recentoutput3" stays with the window, but a bare
    // "RecentOutput" goes on to the list below and counts as a preset key.
    if (key.size() > prefix.size() &&
        common::EqualsIgnoringCase(key.substr(0, prefix.size()), prefix)) {
        return false;
    }
    return std::none_of(std::begin(kWindowKeys), std::end(kWindowKeys),
                        [&](const char* own) { return common::EqualsIgnoringCase(key, own); });
}

std::string PresetFromProfile(std::string_view profileText) {
    // The section line is written even when no entry qualifies, so an empty profile gives "[Set]"
    // and a line end.
    std::string text = std::string("[") + kSection + "]\n";
    for (const auto& [key, value] : IniEntries(profileText, kSection)) {
        if (IsPresetKey(key) && IsStorableKey(key)) {
            text += key + "=" + StoredIniValue(value) + "\n";
        }
    }
    return text;
}

std::string ProfileWithPreset(std::string_view profileText, std::string_view presetText) {
    std::string text(profileText);
    // Walks the entries of the untouched `profileText` while `text` changes. This pass has to come
    // before the next one, or it would take out settings the preset has just brought in.
    for (const auto& entry : IniEntries(profileText, kSection)) {
        if (IsPresetKey(entry.first)) {
            text = RemoveIniKey(text, kSection, entry.first);
        }
    }
    for (const auto& [key, value] : IniEntries(presetText, kSection)) {
        // The preset's keys are filtered too, so an "output" or "WindowX" written into a preset
        // file by hand cannot change the window's own.
        if (IsPresetKey(key) && IsStorableKey(key)) {
            text = SetIniValue(text, kSection, key, StoredIniValue(value));
        }
    }
    return text;
}

std::string PresetTextProblem(std::string_view text) {
    // Exactly 1 << 20 bytes (1048576) still pass. Each test returns at once, so a text with
    // several problems is reported by the first of them.
    if (text.size() > kMostPresetBytes) {
        return "it is larger than any preset";
    }
    if (text.find('\0') != std::string_view::npos) {
        return "it holds binary data, not settings";
    }
    if (!HasIniSection(text, kSection)) {
        return std::string("it has no [") + kSection + "] section";
    }
    return {};
}

// Ends without a slash; PathOf and Write add it where they need one.
std::string PresetFolder() {
    return ConfigHome() + "/" + kVendorFolder + "/" + kProductFolder + "/" + kPresetFolderName;
}

// The folder need not exist yet: Names takes a missing one as empty, and Write makes it.
PresetShelf::PresetShelf(std::string folder) : folder_(std::move(folder)) {}

// Does not check the name. The methods here run PresetNameProblem first, since a name with a slash
// would lead out of the folder.
std::string PresetShelf::PathOf(const std::string& name) const {
    return common::WithTrailingSlash(folder_) + name + kPresetExtension;
}

bool PresetShelf::Names(std::vector<std::string>* names, std::string* why) const {
    // Emptied first, so a missing or unreadable folder leaves no names of an earlier call behind.
    names->clear();
    const std::unique_ptr<DIR, FolderCloser> folder(::opendir(folder_.c_str()));
    if (!folder) {
        if (errno == ENOENT) {
            return true;
        }
        *why = "the preset folder " + folder_ + " cannot be read: " + SystemReason(errno);
        return false;
    }
    const std::string_view extension = kPresetExtension;
    while (const dirent* entry = ::readdir(folder.get())) {
        const std::string_view file = entry->d_name;
        // A file called just ".ini" would give an empty name and is passed over. The ending is
        // compared exactly, so "Draft.INI" is no preset, while "Draft.ini" yields "Draft".
        if (file.size() <= extension.size() ||
            file.substr(file.size() - extension.size()) != extension) {
            continue;
        }
        std::string name(file.substr(0, file.size() - extension.size()));
        struct stat info {};
        // Files whose names the other methods would refuse are left out, so a listed name passes
        // their name check. stat follows links: a link to a regular file is listed, one that leads
        // nowhere is not.
        if (PresetNameProblem(name).empty() && ::stat(PathOf(name).c_str(), &info) == 0 &&
            S_ISREG(info.st_mode)) {
            names->push_back(std::move(name));
        }
    }
    std::sort(names->begin(), names->end(), ListedBefore);
    return true;
}

PresetShelf::Outcome PresetShelf::Read(const std::string& name, std::string* text,
                                       std::string* why) const {
    if (std::string problem = PresetNameProblem(name); !problem.empty()) {
        *why = std::move(problem);
        return Outcome::Refused;
    }
    FileText file = ReadWholeFile(PathOf(name));
    // `text` is set only on Done; after any other outcome the caller's string is as it was.
    if (file.state == FileText::State::Missing) {
        *why = "there is no preset " + Quoted(name) + " in " + folder_;
        return Outcome::Missing;
    }
    if (file.state == FileText::State::Unreadable) {
        *why = "the preset " + Quoted(name) + " (" + PathOf(name) + ") cannot be read";
        return Outcome::Refused;
    }
    if (std::string problem = PresetTextProblem(file.text); !problem.empty()) {
        *why = "the preset " + Quoted(name) + " (" + PathOf(name) + ") is no preset: " + problem;
        return Outcome::Refused;
    }
    *text = std::move(file.text);
    return Outcome::Done;
}

bool PresetShelf::Write(const std::string& name, std::string_view text, std::string* why) const {
    if (std::string problem = PresetNameProblem(name); !problem.empty()) {
        *why = std::move(problem);
        return false;
    }
    std::string level;
    // The error number comes back as the result here, not through errno, and `level` names the
    // folder for the message.
    if (const int error = common::CreateFolders(common::WithTrailingSlash(folder_), 0777, &level);
        error != 0) {
        *why = "the preset folder " + level + " cannot be made: " + SystemReason(error);
        return false;
    }
    if (!ReplaceFileAtomically(PathOf(name), text)) {
        // Taken before the message is built, as the calls that build it may change errno.
        const int error = errno;
        *why = "the preset " + PathOf(name) + " cannot be written: " + SystemReason(error);
        return false;
    }
    return true;
}

PresetShelf::Outcome PresetShelf::Remove(const std::string& name, std::string* why) const {
    if (std::string problem = PresetNameProblem(name); !problem.empty()) {
        *why = std::move(problem);
        return Outcome::Refused;
    }
    if (::unlink(PathOf(name).c_str()) == 0) {
        return Outcome::Done;
    }
    const int error = errno;
    // ENOENT also comes when the folder itself is absent, which is Missing just the same.
    if (error == ENOENT) {
        *why = "there is no preset " + Quoted(name) + " in " + folder_;
        return Outcome::Missing;
    }
    *why = "the preset " + PathOf(name) + " cannot be deleted: " + SystemReason(error);
    return Outcome::Refused;
}

PresetShelf::Outcome PresetShelf::Rename(const std::string& from, const std::string& to,
                                         std::string* why) const {
    // Both names are checked before the disk is touched; `why` tells of the first bad one, `from`
    // before `to`.
    for (const std::string* name : {&from, &to}) {
        if (std::string problem = PresetNameProblem(*name); !problem.empty()) {
            *why = std::move(problem);
            return Outcome::Refused;
        }
    }
    const std::string source = PathOf(from);
    const std::string target = PathOf(to);
    // Never over another preset: the rename fails when the new name is taken.
    int done = ::renameat2(AT_FDCWD, source.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE);
    // Means something only when the call failed, and is kept before another call can replace it.
    int error = errno;
    // link also fails with EEXIST when the new name is taken, so this way does not overwrite a
    // preset either. The old name goes only once the new one exists.
    if (done != 0 && error == EINVAL) {
        // A file system without that flag: a second link under the new name, then the old goes.
        done = ::link(source.c_str(), target.c_str());
        error = errno;
        if (done == 0) {
            ::unlink(source.c_str());
        }
    }
    if (done == 0) {
        return Outcome::Done;
    }
    // Here it is the result of whichever call ran last, renameat2 or link. Renaming an existing
    // preset to its own name ends in EEXIST and so in Refused.
    if (error == ENOENT) {
        *why = "there is no preset " + Quoted(from) + " in " + folder_;
        return Outcome::Missing;
    }
    *why = error == EEXIST ? "there is a preset " + Quoted(to) + " already"
                           : "the preset " + source + " cannot be renamed: " + SystemReason(error);
    return Outcome::Refused;
}

}  // namespace settings
