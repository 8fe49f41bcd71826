#!/usr/bin/env bash
# Fetches Debian source packages from the machine's own Debian archive and
# prints each one's unpacked tree, one a line, in the order asked.
#
#   scripts/debian-source.sh libsdl2-mixer freetype
#
# The trees are kept in ${XDG_CACHE_HOME:-~/.cache}/kidcards/debian-source
# (KIDCARDS_DEBIAN_SOURCE=DIR puts them at DIR), so a second run fetches
# only what is missing. The machine's own apt lists stay as they are: the
# deb-src entries and their lists live in a private folder there.
set -euo pipefail

[ $# -gt 0 ] || { echo "usage: $0 PACKAGE..." >&2; exit 2; }
log() { echo "debian-source: $*" >&2; }
cache=${KIDCARDS_DEBIAN_SOURCE:-${XDG_CACHE_HOME:-$HOME/.cache}/kidcards/debian-source}
mkdir -p "$cache"
cache=$(cd "$cache" && pwd)

tree_of() {  # the unpacked tree of source package $1, or nothing
  find "$cache" -maxdepth 1 -mindepth 1 -type d -name "$1-[0-9]*" | sort | tail -1
}

# One fetch at a time; a second waits, then finds the trees there.
exec 9>"$cache/.lock"
flock 9
missing=()
for p in "$@"; do
  [ -n "$(tree_of "$p")" ] || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  command -v dpkg-source >/dev/null || { log "dpkg-source not found (apt-get install dpkg-dev)"; exit 1; }
  apt=$(mktemp -d "$cache/apt.XXXXXX")
  trap 'rm -rf "$apt"' EXIT
  mkdir -p "$apt/parts" "$apt/lists/partial" "$apt/cache/archives/partial" "$apt/src"
  if [ -f /etc/apt/sources.list.d/debian.sources ]; then
    sed 's/^Types:.*/Types: deb-src/' /etc/apt/sources.list.d/debian.sources > "$apt/parts/debian-src.sources"
  fi
  if [ -f /etc/apt/sources.list ]; then
    sed -n 's/^deb \(.*\)/deb-src \1/p' /etc/apt/sources.list > "$apt/parts/debian-src.list"
  fi
  opts=(-o Dir::Etc::SourceList=/dev/null -o "Dir::Etc::SourceParts=$apt/parts"
        -o "Dir::State::Lists=$apt/lists" -o "Dir::Cache=$apt/cache" -qq)
  # As root, apt downloads as its own unprivileged user, which must be able
  # to write where the files go.
  if [ "$(id -u)" -eq 0 ] && id _apt >/dev/null 2>&1; then
    chmod 755 "$apt"
    chown -R _apt "$apt/lists" "$apt/cache" "$apt/src"
  fi
  log "fetching ${missing[*]}"
  apt-get "${opts[@]}" update
  (cd "$apt/src" && apt-get "${opts[@]}" source "${missing[@]}" >/dev/null)
  for p in "${missing[@]}"; do
    d=$(find "$apt/src" -maxdepth 1 -mindepth 1 -type d -name "$p-[0-9]*" | head -1)
    [ -n "$d" ] || { log "source package $p did not unpack"; exit 1; }
    mv "$d" "$cache/"
  done
fi
for p in "$@"; do
  tree_of "$p"
done
