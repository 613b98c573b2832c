#!/usr/bin/env bash
# Tablebase index benchmark: builds the core library (release) and bench/tb_index_bench.cpp
# against it, then prints nanoseconds per index over random legal positions of the 290 sides of
# 3 to 5 men and of the 590 six-man sides.
#
# Usage: bench/tb-index.sh [rounds] [build folder]
set -euo pipefail
cd "$(dirname "$0")/.."
rounds=${1:-500}
build=${2:-build-bench}
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j8 --target vantorel_core >/dev/null
g++ -std=c++20 -O3 -ffp-contract=off -fno-fast-math -fno-pie -no-pie -Isrc -Itests bench/tb_index_bench.cpp \
    "$build/libvantorel_core.a" -lpthread -o "$build/tb_index_bench"
"$build/tb_index_bench" "$rounds"
