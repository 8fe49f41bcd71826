#!/usr/bin/env bash
# The shipped sounds measured as a listener hears them: every voice at one loudness,
# the music under them (tools/loudness.py, through ffmpeg's EBU R128 filter).
# Needs build-test-plain's content-media test, so it configures that tree
# (lib.sh) after installing ffmpeg and Python, which the test is registered with.
set -euo pipefail
bash scripts/deps.sh ffmpeg python3
source scripts/ci/lib.sh
echo "== content media"
ci_configure plain
ctest --test-dir build-test-plain -L content-media --no-tests=error --output-on-failure
python3 tools/loudness.py --quiet
echo "== voices heard by a speech recogniser"
python3 tools/score_voices.py --quiet
