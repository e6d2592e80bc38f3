#!/usr/bin/env bash
# The formatting of the C++ sources against .clang-format: lists every file that
# clang-format would change and fails when there is one. With "fix" it rewrites them.
set -euo pipefail
cd "$(dirname "$0")/.."
format=$(command -v clang-format-14 || command -v clang-format || true)
if [ -z "$format" ]; then
  echo "clang-format is not installed (scripts/deps.sh test installs it)" >&2
  exit 1
fi
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  mapfile -t files < <(git ls-files '*.cpp' '*.h')
else
  mapfile -t files < <(find . -path ./build -prune -o -path './build-*' -prune -o \( -name '*.cpp' -o -name '*.h' \) -print)
fi
if [ "${1:-}" = fix ]; then
  "$format" -i "${files[@]}"
  exit 0
fi
existing=()
for f in "${files[@]}"; do
  [ -f "$f" ] && existing+=("$f")
done
# One clang-format for every file: it names each place that differs.
if out=$("$format" --dry-run --Werror "${existing[@]}" 2>&1); then
  exit 0
fi
mapfile -t differ < <(sed -nE 's/^(.+\.(cpp|h)):[0-9]+:[0-9]+: (error|warning): .*/\1/p' <<<"$out" | sort -u)
if [ ${#differ[@]} -eq 0 ]; then
  echo "$out" >&2
  exit 1
fi
echo "These files differ from .clang-format (bash scripts/check-format.sh fix rewrites them):"
printf '  %s\n' "${differ[@]}"
exit 1
