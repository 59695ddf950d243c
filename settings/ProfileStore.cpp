#include "settings/ProfileStore.h"

#include <climits>
#include <optional>
#include <utility>

#include "settings/IniText.h"
#include "settings/TextFile.h"

namespace settings {
namespace {

// Integers are read the way the classic profile calls read them: blanks are already trimmed,
// then an optional '+' or '-' and the decimal digits that follow; reading stops at the first
// other character ("150dpi" reads 150). A value that is empty or does not start with a number
// ("", "abc", "-") reads as 0, whatever the default: the key is there, so the default does not
// apply. Values beyond the range of int are held at INT_MIN or INT_MAX.
int ParseLeadingInt(const std::string& text) {
    size_t pos = 0;
    bool negative = false;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
        negative = text[pos] == '-';
        ++pos;
    }
    long long magnitude = 0;
    const long long limit = negative ? -static_cast<long long>(INT_MIN) : INT_MAX;
    for (; pos < text.size() && text[pos] >= '0' && text[pos] <= '9'; ++pos) {
        magnitude = magnitude * 10 + (text[pos] - '0');
        if (magnitude > limit) {
            magnitude = limit;
        }
    }
    return static_cast<int>(negative ? -magnitude : magnitude);
}

}  // namespace

ProfileStore::ProfileStore(std::string path) : path_(std::move(path)) {}

// Strings are returned whole: no length limit is put on a value.
std::string ProfileStore::GetString(const std::string& section, const std::string& key,
                                    const std::string& defaultValue) const {
    const FileText file = ReadWholeFile(path_);
    if (file.state != FileText::State::Read) {
        return defaultValue;
    }
    std::optional<std::string> value = FindIniValue(file.text, section, key);
    return value ? std::move(*value) : defaultValue;
}

int ProfileStore::GetInt(const std::string& section, const std::string& key,
                         int defaultValue) const {
    const FileText file = ReadWholeFile(path_);
    if (file.state != FileText::State::Read) {
        return defaultValue;
    }
    const std::optional<std::string> value = FindIniValue(file.text, section, key);
    return value ? ParseLeadingInt(*value) : defaultValue;
}

// A key, section or value that would break the file's line structure is refused. A file that
// exists but cannot be read is left alone rather than replaced by a file holding one key.
bool ProfileStore::WriteString(const std::string& section, const std::string& key,
                               const std::string& value) const {
    if (path_.empty() || !IsStorableSection(section) || !IsStorableKey(key) ||
        !IsStorableValue(value)) {
        return false;
    }
    const FileText file = ReadWholeFile(path_);
    if (file.state == FileText::State::Unreadable) {
        return false;
    }
    return ReplaceFileAtomically(path_,
                                 SetIniValue(file.text, section, key, StoredIniValue(value)));
}

}  // namespace settings
