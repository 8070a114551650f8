#!/usr/bin/env bash
# Installs the Debian packages the build needs; skips what is already there.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build pkg-config git
  libgtest-dev libgmock-dev libbenchmark-dev
  libglm-dev nlohmann-json3-dev libsqlite3-dev
  libsdl2-dev libsdl2-mixer-dev
  libgles-dev libegl-dev libgl1-mesa-dri libegl-mesa0
  libfreetype-dev libharfbuzz-dev libfribidi-dev
  libgif-dev libpng-dev zlib1g-dev
  fonts-noto-core fonts-noto-cjk
  vorbis-tools python3-fonttools
  xvfb xauth
  # clang only recommends its runtimes, and the fuzz preset needs libFuzzer and the sanitizers.
  clang-14 libclang-rt-14-dev clang-format valgrind
  # the tuner's optimiser, and Slurm for the balance lab on a cluster (and its test)
  libnlopt-dev
  slurm-wlm munge
)

missing=()
for p in "${PACKAGES[@]}"; do
  if [[ $(dpkg-query -W -f='${Status}' "$p" 2>/dev/null) != *"install ok installed"* ]]; then
    missing+=("$p")
  fi
done

if ((${#missing[@]})); then
  SUDO=""
  if [[ $(id -u) -ne 0 ]]; then SUDO="sudo"; fi
  echo "deps: installing ${missing[*]}"
  $SUDO env DEBIAN_FRONTEND=noninteractive apt-get update -q
  $SUDO env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

# The browser build and its tests (emscripten, chromium, node) and Debian's sources.
bash "$(dirname "$0")/web_deps.sh"
