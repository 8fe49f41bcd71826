#!/usr/bin/env bash
# Builds Kidcards twice (plain, and with the address and undefined-behaviour
# sanitizers) and runs every test in both builds under a virtual X display.
# Needs only the packages; later stages reuse both trees (lib.sh).
set -euo pipefail
bash scripts/check-includes.sh  # the core includes no backend; the backends keep apart
bash scripts/deps.sh clang-format
bash scripts/check-format.sh  # the sources as .clang-format has them
jobs=${JOBS:-$(nproc)}
source scripts/ci/lib.sh
for kind in plain sanitize; do
  echo "== $kind build"
  ci_build $kind
  echo "== $kind tests"
  xvfb-run -a ctest --test-dir build-test-$kind --output-on-failure -j"$jobs"
done
