#!/usr/bin/env bash
# Starts or stops the private PostgreSQL server of a test run.
#   pg_cluster.sh start STATE_DIR BIN_DIR   server on a free loopback port, roles, template database
#                                           (a template no one can connect to: it is only cloned)
#   pg_cluster.sh stop STATE_DIR
# STATE_DIR/env tells the tests where the server is and which accounts to use.
set -euo pipefail
cmd=${1:?start or stop}
state=${2:?state folder}
top=$(cd "$(dirname "$0")/../.." && pwd)
pgbin=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)
# The shop database every test database is cloned from.
template=tmpl_nevari

as_pg() {
  if [ "$(id -u)" = 0 ]; then runuser -u postgres -- "$@"; else "$@"; fi
}

# The process that started the server (ctest, or a test program on its own). A second test run
# in the same build folder must not take the server of a run that is still going.
other_owner() {
  local owner
  owner=$(cat "$state/owner" 2>/dev/null) || return 1
  [ -n "$owner" ] && [ "$owner" != "$PPID" ] && kill -0 "$owner" 2>/dev/null
}

stop() {
  if [ -f "$state/datadir" ]; then
    data=$(cat "$state/datadir")
    as_pg "$pgbin/pg_ctl" -D "$data/pgdata" -m immediate stop >/dev/null 2>&1 || true
    rm -rf "$data"
  fi
  rm -rf "$state"
}

case "$cmd" in
stop)
  if other_owner; then
    echo "Il server di prova di $state appartiene a un'altra esecuzione dei test (processo $(cat "$state/owner")): lasciato acceso" >&2
    exit 0
  fi
  stop
  ;;
start)
  bindir=${3:?bin folder}
  if other_owner; then
    echo "Un'altra esecuzione dei test usa il server di prova di $state (processo $(cat "$state/owner")): attendere che finisca o usare un'altra cartella di compilazione" >&2
    exit 1
  fi
  stop
  # A step that fails stops what the earlier ones started: no server is left running without its state.
  trap stop EXIT
  trap 'exit 1' INT TERM HUP
  mkdir -p "$state"
  chmod 700 "$state"
  echo "$PPID" >"$state/owner"
  data=$(mktemp -d /tmp/nevari-pg.XXXXXX)
  echo "$data" >"$state/datadir"
  [ "$(id -u)" = 0 ] && chown postgres "$data"
  su_pw=$(head -c 18 /dev/urandom | base64 | tr -d '/+=')
  admin_pw=$(head -c 18 /dev/urandom | base64 | tr -d '/+=')
  data_pw=$(head -c 18 /dev/urandom | base64 | tr -d '/+=')
  (umask 077; echo "$su_pw" >"$data/pwfile")
  [ "$(id -u)" = 0 ] && chown postgres "$data/pwfile"
  as_pg "$pgbin/initdb" -D "$data/pgdata" -U postgres --auth-local=trust --auth-host=scram-sha-256 \
    --pwfile="$data/pwfile" -E UTF8 --locale=C.UTF-8 >"$data/initdb.log" 2>&1
  rm -f "$data/pwfile"
  # A free port, probed and let go: another program may take it before the server binds it (a
  # client's connection takes ports of the same range), so a refused start tries another.
  started=
  for attempt in 1 2 3 4 5; do
    port=$(/usr/bin/python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])')
    if as_pg "$pgbin/pg_ctl" -D "$data/pgdata" -l "$data/server.log" -w \
      -o "-p $port -k $data -c listen_addresses=127.0.0.1 -c fsync=off -c synchronous_commit=off -c full_page_writes=off -c max_connections=300" \
      start >/dev/null 2>&1; then
      started=1
      break
    fi
  done
  if [ -z "$started" ]; then
    echo "Il server PostgreSQL di prova non parte:" >&2
    tail -n 20 "$data/server.log" >&2
    exit 1
  fi
  # The passwords go on standard input: a command line is readable by every local user.
  printf '\\set admin_pw %s\n\\set data_pw %s\n' "$admin_pw" "$data_pw" |
    cat - "$top/scripts/db_accounts.sql" |
    as_pg "$pgbin/psql" -h "$data" -p "$port" -U postgres -d postgres -v ON_ERROR_STOP=1 -q -X -f - >/dev/null
  NEVARI_DB_ADMIN_PASSWORD="$admin_pw" NEVARI_PROGRAM_FOLDER="$data" "$bindir/NevariDb" \
    --server "127.0.0.1:$port" --admin-user nevari_admin --database "$template" --data-user nevari_dati \
    --scripts "$bindir/db" --create >/dev/null
  # Once built, the template cannot be entered: a session on it (a window that lists the
  # server's databases and opens the first, a pooled connection left idle) would make every
  # clone of it fail with "source database is being accessed by other users". Cloning it is
  # all anyone may do, and the lists of databases leave templates out.
  echo "ALTER DATABASE $template WITH IS_TEMPLATE true ALLOW_CONNECTIONS false" |
    as_pg "$pgbin/psql" -h "$data" -p "$port" -U postgres -d postgres -v ON_ERROR_STOP=1 -q -X -f - >/dev/null
  (umask 077; cat >"$state/env" <<ENV
PORT=$port
ADMIN_USER=nevari_admin
ADMIN_PASSWORD=$admin_pw
DATA_USER=nevari_dati
DATA_PASSWORD=$data_pw
TEMPLATE=$template
ENV
  )
  trap - EXIT INT TERM HUP
  ;;
*)
  echo "usage: $0 start|stop STATE_DIR [BIN_DIR]" >&2
  exit 2
  ;;
esac
