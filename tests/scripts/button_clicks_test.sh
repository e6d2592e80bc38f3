#!/usr/bin/env bash
# The check of the screen tests' buttons on planted records of two programs: the check
# passes or fails as each case says and names what it must. A case: the record of
# program a | of program b ("-": no record; "old": older than the program) | what the
# check must say (empty: it must pass). Records are lines separated by ";".
set -uo pipefail
. "$(dirname "$0")/case_verdict.sh"
script="$(cd "$(dirname "$0")" && pwd)/button_clicks.py"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
touch "$work/a-program" "$work/b-program"

cases=$(
  cat <<'END'
shown	w/cmdGo	command	connected;clicked	w/cmdGo|shown	v/opt	option	unconnected|
shown	w/cmdGo	command	connected|clicked	w/cmdGo|
shown	w/cmdGo	command	connected|shown	w/cmdGo	command	connected|  w/cmdGo   (shown in a, b)
shown	w/optAll	option	connected|clicked	w/cmdGo|  w/optAll   (shown in a)
shown	w/cmdIdle	command	unconnected;clicked	w/cmdIdle||Push or tool buttons that run nothing (no receiver):
shown	w/cmdIdle	command	unconnected;clicked	w/cmdIdle||  w/cmdIdle   (shown in a)
shown	w/cmdGo	command	connected;clicked	w/cmdGo|-|b: no record of its buttons
shown	w/cmdGo	command	connected;clicked	w/cmdGo|old|b: its record is older than the program
shown	w/cmdGo	command	connected;what	is this||a: an unreadable line: what
END
)

status=0
while IFS='|' read -r a b expected; do
  rm -rf "$work/records"
  mkdir "$work/records"
  for program in a b; do
    record=${!program}
    case $record in
      -) ;;
      old)
        : >"$work/records/$program.txt"
        touch -d '1 hour ago' "$work/records/$program.txt"
        ;;
      *) printf '%s\n' "${record//;/$'\n'}" >"$work/records/$program.txt" ;;
    esac
  done
  python3 "$script" "$work/records" "a=$work/a-program" "b=$work/b-program" >"$work/out.txt" 2>&1
  verdict "records '$a' and '$b'" $? "$expected" "$work/out.txt" || status=1
done <<<"$cases"
exit $status
