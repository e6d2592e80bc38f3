#!/usr/bin/env bash
# A compile from the compilation window (window-bench run compile) whose PostgreSQL server
# goes away under it ends within seconds with its message in the program's words (never
# the server's or the client library's), the bench with it: once the
# server shut down as an administrator does (its sessions ended), once cut off as when
# its machine or the network is gone (loopback down, in a network namespace of the
# test's own). The run is held mid-way deterministically: a session of the test's holds
# the report table, and the server goes only once the run waits for it.
# Arguments: the source tree, the folder of window-bench and compile-bench.
# Exits 77 (skipped) for the second case where no network namespace can be made.
set -uo pipefail
src=$(cd "$1" && pwd)
bin=$(cd "$2" && pwd)
export QT_QPA_PLATFORM=offscreen
psqlBin=$(ls -d /usr/lib/postgresql/*/bin | sort -V | tail -n 1)/psql

# One case: a server in $1, a small register, the compile held, then $2 run on the
# server's folder; the bench must end within $3 seconds, failing with a text matching $4.
serverGoesUnderACompile() {
  local dir=$1 action=$2 bound=$3 expected=$4 address port pg holder bench waited start rc user
  address=$(bash "$src/scripts/pg-server.sh" start "$dir") || { echo "FAILED: no server"; return 1; }
  port=$(echo "$address" | cut -d: -f2)
  local psql=("$psqlBin" -h 127.0.0.1 -p "$port" -U "$(echo "$address" | cut -d: -f3)" -X -q -t -A)
  "${psql[@]}" -d postgres -c "CREATE DATABASE b" >/dev/null
  pg="Provider=PostgreSQL;User ID=$(echo "$address" | cut -d: -f3);Persist Security Info=False;Initial Catalog=b;Data Source=127.0.0.1:$port;"
  "$bin/compile-bench" generate --outlets 200 --varieties-per-outlet 5 --months 12 --pg "$pg" >"$dir/generate.log" 2>&1 &&
    "$bin/window-bench" prepare --pg "$pg" >"$dir/prepare.log" 2>&1 || { echo "FAILED: no register"; cat "$dir"/*.log; return 1; }

  "${psql[@]}" -d b -c "BEGIN" -c "LOCK TABLE tblReport IN ACCESS EXCLUSIVE MODE" -c "SELECT pg_sleep(600)" \
    >/dev/null 2>&1 &
  holder=$!
  # The silence bound shortened to 3 s: the cut server is told by it.
  "$bin/window-bench" run compile --pg "$pg" --silence-ms 3000 >"$dir/bench.log" 2>&1 &
  bench=$!
  for waited in $(seq 1 600); do
    [ "$("${psql[@]}" -d postgres -c "SELECT COUNT(*) FROM pg_stat_activity WHERE wait_event_type = 'Lock'")" = 0 ] ||
      break
    kill -0 $bench 2>/dev/null || break
    sleep 0.1
  done
  start=$(date +%s)
  case $action in
  shut) bash "$src/scripts/pg-server.sh" shut "$dir" ;;
  cut) ip link set lo down ;;
  esac
  for waited in $(seq 1 $((bound * 10))); do
    kill -0 $bench 2>/dev/null || break
    sleep 0.1
  done
  if kill -0 $bench 2>/dev/null; then
    echo "FAILED: $action: the bench still ran $bound s after the server went"
    kill $bench
    wait $bench
    rc=1
  else
    wait $bench
    local benchStatus=$?
    if [ $benchStatus -ne 0 ] && grep -Eq "ended after .* with: .*$expected" "$dir/bench.log"; then
      echo "ok: $action: the compile ended within $(($(date +%s) - start)) s: $(grep -o 'Error Message: .*Error Source' "$dir/bench.log")"
      rc=0
    else
      echo "FAILED: $action: the bench did not end with the program's words for a server gone:"
      cat "$dir/bench.log"
      rc=1
    fi
  fi
  [ "$action" = cut ] && ip link set lo up
  kill $holder 2>/dev/null
  wait $holder 2>/dev/null
  bash "$src/scripts/pg-server.sh" stop "$dir"
  return $rc
}

work=$(mktemp -d)
chmod 755 "$work"  # the server may run as another user
trap 'rm -rf "$work"' EXIT
status=0
serverGoesUnderACompile "$work/shut" shut 20 "The database server closed the connection; nothing of this save was stored." ||
  status=1

if unshare -n true 2>/dev/null; then
  export -f serverGoesUnderACompile
  export src bin psqlBin
  unshare -n bash -c 'ip link set lo up && serverGoesUnderACompile "$0" cut 20 "(has not answered|The database server closed the connection; nothing of this save was stored)"' \
    "$work/cut" || status=1
else
  echo "skipped: the server cut off under a compile: no network namespace can be made here (unshare -n needs root)"
  [ $status -eq 0 ] && status=77
fi
exit $status
