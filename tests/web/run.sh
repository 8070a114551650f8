#!/usr/bin/env bash
# The browser tests as one CTest case: brings the web build up to date (the libraries come from
# their cache after the first build), installs the pinned puppeteer-core, runs the cases.
#   tests/web/run.sh [--shots DIR]              the page's cases (run_tests.js)
#   tests/web/run.sh --tapes [--sim SIM]...     tapes across builds (tape_tests.js); the release
#                                                skyhop-sim beside the web build is always one
set -euo pipefail
cd "$(dirname "$0")/../.."
bash scripts/web --build-only
tapes=0
if [[ ${1:-} == --tapes ]]; then
  tapes=1
  shift
  cmake --build build/web/native -j"${SKYHOP_WEB_JOBS:-4}" --target skyhop-sim
fi
cd tests/web
if [[ ! -d node_modules/puppeteer-core ]] || [[ package-lock.json -nt node_modules/.package-lock.json ]]; then
  # Only puppeteer-core itself: the browser is Debian's chromium, never a download.
  PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund
fi
if ((tapes)); then
  exec node tape_tests.js --sim ../../build/web/native/app/skyhop-sim "$@"
fi
exec node run_tests.js "$@"
