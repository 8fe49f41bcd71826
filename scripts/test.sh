#!/usr/bin/env bash
# Installs what is missing, builds Kidcards twice (plain, and with the address
# and undefined-behaviour sanitizers) and runs every test in both builds, the
# window tests under a virtual X display.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
jobs=$(nproc)
export SDL_AUDIODRIVER=dummy

for kind in plain sanitize; do
  dir=build-test-$kind
  sanitize=OFF; [ $kind = sanitize ] && sanitize=ON
  echo "== $kind build"
  cmake -S . -B $dir -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKIDCARDS_WERROR=ON -DKIDCARDS_SANITIZE=$sanitize \
        -DKIDCARDS_BENCH=OFF >/dev/null
  cmake --build $dir -j"$jobs"
  echo "== $kind tests"
  xvfb-run -a ctest --test-dir $dir --output-on-failure -j"$jobs"
done

if [ -x tests/sdl/screenshots.sh ]; then
  echo "== screenshots"
  xvfb-run -a -s "-screen 0 1280x720x24" tests/sdl/screenshots.sh build-test-plain/kidcards
fi
echo "all tests passed"
