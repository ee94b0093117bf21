#!/usr/bin/env bash
# A contact sheet of levels as the game shows them: one headless screenshot per level (after 60
# frames) at the given screen size, labelled and tiled seven across.
#
#   tools/level-sheet.sh OUT.png [WxH] [LEVEL...]     (default 540x960, every shipped level)
#
# Needs build/bin/hayfield and ImageMagick's montage.
set -euo pipefail
cd "$(dirname "$0")/.."
out=${1:?usage: tools/level-sheet.sh OUT.png [WxH] [LEVEL...]}
size=${2:-540x960}
shift $(( $# >= 2 ? 2 : 1 ))
levels=("$@")
[ ${#levels[@]} -gt 0 ] || levels=(assets/Levels/*.level)
w=${size%x*}
h=${size#*x}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
printf '%s\n' "${levels[@]}" | xargs -P "${JOBS:-3}" -I{} sh -c \
    'build/bin/hayfield --headless --level "$1" --frames 60 --size "$2" --screenshot "$3/$(basename "$1" .level).png" >/dev/null 2>&1 || echo "level-sheet: $1 failed" >&2' \
    _ {} "$size" "$tmp"
font=$(fc-match -f '%{file}' monospace 2>/dev/null || true)
# Tiles a third of the screen's size, or 240 wide for small screens.
tw=$(( w / 3 > 240 ? w / 3 : 240 ))
th=$(( tw * h / w ))
cols=$(( ${#levels[@]} < 7 ? ${#levels[@]} : 7 ))
montage ${font:+-font "$font"} -label '%t' "$tmp"/*.png -tile "${cols}x" -geometry "${tw}x${th}+2+2" -pointsize 14 "$out"
echo "$out: ${#levels[@]} levels at $size"
