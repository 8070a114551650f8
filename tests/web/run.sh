#!/usr/bin/env bash
# The browser tests as one CTest case: brings the web build up to date (the libraries come from
# their cache after the first build), installs the pinned puppeteer-core, runs the cases in
# chromium, then the short run in firefox-esr.
set -euo pipefail
cd "$(dirname "$0")/../.."
bash scripts/web --build-only
bash tests/web/setup.sh
status=0
node tests/web/run_tests.js "$@" || status=1
shots=()
for ((i = 1; i <= $#; i++)); do
  [[ ${!i} == --shots ]] && { next=$((i + 1)); shots=(--shots "${!next}"); }
done
node tests/web/firefox.js "${shots[@]}" || status=1
exit $status
