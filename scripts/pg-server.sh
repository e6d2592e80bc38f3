#!/usr/bin/env bash
# A throwaway PostgreSQL server on loopback for the tests.
#   pg-server.sh start DIR     prints "host:port:user" for VAD_TEST_PG
#   pg-server.sh stop DIR      stops it at once, as a crash would
#   pg-server.sh shut DIR      shuts it down as an administrator does (its sessions ended)
#   pg-server.sh restart DIR   starts the stopped server of DIR again on its port
set -euo pipefail
action=$1
dir=$2
bindir=$(ls -d /usr/lib/postgresql/*/bin | sort -V | tail -n 1)

as_owner=()
user=$(id -un)
if [ "$(id -u)" -eq 0 ]; then
  # The server refuses to run as root.
  as_owner=(runuser -u postgres --)
  user=postgres
fi

# Starts the server of $dir on the port given.
serve() {
  "${as_owner[@]}" "$bindir/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w -t 60 \
    -o "-p $1 -k $dir -c listen_addresses=127.0.0.1 -c fsync=off -c max_connections=200" start >/dev/null 2>&1
}

case "$action" in
start)
  mkdir -p "$dir"
  [ "$(id -u)" -eq 0 ] && chown postgres "$dir"
  "${as_owner[@]}" "$bindir/initdb" -D "$dir/data" -A trust -U "$user" -E UTF8 --locale=C >"$dir/initdb.log" 2>&1
  for attempt in $(seq 1 20); do
    port=$(( 20000 + RANDOM % 20000 ))
    if serve "$port"; then
      echo "$port" >"$dir/port"
      echo "127.0.0.1:$port:$user"
      exit 0
    fi
  done
  echo "could not start the PostgreSQL test server; see $dir/server.log" >&2
  exit 1
  ;;
restart)
  serve "$(cat "$dir/port")" || { echo "could not start the PostgreSQL test server again; see $dir/server.log" >&2; exit 1; }
  ;;
stop)
  "${as_owner[@]}" "$bindir/pg_ctl" -D "$dir/data" -m immediate stop >/dev/null 2>&1 || true
  ;;
shut)
  "${as_owner[@]}" "$bindir/pg_ctl" -D "$dir/data" -m fast stop >/dev/null 2>&1 || true
  ;;
esac
