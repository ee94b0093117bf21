#!/usr/bin/env bash
# Builds the browser version: build-web/game/web/ holds the page (index.html, hayfield.js,
# hayfield.wasm, hayfield.data). Everything comes from the Debian archive: emscripten, and the
# sources of Bullet and libsndfile, built for the web once into build-web/deps.
# Serve the folder and open it:  python3 -m http.server -d build-web/game/web 8000
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
out=$root/build-web
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi

need=()
for p in emscripten dpkg-dev nlohmann-json3-dev libstb-dev libfmt-dev; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || need+=("$p")
done
if ((${#need[@]})); then
  $SUDO apt-get update
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y --no-install-recommends "${need[@]}"
fi
# emcc's JavaScript tools need acorn, which Debian keeps here.
export NODE_PATH=/usr/share/nodejs
export EM_CACHE="$out/em-cache"
if [ ! -d "$EM_CACHE" ]; then
  # Debian's cache is read-only: start a private copy of it.
  mkdir -p "$out" && cp -r /usr/share/emscripten/cache "$EM_CACHE"
fi

deps=$out/deps
if [ ! -f "$deps/lib/libBulletDynamics.a" ] || [ ! -f "$deps/lib/libsndfile.a" ]; then
  src=$out/src
  mkdir -p "$src"
  if ! ls "$src"/bullet3-*/CMakeLists.txt >/dev/null 2>&1 || ! ls "$src"/libsndfile-*/CMakeLists.txt >/dev/null 2>&1; then
    if ! apt-get source --help >/dev/null 2>&1 || ! (cd "$src" && apt-get source -qq --download-only bullet libsndfile 2>/dev/null); then
      # Source packages need a deb-src line for the Debian archive.
      echo "Types: deb-src
URIs: http://deb.debian.org/debian
Suites: bookworm
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg" | $SUDO tee /etc/apt/sources.list.d/hayfield-src.sources >/dev/null
      $SUDO apt-get update
      (cd "$src" && apt-get source -qq --download-only bullet libsndfile)
    fi
    (cd "$src" && for t in bullet_*.orig.tar.* libsndfile_*.orig.tar.*; do tar xf "$t"; done)
  fi
  bsrc=$(ls -d "$src"/bullet3-* | head -1)
  ssrc=$(ls -d "$src"/libsndfile-* | head -1)
  # Bullet: only collision, dynamics and linear math.
  emcmake cmake -S "$bsrc" -B "$out/b-bullet" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$deps" \
    -DBUILD_BULLET2_DEMOS=OFF -DBUILD_EXTRAS=OFF -DBUILD_UNIT_TESTS=OFF -DBUILD_CPU_DEMOS=OFF \
    -DBUILD_OPENGL3_DEMOS=OFF -DBUILD_PYBULLET=OFF -DBUILD_BULLET3=OFF -DUSE_GLUT=OFF \
    -DINSTALL_LIBS=ON -DBUILD_SHARED_LIBS=OFF >"$out/bullet.log"
  cmake --build "$out/b-bullet" --target BulletDynamics BulletCollision LinearMath >>"$out/bullet.log"
  mkdir -p "$deps/lib" "$deps/include/bullet"
  cp "$out"/b-bullet/src/BulletDynamics/libBulletDynamics.a "$out"/b-bullet/src/BulletCollision/libBulletCollision.a \
     "$out"/b-bullet/src/LinearMath/libLinearMath.a "$deps/lib/"
  (cd "$bsrc/src" && find . -name '*.h' -exec cp --parents {} "$deps/include/bullet/" \;)
  # libsndfile without external codecs: WAV and the other built-in formats (Ogg music is
  # decoded by the engine itself).
  emcmake cmake -S "$ssrc" -B "$out/b-sndfile" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$deps" \
    -DENABLE_EXTERNAL_LIBS=OFF -DENABLE_MPEG=OFF -DBUILD_PROGRAMS=OFF -DBUILD_EXAMPLES=OFF \
    -DBUILD_TESTING=OFF -DBUILD_SHARED_LIBS=OFF -DENABLE_CPACK=OFF -DINSTALL_MANPAGES=OFF >"$out/sndfile.log"
  cmake --build "$out/b-sndfile" --target sndfile >>"$out/sndfile.log"
  mkdir -p "$deps/include"
  cp "$out/b-sndfile/libsndfile.a" "$deps/lib/"
  cp "$ssrc/include/sndfile.h" "$deps/include/"
fi

emcmake cmake -S . -B "$out/game" -G Ninja -DCMAKE_BUILD_TYPE=Release -DHF_WEB_DEPS="$deps" \
  -DHF_BUILD_TESTS=OFF -DHF_BUILD_BENCH=OFF >"$out/game-config.log"
cmake --build "$out/game" -j "$(nproc)"
du -h "$out"/game/web/* | sed "s|$out/||"
