#!/usr/bin/env bash
# Installs what is missing, checks the formatting, builds twice (build/ as shipped and
# build-asan/ with the address and undefined-behaviour sanitizers), starts a throwaway
# PostgreSQL server, runs every test of both builds through CTest, and stops the server
# again, also when tests fail. Arguments go to CTest.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
bash scripts/deps.sh test

status=0
bash scripts/check-format.sh || status=$?
bash scripts/build.sh
bash scripts/build.sh asan

pgdir=$(mktemp -d /tmp/vad-pg.XXXXXX)
chmod 755 "$pgdir"
cleanup() { bash "$root/scripts/pg-server.sh" stop "$pgdir"; rm -rf "$pgdir"; }
trap cleanup EXIT
VAD_TEST_PG=$(bash "$root/scripts/pg-server.sh" start "$pgdir")
export VAD_TEST_PG

jobs=${VAD_JOBS:-$(nproc)}
(cd build && ctest --output-on-failure -j "$jobs" "$@") || status=$?
# Every finding of the sanitizers ends its test program with a failure. Leaks are
# reported for our own code only: scripts/lsan.supp names the libraries that keep
# memory to the end of the process on purpose.
(cd build-asan &&
  ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:halt_on_error=1:strict_string_checks=1:detect_stack_use_after_return=1" \
  LSAN_OPTIONS="suppressions=$root/scripts/lsan.supp:print_suppressions=0" \
  UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1" \
  ctest --output-on-failure -j "$jobs" "$@") || status=$?
exit $status
