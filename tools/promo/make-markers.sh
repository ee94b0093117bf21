#!/usr/bin/env bash
# Draws the promo tools' touch markers and cursor into assets/Resources/Sprites/Promo/ (the output
# is committed; the game never runs this). Needs ImageMagick and the Symbola font (fonts-symbola):
# the hand is U+261D, the pencils U+270E, filled inside their outlines and given a soft shadow.
set -euo pipefail
cd "$(dirname "$0")/../.."
OUT=assets/Resources/Sprites/Promo
FONT=${SYMBOLA:-/usr/share/fonts/truetype/ancient-scripts/Symbola_hint.ttf}
TMP=$(mktemp -d)
trap 'rm -rf "$TMP"' EXIT
mkdir -p "$OUT"

# glyph fill line out: the glyph's outline in `line`, everything it encloses in `fill`.
glyph() {
    local g=$1 fill=$2 line=$3 out=$4
    convert -background white -fill black -font "$FONT" -pointsize 360 -bordercolor white -border 24 \
        label:"$g" "$TMP/g.png"
    # Outside is what a flood from the corner reaches; the rest is the shape.
    convert "$TMP/g.png" -fill magenta -fuzz 45% -draw "color 0,0 floodfill" \
        -fill "$fill" -fuzz 45% +opaque magenta -transparent magenta "$TMP/fill.png"
    convert "$TMP/g.png" -colorspace gray -negate -background "$line" -alpha shape "$TMP/line.png"
    convert "$TMP/fill.png" "$TMP/line.png" -composite \
        \( +clone -background black -shadow 55x8+6+10 \) +swap -background none -layers merge +repage \
        -resize 50% -strip PNG32:"$out"
}

glyph $'\u261D' '#FFD9B3' '#4A2E1F' "$OUT/TouchHand.png"
glyph $'\u270E' '#3DBE4B' '#174D1E' "$OUT/TouchGreenPencil.png"
glyph $'\u270E' '#FFD23F' '#7A4E00' "$OUT/TouchYellowPencil.png"

# The cursor: a white ring round a translucent disc, readable on grass and sky alike.
convert -size 256x256 xc:none -fill 'rgba(255,255,255,0.35)' -stroke white -strokewidth 14 \
    -draw "circle 128,128 128,30" \
    \( +clone -background black -shadow 60x6+0+4 \) +swap -background none -layers merge +repage \
    -gravity center -extent 256x256 -resize 50% -strip PNG32:"$OUT/Cursor.png"
