#!/usr/bin/env bash
# Installs what is missing, builds the game twice and runs every test in both builds; this is
# what CI runs.
#   build/       a Release build with GCC, as a user builds it (and its package)
#   build-asan/  a clang build with AddressSanitizer + UndefinedBehaviorSanitizer that also links
#                the fuzz targets and runs each briefly (a GCC sanitizer build where clang is missing)
# Warnings are errors in both.
set -euo pipefail
cd "$(dirname "$0")/.."
bash .ci/install-deps
JOBS=${JOBS:-$(nproc)}
# Seconds of fuzzing for all targets together in the smoke run.
FUZZ_SMOKE_TOTAL=${FUZZ_SMOKE_TOTAL:-50}

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DHF_WARNINGS_AS_ERRORS=ON
cmake --build build -j "$JOBS"

san=(-DCMAKE_BUILD_TYPE=Debug -DHF_SANITIZE=ON -DHF_BUILD_BENCH=OFF -DHF_HEADER_CHECK=OFF -DHF_WARNINGS_AS_ERRORS=ON
     -DCMAKE_CXX_FLAGS_DEBUG="-g -O1")
asan=abort_on_error=0
if command -v clang++-14 >/dev/null; then
  CC=clang-14 CXX=clang++-14 cmake -S . -B build-asan -G Ninja "${san[@]}" -DHF_FUZZ=ON
  fuzz=1
else
  cmake -S . -B build-asan -G Ninja "${san[@]}"
  fuzz=0
fi
cmake --build build-asan -j "$JOBS"

export ASAN_OPTIONS=$asan
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
(cd build && ctest -j "$JOBS" --output-on-failure --timeout 600)
bash scripts/check-package.sh build
(cd build-asan && ctest -j "$JOBS" --output-on-failure --timeout 900)
if ((fuzz)); then
  n=$(find build-asan/bin/fuzz -maxdepth 1 -type f -perm -u+x | wc -l)
  each=$((FUZZ_SMOKE_TOTAL / (n > 0 ? n : 1)))
  ((each >= 1)) || each=1
  rm -rf build-asan/fuzz/work
  FUZZ_BUILD=build-asan FUZZ_NO_BUILD=1 FUZZ_JOBS="$JOBS" bash scripts/fuzz.sh "$each"
fi
bash scripts/web-test.sh
echo "all tests passed (Release and sanitizer builds, fuzz smoke, the package, the browser build)"
