#!/usr/bin/env bash
# Where the measured frames of bench_run allocate: runs it with allocation tracing and prints
# the most frequent call sites (the first frames in our own code), with their counts.
#   scripts/alloc_sites.sh BUILD_DIR FILTER [DEPTH] [BENCH_ARGS...]
# FILTER picks the benchmark (BM_PlayFrame or BM_LaneReset); DEPTH is how many of our frames
# name a site (default 4). Example: scripts/alloc_sites.sh build/release BM_PlayFrame 4 --warmup=3000
set -euo pipefail
if [[ $# -lt 2 ]]; then
    echo "usage: $0 BUILD_DIR FILTER [DEPTH] [BENCH_ARGS...]" >&2
    exit 2
fi
build=$1
filter=$2
depth=${3:-4}
shift $(($# < 3 ? $# : 3))
bench="$build/tests/bench/bench_run"
[[ -x "$bench" ]] || { echo "$0: $bench not found — build the bench_run target first" >&2; exit 1; }
trace=$(mktemp -t skyhop-allocs.XXXXXX)
trap 'rm -f "$trace"' EXIT
SKYHOP_ALLOC_TRACE="$trace" "$bench" --benchmark_filter="^$filter" "$@" | grep -E "^BM_" || true
python3 - "$trace" "$depth" <<'PY'
import collections, subprocess, sys
path, depth = sys.argv[1], int(sys.argv[2])
stacks, cur = [], None
for line in open(path):
    if line.startswith("alloc "):
        cur = []
        stacks.append(cur)
    elif cur is not None:
        obj, off = line.split()
        cur.append((obj, off))
addrs = collections.defaultdict(set)
for s in stacks:
    for obj, off in s:
        addrs[obj].add(off)
names = {}
for obj, offs in addrs.items():
    offs = sorted(offs)
    out = subprocess.run(["addr2line", "-C", "-f", "-e", obj] + offs, capture_output=True,
                         text=True).stdout.splitlines()
    for i, off in enumerate(offs):
        fn = out[2 * i] if 2 * i < len(out) else "?"
        loc = out[2 * i + 1] if 2 * i + 1 < len(out) else "?"
        names[(obj, off)] = (fn, loc)
def ours(loc):
    return "/engine/" in loc or "/game/" in loc
sites = collections.Counter()
for s in stacks:
    frames = [names[f] for f in s if ours(names[f][1])][:depth]
    sites[" <- ".join(f"{fn.split('(')[0]} {loc.split('/')[-1]}" for fn, loc in frames) or "?"] += 1
print(f"allocations traced: {len(stacks)}")
for site, n in sites.most_common(25):
    print(f"{n:8d}  {site}")
PY
