#!/usr/bin/env bash
# Installs what is missing, builds, starts a throwaway PostgreSQL server, runs every
# test through CTest, and stops the server again, also when tests fail.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
bash scripts/deps.sh test
bash scripts/build.sh

pgdir=$(mktemp -d /tmp/vad-pg.XXXXXX)
chmod 755 "$pgdir"
cleanup() { bash "$root/scripts/pg-server.sh" stop "$pgdir"; rm -rf "$pgdir"; }
trap cleanup EXIT
VAD_TEST_PG=$(bash "$root/scripts/pg-server.sh" start "$pgdir")
export VAD_TEST_PG

status=0
(cd build && ctest --output-on-failure -j "$(nproc)" "$@") || status=$?
exit $status
