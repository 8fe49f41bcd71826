#!/usr/bin/env bash
# The browser build: the libraries from Debian's source packages (built once,
# then reused from ~/.cache/kidcards), the program compiled to WebAssembly,
# and its tests in headless chromium driven by playwright-core. Builds its own
# tree, build-web; needs no other stage's.
set -euo pipefail
echo "== web"
bash scripts/deps.sh emscripten dpkg-dev chromium
export KIDCARDS_WEB_BUILD=$PWD/build-web
bash web/build.sh
(cd web && npm ci --no-audit --no-fund --loglevel=error)
export HOME=$(mktemp -d)
export XDG_DATA_HOME=$HOME/.local/share
(cd web && node --test tests/)
