#!/usr/bin/env bash
# Installs what is missing, builds Kidcards and starts it. Extra arguments go
# to the program (kidcards --help lists them).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF >/dev/null
cmake --build build -j"$(nproc)" --target kidcards
exec ./build/kidcards "$@"
