#!/usr/bin/env bash
# Builds the libraries the browser build links (SDL2, SDL2_image, SDL2_mixer,
# SDL2_ttf, FreeType, HarfBuzz, nlohmann/json) for WebAssembly from Debian's
# source packages, into a cached prefix, and prints the prefix.
#
# Run again, it reuses the prefix: it is named after everything that goes into
# it (the emcc version and this folder's build files), so a change to either
# builds a new one. KIDCARDS_WEB_DEPS=DIR puts the prefix at DIR instead.
# The source packages come through scripts/debian-source.sh.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
jobs=${JOBS:-$(nproc)}
packages=(libsdl2 libsdl2-image libsdl2-mixer libsdl2-ttf freetype harfbuzz nlohmann-json3)

command -v emcmake >/dev/null || { echo "build-deps: emcmake not found (apt-get install emscripten)" >&2; exit 1; }
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}

cache=${XDG_CACHE_HOME:-$HOME/.cache}/kidcards
# The whole of emcc's answer is read before its first line is taken: a reader
# that stops early (head) breaks its pipe, and emcc prints a traceback.
emcc_version=$(emcc --version)
key=$( { echo "${emcc_version%%$'\n'*}"; cat "$here/build-deps.sh" "$here/deps/CMakeLists.txt"; } | sha256sum | cut -c1-12)
prefix=${KIDCARDS_WEB_DEPS:-$cache/web-deps-$key}
if [ -f "$prefix/built-from.txt" ]; then
  echo "$prefix"
  exit 0
fi

# One build of a prefix at a time; a second waits, then finds it built.
mkdir -p "$cache" "$(dirname "$prefix")"
exec 9>"$prefix.lock"
flock 9
if [ -f "$prefix/built-from.txt" ]; then
  echo "$prefix"
  exit 0
fi

work=$(mktemp -d "$cache/work.XXXXXX")
trap 'rm -rf "$work"' EXIT
log() { echo "build-deps: $*" >&2; }

log "source packages: ${packages[*]}"
mapfile -t trees < <(bash "$here/../scripts/debian-source.sh" "${packages[@]}")
[ ${#trees[@]} -eq ${#packages[@]} ] || { log "the source packages could not be fetched"; exit 1; }
src_dir() {  # the unpacked tree of source package $1
  local i
  for i in "${!packages[@]}"; do
    [ "${packages[$i]}" = "$1" ] && { echo "${trees[$i]}"; return; }
  done
  log "no source package $1"; exit 1
}

log "building into $prefix"
emcmake cmake -S "$here/deps" -B "$work/build" -G "Unix Makefiles" -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_INSTALL_PREFIX="$prefix.partial" \
  -DSDL2_SRC="$(src_dir libsdl2)" -DSDL2_IMAGE_SRC="$(src_dir libsdl2-image)" \
  -DSDL2_MIXER_SRC="$(src_dir libsdl2-mixer)" -DSDL2_TTF_SRC="$(src_dir libsdl2-ttf)" \
  -DFREETYPE_SRC="$(src_dir freetype)" -DHARFBUZZ_SRC="$(src_dir harfbuzz)" \
  -DJSON_SRC="$(src_dir nlohmann-json3)" >"$work/configure.log" 2>&1 || { cat "$work/configure.log" >&2; exit 1; }
cmake --build "$work/build" -j"$jobs" >"$work/build.log" 2>&1 || { tail -50 "$work/build.log" >&2; exit 1; }
rm -rf "$prefix.partial"
cmake --install "$work/build" >/dev/null
printf '%s\n' "${trees[@]##*/}" > "$prefix.partial/built-from.txt"
rm -rf "$prefix"
mv "$prefix.partial" "$prefix"
echo "$prefix"
