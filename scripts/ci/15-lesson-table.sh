#!/usr/bin/env bash
# The shipped scene and its walk-through script are what tools/make_scene.py
# makes from the program's lesson table (kidcards --dump-lessons) and the
# manifest: a lesson renamed or changed in the table without regenerating
# content/ fails here. Needs the program of build-test-plain, which it brings
# up to date (lib.sh).
set -euo pipefail
bash scripts/deps.sh python3
source scripts/ci/lib.sh
echo "== lesson table and shipped scene"
ci_build plain kidcards
python3 tools/make_scene.py --check --kidcards build-test-plain/kidcards
