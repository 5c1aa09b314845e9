#!/usr/bin/env bash
# Installs what is needed, builds, and runs every test. The tests start their own PostgreSQL
# server on a free loopback port and remove it afterwards.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/deps.sh" test
# Nothing of the test run is debugged: no debug info, a third less compile time.
NEVARI_CMAKE_ARGS=${NEVARI_CMAKE_ARGS:--DNEVARI_DEBUG_INFO=OFF} "$top/scripts/build.sh"
build=${NEVARI_BUILD_DIR:-$top/build}
cd "$build"
ctest --output-on-failure -j "${NEVARI_JOBS:-$(nproc)}" --timeout 900
