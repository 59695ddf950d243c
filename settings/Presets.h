#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace settings {

// A preset is a named set of settings: an INI file of the profile's own section holding the
// profile's keys (the same keys, values and format as Profile.ini), kept as NAME.ini in
// "$XDG_CONFIG_HOME (else ~/.config)/Pelquin/Vellora/Presets". It holds every key of the
// profile but those of the window's own state and the output folder (IsPresetKey), so keys
// that come later belong to presets without a change here.

// The longest name, in bytes.
inline constexpr std::size_t kMostPresetNameBytes = 64;

// Why `name` cannot name a preset, in words for a person; empty when it can. A name is a file
// name of its own: not empty, at most kMostPresetNameBytes bytes of UTF-8, no '/' or '\', no
// control characters, no ".." anywhere, neither a leading dot (hidden files, "." and "..")
// nor blanks at its ends.
std::string PresetNameProblem(std::string_view name);

// Whether a key of the profile belongs in a preset: every key but the window's place, the
// recent output folders, the file list's own choices, and where the images go ("output",
// "mode"), which stay with the window and the command line.
bool IsPresetKey(std::string_view key);

// A preset's text made from a profile's text: the profile's section with its preset keys in
// their order, nothing else.
std::string PresetFromProfile(std::string_view profileText);

// The profile's text with the preset's settings in place of its own: every preset key of the
// profile goes and the preset's come in, so a key the preset lacks reads as its default. The
// window's own keys and every other line stay as they were.
std::string ProfileWithPreset(std::string_view profileText, std::string_view presetText);

// Why `text` cannot be a preset's (empty when it can): it holds a NUL byte, is larger than any
// profile, or has no section of the profile's.
std::string PresetTextProblem(std::string_view text);

// "$XDG_CONFIG_HOME (else ~/.config)/Pelquin/Vellora/Presets", without touching the disk.
std::string PresetFolder();

// The presets of one folder. Every method that takes a name checks it first
// (PresetNameProblem) and refuses a bad one with that reason.
class PresetShelf {
public:
    explicit PresetShelf(std::string folder = PresetFolder());

    const std::string& Folder() const { return folder_; }
    std::string PathOf(const std::string& name) const;

    // The presets' names in the order a person looks them up (letters without regard to case);
    // a missing folder has none. False, with why, when the folder cannot be read.
    bool Names(std::vector<std::string>* names, std::string* why) const;

    enum class Outcome { Done, Missing, Refused };
    // The preset's text; Missing when there is none of that name, Refused (with why) when its
    // name is bad or the file cannot be read or is no preset (PresetTextProblem).
    Outcome Read(const std::string& name, std::string* text, std::string* why) const;
    // Writes the preset in place of one of that name, whole or not at all (the settings file's
    // atomic replace), making the folder when missing.
    bool Write(const std::string& name, std::string_view text, std::string* why) const;
    Outcome Remove(const std::string& name, std::string* why) const;
    // Gives the preset `from` the name `to`; Refused when a preset of that name exists.
    Outcome Rename(const std::string& from, const std::string& to, std::string* why) const;

private:
    std::string folder_;
};

}  // namespace settings
