#!/usr/bin/env bash
# Runs fuzz targets of a fuzz build (cmake --preset fuzz) for a while each.
#   tests/fuzz/run.sh [-b BUILD_DIR] [-t SECONDS] [TARGET...]     (default: every target, 60 s)
# New inputs go to BUILD_DIR/fuzz-work/<target>/corpus, findings to .../findings/. The authored
# seeds, the made binary seeds and, for the templates, the asset templates are read, not written.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
build="$here/../../build/fuzz"
seconds=60
while getopts "b:t:" opt; do
  case "$opt" in
    b) build="$OPTARG" ;;
    t) seconds="$OPTARG" ;;
    *) exit 2 ;;
  esac
done
shift $((OPTIND - 1))
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  targets=($(sed -n '/^set(FUZZ_TARGETS/,/)/p' "$here/CMakeLists.txt" | tr -d '()' | sed 's/set\|FUZZ_TARGETS//g'))
fi
bin="$build/tests/fuzz"
for t in "${targets[@]}"; do
  work="$build/fuzz-work/$t"
  mkdir -p "$work/corpus" "$work/findings"
  seeds=("$here/corpus/$t")
  [ -d "$bin/corpus/$t" ] && seeds+=("$bin/corpus/$t")
  dict="$here/dict/json.dict"
  case "$t" in
    templates) dict="$here/dict/templates.dict"; seeds+=("$here/../../assets/Prefab" "$here/../../assets/Mesh") ;;
    stored_values) dict="$here/dict/prefs_keys.dict" ;;
    game_callbacks) dict=""; seeds+=("$here/corpus/host_callbacks") ;;
    gif|png|wav|date_time|prefs_command|host_callbacks|sim_host_options|store_file|session_script|command_lines|font) dict="" ;;
  esac
  # Fork mode, so a finding (a known one among the seeds included) does not end the run.
  args=(-max_total_time="$seconds" -artifact_prefix="$work/findings/" -fork=1 -ignore_crashes=1
        -print_final_stats=1)
  [ -n "$dict" ] && args+=(-dict="$dict")
  echo "== fuzz_$t for ${seconds}s"
  "$bin/fuzz_$t" "${args[@]}" "$work/corpus" "${seeds[@]}" 2>&1 | grep -av "NEW_FUNC" |
    tail -n 25 | tee "$work/last-run.txt" || true
done
