#!/usr/bin/env bash
# Installs what the web build and its browser tests need (Debian's packages only) and makes
# Debian's source packages reachable for the libraries the web build compiles itself.
set -euo pipefail

PACKAGES=(
  emscripten node-acorn
  chromium firefox-esr xvfb
  nodejs npm
  python3-fonttools python3-brotli
  fonts-noto-cjk
  vorbis-tools
  dpkg-dev tcl
)

SUDO=""
if [[ $(id -u) -ne 0 ]]; then SUDO="sudo"; fi
apt_env=(env DEBIAN_FRONTEND=noninteractive)

updated=0
update() {
  if ((updated == 0)); then
    $SUDO "${apt_env[@]}" apt-get update -q
    updated=1
  fi
}

# `apt-get source` needs deb-src lines; add them beside the binary ones, once.
if ! grep -rqsE '^(deb-src|Types:.*deb-src)' /etc/apt/sources.list /etc/apt/sources.list.d/; then
  echo "web deps: adding deb-src entries for Debian source packages"
  $SUDO tee /etc/apt/sources.list.d/skyhop-src.sources >/dev/null <<'SRC'
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: bookworm bookworm-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
SRC
  updated=0
  update
fi

missing=()
for p in "${PACKAGES[@]}"; do
  if [[ $(dpkg-query -W -f='${Status}' "$p" 2>/dev/null) != *"install ok installed"* ]]; then
    missing+=("$p")
  fi
done
# A node from elsewhere already provides node and npm; keep it rather than fight it.
if command -v node >/dev/null && command -v npm >/dev/null; then
  filtered=()
  for p in "${missing[@]}"; do
    [[ $p == nodejs || $p == npm ]] || filtered+=("$p")
  done
  missing=("${filtered[@]}")
fi

if ((${#missing[@]})); then
  echo "web deps: installing ${missing[*]}"
  update
  $SUDO "${apt_env[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
