#!/bin/sh
# Re-renders the committed PNGs from their SVG sources. A developer tool only:
# the build uses the committed PNGs and never needs rsvg-convert
# (Debian package librsvg2-bin) or python3. Run from anywhere; writes next to this script.
set -eu
cd "$(dirname "$0")"
command -v rsvg-convert >/dev/null || { echo "render.sh: rsvg-convert not found (apt-get install librsvg2-bin)" >&2; exit 1; }

render() { # source.svg width height output.png
    rsvg-convert --width="$2" --height="$3" --output="$4" "$1"
}

# A picture shown at a fixed size in a window: output.png at that size and,
# for screens with two or more device pixels per pixel, output@2x.png at twice
# the size (ui/widgets/pictures picks between them).
render_1x_2x() { # source.svg width height output.png
    render "$1" "$2" "$3" "$4"
    render "$1" $(($2 * 2)) $(($3 * 2)) "${4%.png}@2x.png"
}

# The 16-px icon has its own drawing on a 16-pixel grid; the larger sizes scale the main one.
render quorvel-small.svg 16 16 icons/quorvel-16.png
for size in 24 32 48 64 128 256; do
    render quorvel.svg "$size" "$size" "icons/quorvel-$size.png"
done

render_1x_2x banner1.svg 95 37 banner1.png
render_1x_2x banner2.svg 95 37 banner2.png
render_1x_2x chat.svg 32 32 chat.png
render_1x_2x update.svg 32 32 update.png

# What the main window decodes on every start (the window icon's sizes and the
# banners) is stored unfiltered and uncompressed: reading it is a copy.
python3 store_png.py icons/quorvel-16.png icons/quorvel-24.png icons/quorvel-32.png icons/quorvel-48.png \
    icons/quorvel-64.png banner1.png banner1@2x.png banner2.png banner2@2x.png

# The icon of quorvel.exe on Windows: every size in one file.
python3 make_ico.py quorvel.ico icons/quorvel-16.png icons/quorvel-24.png icons/quorvel-32.png \
    icons/quorvel-48.png icons/quorvel-64.png icons/quorvel-128.png icons/quorvel-256.png
