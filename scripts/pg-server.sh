#!/usr/bin/env bash
# A throwaway PostgreSQL server on loopback for the tests.
#   pg-server.sh start DIR     prints "host:port:user" for VAD_TEST_PG
#   pg-server.sh stop DIR      stops it at once, as a crash would
#   pg-server.sh shut DIR      shuts it down as an administrator does (its sessions ended)
#   pg-server.sh restart DIR   starts the stopped server of DIR again on its port
#   pg-server.sh watch DIR PID once the process PID (the test program that started the
#                              server) has ended, however it ended, stops the server of
#                              DIR and removes DIR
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

# Starts the server of $dir on the port given. Without autovacuum, no table is analysed
# behind a test's back: a database copied from a template (tests/support/pg_test_server.h)
# plans its statements as one filled by the same statements does.
serve() {
  "${as_owner[@]}" "$bindir/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w -t 60 \
    -o "-p $1 -k $dir -c listen_addresses=127.0.0.1 -c fsync=off -c max_connections=200 -c autovacuum=off" \
    start >/dev/null 2>&1
}

# A server a test froze (SIGSTOP) cannot stop: its main process and every process of it
# go on first.
thaw() {
  local main
  main=$(head -n 1 "$dir/data/postmaster.pid" 2>/dev/null) || return 0
  case "$main" in '' | *[!0-9]*) return 0 ;; esac
  kill -CONT "$main" 2>/dev/null || true
  for child in $(awk -v pm="$main" '{ id = $1; sub(/^.*\) /, ""); if ($2 == pm) print id }' /proc/[0-9]*/stat 2>/dev/null); do
    kill -CONT "$child" 2>/dev/null || true
  done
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
  thaw
  "${as_owner[@]}" "$bindir/pg_ctl" -D "$dir/data" -m immediate stop >/dev/null 2>&1 || true
  ;;
shut)
  "${as_owner[@]}" "$bindir/pg_ctl" -D "$dir/data" -m fast stop >/dev/null 2>&1 || true
  ;;
watch)
  tail --pid="$3" -f /dev/null 2>/dev/null || true
  if [ -f "$dir/data/postmaster.pid" ]; then
    thaw
    "${as_owner[@]}" "$bindir/pg_ctl" -D "$dir/data" -m immediate stop >/dev/null 2>&1 || true
  fi
  rm -rf "$dir"
  ;;
esac
