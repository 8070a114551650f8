#!/usr/bin/env bash
# Runs fuzz targets of a fuzz build (cmake --preset fuzz) for a while each.
#   tests/fuzz/run.sh [-b BUILD_DIR] [-t SECONDS] [-p PARALLEL] [TARGET...]
# Default: every target, 60 s each, one at a time; -p runs that many targets at once. Without -b
# the fuzz preset's build/fuzz is built (configured first on a fresh clone).
# New inputs go to BUILD_DIR/fuzz-work/<target>/corpus, findings to .../findings/. The authored
# seeds, the made binary seeds and, for the templates, the asset templates are read, not written.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../.." && pwd)"
build=""
seconds=60
parallel=1
while getopts "b:t:p:" opt; do
  case "$opt" in
    b) build="$OPTARG" ;;
    t) seconds="$OPTARG" ;;
    p) parallel="$OPTARG" ;;
    *) exit 2 ;;
  esac
done
shift $((OPTIND - 1))
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  targets=($(sed -n '/^set(FUZZ_TARGETS/,/)/p' "$here/CMakeLists.txt" | tr -d '()' | sed 's/set\|FUZZ_TARGETS//g'))
fi
if [ -z "$build" ]; then
  # scripts/test builds only the strict preset: the fuzz targets are made (or brought up to date)
  # here.
  build="$root/build/fuzz"
  log="$build-build.log"
  mkdir -p "$(dirname "$build")"
  echo "fuzz: building the fuzz preset into $build (log: $log)"
  if ! (cd "$root" && cmake --preset fuzz && cmake --build --preset fuzz --target "${targets[@]/#/fuzz_}") \
       >"$log" 2>&1; then
    tail -n 30 "$log" >&2
    echo "fuzz: the fuzz build failed (it needs clang-14 and libclang-rt-14-dev: scripts/deps.sh)" >&2
    exit 2
  fi
fi
bin="$build/tests/fuzz"
for t in "${targets[@]}"; do
  [ -x "$bin/fuzz_$t" ] || { echo "fuzz: no $bin/fuzz_$t (build the fuzz preset)" >&2; exit 2; }
done
run_one() {
  local t=$1
  local work="$build/fuzz-work/$t"
  mkdir -p "$work/corpus" "$work/findings"
  local seeds=("$here/corpus/$t")
  [ -d "$bin/corpus/$t" ] && seeds+=("$bin/corpus/$t")
  local dict="$here/dict/json.dict"
  case "$t" in
    templates) dict="$here/dict/templates.dict"; seeds+=("$here/../../assets/Prefab" "$here/../../assets/Mesh") ;;
    stored_values) dict="$here/dict/prefs_keys.dict" ;;
    game_callbacks) dict=""; seeds+=("$here/corpus/host_callbacks") ;;
    gif|png|wav|date_time|prefs_command|host_callbacks|sim_host_options|store_file|session_script|command_lines|font) dict="" ;;
  esac
  # Fork mode, so a finding (a known one among the seeds included) does not end the run.
  local args=(-max_total_time="$seconds" -artifact_prefix="$work/findings/" -fork=1 -ignore_crashes=1
        -print_final_stats=1)
  [ -n "$dict" ] && args+=(-dict="$dict")
  "$bin/fuzz_$t" "${args[@]}" "$work/corpus" "${seeds[@]}" 2>&1 | grep -av "NEW_FUNC" |
    tail -n 25 >"$work/last-run.txt" || true
  echo "== fuzz_$t for ${seconds}s"
  cat "$work/last-run.txt"
}

running=0
for t in "${targets[@]}"; do
  if (( running >= parallel )); then
    wait -n || true
    running=$((running - 1))
  fi
  run_one "$t" &
  running=$((running + 1))
done
wait
# Executions per second, as the last status line of each target's run gave them (fork mode
# writes "exec/s N", a single process "exec/s: N").
echo "== executions per second (${seconds}s each, $parallel at a time, load $(cut -d' ' -f1 /proc/loadavg))"
for t in "${targets[@]}"; do
  rate=$(grep -aoE 'exec/s:? [0-9]+' "$build/fuzz-work/$t/last-run.txt" 2>/dev/null | tail -n 1 | grep -oE '[0-9]+$' || true)
  printf '  fuzz_%-18s %s\n' "$t" "${rate:-?}"
done
