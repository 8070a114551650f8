#!/usr/bin/env bash
# The browser tests as one CTest case: brings the web build up to date (the libraries come from
# their cache after the first build), installs the pinned puppeteer-core, runs the cases.
set -euo pipefail
cd "$(dirname "$0")/../.."
bash scripts/web --build-only
bash tests/web/setup.sh
exec node tests/web/run_tests.js "$@"
