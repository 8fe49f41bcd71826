#!/usr/bin/env bash
# The C++ sources against .clang-format: one line for each file whose
# formatting differs, and exit status 1. --fix formats them in place.
#   bash scripts/check-format.sh [--fix]
set -euo pipefail
cd "$(dirname "$0")/.."
command -v clang-format >/dev/null || { echo "check-format: clang-format not found (bash scripts/deps.sh installs it)" >&2; exit 1; }
mapfile -t files < <(git ls-files '*.cpp' '*.h')
if [ "${1:-}" = --fix ]; then
  clang-format -i "${files[@]}"
  exit 0
fi
status=0
for f in "${files[@]}"; do
  if ! clang-format --dry-run --Werror "$f" 2>/dev/null; then
    echo "check-format: $f is not formatted as .clang-format says (bash scripts/check-format.sh --fix)"
    status=1
  fi
done
exit $status
