#!/usr/bin/env bash
# Kidcards as a user gets it. `cmake --install` into a folder that is then
# moved, and the .deb that CPack makes installed on this machine; each is
# checked by the validators (desktop-file-validate, appstreamcli, lintian) and
# its program run from another folder: --version, the walk through every
# level on the shipped scene (its trace must match the source tree's), window
# screenshots under Xvfb, and a start without a sound device that says so in
# one warning. Needs the whole of build-test-plain (the program, its manual
# page, the window tests' screenshot checks), which it brings up to date
# (lib.sh); installs the .deb, so it needs root or sudo.
set -euo pipefail
bash scripts/deps.sh help2man desktop-file-utils appstream lintian dpkg-dev file
source scripts/ci/lib.sh
dir=build-test-plain
src=$PWD
version=$(sed -n 's/^project(kidcards VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)

echo "== install: build"
# Configuring again finds help2man, which may have come after the first configure.
ci_build plain >/dev/null

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
shots_root=${KIDCARDS_SHOTS_DIR:-$work}  # set it to keep the screenshots
export HOME=$work/home
export XDG_DATA_HOME=$HOME/.local/share
mkdir -p "$HOME" "$work/elsewhere"
fail() { echo "FAIL: $*" >&2; exit 1; }

"$dir/kidcards" --headless --script content/scripts/every_level.script > "$work/walk.expected" 2>&1

# check_program NAME BIN SHARE: the installed program BIN with its content in SHARE.
check_program() {
  local shots=$shots_root/shots-$1 bin=$2 share=$3
  (
    cd "$work/elsewhere"
    [ "$("$bin" --version)" = "kidcards $version" ] || fail "$bin --version says \"$("$bin" --version)\""
    "$bin" --headless --script "$share/scripts/every_level.script" > "$work/walk.trace" 2>&1 \
      || fail "$bin: the walk through every level ended with status $?"
    diff -q "$work/walk.expected" "$work/walk.trace" >/dev/null \
      || { diff "$work/walk.expected" "$work/walk.trace" | head -20; fail "$bin: the walk's trace differs from the source tree's"; }
    ! grep -E '^(stopped|ignored click)' "$work/walk.trace" || fail "$bin: the walk stopped or missed a button"

    mkdir -p "$shots"
    xvfb-run -a -s "-screen 0 1280x720x24" bash -c '
      set -e
      "$0" --size 1280x720 --frames 10 --screenshot "$1/splash.png" 2> "$1/splash.err"
      "$0" --size 1280x720 --frames 150 --screenshot "$1/menu.png" 2> "$1/menu.err"
      "$0" --size 1280x720 --click menu/levels/level4@150 --frames 200 --screenshot "$1/level.png" 2> "$1/level.err"
      # No SDL_AUDIODRIVER: the program probes for a real device, at the latest when the
      # music starts after the splash.
      env -u SDL_AUDIODRIVER "$0" --size 640x360 --frames 150 2> "$1/quiet.err"' "$bin" "$shots"
    KIDCARDS_SCREENSHOTS=$shots "$src/$dir/sdl_tests" --gtest_filter='Screenshots.*' --gtest_brief=1 >/dev/null \
      || fail "$bin: the screenshots in $shots are not splash, menu and level"
    # Besides the app's own log lines: with a device nothing, without one its one warning, never ALSA's lines.
    grep -v -E '^(error|info): ' "$shots/quiet.err" > "$shots/noise.err" || true
    if [ -s "$shots/noise.err" ]; then
      [ "$(wc -l < "$shots/noise.err")" -eq 1 ] && grep -q '^warning: no sound device' "$shots/noise.err" \
        || { cat "$shots/quiet.err"; fail "$bin: a start without a sound device printed more than its warning"; }
    fi
  )
  echo "ok: $bin runs from another folder (--version, every level, screenshots, quiet start)"
}

# check_files PREFIX: the desktop entry, metadata, icons and manual page under PREFIX.
check_files() {
  local p=$1 size
  # Its hints (KidsGame could also be listed under Game) are not faults.
  desktop-file-validate "$p/share/applications/kidcards.desktop" | { grep -v ': hint: ' || true; }
  appstreamcli validate --no-net "$p/share/metainfo/io.github.kidcards.Kidcards.metainfo.xml" >/dev/null \
    || appstreamcli validate --no-net "$p/share/metainfo/io.github.kidcards.Kidcards.metainfo.xml"
  # The menu entry, the metadata and the icons name each other.
  grep -qx 'Exec=kidcards' "$p/share/applications/kidcards.desktop" && [ -x "$p/bin/kidcards" ] \
    || fail "the desktop entry does not start bin/kidcards"
  grep -qx 'Icon=kidcards' "$p/share/applications/kidcards.desktop" || fail "the desktop entry's icon is not kidcards"
  grep -q '<launchable type="desktop-id">kidcards.desktop</launchable>' \
    "$p/share/metainfo/io.github.kidcards.Kidcards.metainfo.xml" || fail "the metainfo does not launch kidcards.desktop"
  grep -q "<release version=\"$version\"" "$p/share/metainfo/io.github.kidcards.Kidcards.metainfo.xml" \
    || fail "the metainfo has no release $version"
  zcat "$p/share/doc/kidcards/changelog.gz" | head -1 | grep -q "^kidcards ($version)" \
    || fail "the changelog's first entry is not $version"
  for size in 48 64 128 256 512; do
    file -L "$p/share/icons/hicolor/${size}x$size/apps/kidcards.png" | grep -q "PNG image data, $size x $size" \
      || fail "no $size px icon"
  done
  grep -q '<svg' "$p/share/icons/hicolor/scalable/apps/kidcards.svg" || fail "no scalable icon"
  zcat "$p/share/man/man6/kidcards.6.gz" | sed 's/\\-/-/g' > "$work/man.txt"
  for option in $("$p/bin/kidcards" --help | grep -o -- '--[a-z-]*' | sort -u); do
    grep -q -- "$option" "$work/man.txt" || fail "the manual page lacks $option"
  done
  echo "ok: the files under $p validate"
}

echo "== install: cmake --install into a folder, then moved"
cmake --install $dir --prefix "$work/prefix" >/dev/null
mv "$work/prefix" "$work/moved"
check_files "$work/moved"
check_program prefix "$work/moved/bin/kidcards" "$work/moved/share/kidcards"

echo "== install: the .deb"
deb=$(bash scripts/package.sh $dir | tail -1)
dpkg-deb -f "$deb" Depends
lintian --fail-on error "$deb" 2> >(grep -v 'root privileges' >&2)

sudo=""
if [ "$(id -u)" -ne 0 ]; then
  command -v sudo >/dev/null || fail "need root (or sudo) to install $deb"
  sudo="sudo"
fi
was_installed=$(dpkg-query -W -f='${Status}' kidcards 2>/dev/null | grep -c "install ok installed" || true)
# apt-get brings in what the package depends on; --reinstall replaces a copy of the same version.
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends --reinstall \
  -o DPkg::Lock::Timeout=300 "$PWD/$deb" > "$work/apt.log" 2>&1 || { cat "$work/apt.log"; fail "cannot install $deb"; }
if [ "$was_installed" = 0 ]; then
  # Waits for the package lock like the install; leaving the package is no test failure.
  trap 'rm -rf "$work"; DEBIAN_FRONTEND=noninteractive $sudo apt-get remove -y -qq -o DPkg::Lock::Timeout=300 kidcards \
        >/dev/null 2>&1 || echo "note: kidcards stays installed (apt-get remove kidcards failed)"' EXIT
fi
[ "$(command -v kidcards)" = /usr/bin/kidcards ] || fail "kidcards on the PATH is $(command -v kidcards)"
check_files /usr
check_program deb kidcards /usr/share/kidcards
