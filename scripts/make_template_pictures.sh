#!/usr/bin/env bash
# Draws the button and background pictures of the web album templates
# (data/Templates/*/images) with ImageMagick. The pictures are committed;
# run this again only to change them.
set -euo pipefail
cd "$(dirname "$0")/../data/Templates"

draw() {  # folder accent-colour
  local images="$1/images" accent="$2"
  mkdir -p "$images"
  # Print: a printer, a sheet coming out of it.
  convert -size 32x32 xc:none -fill white -stroke "$accent" -strokewidth 2 \
    -draw "rectangle 9,3 23,12" -fill "$accent" -draw "roundrectangle 3,11 29,23 3,3" \
    -fill white -draw "rectangle 9,19 23,29" -stroke none -fill "$accent" \
    -draw "rectangle 11,22 21,23" -draw "rectangle 11,25 19,26" "$images/print_window.gif"
  # Close: a cross in a ring.
  convert -size 32x32 xc:none -fill "$accent" -draw "circle 16,16 16,2" \
    -stroke white -strokewidth 3 -draw "line 10,10 22,22" -draw "line 22,10 10,22" "$images/close_window.gif"
  # Back to the album: an arrow pointing left.
  convert -size 32x32 xc:none -fill "$accent" -draw "circle 16,16 16,2" \
    -fill white -draw "polygon 8,16 16,8 16,13 24,13 24,19 16,19 16,24" "$images/Home-Back.gif"
  # Background: a soft diagonal stripe, tiled.
  convert -size 8x8 xc:"#f4f1ec" -stroke "#ebe5dc" -strokewidth 2 \
    -draw "line 0,8 8,0" -draw "line -4,4 4,-4" -draw "line 4,12 12,4" "$images/bg-stripe.gif"
}

draw Blank "#d2561e"
draw Gallery "#2f6f8f"
