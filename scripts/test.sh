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
# The targets must build, as everything else must.
status=0
scripts/fuzz.sh 30 || status=$?
case $status in
  0) ;;
  3) echo "fuzz: the fuzz targets do not build (see the lines above)" >&2; exit 1 ;;
  *) echo "fuzz: new findings are in fuzz/findings/ (see the lines above); they need fixtures" >&2 ;;
esac
