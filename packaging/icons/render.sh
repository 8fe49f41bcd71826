#!/usr/bin/env bash
# Renders the PNG icons from kidcards.svg (needs rsvg-convert, Debian librsvg2-bin).
# The PNGs are committed; run this again after changing the SVG.
set -euo pipefail
cd "$(dirname "$0")"
for size in 48 64 128 256 512; do
  rsvg-convert -w $size -h $size kidcards.svg -o kidcards-$size.png
done
