#!/usr/bin/env bash
# The skip rule on the probe program, without a PostgreSQL server: run alone and under
# CTest with the properties every test program has (given after the probe), a failing
# case fails the program even though PostgreSQL cases skipped; only a run without a
# failure shows as skipped.
set -uo pipefail
probe=$1
shift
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
"$probe" --gtest_filter=-SkipProbe.FailsOnPurpose >"$work/alone-passing.log" 2>&1
expect "a program whose PostgreSQL cases skipped, run alone, exits with" "$skipCode" $?

quoted=
for p in "${properties[@]}"; do quoted+=" \"$p\""; done
cat >"$work/CTestTestfile.cmake" <<END
add_test(failing "$probe")
set_tests_properties(failing PROPERTIES$quoted)
add_test(passing "$probe" "--gtest_filter=-SkipProbe.FailsOnPurpose")
set_tests_properties(passing PROPERTIES$quoted)
END
(cd "$work" && ctest --output-on-failure) >"$work/ctest.log" 2>&1
code=$?
verdict() { grep -E "Test +#[0-9]+: $1 " "$work/ctest.log" | grep -oE "(Passed|\*\*\*Failed|\*\*\*Skipped|Not Run)" | head -1; }
expect "CTest's verdict on the failing program" "***Failed" "$(verdict failing)"
expect "CTest's verdict on the program whose PostgreSQL cases skipped" "***Skipped" "$(verdict passing)"
[ "$code" -ne 0 ] && code=nonzero
expect "CTest's exit code" nonzero "$code"
[ $status -eq 0 ] || cat "$work/ctest.log"
exit $status
