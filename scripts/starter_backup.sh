#!/usr/bin/env bash
# Makes the starter backup of a new installation: a shop database built from the db/ scripts on
# a private server of its own (the test support's, started and removed here), dumped in the
# custom format without owners and rights, so that it restores on any server and the data login
# gets its rights from the restore's own steps.
#   starter_backup.sh OUTPUT BIN_DIR
set -euo pipefail
out=${1:?output file}
bindir=${2:?bin folder}
top=$(cd "$(dirname "$0")/.." && pwd)
state=$(mktemp -d /tmp/nevari-starter.XXXXXX)
trap '"$top/tests/support/pg_cluster.sh" stop "$state/server" >/dev/null 2>&1 || true; rm -rf "$state"' EXIT
"$top/tests/support/pg_cluster.sh" start "$state/server" "$bindir" >"$state/start.log" 2>&1 || {
  cat "$state/start.log" >&2
  exit 1
}
# shellcheck disable=SC1091
. "$state/server/env"
# The password through a file readable by its owner only, never on a command line.
(umask 077; printf '127.0.0.1:%s:*:%s:%s\n' "$PORT" "$ADMIN_USER" "$ADMIN_PASSWORD" >"$state/pgpass")
mkdir -p "$(dirname "$out")"
# The server's template takes no connection: the dump reads a clone of it.
echo "CREATE DATABASE nevari_avvio TEMPLATE $TEMPLATE" |
  PGPASSFILE="$state/pgpass" psql -h 127.0.0.1 -p "$PORT" -U "$ADMIN_USER" -d postgres -v ON_ERROR_STOP=1 -q -X -f - >/dev/null
# Owner-only from its first byte, as every backup file.
(umask 077; : >"$out.tmp")
PGPASSFILE="$state/pgpass" pg_dump --format=custom --no-owner --no-acl -h 127.0.0.1 -p "$PORT" -U "$ADMIN_USER" \
  -d nevari_avvio -f "$out.tmp"
mv -f "$out.tmp" "$out"
