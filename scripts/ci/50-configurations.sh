#!/usr/bin/env bash
# The configurations the build stage leaves out: the program without SDL
# (-DKIDCARDS_SDL=OFF: the headless runner alone; a file outside platform/sdl/
# that includes SDL fails to compile here), built and tested in
# build-test-headless; then the picture renderer (tools/render_emoji.cpp), which
# links SDL alone, so in build-test-tools only its own source compiles. The
# benchmarks build in 55-bench. Needs no other stage's tree.
set -euo pipefail
jobs=${JOBS:-$(nproc)}

source scripts/ci/lib.sh
echo "== headless-only build"
dir=build-test-headless
# Debug: a third of the compile time of an optimised build, and asserts on.
cmake -S . -B $dir -DCMAKE_BUILD_TYPE=Debug -DKIDCARDS_WERROR=ON -DKIDCARDS_SDL=OFF \
      -DKIDCARDS_BENCH=OFF -DCMAKE_C_FLAGS_DEBUG=-g1 -DCMAKE_CXX_FLAGS_DEBUG=-g1 >/dev/null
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

echo "== picture renderer"
dir=build-test-tools
cmake -S . -B $dir -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKIDCARDS_WERROR=ON -DKIDCARDS_TOOLS=ON -DKIDCARDS_BENCH=OFF \
      -DBUILD_TESTING=OFF "${ci_flags_O2[@]}" >/dev/null
cmake --build $dir -j"$jobs" --target render_emoji
