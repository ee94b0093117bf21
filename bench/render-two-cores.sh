#!/bin/sh
# The board frames with the renderer on two threads pinned to two cores, as on a low-end phone:
#   bench/render-two-cores.sh [build dir] [extra benchmark flags...]
# llvmpipe reads LP_NUM_THREADS; other drivers ignore it and only the pinning applies.
build=${1:-build}
[ $# -gt 0 ] && shift
exec env LP_NUM_THREADS=2 taskset -c 0,1 "$build/bin/bench_board_render" --benchmark_filter='BM_BoardFrame' "$@"
