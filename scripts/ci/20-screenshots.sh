#!/usr/bin/env bash
# The program in a real window: splash, menu and a level, screenshot by screenshot.
# Needs the program and the window tests (their Screenshots.* checks) of
# build-test-plain, which it brings up to date (lib.sh).
set -euo pipefail
source scripts/ci/lib.sh
echo "== screenshots"
ci_build plain kidcards sdl_tests
xvfb-run -a -s "-screen 0 1280x720x24" tests/sdl/screenshots.sh build-test-plain/kidcards
