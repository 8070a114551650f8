#!/usr/bin/env bash
# The browser tests as one CTest case: brings the web build up to date (the libraries come from
# their cache after the first build), installs the pinned puppeteer-core, runs the cases.
set -euo pipefail
cd "$(dirname "$0")/../.."
bash scripts/web --build-only
cd tests/web
if [[ ! -d node_modules/puppeteer-core ]] || [[ package-lock.json -nt node_modules/.package-lock.json ]]; then
  # Only puppeteer-core itself: the browser is Debian's chromium, never a download.
  PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund
fi
exec node run_tests.js "$@"
