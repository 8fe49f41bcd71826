#!/usr/bin/env bash
# Installs what is missing, then runs every stage in scripts/ci/ in name order:
# the plain and sanitizer builds with all their tests, the window screenshots,
# and the other checks each stage's header describes. A stage's name may be
# given to run only the stages that contain it: `bash scripts/test.sh screenshots`
# or `bash scripts/test.sh 20`. Each stage builds what it needs (scripts/ci/lib.sh),
# so one runs alone too.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
export SDL_AUDIODRIVER=dummy

ran=0
for stage in scripts/ci/[0-9]*.sh; do
  if [ $# -gt 0 ]; then
    match=0
    for want in "$@"; do [[ $stage == *"$want"* ]] && match=1; done
    [ $match = 1 ] || continue
  fi
  start=$SECONDS
  bash "$stage"
  echo "== $(basename "$stage" .sh): $((SECONDS - start)) s"
  ran=$((ran + 1))
done
[ $ran -gt 0 ] || { echo "no stage in scripts/ci/ has \"$*\" in its name" >&2; exit 1; }
echo "all tests passed"
