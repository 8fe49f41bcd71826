#!/usr/bin/env bash
# The program in a real window: screenshots at the splash, at the menu and
# after a click on a level button, each checked for being drawn and for
# differing from the one before.
#
#   xvfb-run -a -s "-screen 0 1280x720x24" tests/sdl/screenshots.sh BUILD_DIR/kidcards
#
# The checks are in BUILD_DIR/sdl_tests (Screenshots.*). Set KIDCARDS_SHOTS_DIR
# to keep the pictures; KIDCARDS_LEVEL_BUTTON to click another button.
set -euo pipefail
program=${1:?usage: screenshots.sh PATH/TO/kidcards}
root=$(cd "$(dirname "$0")/../.." && pwd)
checker=$(dirname "$program")/sdl_tests
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}

scene=$root/content/scene.json
button=${KIDCARDS_LEVEL_BUTTON:-menu/levels/level4}
if [ ! -f "$scene" ]; then
  scene=$root/tests/fixtures/sdl/window.json
  button=${KIDCARDS_LEVEL_BUTTON:-menu/level1}
fi
out=${KIDCARDS_SHOTS_DIR:-$(mktemp -d)}
mkdir -p "$out"

shoot() {
  local name=$1; shift
  "$program" --scene "$scene" --size 1280x720 "$@" --screenshot "$out/$name.png"
  echo "saved $out/$name.png"
}
# 60 frames a second: the splash lasts 1.3 s, so frame 10 is on it and
# frame 150 on the menu.
shoot splash --frames 10
shoot menu --frames 150
shoot level --click "$button@150" --frames 200

KIDCARDS_SCREENSHOTS=$out "$checker" --gtest_filter='Screenshots.*' --gtest_brief=1
