#!/usr/bin/env bash
# The skip rule on the probe program, without a PostgreSQL server: run alone and under
# CTest with the properties every test program has (given after the probe), a failing
# case fails the program even though PostgreSQL cases skipped; only a run without a
# failure shows as skipped. Every skipped case, whatever its reason, is in the program's
# record of skips, and the list that ends the test command names it with its reason.
set -uo pipefail
probe=$1
shift
skipList=$(cd "$(dirname "$0")/../../.." && pwd)/scripts/skipped-tests.sh
properties=("$@")
unset VAD_TEST_PG
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0
expect() {
  if [ "$2" = "$3" ]; then
    echo "ok: $1: $3"
  else
    echo "FAILED: $1: expected $2, got $3"
    status=1
  fi
}
skipCode=
for ((i = 0; i < ${#properties[@]}; i++)); do
  [ "${properties[i]}" = SKIP_RETURN_CODE ] && skipCode=${properties[i + 1]}
done
[ -n "$skipCode" ] || { echo "FAILED: the test programs have no SKIP_RETURN_CODE"; exit 1; }
for p in "${properties[@]}"; do
  case $p in *REGULAR_EXPRESSION*) echo "FAILED: the test programs have $p, which outweighs the exit code"; status=1 ;; esac
done

"$probe" >"$work/alone-failing.log" 2>&1
expect "a failing program, run alone, exits with" 1 $?
VAD_SKIP_RECORD=$work/alone.txt "$probe" --gtest_filter=-SkipProbe.FailsOnPurpose >"$work/alone-passing.log" 2>&1
expect "a program whose PostgreSQL cases skipped, run alone, exits with" "$skipCode" $?
expect "its record of skips" "SkipProbe.NeedsPostgreSQL	no PostgreSQL test server|SkipProbe.SkipsForAReasonOfItsOwn	the reason the run must name" \
  "$(sed -E 's/(no PostgreSQL test server) .*/\1/' "$work/alone.txt" | paste -sd '|')"
VAD_SKIP_RECORD=$work/own.txt "$probe" --gtest_filter=SkipProbe.SkipsForAReasonOfItsOwn >"$work/alone-own.log" 2>&1
expect "a program whose only skip has a reason of its own, run alone, exits with" 0 $?
expect "its record of skips" "SkipProbe.SkipsForAReasonOfItsOwn	the reason the run must name" "$(cat "$work/own.txt")"

quoted=
for p in "${properties[@]}"; do quoted+=" \"$p\""; done
# The same, each test writing its record of skips where CTest's properties say.
withRecord() {
  local out= environment=0 p
  for p in "${properties[@]}"; do
    if [ $environment -eq 1 ]; then
      p+=";VAD_SKIP_RECORD=$work/records/$1.txt"
      environment=2
    fi
    [ "$p" = ENVIRONMENT ] && [ $environment -eq 0 ] && environment=1
    out+=" \"$p\""
  done
  [ $environment -eq 2 ] || out+=" ENVIRONMENT \"VAD_SKIP_RECORD=$work/records/$1.txt\""
  echo "$out"
}
cat >"$work/CTestTestfile.cmake" <<END
add_test(failing "$probe")
set_tests_properties(failing PROPERTIES$quoted)
add_test(passing "$probe" "--gtest_filter=-SkipProbe.FailsOnPurpose")
set_tests_properties(passing PROPERTIES$(withRecord passing))
add_test(own "$probe" "--gtest_filter=SkipProbe.SkipsForAReasonOfItsOwn")
set_tests_properties(own PROPERTIES$(withRecord own))
END
(cd "$work" && ctest --output-on-failure --output-log run.log) >"$work/ctest.log" 2>&1
code=$?
verdict() { grep -E "Test +#[0-9]+: $1 " "$work/ctest.log" | grep -oE "(Passed|\*\*\*Failed|\*\*\*Skipped|Not Run)" | head -1; }
expect "CTest's verdict on the failing program" "***Failed" "$(verdict failing)"
expect "CTest's verdict on the program whose PostgreSQL cases skipped" "***Skipped" "$(verdict passing)"
expect "CTest's verdict on the program whose only skip has a reason of its own" "Passed" "$(verdict own)"
bash "$skipList" tree/ "$work/run.log" "$work/records" >"$work/list.txt"
named() {
  if grep -qF -- "$2" "$work/list.txt"; then
    echo "ok: the list of skipped tests names $1"
  else
    echo "FAILED: the list of skipped tests does not name $1 ('$2'):"
    cat "$work/list.txt"
    status=1
  fi
}
named "the program CTest skipped" "CTest did not run passing (Skipped)"
named "its PostgreSQL case" "passing: SkipProbe.NeedsPostgreSQL: no PostgreSQL test server"
named "a skip for a reason of its own" "own: SkipProbe.SkipsForAReasonOfItsOwn: the reason the run must name"
bash "$skipList" tree/ "$work/no-such.log" "$work/no-records" >"$work/none.txt"
expect "the list of a run that skipped nothing" "  tree/: none" "$(cat "$work/none.txt")"
[ "$code" -ne 0 ] && code=nonzero
expect "CTest's exit code" nonzero "$code"
[ $status -eq 0 ] || cat "$work/ctest.log"
exit $status
