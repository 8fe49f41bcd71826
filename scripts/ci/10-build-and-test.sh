#!/usr/bin/env bash
# Builds Kidcards twice (plain, and with the address and undefined-behaviour
# sanitizers) and runs every test in both builds under a virtual X display.
set -euo pipefail
bash scripts/check-includes.sh  # the core includes no backend; the backends keep apart
jobs=${JOBS:-$(nproc)}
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
