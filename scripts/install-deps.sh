#!/usr/bin/env bash
# Installs every Debian 12 package that building, testing and running lirra need.
# Only missing packages are installed; runs as root or through sudo.
set -euo pipefail

packages=(
  # build
  build-essential cmake ninja-build pkg-config ccache
  # window, painting, D-Bus
  qt6-base-dev qt6-base-dev-tools libgl-dev
  # collation sort keys (Qt links the same ICU)
  libicu-dev
  # decoding and sound output
  libavformat-dev libavcodec-dev libswresample-dev libavutil-dev libsdl2-dev
  # tags and pictures, HTTP
  libtag1-dev libcurl4-openssl-dev
  # tests and benchmarks
  googletest libgtest-dev libgmock-dev libcpp-httplib-dev libbenchmark-dev
  ffmpeg dbus dbus-x11 xvfb xauth python3
  # trying the window by hand under Xvfb: pointer input and screenshots
  xdotool imagemagick python3-xlib
  # the installed player: desktop entry and metadata checks, a null sound
  # sink for scripts/check-install.sh and bench/playing_cost.sh, the icon's
  # PNG sizes (render-icons.sh)
  desktop-file-utils appstream pulseaudio pulseaudio-utils librsvg2-bin python3
  # sanitizer and fuzzer runtimes
  clang libclang-rt-14-dev
  # a font for the window
  fonts-dejavu-core fonts-noto-cjk
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then
  SUDO="sudo"
fi
echo "Installing: ${missing[*]}"
$SUDO apt-get update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
