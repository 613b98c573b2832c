#!/usr/bin/env bash
# Compressed tablebase benchmark: builds the core and compressor libraries (release) and
# bench/tb_decode_bench.cpp against them, then prints the block decoder's speed in MB/s and the
# time of a cache miss on a compressed table beside a plain one.
#
# Usage: bench/tb-decode.sh [folder of plain tables] [rounds] [build folder]
set -euo pipefail
cd "$(dirname "$0")/.."
tables=${1:-}
rounds=${2:-5}
build=${3:-build-bench}
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j8 --target vantorel_core vantorel_tbcompress >/dev/null
g++ -std=c++20 -O3 -ffp-contract=off -fno-fast-math -fno-pie -no-pie -Isrc -Itests -Itools bench/tb_decode_bench.cpp \
    "$build/tools/tbcompress/libvantorel_tbcompress.a" "$build/libvantorel_core.a" -lpthread -o "$build/tb_decode_bench"
"$build/tb_decode_bench" "$tables" "$rounds"
