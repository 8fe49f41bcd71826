#!/usr/bin/env bash
# The shipped sounds measured as a listener hears them: every voice at one loudness,
# the music under them (tools/loudness.py, through ffmpeg's EBU R128 filter).
# Needs build-test-plain configured (its content-media test), which it does
# after installing ffmpeg and Python, so that the test is there (lib.sh).
set -euo pipefail
bash scripts/deps.sh ffmpeg python3
source scripts/ci/lib.sh
echo "== content media"
ci_configure plain
ctest --test-dir build-test-plain -L content-media --no-tests=error --output-on-failure
python3 tools/loudness.py --quiet
