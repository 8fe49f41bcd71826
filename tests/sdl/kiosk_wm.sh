#!/usr/bin/env bash
# Kiosk mode under a window manager, with another window open: the desktop's
# ways of switching, hiding and resizing windows must leave the kiosk window
# mapped, focused and full screen. Needs openbox, xdotool, wmctrl and
# x11-utils (xmessage, xwininfo, xprop), on a screen of another size than the
# window's own:
#
#   xvfb-run -a -s "-screen 0 1600x1200x24" tests/sdl/kiosk_wm.sh BUILD_DIR/kidcards
set -euo pipefail
program=${1:?usage: kiosk_wm.sh PATH/TO/kidcards}
for tool in openbox xdotool wmctrl xmessage xwininfo xprop; do
  command -v "$tool" >/dev/null || { echo "kiosk_wm.sh: needs $tool" >&2; exit 1; }
done
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
work=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

openbox --config-file /etc/xdg/openbox/rc.xml >"$work/openbox.log" 2>&1 &
pids+=($!)
for _ in $(seq 50); do wmctrl -m >/dev/null 2>&1 && break; sleep 0.1; done
wmctrl -m >/dev/null 2>&1 || { echo "kiosk_wm.sh: the window manager did not start" >&2; exit 1; }
xmessage -geometry 400x200+50+50 "another window" &
pids+=($!)

# Kiosk mode is a kept setting: this run keeps its own preferences.
XDG_DATA_HOME=$work "$program" --mute --kiosk >"$work/kidcards.log" 2>&1 &
app=$!
pids+=($app)
win=$(timeout 20 xdotool search --sync --onlyvisible --pid "$app" | head -n 1)
[ -n "$win" ] || { echo "kiosk_wm.sh: no kiosk window" >&2; exit 1; }
read -r screen_w screen_h < <(xdpyinfo 2>/dev/null | awk '/dimensions:/ { split($2, d, "x"); print d[1], d[2] }')
sleep 1

failures=0
# check WHAT: after WHAT, the window is back within two seconds.
check() {
  local what=$1 state map geometry active
  for _ in $(seq 20); do
    sleep 0.1
    map=$(xwininfo -id "$win" | awk '/Map State:/ { print $3 }')
    geometry=$(xwininfo -id "$win" | awk '/Width:/ { w = $2 } /Height:/ { h = $2 } END { print w "x" h }')
    state=$(xprop -id "$win" _NET_WM_STATE)
    active=$(xdotool getactivewindow 2>/dev/null || echo none)
    if [ "$map" = IsViewable ] && [ "$geometry" = "${screen_w}x${screen_h}" ] && [ "$active" = "$win" ] &&
       [[ $state == *_NET_WM_STATE_FULLSCREEN* ]] && [[ $state != *_NET_WM_STATE_HIDDEN* ]]; then
      echo "ok: $what"
      return
    fi
  done
  echo "FAILED: after $what: map state $map, $geometry on a ${screen_w}x${screen_h} screen," \
       "active window $active (kiosk $win), $state" >&2
  failures=$((failures + 1))
}

check "starting"
for combo in alt+Tab alt+shift+Tab ctrl+alt+Tab; do
  for n in 1 2 3 4 5; do
    xdotool key "$combo"
    check "$combo, $n"
  done
done
xdotool keydown alt
for n in 1 2 3 4 5; do
  xdotool key Tab
  check "Tab $n with Alt held"
done
xdotool keyup alt
check "Alt let go"

wmctrl -i -r "$win" -b remove,fullscreen
check "the window manager taking full screen away"
xdotool windowsize "$win" 800 600
check "a resize to 800x600"
xdotool windowminimize "$win"
check "an iconify"
xdotool windowactivate "$(xdotool search --class xmessage | head -n 1)" 2>/dev/null || true
check "another window activated"

kill -0 "$app" 2>/dev/null || { echo "FAILED: the program ended" >&2; cat "$work/kidcards.log" >&2; exit 1; }
[ "$failures" -eq 0 ] || { cat "$work/kidcards.log" >&2; exit 1; }
echo "kiosk_wm.sh: the kiosk window held"
