#!/usr/bin/env bash
# The desktop download: the stripped window program and the assets it reads (the Ogg sounds,
# not the WAV files kept for tools and tests), as one tar packed with xz -9, and each part's
# share of it (each part packed alone).
#   scripts/download_size.sh BUILD_DIR
# BUILD_DIR is a release build (cmake --build DIR).
set -euo pipefail

if [[ $# -ne 1 ]]; then
    echo "usage: $0 BUILD_DIR" >&2
    exit 2
fi
build=$(cd "$1" && pwd)
program="$build/app/skyhop"
assets="$build/assets"
for need in "$program" "$assets/Painted/painted.stamp"; do
    if [[ ! -e "$need" ]]; then
        echo "$0: $need not found — build it first: cmake --build $build" >&2
        exit 1
    fi
done
for tool in strip xz tar; do
    command -v "$tool" >/dev/null || { echo "$0: $tool is not installed" >&2; exit 1; }
done

stage=$(mktemp -d -t skyhop-download.XXXXXX)
trap 'rm -rf "$stage"' EXIT
mkdir -p "$stage/skyhop"
strip -o "$stage/skyhop/skyhop" "$program"
# Only what the program reads: no WAV files, no build stamps.
tar -C "$build" --exclude='*.wav' --exclude='*.stamp' -cf - assets | tar -C "$stage/skyhop" -xf -

packed() { tar -C "$stage" --sort=name --mtime=@0 --owner=0 --group=0 -cf - "$@" | xz -9 -T1 | wc -c; }
total=$(packed skyhop)
prog=$(packed skyhop/skyhop)
pictures=$(packed skyhop/assets/Painted)
sounds=$(packed skyhop/assets/Sounds)
share() { awk -v a="$1" -v t="$total" 'BEGIN { printf "%.0f %%", 100 * a / t }'; }
mb() { awk -v a="$1" 'BEGIN { printf "%.2f MB", a / 1e6 }'; }
echo "download (tar + xz -9): $(mb "$total") ($total bytes)"
echo "  program (stripped):   $(mb "$prog"), $(share "$prog")"
echo "  painted pictures:     $(mb "$pictures"), $(share "$pictures") ($(find "$stage/skyhop/assets/Painted" -name '*.png' | wc -l) files)"
echo "  sounds (Ogg):         $(mb "$sounds"), $(share "$sounds")"
echo "  unpacked:             $(du -sb "$stage/skyhop" | cut -f1) bytes"
