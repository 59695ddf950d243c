// The profile store on arbitrary profile files: a value read out, written back and read again
// is the same value; a write changes no other key; integers read the same before and after.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <string>

#include "common/Text.h"
#include "fuzz/FuzzScratch.h"
#include "settings/IniText.h"
#include "settings/ProfileStore.h"

namespace {

using fuzzsupport::Require;

const std::string kAbsent =
    "\x01"
    "absent";

std::string Trimmed(const std::string& name) {
    const size_t first = name.find_first_not_of(" \t");
    return first == std::string::npos
               ? std::string()
               : name.substr(first, name.find_last_not_of(" \t") - first + 1);
}

// Sections and keys are named without regard to ASCII case or blanks around them.
bool SameName(const std::string& a, const std::string& b) {
    return common::EqualsIgnoringCase(Trimmed(a), Trimmed(b));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider in(data, size);
    const std::string section = in.ConsumeRandomLengthString(64);
    const std::string key = in.ConsumeRandomLengthString(64);
    const std::string otherSection = in.ConsumeRandomLengthString(64);
    const std::string otherKey = in.ConsumeRandomLengthString(64);
    const std::string newValue = in.ConsumeRandomLengthString(64);
    const std::string text = in.ConsumeRemainingBytesAsString();

    const std::string path = fuzzsupport::ScratchFile("vellora.ini");
    fuzzsupport::WriteScratchFile(path, reinterpret_cast<const uint8_t*>(text.data()), text.size());
    const settings::ProfileStore store(path);
    const bool storable = settings::IsStorableSection(section) && settings::IsStorableKey(key);

    // Out and back in: the value read is the value written, and so is its integer.
    const std::string value = store.GetString(section, key, kAbsent);
    const int number = store.GetInt(section, key, -7);
    const std::string otherBefore = store.GetString(otherSection, otherKey, kAbsent);
    if (value != kAbsent && storable && settings::IsStorableValue(value)) {
        Require(store.WriteString(section, key, value), "a value read can be written back");
        Require(store.GetString(section, key, kAbsent) == value, "written back, read the same");
        Require(store.GetInt(section, key, -7) == number, "its integer reads the same");
    }

    // A new value: read back as written, and nothing else changes.
    const bool written = store.WriteString(section, key, newValue);
    Require(written == (storable && settings::IsStorableValue(newValue)),
            "a write is refused exactly when it would break the file");
    if (written) {
        Require(store.GetString(section, key, kAbsent) == newValue, "a new value reads back");
        if (!SameName(section, otherSection) || !SameName(key, otherKey)) {
            Require(store.GetString(otherSection, otherKey, kAbsent) == otherBefore,
                    "a write leaves other keys alone");
        }
    }
    fuzzsupport::EmptyScratchFolder();
    return 0;
}
