#pragma once

#include <string>

namespace settings {

// INI-style profile file with the semantics of the classic private-profile calls: sections and
// keys match without regard to case; a write replaces only that key's value and keeps every
// other line as it was; file, section and key are created when missing. Files are replaced
// atomically (temporary file and rename).
class ProfileStore {
public:
    explicit ProfileStore(std::string path);

    const std::string& Path() const { return path_; }
    int GetInt(const std::string& section, const std::string& key, int defaultValue) const;
    std::string GetString(const std::string& section, const std::string& key,
                          const std::string& defaultValue) const;
    bool WriteString(const std::string& section, const std::string& key,
                     const std::string& value) const;

private:
    std::string path_;
};

}  // namespace settings
