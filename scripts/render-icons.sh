#!/bin/sh
# Renders every picture source resources/icons/<name>.svg to resources/Images/<name>.png at the size the
# SVG declares (16 or 32 px) and, for displays scaled to 200 %, to <name>@2x.png at twice that size (QIcon
# loads the @2x file beside the one it is given); and the program icon resources/desktop/org.verdalo.Verdalo.svg to the
# hicolor sizes under resources/desktop/hicolor/. The PNGs are committed, so building the program needs no
# SVG renderer; run this after changing a source and commit both.
#
# House style of the sources: outline #2b3a4a, 1 px on the 16 grid and 2 px on the 32 grid; fills from
# blue #3b82c4, light blue #a8d1f2, silver #dfe6ee, grey #8a9aab, yellow #f5cd4f / #c9a227, and for
# badges and signs green #3fa34d and red #d64541; white glyphs; "add" and "go" badges sit bottom right
# in a transparent cut-out.
#
# Needs rsvg-convert (Debian package librsvg2-bin).
set -eu

root=$(cd "$(dirname "$0")/.." && pwd)
src="$root/resources/icons"
out="$root/resources/Images"

command -v rsvg-convert >/dev/null 2>&1 || {
    echo "render-icons.sh: rsvg-convert not found (install librsvg2-bin)" >&2
    exit 1
}

mkdir -p "$out"
count=0
for svg in "$src"/*.svg; do
    name=$(basename "$svg" .svg)
    rsvg-convert --format=png --output="$out/$name.png" "$svg"
    rsvg-convert --format=png --zoom=2 --output="$out/$name@2x.png" "$svg"
    count=$((count + 2))
done

# The program icon for menus and launchers, in the sizes desktops look for before scaling the SVG.
app="$root/resources/desktop/org.verdalo.Verdalo.svg"
for size in 16 22 24 32 48 64 128 256; do
    dir="$root/resources/desktop/hicolor/${size}x${size}/apps"
    mkdir -p "$dir"
    rsvg-convert --format=png --width=$size --height=$size --output="$dir/org.verdalo.Verdalo.png" "$app"
    count=$((count + 1))
done

# A PNG whose source is gone would still be compiled into the program; report it.
for png in "$out"/*.png; do
    name=$(basename "$png" .png)
    name=${name%@2x}
    [ -f "$src/$name.svg" ] || echo "render-icons.sh: $png has no source $src/$name.svg" >&2
done

echo "rendered $count pictures into $out"
