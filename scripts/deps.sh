#!/usr/bin/env bash
# Installs the Debian packages that are missing:
#   deps.sh run    what building and running the programs needs
#   deps.sh test   that, and what the tests, the benchmarks and the fuzzers need (the default)
set -euo pipefail
what=${1:-test}
packages=(
  cmake ninja-build ccache g++ pkg-config
  qt6-base-dev qt6-serialport-dev libqt6sql6-psql qt6-translations-l10n
  postgresql postgresql-contrib libpq-dev
  libpugixml-dev libcrypt-dev libcurl4-openssl-dev libzip-dev libzint-dev fonts-dejavu-core
  libsodium-dev libfreexl-dev
  python3 xvfb xauth
)
case "$what" in
run) ;;
test)
  packages+=(
    libgtest-dev libbenchmark-dev clang-14 libclang-rt-14-dev
    python3-pyftpdlib poppler-utils socat zip unzip
    python3-aiosmtpd zbar-tools python3-xlwt strace
  )
  ;;
*)
  echo "uso: $0 [run|test]" >&2
  exit 2
  ;;
esac
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installazione pacchetti: ${missing[*]}"
  sudo_cmd=()
  [ "$(id -u)" = 0 ] || sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq "${missing[@]}" >/dev/null
fi
