#!/usr/bin/env bash
# Runs each tests/headless/*.script against its scene and compares the
# trace with the .trace file beside it. Usage: run_golden.sh KIDCARDS_BINARY
set -euo pipefail
bin=$1
here=$(cd "$(dirname "$0")" && pwd)
status=0
for script in "$here"/*.script; do
  name=$(basename "$script" .script)
  scene="$here/../fixtures/$name.json"
  if ! diff -u "$here/$name.trace" <("$bin" --headless --scene "$scene" --script "$script" 2>&1); then
    echo "FAIL: $name"
    status=1
  fi
done
exit $status
