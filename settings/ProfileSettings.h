#pragma once

#include <optional>
#include <string>

#include "settings/ConvertSettings.h"
#include "settings/ProfileStore.h"

namespace settings {

// Every key of the record read with its default and reading rule: "xdpi" and "ydpi" are held
// to 72..600; no other value is checked.
ConvertSettings ReadSettings(const ProfileStore& store);

// The INI text with every key ReadSettings reads set to the record's value, so that reading
// the text gives the record back; a field added to the record is read there and written here.
std::string WithSettings(std::string text, const ConvertSettings& settings);

// The word a policy is kept under in the profile ("keep"), and back; an unknown word is
// nullopt.
const char* IfExistsWord(IfExists policy);
std::optional<IfExists> IfExistsFromWord(const std::string& word);

// The word a resize fit is kept under in the profile ("box"), and back; an unknown word is
// nullopt.
const char* ResizeFitWord(ResizeFit fit);
std::optional<ResizeFit> ResizeFitFromWord(const std::string& word);

// The profile's words for a black-and-white threshold ("", "auto" or the number) and back
// (kThresholdNearest for a word that is none of these); the dithering's word by its number and
// back (nullopt for an unknown word).
std::string ThresholdWord(int threshold);
int ThresholdFromWord(const std::string& word);
const char* DitherWord(int dither);
std::optional<int> DitherFromWord(const std::string& word);
// The profile's word for the metadata written (0 "basic", 1 "full") and back (nullopt for an
// unknown word).
const char* MetadataWord(int metadata);
std::optional<int> MetadataFromWord(const std::string& word);

// The profile's word for a background ("white", "transparent" or "#rrggbb") and back; nullopt
// for a word that is none of these ("#RRGGBB" in either case, "White" and "TRANSPARENT" are
// taken).
std::string BackgroundWord(int background);
std::optional<int> BackgroundFromWord(const std::string& word);

// Writes "Pages", "NameTemplate", "IfExists" and "Text"; false when any write failed.
bool WriteOutputRules(const ProfileStore& store, const ConvertSettings& settings);

// "type" (default 0), "mode" (default 1; anything but 0 or 1 reads as 1) and "output" (default
// DefaultOutputFolder(); a folder without a final '/' gets one).
OutputChoice ReadOutputChoice(const ProfileStore& store);

// Writes "output", "type" and "mode", in this order; false when any write failed.
bool WriteOutputChoice(const ProfileStore& store, const OutputChoice& choice);

// Where the main window was left; `known` is false when the profile has no complete place.
struct WindowPlace {
    bool known = false;
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool maximized = false;
};
WindowPlace ReadWindowPlace(const ProfileStore& store);
// Writes the five keys; false when any write failed.
bool WriteWindowPlace(const ProfileStore& store, const WindowPlace& place);

// "$XDG_CONFIG_HOME (else ~/.config)/Pelquin/Vellora/Profile.ini", without touching the disk.
std::string ProfilePath();

// ProfilePath(), with the folders on the way to it created.
std::string LocateProfile();

// The folder that output goes to when the profile names none: the parent of the desktop
// folder followed by "My Doc/". It is not created here.
std::string DefaultOutputFolder();

// Where the file list's Add File(s) dialog starts when "AddFile" is absent: the home folder.
std::string DefaultAddFileStart();

}  // namespace settings
