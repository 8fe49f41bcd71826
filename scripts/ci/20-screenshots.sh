#!/usr/bin/env bash
# The program in a real window: splash, menu and a level, screenshot by screenshot.
set -euo pipefail
echo "== screenshots"
xvfb-run -a -s "-screen 0 1280x720x24" tests/sdl/screenshots.sh build-test-plain/kidcards
