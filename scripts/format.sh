#!/usr/bin/env bash
# Puts every C++ file of the project in the one style of .clang-format; with --check, changes
# nothing and lists the files that are not in it (exit status 1), as ./test.sh does.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
# The version is pinned: another clang-format may place a few lines differently.
format=clang-format-14
# New files count too, before they are added.
mapfile -t files < <(git ls-files --cached --others --exclude-standard '*.cpp' '*.h')
if [ "${1:-}" = "--check" ]; then
  unformatted=()
  for file in "${files[@]}"; do
    "$format" "$file" | cmp -s - "$file" || unformatted+=("$file")
  done
  if [ "${#unformatted[@]}" -gt 0 ]; then
    printf 'Not in the project'"'"'s style (run scripts/format.sh):\n' >&2
    printf '  %s\n' "${unformatted[@]}" >&2
    exit 1
  fi
  exit 0
fi
"$format" -i "${files[@]}"
