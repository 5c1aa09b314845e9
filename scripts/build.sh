#!/usr/bin/env bash
# Configures and builds into build/ (or $NEVARI_BUILD_DIR).
#   NEVARI_CMAKE_ARGS   further options for CMake ("-DNEVARI_BENCH=OFF ..."); a build folder is
#                       configured again whenever they differ from the ones it was configured with
#   NEVARI_JOBS         parallel compiles (default: every core)
# The compiler cache takes paths under the checkout as relative to it and leaves the build
# folder's own path out of its hash, so that another clone, or a new build folder beside build/,
# finds the objects of an earlier build.
# A change to a CMakeLists.txt is picked up by ninja itself, which runs CMake again.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${NEVARI_BUILD_DIR:-$top/build}
export CCACHE_BASEDIR="$top" CCACHE_NOHASHDIR=true
# shellcheck disable=SC2206
args=(-G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo ${NEVARI_CMAKE_ARGS:-})
stamp="$build/.nevari-cmake-args"
if [ ! -f "$build/build.ninja" ] || [ "$(cat "$stamp" 2>/dev/null)" != "${args[*]}" ]; then
  cmake -S "$top" -B "$build" "${args[@]}" >/dev/null
  printf '%s' "${args[*]}" >"$stamp"
fi
ninja -C "$build" -j "${NEVARI_JOBS:-$(nproc)}" "$@"
