#pragma once

// A seam for tests: the engine's file writes and its picture and file-content allocations pass
// through it, and a test can make the Nth of them fail (and, when it asks, every one after it),
// to show that a failure at any point of a conversion is reported, leaves no partial file,
// keeps an existing one and leaks nothing. Nothing fails unless a test arms it; unarmed, a step
// costs one relaxed atomic load.
//
// Counted as writes: creating an output file, every write of its contents (a file opened while
// the seam is armed writes through a small buffer, so a page is many steps), and putting the
// finished file in place.
//
// The seam exists only in builds configured with VELLORA_FAULT_SEAM (the development, CI and
// sanitizer presets). Elsewhere, shipped programs among them, every step is a constant "no":
// nothing from outside, the environment least of all, can make a write fail on purpose.
#ifndef VELLORA_FAULT_SEAM
#error "VELLORA_FAULT_SEAM must be defined to 0 or 1 (the CMake option of that name does it)"
#endif

namespace engine::io::faults {

enum class Step { kWrite, kAllocation };

// Whether this build has the seam; tests that need it skip when it does not.
inline constexpr bool kCompiledIn = VELLORA_FAULT_SEAM != 0;

// Arms the seam in processes a test starts: "write:N", "allocation:N", "write:N+" (see
// FaultSeam.cpp). Nothing else reads it.
inline constexpr const char* kFaultVariable = "VELLORA_TEST_FAULT";

#if VELLORA_FAULT_SEAM

void Arm(Step step, long failAt, bool everyLaterStepToo = false);
void Disarm();
bool Armed();
long StepsSeen();  // steps of the armed kind since Arm

// Called by the engine at every step of that kind: true when this one must fail.
bool ShouldFail(Step step);

#else

inline void Arm(Step, long, bool = false) {}
inline void Disarm() {}
inline constexpr bool Armed() { return false; }
inline constexpr long StepsSeen() { return 0; }
inline constexpr bool ShouldFail(Step) { return false; }

#endif

}  // namespace engine::io::faults
