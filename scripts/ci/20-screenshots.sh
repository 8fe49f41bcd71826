#!/usr/bin/env bash
# The program in a real window: splash, menu and a level, screenshot by screenshot;
# then full screen on a bare X server (no window manager), grabbed from the screen.
set -euo pipefail
bash scripts/deps.sh ffmpeg
echo "== screenshots"
xvfb-run -a -s "-screen 0 1280x720x24" tests/sdl/screenshots.sh build-test-plain/kidcards
echo "== full screen without a window manager"
xvfb-run -a -s "-screen 0 1600x1200x24" tests/sdl/fullscreen.sh build-test-plain/kidcards
