#!/usr/bin/env bash
# Checks which folders include which, and prints one line for each include
# that breaks these rules (exit status 1 when any does):
#   - the core, platform/*.h and platform/*.cpp, includes no backend
#     (platform/headless/, platform/sdl/, platform/web/) and nothing of app/;
#   - the backends do not include each other, except that the browser's
#     pieces (platform/web/) build on the window (platform/sdl/);
#   - app/ includes no backend, with two exceptions: app/main.cpp, the
#     program's composition root, which picks the backends, and
#     app/monkey.cpp, the --monkey program, which presses through the
#     headless backend and so may include platform/headless/.
# Usage: scripts/check-includes.sh (from anywhere in the source tree).
set -euo pipefail
cd "$(dirname "$0")/.."

offences=0

# check FILE REASON PATTERN: every include in FILE whose path matches the
# extended regular expression PATTERN is an offence, explained by REASON.
check() {
  local file=$1 reason=$2 pattern=$3 hit
  while IFS= read -r hit; do
    local line=${hit%%:*} included
    included=$(sed -E 's/^[0-9]+:[[:space:]]*#[[:space:]]*include[[:space:]]*[<"]([^">]*)[">].*/\1/' <<<"$hit")
    echo "$file:$line: includes $included ($reason)"
    offences=$((offences + 1))
  done < <(grep -nE "^[[:space:]]*#[[:space:]]*include[[:space:]]*[<\"]($pattern)" "$file" || true)
}

sources() { find "$@" -type f \( -name '*.h' -o -name '*.cpp' -o -name '*.def' \) | sort; }

for f in $(sources platform -maxdepth 1); do
  check "$f" "the core includes no backend and nothing of app/" 'platform/(headless|sdl|web)/|app/'
done
for f in $(sources platform/headless); do
  check "$f" "the headless backend includes no other backend" 'platform/(sdl|web)/'
done
for f in $(sources platform/sdl); do
  check "$f" "the window does not include the browser's pieces; they fill in its SdlHost" 'platform/(headless|web)/'
done
for f in $(sources platform/web); do
  check "$f" "the browser's pieces build on the window, not on the headless backend" 'platform/headless/'
done
for f in $(sources app); do
  case $f in
    app/main.cpp) ;;  # the composition root
    app/monkey.cpp) check "$f" "the monkey uses the headless backend alone" 'platform/(sdl|web)/' ;;
    *) check "$f" "only app/main.cpp picks the backends" 'platform/(headless|sdl|web)/' ;;
  esac
done

if [ "$offences" -gt 0 ]; then
  echo "check-includes: $offences include(s) across the folders' borders" >&2
  exit 1
fi
