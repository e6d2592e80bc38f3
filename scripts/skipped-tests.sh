#!/usr/bin/env bash
# The tests one tree's run skipped, each with its reason, for the end of the test
# command: the CTest tests that did not run (the "did not run" list of CTest's log), and
# the cases each test program skipped (the records it wrote under tests/skip_records,
# one "name<TAB>reason" line each). Prints "none" when nothing skipped.
#   skipped-tests.sh <tree> <ctest log> <records folder>
set -uo pipefail
tree=$1 log=$2 records=$3
lines=()
if [ -f "$log" ]; then
  while IFS= read -r line; do
    lines+=("$line")
  done < <(awk '/^The following tests did not run:/ { on = 1; next }
                on && /^\t/ { sub(/^\t *[0-9]+ - /, ""); print "CTest did not run " $0; next }
                { on = 0 }' "$log")
fi
if [ -d "$records" ]; then
  for record in "$records"/*.txt; do
    [ -f "$record" ] || continue
    test=$(basename "$record" .txt)
    while IFS=$'\t' read -r name reason; do
      [ -n "$name" ] && lines+=("$test: $name: $reason")
    done <"$record"
  done
fi
if [ ${#lines[@]} -eq 0 ]; then
  echo "  $tree: none"
else
  echo "  $tree: ${#lines[@]}"
  printf '    %s\n' "${lines[@]}"
fi
