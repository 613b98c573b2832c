#!/usr/bin/env bash
# Evaluation benchmark: builds the core library (release) and bench/eval_bench.cpp against it, then
# prints evaluations per second over the positions collected from engine games.
#
# Usage: bench/eval.sh [rounds per position] [build folder]
set -euo pipefail
cd "$(dirname "$0")/.."
rounds=${1:-2000}
build=${2:-build-bench}
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j8 --target vantorel_core >/dev/null
g++ -std=c++20 -O3 -ffp-contract=off -fno-fast-math -fno-pie -no-pie -Isrc bench/eval_bench.cpp "$build/libvantorel_core.a" \
    -lpthread -o "$build/eval_bench"
"$build/eval_bench" tests/eval/data/game_positions.txt "$rounds"
