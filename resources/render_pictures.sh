#!/bin/sh
# Renders the SVG sources into the PNGs the program loads (rsvg-convert, Debian librsvg2-bin).
# The PNGs are committed, so building never needs this; run it after changing a picture.
set -eu
cd "$(dirname "$0")"
for size in 16 32 48 64 128; do
  rsvg-convert -w "$size" -h "$size" svg/MAINICON.svg -o "MAINICON_$size.png"
done
rsvg-convert -w 256 -h 256 svg/MAINICON.svg -o MAINICON.png
for image in 0 1 2 3 4 5 6 7; do
  rsvg-convert -w 16 -h 16 "svg/menu/$image.svg" -o "menu/$image.png"
done
