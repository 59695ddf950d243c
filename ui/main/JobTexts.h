#pragma once

namespace ui::main {

// Status texts of the file list's third column.
inline constexpr const char* kStatusReady = "Ready";
inline constexpr const char* kStatusBegun = "Converting.";
inline constexpr const char* kStatusRendering = "Converting..";
inline constexpr const char* kStatusConverting = "Converting...";
inline constexpr const char* kStatusSucceed = "Succeed";
inline constexpr const char* kStatusFailed = "Failed";
inline constexpr const char* kStatusAborted = "Aborted";
inline constexpr const char* kStatusSkipped = "Skipped";

// The start/stop button in its two looks.
inline constexpr const char* kStartText = "Start Converting";
inline constexpr const char* kStopText = "Stop Converting";
inline constexpr int kStartIcon = 134;  // green check mark
inline constexpr int kStopIcon = 150;   // red cross

inline constexpr const char* kSelectedOneText = "Selected: 1";

}  // namespace ui::main
