#!/usr/bin/env bash
# The configurations the build stage leaves out: the program without SDL
# (-DKIDCARDS_SDL=OFF: the headless runner alone; a file outside platform/sdl/
# that includes SDL fails to compile here), built and tested; then the
# benchmarks and the picture renderer (tools/render_emoji.cpp), built in the
# plain build's tree, so only their own sources compile. Nothing here runs a
# benchmark: docs/performance.md records those runs.
set -euo pipefail
jobs=${JOBS:-$(nproc)}

echo "== headless-only build"
dir=build-test-headless
# Debug: a third of the compile time of an optimised build, and asserts on.
cmake -S . -B $dir -DCMAKE_BUILD_TYPE=Debug -DKIDCARDS_WERROR=ON -DKIDCARDS_SDL=OFF \
      -DKIDCARDS_BENCH=OFF >/dev/null
cmake --build $dir -j"$jobs"
echo "== headless-only tests"
ctest --test-dir $dir --output-on-failure -j"$jobs"
# Without a window the program says so, and still runs a script.
if out=$($dir/kidcards --size 640x480 2>&1); then
  echo "a build without SDL opened a window?" >&2; exit 1
fi
echo "$out" | grep -q "unknown option --size" || { echo "unexpected: $out" >&2; exit 1; }
trace=$(echo tick | $dir/kidcards --headless --script -)
grep -qx "frame 0" <<<"$trace" || { echo "no frame in: $trace" >&2; exit 1; }

echo "== benchmarks and tools"
dir=build-test-plain
cmake -S . -B $dir -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKIDCARDS_WERROR=ON -DKIDCARDS_BENCH=ON \
      -DKIDCARDS_TOOLS=ON >/dev/null
cmake --build $dir -j"$jobs" --target engine_bench sdl_bench render_emoji
# Back to what the build stage configures, so its next run builds no more than it did.
cmake -S . -B $dir -DKIDCARDS_BENCH=OFF -DKIDCARDS_TOOLS=OFF >/dev/null
