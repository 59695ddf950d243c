#!/usr/bin/env bash
# Builds the project and runs every test twice: once in the CI configuration (warnings are
# errors) and once under AddressSanitizer and UndefinedBehaviorSanitizer, then runs every fuzz
# target for 30 seconds.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
jobs=$(nproc)
for preset in ci asan; do
  echo "=== $preset ==="
  cmake --preset "$preset"
  cmake --build --preset "$preset" -j "$jobs"
  ctest --preset "$preset" -j "$jobs"
done
# Every fuzz target for a short while on what earlier runs found (clang, its own build folder).
# A new finding is reported and kept in fuzz/findings/ for a fixture, but a random search does not
# decide whether the build passes: the fixtures of earlier findings in the suites above do.
echo "=== fuzz ==="
if ! scripts/fuzz.sh 30; then
  echo "fuzz: new findings are in fuzz/findings/ (see the lines above); they need fixtures" >&2
fi
