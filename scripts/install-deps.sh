#!/usr/bin/env bash
# Installs every Debian package the project needs to build, test and benchmark.
# Idempotent: packages already present are skipped, and apt is not touched when nothing is missing.
set -euo pipefail

packages=(
  # toolchain and test tools
  build-essential cmake ninja-build pkg-config clang-format
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  # imaging codecs used by the engine (libdeflate: the image data of colour PNG files)
  libjpeg62-turbo-dev libpng-dev zlib1g-dev libdeflate-dev libtiff-dev libgif-dev
  libopenjp2-7-dev
  # the sRGB colour profile written with full metadata
  liblcms2-dev
  # page renderer (MuPDF is a static library in Debian: its own dependencies come along)
  libmupdf-dev libmujs-dev libgumbo-dev libjbig2dec0-dev libharfbuzz-dev libfreetype-dev
  # desktop program
  qt6-base-dev qt6-base-dev-tools qt6-svg-dev libgl-dev
  # independent readers used by the tests, a display for screenshots, peers for the benchmarks
  imagemagick libtiff-tools libopenjp2-tools netpbm python3-pil emf2svg libwmf-bin gsfonts pngcheck
  mupdf-tools libvips-tools xvfb xauth zip unzip fonts-dejavu-core
  # drives the desktop program under Xvfb for its screenshot (scripts/screenshot-main.sh);
  # reads the clipboard in the mouse runs; a session bus of the tests' own for the launcher
  # progress and notifications
  xdotool xclip dbus-daemon
  # command line: option parsing, JSON reports; zip directory index for long documents
  libcli11-dev nlohmann-json3-dev libzip-dev
  # fuzzing (libFuzzer ships with clang's runtime)
  clang libclang-rt-14-dev
  # packaging: .deb through CPack, shlibdeps, checks on the package and its desktop metadata
  dpkg-dev fakeroot file lintian appstream desktop-file-utils librsvg2-bin
  # runs command-line shards side by side in the cluster test; reads the Kubernetes Job and
  # checks the deploy scripts in the deploy tests
  parallel python3-yaml shellcheck
  # JPEG XR image parts inside XPS documents (decoded by the renderer)
  libjxr-dev libjxr-tools
  # modern output formats, and their independent readers for the tests
  libwebp-dev libavif-dev libjxl-dev webp libavif-bin libjxl-tools poppler-utils
  # reads back the metadata of every format in the tests
  libimage-exiftool-perl
  # a private single-node Slurm for the cluster test
  slurm-wlm munge
  # compiler cache for the repeated builds of CI
  ccache
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "Installing: ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
