#!/usr/bin/env bash
# Installs what is missing (Debian 12 packages only), configures and builds
# everything: the library, the program, the headless runner, the art generator
# (which writes the data into build/run), the tests and the benchmarks.
# Sourced by run.sh and test.sh; safe to run again.
set -euo pipefail

PLUMWIK_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
PLUMWIK_BUILD="${PLUMWIK_BUILD:-$PLUMWIK_ROOT/build}"
export PLUMWIK_ROOT PLUMWIK_BUILD

PLUMWIK_PACKAGES=(
  build-essential cmake pkg-config git
  libsdl2-dev libpng-dev zlib1g-dev
  libcairo2-dev libpango1.0-dev
  fonts-noto-color-emoji fonts-sil-andika fonts-comic-neue fonts-kacst-one fonts-wqy-microhei
  gettext libespeak-ng-dev espeak-ng-data
  libfluidsynth-dev timgm6mb-soundfont libasound2-dev libsmf-dev abcmidi midicsv
  libcups2-dev cups printer-driver-cups-pdf poppler-utils
  libgtest-dev libgmock-dev libbenchmark-dev
  libgtk-3-dev
  xvfb xauth xdotool libxtst-dev x11-utils x11-xserver-utils imagemagick openbox
  desktop-file-utils appstream dpkg-dev man-db lintian
)

plumwik_install_packages() {
  local missing=()
  local pkg
  for pkg in "${PLUMWIK_PACKAGES[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed"; then
      missing+=("$pkg")
    fi
  done
  if [ ${#missing[@]} -eq 0 ]; then
    return 0
  fi
  echo "Installing: ${missing[*]}"
  local sudo=()
  if [ "$(id -u)" -ne 0 ]; then
    sudo=(sudo)
  fi
  # Through env, because sudo drops the caller's environment: without it a
  # package's configuration could stop and ask a question nobody answers.
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"
}

plumwik_build() {
  local jobs
  jobs="$(nproc)"
  cmake -S "$PLUMWIK_ROOT" -B "$PLUMWIK_BUILD" -DCMAKE_BUILD_TYPE=RelWithDebInfo
  cmake --build "$PLUMWIK_BUILD" -j "$jobs"
}

plumwik_install_packages
plumwik_build
