#!/usr/bin/env bash
# The full run: installs what is missing, checks the formatting, builds three trees
# (build/ as shipped, build-asan/ with the address and undefined-behaviour sanitizers,
# build-tsan/ with the thread checker), starts a throwaway PostgreSQL server, runs every
# test of each tree through CTest, and stops the server again, also when tests fail.
# Arguments go to CTest.
#   test.sh [ctest arguments]         the full run
#   test.sh quick [ctest arguments]   build/ only, its tests with the server (-R outlier)
# Every run ends with the time each stage took, CPU (user + system of all its
# processes, on every core) and wall, and then names every test it skipped, with why.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
quick=0
if [ "${1:-}" = quick ]; then
  quick=1
  shift
fi
jobs=${VAD_JOBS:-$(nproc)}
# Beyond four test programs at once, each program and the server's sessions take more
# processor time for the same work, and the run ends hardly sooner.
testJobs=${VAD_TEST_JOBS:-$((jobs > 4 ? 4 : jobs))}

timesFile=$(mktemp)
started=$(date +%s.%N)
stageLines=()
testedTrees=()
pgdir=""
pgCpu=""
# The folder of the servers tests start of their own (tests/support/throwaway_pg_server.h).
serversDir=""
testsTmp=""
# The CPU seconds of the finished child processes of this shell, from the second line
# of the times builtin ("0m1.250s 0m0.310s"). times must run in this shell, not in a
# command substitution, to see them.
childCpu() {
  awk 'NR == 2 { t = 0; for (i = 1; i <= NF; i++) { split($i, p, "m"); sub("s", "", p[2]); t += p[1] * 60 + p[2] } print t }' "$timesFile"
}
stage() {
  local name=$1 cpu0 wall0 rc=0
  shift
  times >"$timesFile"
  cpu0=$(childCpu)
  wall0=$(date +%s.%N)
  "$@" || rc=$?
  times >"$timesFile"
  stageLines+=("$(awk -v n="$name" -v c0="$cpu0" -v c1="$(childCpu)" -v w0="$wall0" -v w1="$(date +%s.%N)" -v rc=$rc \
    'BEGIN { printf "  %-30s %10.1f %10.1f%s\n", n, c1 - c0, w1 - w0, rc ? "   (failed)" : "" }')")
  return $rc
}
# The server's own CPU seconds (the postmaster, its finished sessions and its processes
# still running, such as the checkpointer), read before it stops: it runs apart from
# this shell.
serverCpu() {
  local pid ticks
  pid=$(head -n 1 "$pgdir/data/postmaster.pid" 2>/dev/null) || return 0
  ticks=$(getconf CLK_TCK)
  cat /proc/[0-9]*/stat 2>/dev/null | awk -v t="$ticks" -v pm="$pid" '
    { id = $1; sub(/^.*\) /, "") }
    id == pm { s += $12 + $13 + $14 + $15 }
    $2 == pm { s += $12 + $13 }
    END { printf "%.1f", s / t }' || true
}
finish() {
  local status=$?
  # A server a test program left running (its watchdog killed with it) is thawed and
  # stopped here.
  if [ -n "$serversDir" ]; then
    for left in "$serversDir"/*/; do
      if [ -f "$left/data/postmaster.pid" ]; then bash "$root/scripts/pg-server.sh" stop "$left"; fi
    done
    rm -rf "$serversDir"
  fi
  if [ -n "$testsTmp" ]; then rm -rf "$testsTmp"; fi
  if [ -n "$pgdir" ]; then
    pgCpu=$(serverCpu)
    bash "$root/scripts/pg-server.sh" stop "$pgdir"
    rm -rf "$pgdir"
  fi
  times >"$timesFile"
  echo
  echo "Stage times (CPU: user + system seconds of all the stage's processes; wall: seconds)"
  printf '  %-30s %10s %10s\n' stage CPU wall
  printf '%s\n' "${stageLines[@]}"
  [ -n "$pgCpu" ] && printf '  %-30s %10.1f %10s\n' "PostgreSQL server" "$pgCpu" "-"
  awk -v c="$(childCpu)" -v p="${pgCpu:-0}" -v w0="$started" -v w1="$(date +%s.%N)" \
    'BEGIN { printf "  %-30s %10.1f %10.1f\n", "total", c + p, w1 - w0 }'
  rm -f "$timesFile"
  if [ ${#testedTrees[@]} -gt 0 ]; then
    echo
    echo "Skipped tests, with why (a test that did not run did not pass)"
    for tree in "${testedTrees[@]}"; do
      bash "$root/scripts/skipped-tests.sh" "$tree/" "$tree/Testing/run.log" "$tree/tests/skip_records"
    done
  fi
  exit $status
}
trap finish EXIT

stage "dependencies" bash scripts/deps.sh test

status=0
if [ $quick -eq 0 ]; then
  stage "format check" bash scripts/check-format.sh || status=$?
fi
stage "build build/" bash scripts/build.sh
if [ $quick -eq 0 ]; then
  stage "build build-asan/" bash scripts/build.sh asan
  stage "build build-tsan/" bash scripts/build.sh tsan
fi

pgdir=$(mktemp -d /tmp/vad-pg.XXXXXX)
chmod 755 "$pgdir"
VAD_TEST_PG=$(bash "$root/scripts/pg-server.sh" start "$pgdir")
export VAD_TEST_PG
serversDir=$(mktemp -d /tmp/vad-pg-servers.XXXXXX)
chmod 755 "$serversDir"
export VAD_TEST_SERVERS=$serversDir
# The tests' temporary files (their database files, workbooks, printouts) lie in memory
# where the machine has a memory file system: on a disk each SQLite commit waits for its
# flush, most of a file test's time, and nothing a test proves rests on a flush.
if [ "$(stat -f -c %T /dev/shm 2>/dev/null)" = tmpfs ] && [ -w /dev/shm ]; then
  testsTmp=$(mktemp -d /dev/shm/vad-tests.XXXXXX)
  chmod 755 "$testsTmp"
  export TMPDIR=$testsTmp
fi

# One tree's tests through CTest. Its log and the records of the cases each program
# skipped (fresh for this run) stay for the closing list of skipped tests.
runTests() {
  local tree=$1
  shift
  rm -rf "$tree/tests/skip_records" "$tree/Testing/run.log"
  testedTrees+=("$tree")
  (cd "$tree" && exec ctest --output-on-failure --output-log Testing/run.log -j "$testJobs" "$@")
}

stage "tests build/" runTests build "$@" || status=$?
if [ $quick -eq 0 ]; then
  # Every finding of the sanitizers ends its test program with a failure. Leaks are
  # reported for our own code only: scripts/lsan.supp names the libraries that keep
  # memory to the end of the process on purpose. A report names the allocation's five
  # innermost frames (not thirty): every check stays, and each allocation costs less.
  export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:halt_on_error=1:strict_string_checks=1:detect_stack_use_after_return=1:malloc_context_size=5"
  export LSAN_OPTIONS="suppressions=$root/scripts/lsan.supp:print_suppressions=0"
  export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
  stage "tests build-asan/" runTests build-asan "$@" || status=$?
  # The thread checker ends its program at the first finding, with a failure; the
  # suppressions (scripts/tsan.supp) name only libraries not built with the checker.
  export TSAN_OPTIONS="suppressions=$root/scripts/tsan.supp:halt_on_error=1:second_deadlock_stack=1"
  stage "tests build-tsan/" runTests build-tsan "$@" || status=$?
fi
exit $status
