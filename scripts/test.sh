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
echo "=== fuzz ==="
scripts/fuzz.sh 30
