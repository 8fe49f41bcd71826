#!/usr/bin/env bash
# The benchmarks build, and each runs once as a smoke test: no figures are
# checked here (bench/compare.sh and docs/performance.md are where they are).
# Builds them in build-test-bench, optimised as the plain build is but without
# the tests; needs no other stage's tree.
set -euo pipefail
jobs=${JOBS:-$(nproc)}
source scripts/ci/lib.sh
dir=build-test-bench
echo "== bench: build"
cmake -S . -B $dir -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKIDCARDS_WERROR=ON -DKIDCARDS_BENCH=ON -DBUILD_TESTING=OFF \
      "${ci_flags_O2[@]}" >/dev/null
cmake --build $dir -j"$jobs" --target engine_bench sdl_bench bare_window bare_voice frame_probe tap_probe
echo "== bench: each once"
$dir/bench/engine_bench --benchmark_min_time=0
xvfb-run -a -s "-screen 0 1280x720x24" $dir/bench/sdl_bench --benchmark_min_time=0
xvfb-run -a -s "-screen 0 1280x720x24" bash -c \
  "$dir/bench/frame_probe --title bare --settle 0 --idle 0.2 -- $dir/bench/bare_window content/pictures/ui/splash.png"
xvfb-run -a -s "-screen 0 1280x720x24" bash -c \
  "$dir/bench/tap_probe --title bare --settle 0.2 --gap 0.3 --tap tap:600,300,80,80 -- $dir/bench/bare_window content/pictures/ui/splash.png"
