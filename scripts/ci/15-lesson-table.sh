#!/usr/bin/env bash
# The shipped scene and its walk-through script are what tools/make_scene.py
# makes from the program's lesson table (kidcards --dump-lessons) and the
# manifest: a lesson renamed or changed in the table without regenerating
# content/ fails here.
set -euo pipefail
bash scripts/deps.sh python3
echo "== lesson table and shipped scene"
program=build-test-plain/kidcards
[ -x $program ] || { echo "no $program: run the build stage first" >&2; exit 1; }
python3 tools/make_scene.py --check --kidcards $program
