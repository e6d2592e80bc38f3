#!/usr/bin/env python3
"""The buttons of the screen tests: every push or tool button shown in a screen test runs
something (its window connects it), and every button that runs something is clicked with
the mouse in at least one test. Reads the records the screen test programs wrote
(tests/support/clicks/button_record.h) and names each button that breaks the rule.
Arguments: the folder of the records, then name=program for each screen test program."""

import os
import sys
from pathlib import Path


def main():
    folder = Path(sys.argv[1])
    programs = [argument.split("=", 1) for argument in sys.argv[2:]]
    problems = []
    shown = {}  # key -> {"kind": command or option, "connected": bool, "programs": the programs that showed it}
    clicked = set()
    for name, binary in programs:
        record = folder / f"{name}.txt"
        if not record.exists():
            problems.append(f"{name}: no record of its buttons (it did not run to its end)")
            continue
        if os.path.exists(binary) and record.stat().st_mtime < os.path.getmtime(binary):
            problems.append(f"{name}: its record is older than the program (run it again)")
            continue
        for line in record.read_text(encoding="utf-8").splitlines():
            fields = line.split("\t")
            if fields[0] == "shown" and len(fields) == 4:
                entry = shown.setdefault(fields[1], {"kind": fields[2], "connected": False, "programs": set()})
                entry["connected"] |= fields[3] == "connected"
                entry["programs"].add(name)
            elif fields[0] == "clicked" and len(fields) == 2:
                clicked.add(fields[1])
            elif line:
                problems.append(f"{name}: an unreadable line: {line}")

    def shown_in(key):
        return ", ".join(sorted(shown[key]["programs"]))

    idle = [key for key, entry in sorted(shown.items()) if entry["kind"] == "command" and not entry["connected"]]
    unclicked = [key for key, entry in sorted(shown.items()) if entry["connected"] and key not in clicked]
    for title, keys in (
        ("Push or tool buttons that run nothing (no receiver)", idle),
        ("Buttons that no test clicks with the mouse", unclicked),
    ):
        if keys:
            problems.append(f"{title}:")
            problems.extend(f"  {key}   (shown in {shown_in(key)})" for key in keys)
    for line in problems:
        print(line)
    print(f"{len(shown)} buttons shown, {len(clicked & set(shown))} of them clicked")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
