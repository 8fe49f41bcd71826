#!/usr/bin/env bash
# Kidcards beside a bare SDL2 window (bench/bare_window: one 1280x720
# picture, redrawn only on events), measured from outside by bench/frame_probe
# under Xvfb, RUNS times each in alternation, medians printed with the ratios:
#   - exec to the first drawn frame (the window's pixels polled every ms),
#     with the software renderer and with SDL's default one (llvmpipe here);
#   - idle CPU over IDLE seconds, on the menu and inside a level, music playing;
#   - peak RSS (VmHWM of the process tree) on the menu, and after opening
#     every level and stepping through its cards (once, and ROUNDS times);
#   - from a tap (an X test press and release, bench/tap_probe) to changed
#     pixels and to the first sound (SDL's disk audio driver), on both
#     renderers: opening level 6, its next and previous card, and the return
#     to the menu, TAPS times each, against the bare window's answer to a tap
#     (bench/bare_voice: it draws its picture mirrored and plays the same
#     card's word).
# Any error line of a run (a --click whose node is not shown) stops it.
#
#   bench/compare.sh [BUILD_DIR]      (default: build; needs the bench targets)
#   RUNS=5 IDLE=10 ROUNDS=10 TAPS=10 bench/compare.sh build
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1280x720x24" "$0" "$build"
fi
runs=${RUNS:-5}
idle=${IDLE:-10}
rounds=${ROUNDS:-10}
taps=${TAPS:-10}
probe=$build/bench/frame_probe
tapper=$build/bench/tap_probe
bare=$build/bench/bare_window
voice=$build/bench/bare_voice
kidcards=$build/kidcards
picture=$root/content/pictures/ui/splash.png
for f in "$probe" "$tapper" "$bare" "$voice" "$kidcards"; do
  [ -x "$f" ] || { echo "error: $f is missing: cmake --build $build --target kidcards bare_window bare_voice frame_probe tap_probe" >&2; exit 1; }
done
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}  # music plays through the mixer, silently
export HOME=$(mktemp -d)
export XDG_DATA_HOME=$HOME/.local/share
trap 'rm -rf "$HOME"' EXIT
software() { SDL_RENDER_DRIVER=software SDL_FRAMEBUFFER_ACCELERATION=0 "$@"; }

# A run's error lines, less the one every start prints (the ad SDK's count
# of adapters), end the benchmark: a click that missed its node measured
# something else than it says.
check_errors() {
  local errors
  errors=$(grep -v '^error: 3$' "$1" | grep '^error: ' || true)
  [ -z "$errors" ] && return 0
  echo "error: the run printed $(wc -l <<< "$errors") error lines, the first ones:" >&2
  head -5 <<< "$errors" >&2
  exit 1
}

# One measurement: prints "first cpu rss" (cpu 0 when not measured).
measure() {
  local line errors=$out/stderr
  line=$("$@" 2>"$errors" | grep first_frame_ms) || { cat "$errors" >&2; echo "error: $* failed" >&2; exit 1; }
  check_errors "$errors"
  local first=${line#*first_frame_ms=}; first=${first%% *}
  local rss=${line#*peak_rss_kb=}; rss=${rss%% *}
  local cpu=0
  [[ $line == *idle_cpu_percent=* ]] && { cpu=${line#*idle_cpu_percent=}; cpu=${cpu%% *}; }
  echo "$first $cpu $rss"
}
median() { sort -g | awk '{v[NR]=$1} END {print (NR%2) ? v[(NR+1)/2] : (v[NR/2]+v[NR/2+1])/2}'; }
column_of() { awk -v c="$1" '{print $c}' "$2" | median; }

# Fresh preferences for each run of the program (no stored volumes).
fresh_prefs() { rm -rf "$XDG_DATA_HOME/Kidcards"; }

# The clicks that open every level, step through it and return, ROUNDS times:
# --click arguments, and after them the frame by which they are done. Level
# 22, the parents' corner, is behind the grown-ups' gate, whose question is
# new on every start: a script made before the run cannot answer it, so the
# tour leaves that level out (and says so).
tour() {
  python3 - "$root/content/scene.json" "$1" <<'EOF'
import json, sys
scene = json.load(open(sys.argv[1])); rounds = int(sys.argv[2])
tops = {n["name"].lower(): n for n in scene["nodes"]}
def buttons(node, path, hidden=False):
    for child in node.get("children", []):
        p = path + "/" + child["name"]
        shown = hidden or child.get("shown", True)
        if "button" in child and shown: yield p, child["button"].get("call", "")
        if shown: yield from buttons(child, p, hidden)
clicks = []
for n in range(1, 24):
    if n == 22: continue
    level = tops["level%d" % n]
    own = list(buttons(level, level["name"]))
    nexts = [p for p, call in own if call.endswith(".next")]
    cards = [c for c in level.get("children", []) if c["name"] == "panels"]
    steps = len(cards[0].get("children", [])) - 1 if cards else 0
    clicks.append("menu/levels/level%d" % n)
    if nexts:
        clicks += [nexts[0]] * max(steps, 1)
        # A next button that is not a carousel's (the picture book) is
        # pressed back too, so that every round finds the book as it left it.
        if not cards:
            back = dict(own)[nexts[0]][:-len("next")] + "prev"
            clicks += [p for p, call in buttons(level, level["name"], True) if call == back][:1]
    # (the Urdu board's letters; not its game, which opens over the level)
    else: clicks += [p for p, call in own if not call.startswith(("MainMenuManager", "findItGame"))]
    clicks += [p for p, call in own if call == "MainMenuManager.back"][:1]
frame, out = 120, []
for r in range(rounds):
    for c in clicks:
        out += ["--click", "%s@%d" % (c, frame)]
        frame += 3
print(" ".join(out), frame)
EOF
}

# The tour never meets an interstitial that would wait for its close button:
# in kiosk mode none is offered.
kiosk_prefs() {
  mkdir -p "$XDG_DATA_HOME/Kidcards/kidcards"
  echo '{"kiosk": {"int": 1}}' > "$XDG_DATA_HOME/Kidcards/kidcards/prefs.json"
}

out=$(mktemp -d)
trap 'rm -rf "$HOME" "$out"' EXIT
echo "== $runs runs each, alternating; idle CPU over $idle s" >&2
for i in $(seq "$runs"); do
  echo "-- run $i" >&2
  software measure "$probe" --title bare --settle 1 --idle "$idle" -- "$bare" "$picture" >> "$out/bare_sw"
  fresh_prefs
  software measure "$probe" --title Kidcards --settle 3 --idle "$idle" -- "$kidcards" --size 1280x720 >> "$out/kid_sw"
  measure "$probe" --title bare --settle 0.3 --idle 0 -- "$bare" "$picture" >> "$out/bare_gl"
  fresh_prefs
  measure "$probe" --title Kidcards --settle 0.3 --idle 0 -- "$kidcards" --size 1280x720 >> "$out/kid_gl"
  fresh_prefs
  software measure "$probe" --title Kidcards --settle 4 --idle "$idle" -- \
    "$kidcards" --size 1280x720 --click menu/levels/level5@120 >> "$out/kid_level"
done
echo "== the tours: every level but 22 (the parents' corner, behind the grown-ups' gate)" >&2
read -r -a once <<< "$(tour 1)"
read -r -a many <<< "$(tour "$rounds")"
for i in $(seq "$runs"); do
  kiosk_prefs
  software measure "$probe" --title Kidcards --settle "$(( ${once[-1]} / 60 + 2 ))" --idle 0 --timeout 30 -- \
    "$kidcards" --size 1280x720 "${once[@]:0:${#once[@]}-1}" >> "$out/kid_tour"
done
kiosk_prefs
software measure "$probe" --title Kidcards --settle "$(( ${many[-1]} / 60 + 2 ))" --idle 0 --timeout 30 -- \
  "$kidcards" --size 1280x720 "${many[@]:0:${#many[@]}-1}" >> "$out/kid_tours"

# The taps: each button's box in window pixels (the window at 1280x720 is
# the design size), as tap_probe --tap arguments.
tap_boxes() {
  python3 - "$root/content/scene.json" "$@" <<'EOF'
import json, sys
tops = {n["name"]: n for n in json.load(open(sys.argv[1]))["nodes"]}
out = []
for arg in sys.argv[2:]:
    name, path = arg.split("=")
    parts = path.split("/")
    node = tops[parts[0]]
    x, y = node["rect"][0], node["rect"][1]
    for part in parts[1:]:
        node = next(c for c in node["children"] if c["name"] == part)
        x, y = x + node["rect"][0], y + node["rect"][1]
    out += ["--tap", "%s:%d,%d,%d,%d" % (name, x, y, node["rect"][2], node["rect"][3])]
print(" ".join(out))
EOF
}
read -r -a kid_taps <<< "$(tap_boxes open=menu/levels/level6 next=level6/b prev=level6/b1 return=level6/home)"
word=$root/content/sounds/cards/buffalo.ogg  # the word of level 6's second card
# Kiosk mode (no interstitial on the way back) and the music silent, so
# that the first sound after a tap is the tap's own.
quiet_kiosk_prefs() {
  mkdir -p "$XDG_DATA_HOME/Kidcards/kidcards"
  echo '{"kiosk": {"int": 1}, "musicVol": {"float_bits": "00000000"}}' > "$XDG_DATA_HOME/Kidcards/kidcards/prefs.json"
}
# tap RESULT PROBE-ARGS... -- PROGRAM...: one tapped run, its lines appended.
tap() {
  local result=$1 errors=$out/stderr
  shift
  rm -f "$out/audio.raw"
  SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=$out/audio.raw "$tapper" --audio "$out/audio.raw" "$@" \
    >> "$result" 2>"$errors" || { cat "$errors" >&2; echo "error: tap_probe $* failed" >&2; exit 1; }
  check_errors "$errors"
}
echo "== taps: $taps of each, both renderers" >&2
for renderer in sw gl; do
  wrap=(env)
  [ "$renderer" = sw ] && wrap=(env SDL_RENDER_DRIVER=software SDL_FRAMEBUFFER_ACCELERATION=0)
  tap "$out/tap_bare_$renderer" --title bare --settle 1 --gap 1.5 --rounds "$(( taps * 2 ))" \
    --tap "tap:600,300,80,80" -- "${wrap[@]}" "$voice" "$picture" "$word"
  fresh_prefs; quiet_kiosk_prefs
  tap "$out/tap_kid_$renderer" --title Kidcards --settle 3 --gap 1.5 --rounds "$taps" "${kid_taps[@]}" \
    -- "${wrap[@]}" "$kidcards" --size 1280x720
done
if grep -q 'changed_ms=-1' "$out"/tap_*; then
  echo "error: a tap changed nothing on screen within 2 s:" >&2
  grep -H 'changed_ms=-1' "$out"/tap_* >&2
  exit 1
fi
# The median of a field over the lines of one tap: tap_of FILE NAME FIELD.
tap_of() { grep "^tap=$2 " "$1" | sed -n "s/.* $3=\([-0-9.]*\).*/\1/p" | median; }
tap_rows=""
for renderer in sw gl; do
  name=software; [ "$renderer" = gl ] && name=default
  b=$(tap_of "$out/tap_bare_$renderer" tap changed_ms)
  for t in next prev open return; do
    tap_rows+="pixels|$t, $name renderer|$b|$(tap_of "$out/tap_kid_$renderer" "$t" changed_ms)"$'\n'
  done
done
# The first opening of a level since the start (the medians leave it out):
# it decodes what no other screen shows.
first_of() { grep "^tap=$2 " "$1" | head -1 | sed -n "s/.* $3=\([-0-9.]*\).*/\1/p"; }
for renderer in sw gl; do
  name=software; [ "$renderer" = gl ] && name=default
  tap_rows+="first|open, $name renderer|$(tap_of "$out/tap_bare_$renderer" tap changed_ms)|$(first_of "$out/tap_kid_$renderer" open changed_ms)"$'\n'
done
b=$(tap_of "$out/tap_bare_sw" tap sound_ms)
for t in next prev open; do tap_rows+="sound|$t, software renderer|$b|$(tap_of "$out/tap_kid_sw" "$t" sound_ms)"$'\n'; done

b_first=$(column_of 1 "$out/bare_sw"); k_first=$(column_of 1 "$out/kid_sw")
b_gl=$(column_of 1 "$out/bare_gl");    k_gl=$(column_of 1 "$out/kid_gl")
b_cpu=$(column_of 2 "$out/bare_sw");   k_cpu=$(column_of 2 "$out/kid_sw"); l_cpu=$(column_of 2 "$out/kid_level")
b_rss=$(column_of 3 "$out/bare_sw");   k_rss=$(column_of 3 "$out/kid_sw")
t_rss=$(column_of 3 "$out/kid_tour");  m_rss=$(column_of 3 "$out/kid_tours")
awk -v bf="$b_first" -v kf="$k_first" -v bg="$b_gl" -v kg="$k_gl" -v bc="$b_cpu" -v kc="$k_cpu" -v lc="$l_cpu" \
    -v br="$b_rss" -v kr="$k_rss" -v tr="$t_rss" -v mr="$m_rss" -v rounds="$rounds" -v runs="$runs" 'BEGIN {
  fmt = "%-56s %9s %9s %9s  %-24s %s\n"
  printf fmt, "median of " runs, "bare", "kidcards", "ratio", "target", ""
  row("first drawn frame, software renderer, ms", bf, kf, kf / bf, "x", "<= 1.2x", kf <= 1.2 * bf)
  row("first drawn frame, default renderer, ms", bg, kg, kg / bg, "x", "<= 1.2x", kg <= 1.2 * bg)
  row("idle CPU on the menu, % of a core", bc, kc, kc - bc, "pt", "<= 0.3 and bare + 0.2", kc <= 0.3 && kc <= bc + 0.2)
  row("idle CPU in level 5, % of a core", bc, lc, lc - bc, "pt", "<= 0.3 and bare + 0.2", lc <= 0.3 && lc <= bc + 0.2)
  row("peak RSS on the menu, MB", br / 1024, kr / 1024, kr / br, "x", "<= 1.5x", kr <= 1.5 * br)
  row("peak RSS after every level and card, MB", br / 1024, tr / 1024, tr / br, "x", "<= 2x", tr <= 2 * br)
  row("the same " rounds " times over, MB", tr / 1024, mr / 1024, mr / tr, "x", "flat (<= 1.05x of once)", mr <= 1.05 * tr)
  while ((getline line < "/dev/stdin") > 0) {
    split(line, f, "|")
    if (f[1] == "pixels") row("tap to changed pixels, " f[2] ", ms", f[3], f[4], f[4] / f[3], "x", "<= 2x", f[4] <= 2 * f[3])
    if (f[1] == "first") row("tap to changed pixels, first " f[2] ", ms", f[3], f[4], f[4] / f[3], "x", "(no target)", -1)
    if (f[1] == "sound") row("tap to first sound, " f[2] ", ms", f[3], f[4], f[4] / f[3], "x", "<= 1.2x", f[4] <= 1.2 * f[3])
  }
}
function row(name, b, k, r, unit, target, ok) {
  printf fmt, name, sprintf("%.2f", b), sprintf("%.2f", k), sprintf(unit == "x" ? "%.2fx" : "%+.2f", r), target, ok == -1 ? "" : ok ? "ok" : "OVER"
}' <<< "$tap_rows"
