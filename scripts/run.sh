#!/usr/bin/env bash
# Builds the desktop program and starts it. Only what it starts is built: the two programs, the
# render worker and the two libraries (the tests and benchmarks are scripts/test.sh's business).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake --preset dev
cmake --build --preset dev -j "$(nproc)" \
  --target vellora vellora-convert vellora-render-worker imgconv pagerip
exec build/bin/vellora "$@"
