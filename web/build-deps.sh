#!/usr/bin/env bash
# Builds the libraries the browser build links (SDL2, SDL2_image, SDL2_mixer,
# SDL2_ttf, FreeType, HarfBuzz, nlohmann/json) for WebAssembly from Debian's
# source packages, into a cached prefix, and prints the prefix.
#
# Run again, it reuses the prefix: it is named after everything that goes into
# it (the emcc version and this folder's build files), so a change to either
# builds a new one. KIDCARDS_WEB_DEPS=DIR puts the prefix at DIR instead.
# The machine's own apt lists stay as they are: the source lists live in a
# private folder next to the prefix.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
jobs=${JOBS:-$(nproc)}
packages=(libsdl2 libsdl2-image libsdl2-mixer libsdl2-ttf freetype harfbuzz nlohmann-json3)

command -v emcmake >/dev/null || { echo "build-deps: emcmake not found (apt-get install emscripten)" >&2; exit 1; }
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}

cache=${XDG_CACHE_HOME:-$HOME/.cache}/kidcards
key=$( { emcc --version | head -1; cat "$here/build-deps.sh" "$here/deps/CMakeLists.txt"; } | sha256sum | cut -c1-12)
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

# deb-src entries for the machine's own Debian archive, in a private apt setup.
mkdir -p "$work/apt/parts" "$work/apt/lists/partial" "$work/apt/cache/archives/partial" "$work/src"
if [ -f /etc/apt/sources.list.d/debian.sources ]; then
  sed 's/^Types:.*/Types: deb-src/' /etc/apt/sources.list.d/debian.sources > "$work/apt/parts/debian-src.sources"
fi
if [ -f /etc/apt/sources.list ]; then
  sed -n 's/^deb \(.*\)/deb-src \1/p' /etc/apt/sources.list > "$work/apt/parts/debian-src.list"
fi
apt_opts=(-o Dir::Etc::SourceList=/dev/null -o "Dir::Etc::SourceParts=$work/apt/parts"
          -o "Dir::State::Lists=$work/apt/lists" -o "Dir::Cache=$work/apt/cache" -qq)
# As root, apt downloads as its own unprivileged user, which must be able to
# write where the files go.
if [ "$(id -u)" -eq 0 ] && id _apt >/dev/null 2>&1; then
  chmod 755 "$work"
  chown -R _apt "$work/apt/lists" "$work/apt/cache" "$work/src"
fi
log "fetching source packages: ${packages[*]}"
apt-get "${apt_opts[@]}" update
(cd "$work/src" && apt-get "${apt_opts[@]}" source "${packages[@]}" >/dev/null)

src_dir() {  # the unpacked tree of source package $1
  local d
  d=$(find "$work/src" -maxdepth 1 -mindepth 1 -type d -name "$1-[0-9]*" | head -1)
  [ -n "$d" ] || { log "source package $1 did not unpack"; exit 1; }
  echo "$d"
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
ls "$work/src"/*.dsc | xargs -n1 basename > "$prefix.partial/built-from.txt"
rm -rf "$prefix"
mv "$prefix.partial" "$prefix"
echo "$prefix"
