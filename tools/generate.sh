#!/usr/bin/env bash
# Rebuilds everything under content/pictures, content/sounds and content/fonts from
# tools/manifest.csv, then content/scene.json.  The outputs are committed, so building
# the app never needs this.
#
#   tools/generate.sh            everything
#   tools/generate.sh sounds     only one part: pictures | sounds | music | fonts | scene
#
# Needs: g++, SDL2 + SDL2_ttf + SDL2_image dev packages, fonts-noto-color-emoji,
# fonts-noto-core, flite, festival with festvox-us-slt-hts and festvox-kdlpc16k,
# espeak-ng, sox with libsox-fmt-all, ffmpeg, librsvg2-bin, pngquant, npm, python3.
# The English voice of each narration is the one tools/voices.csv names
# (python3 tools/generate.py --choose-voices picks them, with pocketsphinx).
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
part="${1:-}"
if [[ "$part" != scene ]]; then
    build="${TMPDIR:-/tmp}/kidcards-tools"
    mkdir -p "$build"
    g++ -std=c++20 -O2 -Wall "$here/render_emoji.cpp" -o "$build/render_emoji" \
        $(sdl2-config --cflags --libs) -lSDL2_ttf -lSDL2_image
    python3 "$here/generate.py" --tool "$build/render_emoji" ${part:+--only "$part"}
fi
if [[ -z "$part" || "$part" == scene ]] && [[ -f "$here/make_scene.py" ]]; then
    python3 "$here/make_scene.py"
fi
du -sh "$here/../content"
