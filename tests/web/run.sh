#!/usr/bin/env bash
# The browser tests as one CTest case: brings the web build up to date (the libraries come from
# their cache after the first build), installs the pinned puppeteer-core, runs the cases in
# chromium, then the short run in firefox-esr.
#   tests/web/run.sh [--shots DIR]              the page's cases (run_tests.js, firefox.js)
#   tests/web/run.sh --tapes [--sim SIM]...     tapes across builds (tape_tests.js); the release
#                                                skyhop-sim beside the web build is always one
set -euo pipefail
cd "$(dirname "$0")/../.."
bash scripts/web --build-only
bash tests/web/setup.sh
if [[ ${1:-} == --tapes ]]; then
  shift
  cmake --build build/web/native -j"${SKYHOP_WEB_JOBS:-4}" --target skyhop-sim
  exec node tests/web/tape_tests.js --sim build/web/native/app/skyhop-sim "$@"
fi
status=0
node tests/web/run_tests.js "$@" || status=1
shots=()
for ((i = 1; i <= $#; i++)); do
  [[ ${!i} == --shots ]] && { next=$((i + 1)); shots=(--shots "${!next}"); }
done
node tests/web/firefox.js "${shots[@]}" || status=1
exit $status
