#!/usr/bin/env bash
# Sets up and starts Nevari on a local PostgreSQL server of its own:
#  - installs the Debian packages it needs and builds the programs and their files only, in a
#    build folder of its own ($NEVARI_RUN_BUILD_DIR, else build-run/), never shared with the tests;
#  - the first time, creates the server's data folder, the data and administrator accounts
#    and the shop database "NEVARI" from db/, and asks for the password of the program's
#    first administrator (user "admin"; or takes it from NEVARI_ADMIN_PASSWORD);
#  - brings the shop database up to date, writes Nevari.XML when there is none (or it was written
#    for another data folder), starts Nevari.
# Data folder: $NEVARI_DATA, else /var/lib/nevari for root and ~/.local/share/nevari for others.
# Starts made at the same time take turns: one builds and sets up while the others wait for it
# (a lock in the build folder, one in the data folder), then each starts the program.
#   NEVARI_PG_PORT        the port of a new server (5433; a taken port, or 0, gives a free one)
#   NEVARI_JOBS           parallel compiles of the build (default: every core)
#   NEVARI_RUN_NO_BUILD=1 takes the programs already in the build folder: no packages, no build
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${NEVARI_RUN_BUILD_DIR:-$top/build-run}
mkdir -p "$build"

# Waits for the lock open on the descriptor, saying so when another start holds it. Each lock
# lasts until the program starts; what may outlive this script (the server, a tool of the build
# or of the packages) never inherits it.
lock_wait() {
  if ! flock -n "$1"; then
    echo "Un altro avvio di Nevari $2: attendo che finisca"
    flock "$1"
  fi
}
exec 8>>"$build/.avvio.lock"
lock_wait 8 "usa $build"

if [ "${NEVARI_RUN_NO_BUILD:-}" != 1 ]; then
  "$top/scripts/deps.sh" run 8>&-
  # The build's own lines go to its log; they are shown only when it fails.
  [ -x "$build/bin/Nevari" ] || echo "Compilazione del programma in $build (la prima volta richiede alcuni minuti)"
  if ! NEVARI_BUILD_DIR="$build" NEVARI_CMAKE_ARGS="-DNEVARI_TESTS=OFF -DNEVARI_BENCH=OFF" "$top/scripts/build.sh" Nevari NevariDb Kambrel NevariUpdate nevari_startup_backup \
      >"$build/build.log" 2>&1 8>&-; then
    tail -n 40 "$build/build.log" >&2
    echo "Compilazione non riuscita: il resoconto completo è in $build/build.log" >&2
    exit 1
  fi
fi
bin="$build/bin"
pgbin=$(ls -d /usr/lib/postgresql/*/bin | sort -V | tail -n 1)

if [ "$(id -u)" = 0 ]; then
  data=${NEVARI_DATA:-/var/lib/nevari}
  as_pg() { runuser -u postgres -- "$@"; }
  superuser=postgres
else
  data=${NEVARI_DATA:-$HOME/.local/share/nevari}
  as_pg() { "$@"; }
  superuser=$(id -un)
fi
pgdata="$data/pgdata"
secrets="$data/secrets"
random_pw() { head -c 18 /dev/urandom | base64 | tr -d '/+='; }

mkdir -p "$data"
chmod 755 "$data"
# From here to the program's start: server, accounts, database, configuration files.
exec 9>>"$data/avvio.lock"
lock_wait 9 "prepara $data"
if [ ! -f "$secrets" ]; then
  port=${NEVARI_PG_PORT:-5433}
  if ! [[ $port =~ ^[0-9]{1,5}$ ]] || [ "$port" -gt 65535 ]; then
    echo "NEVARI_PG_PORT non è un numero di porta: $port" >&2
    exit 1
  fi
  # The port asked for when it is free, else one the system gives.
  port=$(/usr/bin/python3 -c '
import socket, sys
s = socket.socket()
try:
    s.bind(("127.0.0.1", int(sys.argv[1])))
except OSError:
    s.bind(("127.0.0.1", 0))
print(s.getsockname()[1])' "$port")
  (umask 077; printf 'PORT=%s\nADMIN_PASSWORD=%s\nDATA_PASSWORD=%s\n' "$port" "$(random_pw)" "$(random_pw)" >"$secrets.new")
  mv "$secrets.new" "$secrets"
fi
# shellcheck disable=SC1090
. "$secrets"

if [ ! -f "$pgdata/PG_VERSION" ]; then
  echo "Creazione del server del database in $pgdata"
  mkdir -p "$pgdata" "$data/run"
  [ "$(id -u)" = 0 ] && chown postgres "$pgdata" "$data/run"
  chmod 700 "$pgdata"
  as_pg "$pgbin/initdb" -D "$pgdata" -U "$superuser" --auth-local=peer --auth-host=scram-sha-256 -E UTF8 --locale=C.UTF-8 >/dev/null
fi
if ! as_pg "$pgbin/pg_ctl" -D "$pgdata" status >/dev/null 2>&1; then
  as_pg "$pgbin/pg_ctl" -D "$pgdata" -l "$data/run/server.log" -w \
    -o "-p $PORT -k $data/run -c listen_addresses=127.0.0.1" start >/dev/null 8>&- 9>&-
fi

psql_su() { as_pg "$pgbin/psql" -h "$data/run" -p "$PORT" -U "$superuser" -d postgres -v ON_ERROR_STOP=1 -qAt "$@"; }
# Every start brings the accounts to their rights (an older set-up made the administrator a
# superuser); the passwords go on standard input, never on a command line.
printf '\\set admin_pw %s\n\\set data_pw %s\n' "$ADMIN_PASSWORD" "$DATA_PASSWORD" |
  cat - "$top/scripts/db_accounts.sql" | psql_su -X -f - >/dev/null

first_admin=""
if [ ! -f "$data/admin-set" ]; then
  first_admin=${NEVARI_ADMIN_PASSWORD:-}
  if [ -z "$first_admin" ] && [ -t 0 ]; then
    read -r -s -p "Password del primo amministratore (utente admin): " first_admin; echo
  fi
  if [ -z "$first_admin" ]; then
    first_admin=$(random_pw)
    echo "Password del primo amministratore (utente admin): $first_admin"
  fi
fi
NEVARI_DB_ADMIN_PASSWORD="$ADMIN_PASSWORD" NEVARI_FIRST_ADMIN_PASSWORD="$first_admin" NEVARI_PROGRAM_FOLDER="$bin" \
  "$bin/NevariDb" --server "127.0.0.1:$PORT" --admin-user nevari_admin --database NEVARI --data-user nevari_dati --create \
  >>"$data/database.log"
[ -n "$first_admin" ] && touch "$data/admin-set"

config="$bin/Nevari.XML"
# The file names one data folder's server and passwords: one written for another data folder
# would never reach this server, so it is written again (the old one kept beside it).
stamp="$bin/.nevari-data"
kambrel="$bin/KAMBREL.XML"
if [ -f "$config" ] && [ "$(cat "$stamp" 2>/dev/null)" != "$data" ]; then
  cp -p "$config" "$config.bak"
  rm -f "$config"
  [ -f "$kambrel" ] && mv -f "$kambrel" "$kambrel.bak"
  echo "Nevari.XML era di un'altra cartella dati: riscritto per $data (il precedente è in Nevari.XML.bak)"
fi
# The restore tool's own file: the same server and administrator account, owner-only.
if [ ! -f "$kambrel" ]; then
  (umask 077; cat >"$kambrel" <<XML
<?xml version="1.0" encoding="UTF-8"?>
<kambrel>
  <DBServerName>127.0.0.1:$PORT</DBServerName>
  <DBAdminUsername>nevari_admin</DBAdminUsername>
  <DBAdminPassword>$ADMIN_PASSWORD</DBAdminPassword>
</kambrel>
XML
  )
fi
if [ ! -f "$config" ]; then
  (umask 077; cat >"$config" <<XML
<?xml version="1.0" encoding="UTF-8"?>
<Nevari debug="0" terminal="$(hostname)" inforivMaster="1" toolbarShow="1" infoRivCompression="0" dataBaseName="NEVARI">
  <barcodeScannerCom port="0" settings="9600,n,8,1"/>
  <DBServerName>127.0.0.1:$PORT</DBServerName>
  <DBAdminUsername>nevari_admin</DBAdminUsername>
  <DBAdminPassword>$ADMIN_PASSWORD</DBAdminPassword>
  <DBUsername>nevari_dati</DBUsername>
  <DBPassword>$DATA_PASSWORD</DBPassword>
</Nevari>
XML
  )
  printf '%s' "$data" >"$stamp"
fi

# Qt wants a private runtime folder; a session without a login (root in a terminal, cron) has
# none, and Qt would say so at every start.
if [ -z "${XDG_RUNTIME_DIR:-}" ]; then
  XDG_RUNTIME_DIR="$data/runtime"
  mkdir -p -m 700 "$XDG_RUNTIME_DIR"
  chmod 700 "$XDG_RUNTIME_DIR"
  export XDG_RUNTIME_DIR
fi

# The set-up is complete: the next start may go on.
exec 8>&- 9>&-
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "Nessun display: Nevari parte su un display virtuale"
  exec xvfb-run -a "$bin/Nevari" "$@"
fi
exec "$bin/Nevari" "$@"
