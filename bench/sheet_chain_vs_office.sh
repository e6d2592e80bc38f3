#!/usr/bin/env bash
# A chain of N cells (A1 1, then =A1+1 down column A, no stored values, as openpyxl writes
# them) opened, computed and saved as a workbook by the worksheet (sheet-bench --recompute)
# and by LibreOffice headless (--convert-to xlsx, every formula computed on loading), side
# by side, each run as a whole process RUNS times. Prints wall time and peak memory of each
# run and checks that both wrote N at the end of the chain.
# Usage: bash bench/sheet_chain_vs_office.sh [N] [RUNS]   (200000, 3; sheet-bench built in build/)
set -euo pipefail
cd "$(dirname "$0")/.."
n=${1:-200000}
runs=${2:-3}
bench=$PWD/build/bin/sheet-bench
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

/usr/bin/python3 - "$work/chain.xlsx" "$n" <<'EOF'
import sys, openpyxl
wb = openpyxl.Workbook()
ws = wb.active
n = int(sys.argv[2])
ws.cell(row=1, column=1, value=1)
for r in range(2, n + 1):
    ws.cell(row=r, column=1, value='=A%d+1' % (r - 1))
wb.save(sys.argv[1])
EOF

# LibreOffice's own profile, told to compute every formula of a workbook it loads.
mkdir -p "$work/profile/user"
cat >"$work/profile/user/registrymodifications.xcu" <<'EOF'
<?xml version="1.0" encoding="UTF-8"?>
<oor:items xmlns:oor="http://openoffice.org/2001/registry" xmlns:xs="http://www.w3.org/2001/XMLSchema" xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance">
<item oor:path="/org.openoffice.Office.Calc/Formula/Load"><prop oor:name="OOXMLRecalcMode" oor:op="fuse"><value>0</value></prop></item>
</oor:items>
EOF
office=(soffice "-env:UserInstallation=file://$work/profile" --headless --convert-to xlsx --outdir "$work/office")
# A first start sets the profile up; it is not counted.
"${office[@]}" "$work/chain.xlsx" >/dev/null 2>&1

last() {
    /usr/bin/python3 - "$1" "$n" <<'EOF'
import sys, openpyxl
print(openpyxl.load_workbook(sys.argv[1], data_only=True).active.cell(row=int(sys.argv[2]), column=1).value)
EOF
}

for i in $(seq "$runs"); do
    rm -rf "$work/office" "$work/sheet.xlsx"
    /usr/bin/time -f "%e s, %M" -o "$work/s" "$bench" --recompute "$work/chain.xlsx" "$work/sheet.xlsx" >/dev/null
    /usr/bin/time -f "%e s, %M" -o "$work/o" "${office[@]}" "$work/chain.xlsx" >/dev/null 2>&1
    s=$(tail -1 "$work/s") o=$(tail -1 "$work/o")
    echo "run $i: worksheet ${s%,*}, $(( ${s##* } / 1024 )) MB, last $(last "$work/sheet.xlsx");" \
        "LibreOffice ${o%,*}, $(( ${o##* } / 1024 )) MB, last $(last "$work/office/chain.xlsx")"
done
