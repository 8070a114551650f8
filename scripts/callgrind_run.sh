#!/usr/bin/env bash
# Instructions per frame of play: the perfect bot on level 60, headless, under callgrind.
# Only the frames are collected (bench_run toggles collection around each one); launching the
# game, the lobby, the countdown and the bot's own look-ahead are not.
#   scripts/callgrind_run.sh BUILD_DIR [FRAMES] [OUT_DIR]
# BUILD_DIR is a release build with bench_run built (cmake --build DIR --target bench_run).
# FRAMES defaults to 10000. OUT_DIR keeps callgrind.out and the annotated profile
# (default: a new temporary folder, printed at the end).
set -euo pipefail

if [[ $# -lt 1 || $# -gt 3 ]]; then
    echo "usage: $0 BUILD_DIR [FRAMES] [OUT_DIR]" >&2
    exit 2
fi
build=$1
frames=${2:-10000}
out=${3:-$(mktemp -d -t skyhop-callgrind.XXXXXX)}
bench="$build/tests/bench/bench_run"

if ! [[ "$frames" =~ ^[1-9][0-9]*$ ]]; then
    echo "$0: FRAMES must be a positive whole number, not \"$frames\"" >&2
    exit 2
fi
if [[ ! -x "$bench" ]]; then
    echo "$0: $bench not found — build it first: cmake --build $build --target bench_run" >&2
    exit 1
fi
if ! command -v valgrind >/dev/null; then
    echo "$0: valgrind is not installed (apt-get install valgrind)" >&2
    exit 1
fi
mkdir -p "$out"

valgrind --tool=callgrind --collect-atstart=no --callgrind-out-file="$out/callgrind.out" \
    "$bench" --frames="$frames" --benchmark_filter='^BM_PlayFrame' \
    >"$out/bench.txt" 2>"$out/valgrind.txt" || {
    echo "$0: the run under valgrind failed; see $out/valgrind.txt" >&2
    exit 1
}
if grep -q "ERROR OCCURRED" "$out/bench.txt"; then
    echo "$0: the benchmark could not play:" >&2
    grep "ERROR OCCURRED" "$out/bench.txt" >&2
    exit 1
fi

total=$(awk '/^(summary|totals):/ { print $2; exit }' "$out/callgrind.out")
if [[ -z "$total" || "$total" == 0 ]]; then
    echo "$0: nothing was collected (see $out/bench.txt and $out/valgrind.txt)" >&2
    exit 1
fi
callgrind_annotate --inclusive=yes "$out/callgrind.out" >"$out/inclusive.txt" 2>/dev/null || true
callgrind_annotate "$out/callgrind.out" >"$out/self.txt" 2>/dev/null || true

echo "frames: $frames"
echo "instructions: $total"
echo "instructions per frame: $((total / frames))"
grep -o 'allocs/bounce=[^ ]*\|allocs/frame=[^ ]*\|allocs/quiet_frame=[^ ]*\|bounces=[^ ]*\|runs_ended=[^ ]*' "$out/bench.txt" | tr '\n' ' ' || true
echo
echo "profile: $out (inclusive.txt, self.txt, callgrind.out)"
