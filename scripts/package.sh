#!/usr/bin/env bash
# Builds the Debian package of Kidcards and prints its path:
#
#   bash scripts/package.sh [BUILD_DIR]        (default: build-package)
#   sudo apt install ./build-package/kidcards_*.deb
#
# A BUILD_DIR that is already configured keeps its settings; a new one is a
# release build without the tests, hardened with Debian's build flags.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh help2man dpkg-dev
dir=${1:-build-package}
if [ -f "$dir/CMakeCache.txt" ]; then
  cmake -S . -B "$dir" >/dev/null  # again, to find help2man if it came after the first time
else
  eval "$(DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --export=sh)"
  CXXFLAGS="$CPPFLAGS $CXXFLAGS" LDFLAGS="$LDFLAGS" \
    cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF -DKIDCARDS_BENCH=OFF >/dev/null
fi
cmake --build "$dir" -j"${JOBS:-$(nproc)}" >/dev/null
rm -f "$dir"/kidcards_*.deb
(cd "$dir" && cpack -G DEB >/dev/null)
ls "$dir"/kidcards_*.deb
