#!/usr/bin/env bash
# Builds a Release tree and makes the Debian package: build-package/hayfield_<version>_<arch>.deb.
# Install it with: sudo apt-get install ./build-package/hayfield_*.deb
set -euo pipefail
cd "$(dirname "$0")/.."
bash .ci/install-deps
cmake -S . -B build-package -G Ninja -DCMAKE_BUILD_TYPE=Release -DHF_BUILD_TESTS=OFF -DHF_BUILD_BENCH=OFF
cmake --build build-package -j "$(nproc)"
bash scripts/check-package.sh build-package
