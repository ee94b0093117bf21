#!/usr/bin/env bash
# Runs the fuzz targets (tests/fuzz) for SECONDS each and prints executions and findings per target.
#
#   scripts/fuzz.sh SECONDS [TARGET...]      every target, or the named ones
#
# Environment: FUZZ_BUILD  build folder (default build-fuzz; configured with clang, libFuzzer,
#                          AddressSanitizer and UndefinedBehaviorSanitizer when missing)
#              FUZZ_JOBS   targets run at once (default 1)
#              FUZZ_NO_BUILD=1  use the build as it is
# Each target keeps its corpus in <build>/fuzz/work/<target>/corpus between runs; crashes, leaks,
# timeouts and out-of-memory inputs land in <build>/fuzz/work/<target>/findings/ and fail the run.
set -euo pipefail
cd "$(dirname "$0")/.."
SECONDS_EACH=${1:?usage: scripts/fuzz.sh SECONDS [TARGET...]}
shift
B=${FUZZ_BUILD:-build-fuzz}
JOBS=${FUZZ_JOBS:-1}

if [ ! -f "$B/CMakeCache.txt" ]; then
  CC=clang-14 CXX=clang++-14 cmake -S . -B "$B" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DHF_FUZZ=ON -DHF_SANITIZE=ON -DHF_BUILD_BENCH=OFF -DHF_BUILD_TESTS=OFF -DHF_WARNINGS_AS_ERRORS=ON >/dev/null
fi
if [ -z "${FUZZ_NO_BUILD:-}" ]; then
  cmake --build "$B" -j "$(nproc)" --target fuzz hayfield >/dev/null
fi

targets=("$@")
if ((${#targets[@]} == 0)); then
  for t in "$B"/bin/fuzz/*; do targets+=("$(basename "$t")"); done
fi

# Seeds that are not files in the tree: PNG screenshots and a settings database the game writes.
seeds="$B/fuzz/seeds"
gen="$B/fuzz/generated"
if [ ! -f "$gen/done" ]; then
  rm -rf "$gen" && mkdir -p "$gen/data" "$seeds/image" "$seeds/settings_db"
  for size in 8x8 24x40; do
    "$B/bin/hayfield" --headless --frames 2 --size "$size" --data-dir "$gen/data" \
      --screenshot "$seeds/image/shot-$size.png" >/dev/null 2>&1 || true
  done
  [ -f "$gen/data/settings.db" ] && cp "$gen/data/settings.db" "$seeds/settings_db/settings.db"
  touch "$gen/done"
fi

export ASAN_OPTIONS=${ASAN_OPTIONS:-abort_on_error=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export HF_ASSETS="$PWD/assets"

run_one() {
  local t=$1 work="$B/fuzz/work/$1"
  mkdir -p "$work/corpus" "$work/findings"
  "$B/bin/fuzz/$t" -max_total_time="$SECONDS_EACH" -timeout=20 -rss_limit_mb=2048 -max_len=1048576 \
    -print_final_stats=1 -artifact_prefix="$work/findings/" "$work/corpus" "$seeds/$t" >"$work/log" 2>&1 || true
}

pids=()
for t in "${targets[@]}"; do
  [ -x "$B/bin/fuzz/$t" ] || { echo "no fuzz target '$t'" >&2; exit 2; }
  run_one "$t" &
  pids+=($!)
  if ((${#pids[@]} >= JOBS)); then wait "${pids[0]}"; pids=("${pids[@]:1}"); fi
done
wait

status=0
printf '%-14s %12s %10s %8s\n' target executions exec/s findings
for t in "${targets[@]}"; do
  log="$B/fuzz/work/$t/log"
  execs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' || true)
  rate=$(grep -o 'stat::average_exec_per_sec: *[0-9]*' "$log" | grep -o '[0-9]*$' || true)
  found=$(find "$B/fuzz/work/$t/findings" -type f | wc -l)
  printf '%-14s %12s %10s %8s\n' "$t" "${execs:-?}" "${rate:-?}" "$found"
  if ((found > 0)) || [ -z "$execs" ]; then
    status=1
    find "$B/fuzz/work/$t/findings" -type f | sed 's/^/    /'
    grep -m3 -E 'ERROR|runtime error|SUMMARY' "$log" | sed 's/^/    /' || true
  fi
done
exit $status
