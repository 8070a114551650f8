#!/usr/bin/env bash
# Installs the pinned npm packages of the browser tests (puppeteer-core), or with `figures` those
# of scripts/web_figures (Lighthouse too), when the lock file is newer than what is installed.
# The browser is always Debian's chromium: npm never downloads one.
#   tests/web/setup.sh [figures]
set -euo pipefail
dir="$(cd "$(dirname "$0")" && pwd)${1:+/$1}"
cd "$dir"
if [[ ! -f node_modules/.package-lock.json ]] || [[ package-lock.json -nt node_modules/.package-lock.json ]]; then
  PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error >&2
fi
