#!/usr/bin/env bash
# Builds the browser version into build-web/site: the Debian packages it
# needs, the libraries (once; web/build-deps.sh), then the program. With
# --serve it then serves the site on http://127.0.0.1:8080/ (PORT=N for
# another port). KIDCARDS_WEB_BUILD=DIR builds in DIR instead.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${KIDCARDS_WEB_BUILD:-$root/build-web}
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}

bash "$root/scripts/deps.sh" emscripten dpkg-dev
mkdir -p "$build"
deps=$(bash "$root/web/build-deps.sh")
emcmake cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF -DKIDCARDS_BENCH=OFF \
  -DKIDCARDS_WEB_DEPS="$deps" -DCMAKE_FIND_ROOT_PATH="$deps" -DCMAKE_PREFIX_PATH="$deps" >"$build/configure.log" 2>&1 \
  || { cat "$build/configure.log" >&2; exit 1; }
cmake --build "$build" -j"${JOBS:-$(nproc)}"
echo "built $build/site"

if [ "${1:-}" = --serve ]; then
  exec node "$root/web/serve.mjs" "$build/site" --port "${PORT:-8080}"
fi
