#!/usr/bin/env bash
# Installs what is missing, builds the game twice (plain, and with AddressSanitizer +
# UndefinedBehaviorSanitizer) and runs every test in both builds.
set -euo pipefail
cd "$(dirname "$0")/.."
bash .ci/install-deps
JOBS=$(nproc)
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j "$JOBS"
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DHF_SANITIZE=ON -DHF_BUILD_BENCH=OFF \
      -DCMAKE_CXX_FLAGS_DEBUG="-g -O1"
cmake --build build-asan -j "$JOBS"
export ASAN_OPTIONS=detect_odr_violation=0:abort_on_error=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
(cd build && ctest -j "$JOBS" --output-on-failure --timeout 600)
bash scripts/check-package.sh build
(cd build-asan && ctest -j "$JOBS" --output-on-failure --timeout 900)
bash scripts/web-test.sh
echo "all tests passed (plain and sanitizer builds, the package, the browser build)"
