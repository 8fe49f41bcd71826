#!/usr/bin/env bash
# The shipped sounds measured as a listener hears them: every voice at one loudness,
# the music under them (tools/loudness.py, through ffmpeg's EBU R128 filter).
set -euo pipefail
bash scripts/deps.sh ffmpeg python3
echo "== content media"
ctest --test-dir build-test-plain -L content-media --output-on-failure
python3 tools/loudness.py --quiet
echo "== voices heard by a speech recogniser"
python3 tools/score_voices.py --quiet
