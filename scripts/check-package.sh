#!/usr/bin/env bash
# check-package.sh BUILD_DIR: makes the .deb in BUILD_DIR, unpacks it away from the source tree and
# checks that the unpacked game runs on its own installed assets and libraries.
set -euo pipefail
build=$(cd "$1" && pwd)
(cd "$build" && cpack -G DEB >/dev/null)
deb=$(ls "$build"/hayfield_*.deb | head -1)
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
dpkg-deb -x "$deb" "$root"
for f in usr/bin/hayfield usr/bin/hayfield-levels usr/share/applications/hayfield.desktop \
         usr/share/icons/hicolor/256x256/apps/hayfield.png usr/share/hayfield/assets/Scenes/Ingame.json; do
  [ -e "$root/$f" ] || { echo "package: $f is missing" >&2; exit 1; }
done
"$root/usr/bin/hayfield" --version | grep -q '^hayfield [0-9]' || { echo "package: --version" >&2; exit 1; }
# No HF_ASSETS, and where a private mount namespace can be had (root), the source tree hidden under
# an empty folder: the unpacked game must run on its packaged assets alone.
src=$(cd "$(dirname "$0")/.." && pwd)
run="cd '$root' && env -u HF_ASSETS '$root/usr/bin/hayfield' --headless --no-render --frames 5 \
     --data-dir '$root/data' --trace '$root/trace.jsonl' >'$root/run.log' 2>&1"
if [ "$(id -u)" -eq 0 ] && unshare -m true 2>/dev/null; then
  unshare -m sh -c "mount -t tmpfs none '$src' && $run"
  hidden="with the source tree hidden"
else
  sh -c "$run"
  hidden="with the source tree in place"
fi
grep -q '"event":"LevelBuilt"' "$root/trace.jsonl" \
  || { echo "package: the unpacked game did not build a level ($hidden):" >&2; cat "$root/run.log" >&2; exit 1; }
if ldd "$root/usr/bin/hayfield" | grep -q "$build"; then
  echo "package: the program still links to the build folder" >&2; exit 1
fi
echo "package ok $hidden: $(basename "$deb") ($(du -h "$deb" | cut -f1)), depends: $(dpkg-deb -f "$deb" Depends | cut -c1-120)..."
