#!/usr/bin/env bash
# Builds the Debian package vellora_<version>_<arch>.deb: a release build in build-package/
# with Debian's compiler and linker flags (dpkg-buildflags, all hardening on), then
# `cpack -G DEB` in that folder, then lintian on the result (errors fail the script).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh

export DEB_BUILD_MAINT_OPTIONS=hardening=+all
cflags="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CFLAGS)"
cxxflags="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)"
ldflags="$(dpkg-buildflags --get LDFLAGS)"

cmake -S . -B build-package \
  -DCMAKE_BUILD_TYPE=Release \
  -DVELLORA_BUILD_TESTS=OFF -DVELLORA_BUILD_BENCH=OFF -DVELLORA_FAULT_SEAM=OFF \
  -DCMAKE_C_FLAGS="$cflags" -DCMAKE_CXX_FLAGS="$cxxflags" \
  -DCMAKE_EXE_LINKER_FLAGS="$ldflags" -DCMAKE_SHARED_LINKER_FLAGS="$ldflags"
cmake --build build-package -j "$(nproc)"
# No shipped program or library may read the variable that arms the tests' fault seam.
if grep -rlF VELLORA_TEST_FAULT build-package/bin build-package/lib; then
  echo "the fault seam is compiled into the package build" >&2
  exit 1
fi
(cd build-package && cpack -G DEB)

deb=$(ls build-package/vellora_*.deb)
lintian --fail-on error "$deb"
echo "$deb"
