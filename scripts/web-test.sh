#!/usr/bin/env bash
# Builds the browser version (scripts/web.sh) and plays it in headless Chromium
# (tests/web/browser_test.py): start without console errors, a touch clears level 1, the stored
# level survives a reload, the canvas shows the board. Screenshots go to build-web/shots/.
set -euo pipefail
cd "$(dirname "$0")/.."
if ! command -v chromium >/dev/null 2>&1; then
  SUDO=""
  if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
  $SUDO apt-get update
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y --no-install-recommends chromium
fi
bash scripts/web.sh
python3 tests/web/browser_test.py build-web/game/web --shots build-web/shots
