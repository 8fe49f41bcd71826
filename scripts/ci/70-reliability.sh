#!/usr/bin/env bash
# Faults that ordinary tests do not reach (docs/reliability.md):
# - the ad tests built with ThreadSanitizer (loads that overlap, a manager
#   destroyed mid-load, the program ended mid-load), and the recorder's and
#   the recordings' (an import staged on its own thread while the store is
#   used, stopped, or left by the program);
# - the libFuzzer programs (clang-14), KIDCARDS_FUZZ_SECONDS each (60), over
#   copies of the seed corpora in tests/fuzz/corpus;
# - the monkey over the shipped scene, KIDCARDS_MONKEY_EVENTS (200000) in all,
#   half each from seeds KIDCARDS_MONKEY_SEED (1) and the next, under the
#   address and undefined-behaviour sanitizers (the program of
#   build-test-sanitize, which stage 10 builds and this stage brings up to
#   date, lib.sh).
# Builds its own trees for the rest (build-test-tsan, build-test-fuzz).
# The kill test (200 kills during saves) runs with the platform tests in 10.
set -euo pipefail
bash scripts/deps.sh clang-14 libclang-rt-14-dev
source scripts/ci/lib.sh
jobs=${JOBS:-$(nproc)}
fuzz_seconds=${KIDCARDS_FUZZ_SECONDS:-60}
monkey_events=${KIDCARDS_MONKEY_EVENTS:-200000}
monkey_seed=${KIDCARDS_MONKEY_SEED:-1}

echo "== thread sanitizer: ad, recorder and recordings tests"
cmake -S . -B build-test-tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKIDCARDS_TSAN=ON -DKIDCARDS_SDL=OFF \
      -DKIDCARDS_BENCH=OFF -DKIDCARDS_WERROR=ON "${ci_flags_O1[@]}" >/dev/null
cmake --build build-test-tsan -j"$jobs" --target ads_tests recorder_tests platform_tests
export TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1"
build-test-tsan/ads_tests --gtest_brief=1
build-test-tsan/recorder_tests --gtest_brief=1
build-test-tsan/platform_tests --gtest_brief=1 --gtest_filter='Store.*'
unset TSAN_OPTIONS

echo "== fuzzers: build"
cmake -S . -B build-test-fuzz -DCMAKE_CXX_COMPILER=clang++-14 -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKIDCARDS_FUZZ=ON \
      -DKIDCARDS_SDL=OFF -DKIDCARDS_BENCH=OFF -DBUILD_TESTING=OFF "${ci_flags_O1[@]}" >/dev/null
cmake --build build-test-fuzz -j"$jobs" --target prefs_fuzzer scene_fuzzer script_fuzzer

echo "== fuzzers: ${fuzz_seconds} s each"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fuzz() {
  local target=$1
  mkdir -p "$work/$target"
  cp tests/fuzz/corpus/"$target"/* "$work/$target"/
  if ! build-test-fuzz/"$target"_fuzzer -max_total_time="$fuzz_seconds" -timeout=10 -rss_limit_mb=2048 \
       -artifact_prefix="$work/$target-" -print_final_stats=1 "$work/$target" >"$work/$target.log" 2>&1; then
    tail -40 "$work/$target.log"
    echo "$target fuzzer failed; the input is kept as:"; ls "$work/$target"-* 2>/dev/null
    for f in "$work/$target"-*; do xxd "$f" | head -20; done
    return 1
  fi
  grep -E "^stat::number_of_executed_units|^Done" "$work/$target.log" | sed "s/^/$target: /"
}
# Two at a time: the machine may have only two cores.
status=0
fuzz prefs & p1=$!
fuzz scene & p2=$!
wait $p1 || status=1
wait $p2 || status=1
fuzz script || status=1
[ $status = 0 ]

echo "== monkey: $monkey_events events under the address and undefined-behaviour sanitizers"
ci_build sanitize kidcards
export ASAN_OPTIONS=halt_on_error=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
half=$((monkey_events / 2))
build-test-sanitize/kidcards --headless --monkey "$half" --seed "$monkey_seed" & m1=$!
build-test-sanitize/kidcards --headless --monkey "$((monkey_events - half))" --seed "$((monkey_seed + 1))" & m2=$!
status=0
wait $m1 || status=1
wait $m2 || status=1
[ $status = 0 ]
