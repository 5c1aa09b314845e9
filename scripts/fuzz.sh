#!/usr/bin/env bash
# A longer run of every fuzzer the build made (the test run gives each a few seconds only).
#   scripts/fuzz.sh [SECONDS]   default 600 each
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${NEVARI_BUILD_DIR:-$top/build}
seconds=${1:-600}
found=0
while IFS= read -r fuzzer; do
  found=1
  dir=$(dirname "$fuzzer")
  echo "== $(basename "$fuzzer"): $seconds s"
  mkdir -p "$dir/corpus"
  "$fuzzer" -max_total_time="$seconds" -timeout=5 -rss_limit_mb=4096 -artifact_prefix="$dir/" "$dir/corpus"
done < <(find "$build" -type f -perm -u+x -name '*_fuzzer' | sort)
[ "$found" = 1 ] || { echo "nessun fuzzer in $build" >&2; exit 1; }
