#!/usr/bin/env bash
# A longer run of every fuzzer the build made (the test run gives each a few seconds only).
#   scripts/fuzz.sh [SECONDS]   default 600 each
# libFuzzer targets ("*_fuzzer") keep what they find in their corpus folder; the targets of
# the project's own driver (build/fuzz/) take their seeds from the source tree. Failing inputs
# land beside each target.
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

export ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 QT_QPA_PLATFORM=offscreen
declare -A seeds=(
  [core_config_fuzz]="$top/core/tests/data/config"
  [report_template_fuzz]="$top/Rpt $top/platform/report/tests/data"
  [sms_risposta_fuzz]="$top/sms/tests/data/risposte"
  [tabacchi_listino_fuzz]="$top/catalogue/products/tests/data/letture $top/catalogue/products/tests/data/listino_a.xls $top/catalogue/products/tests/data/listino_guasto.xls"
)
for name in "${!seeds[@]}"; do
  fuzzer="$build/fuzz/$name"
  [ -x "$fuzzer" ] || continue
  found=1
  echo "== $name: $seconds s"
  # shellcheck disable=SC2086
  "$fuzzer" -seconds="$seconds" -artifact_prefix="$build/fuzz/$name-" ${seeds[$name]}
done
[ "$found" = 1 ] || { echo "nessun fuzzer in $build" >&2; exit 1; }
