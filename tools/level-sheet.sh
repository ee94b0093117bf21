#!/usr/bin/env bash
# A contact sheet of levels as the player sees them: one headless screenshot per level (after 60
# frames) at the given screen size, labelled and tiled seven across.
#
#   tools/level-sheet.sh OUT.png [WxH]              every board of the shipped scene, each
#                                                   played from a stored level number (true label,
#                                                   the scene's own framing)
#   tools/level-sheet.sh OUT.png WxH LEVEL...       these level files, each on its own (--level)
#
# Needs build/bin/hayfield, python3 and ImageMagick's montage. JOBS sets the parallel runs (3).
set -euo pipefail
cd "$(dirname "$0")/.."
out=${1:?usage: tools/level-sheet.sh OUT.png [WxH] [LEVEL...]}
size=${2:-540x960}
shift $(( $# >= 2 ? 2 : 1 ))
w=${size%x*}
h=${size#*x}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

if [ $# -gt 0 ]; then
    n=$#
    printf '%s\n' "$@" | xargs -P "${JOBS:-3}" -I{} sh -c \
        'build/bin/hayfield --headless --level "$1" --frames 60 --size "$2" --screenshot "$3/$(basename "$1" .level).png" >/dev/null 2>&1 || echo "level-sheet: $1 failed" >&2' \
        _ {} "$size" "$tmp"
else
    # One settings folder per board with the player's level number set to it.
    python3 - "$tmp" <<'PY'
import json, os, sqlite3, sys
tmp = sys.argv[1]
scene = json.load(open("assets/Scenes/Ingame.json"))
files = {}
def walk(objs):
    for o in objs:
        for c in o.get("components", []):
            if c.get("type") == "LevelSource":
                files[o["id"]] = c["fields"]["_levelFile"]
        walk(o.get("children", []))
walk(scene["objects"])
order = next(c["fields"]["_puzzleBoards"] for o in scene["objects"] for c in o.get("components", [])
             if c.get("type") == "InGameScene")
with open(os.path.join(tmp, "list"), "w") as out:
    for i, board in enumerate(order, 1):
        d = os.path.join(tmp, "data%02d" % i)
        os.makedirs(d)
        db = sqlite3.connect(os.path.join(d, "settings.db"))
        db.execute("CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value)")
        db.execute("INSERT INTO prefs VALUES ('NormalStgaeTotalCount', 1, ?)", (i,))
        db.commit()
        db.close()
        name = os.path.splitext(os.path.basename(files[board]))[0]
        out.write("%s %s\n" % (d, name))
PY
    n=$(wc -l < "$tmp/list")
    xargs -P "${JOBS:-3}" -L1 sh -c \
        'build/bin/hayfield --headless --frames 60 --size "$3" --data-dir "$1" --screenshot "$4/$2.png" >/dev/null 2>&1 || echo "level-sheet: $2 failed" >&2' \
        _ < <(sed "s|\$| $size $tmp|" "$tmp/list")
fi
font=$(fc-match -f '%{file}' monospace 2>/dev/null || true)
# Tiles a third of the screen's size, or 240 wide for small screens.
tw=$(( w / 3 > 240 ? w / 3 : 240 ))
th=$(( tw * h / w ))
cols=$(( n < 7 ? n : 7 ))
montage ${font:+-font "$font"} -label '%t' "$tmp"/*.png -tile "${cols}x" -geometry "${tw}x${th}+2+2" -pointsize 14 "$out"
echo "$out: $n levels at $size"
