#!/bin/sh
# Re-renders the committed PNGs from their SVG sources. A developer tool only:
# the build uses the committed PNGs and never needs rsvg-convert
# (Debian package librsvg2-bin). Run from anywhere; writes next to this script.
set -eu
cd "$(dirname "$0")"
command -v rsvg-convert >/dev/null || { echo "render.sh: rsvg-convert not found (apt-get install librsvg2-bin)" >&2; exit 1; }

render() { # source.svg width height output.png
    rsvg-convert --width="$2" --height="$3" --output="$4" "$1"
}

# The 16-px icon has its own drawing on a 16-pixel grid; the larger sizes scale the main one.
render quorvel-small.svg 16 16 icons/quorvel-16.png
for size in 24 32 48 64 128 256; do
    render quorvel.svg "$size" "$size" "icons/quorvel-$size.png"
done

render timebase.svg 210 430 timebase.png
render banner1.svg 95 37 banner1.png
render banner2.svg 95 37 banner2.png
render chat.svg 32 32 chat.png
render update.svg 32 32 update.png
