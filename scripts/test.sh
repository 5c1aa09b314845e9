#!/usr/bin/env bash
# Installs what is needed, builds, and runs every test. The tests start their own PostgreSQL
# server on a free loopback port and remove it afterwards.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/deps.sh" test
"$top/scripts/build.sh"
build=${NEVARI_BUILD_DIR:-$top/build}
cd "$build"
ctest --output-on-failure -j "${NEVARI_JOBS:-$(nproc)}" --timeout 900
