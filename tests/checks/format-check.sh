#!/usr/bin/env bash
# Fails when a tracked .cpp or .h file does not match the .clang-format at the root.
# usage: format-check.sh SOURCE_DIR
set -euo pipefail
cd "${1:-$(dirname "$0")/../..}"
cf=$(command -v clang-format-14 || command -v clang-format || true)
[ -n "$cf" ] || { echo "clang-format not installed (scripts/install-deps.sh)" >&2; exit 1; }
mapfile -t files < <(git ls-files --cached --others --exclude-standard '*.cpp' '*.h' |
  while IFS= read -r f; do [ -f "$f" ] && echo "$f"; done)
[ "${#files[@]}" -gt 0 ] || { echo "no tracked sources found" >&2; exit 1; }
if ! "$cf" --dry-run --Werror "${files[@]}"; then
  echo "format-check: run clang-format -i on the files above" >&2
  exit 1
fi
