#!/usr/bin/env bash
# Full screen on a bare X server, with no window manager to make the window
# full screen: what the screen shows (grabbed from the X server with ffmpeg)
# must be the program's whole drawing, letterboxed, with --fullscreen and
# with --kiosk. Best on a screen of another shape than the design's:
#
#   xvfb-run -a -s "-screen 0 1600x1200x24" tests/sdl/fullscreen.sh BUILD_DIR/kidcards
#
# The checks are in BUILD_DIR/sdl_tests (FullScreen.*). Set KIDCARDS_SHOTS_DIR
# to keep the pictures.
set -euo pipefail
program=${1:?usage: fullscreen.sh PATH/TO/kidcards}
checker=$(dirname "$program")/sdl_tests
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
command -v ffmpeg >/dev/null || { echo "fullscreen.sh: needs ffmpeg (x11grab)" >&2; exit 1; }
out=${KIDCARDS_SHOTS_DIR:-$(mktemp -d)}
mkdir -p "$out"

for mode in fullscreen kiosk; do
  prefs=$(mktemp -d)  # kiosk mode is a kept setting: each run starts on its own
  # 480 frames is 8 s at 60 a second: the grab at 4 s and the program's own
  # screenshot at its end both show the menu.
  XDG_DATA_HOME=$prefs "$program" --mute "--$mode" --frames 480 --screenshot "$out/drawn-$mode.png" &
  pid=$!
  sleep 4
  ffmpeg -loglevel error -y -f x11grab -draw_mouse 0 -i "$DISPLAY" -frames:v 1 "$out/screen-$mode.png"
  wait "$pid"
  rm -rf "$prefs"
  echo "saved $out/drawn-$mode.png and $out/screen-$mode.png"
done

KIDCARDS_FULLSCREEN_SHOTS=$out "$checker" --gtest_filter='FullScreen.*' --gtest_brief=1
