#!/usr/bin/env bash
# The program in a real window: splash, menu and a level, screenshot by screenshot;
# then full screen on a bare X server (no window manager), grabbed from the screen;
# then kiosk mode under a window manager, with the desktop trying to take the window.
# Needs the program and the window tests (their Screenshots.* checks) of
# build-test-plain, which it brings up to date (lib.sh), ffmpeg, and for the
# kiosk openbox, xdotool, wmctrl and x11-utils.
set -euo pipefail
source scripts/ci/lib.sh
bash scripts/deps.sh ffmpeg openbox xdotool wmctrl x11-utils
echo "== screenshots"
ci_build plain kidcards sdl_tests
xvfb-run -a -s "-screen 0 1280x720x24" tests/sdl/screenshots.sh build-test-plain/kidcards
echo "== full screen without a window manager"
xvfb-run -a -s "-screen 0 1600x1200x24" tests/sdl/fullscreen.sh build-test-plain/kidcards
echo "== kiosk mode under a window manager"
xvfb-run -a -s "-screen 0 1600x1200x24" tests/sdl/kiosk_wm.sh build-test-plain/kidcards
