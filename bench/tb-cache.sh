#!/usr/bin/env bash
# Tablebase benchmark: value reads served from a full 512 MB cache, misses from a plain file, and
# the engine's nodes per second in a 4-man position with the tablebases in use and without them.
#
# Usage: bench/tb-cache.sh [build folder] [search milliseconds]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-bench}
movetime=${2:-3000}
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j8 --target vantorel vantorel_core vantorel_tbgen >/dev/null
"$build/tools/tbgen/vantorel_tbgen" --if-stale "$build/tb" kqkr kbnk krkp kpkp 2>/dev/null
g++ -std=c++20 -O3 -ffp-contract=off -fno-fast-math -fno-pie -no-pie -Isrc bench/tb_cache_bench.cpp "$build/libvantorel_core.a" \
    -lpthread -o "$build/tb_cache_bench"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
"$build/tb_cache_bench" "$(realpath "$build/tb")" "$scratch"

# Nodes per second in 4-man positions. With the tablebases every line ends in a probe three plies
# from the root and a search reaches depth 69 in milliseconds, so many searches are summed; without
# them one search of the same length in time.
positions=("8/8/8/4k3/8/8/3r4/KQ6 w - - 0 1" "8/8/8/8/1k6/8/6p1/R3K3 w - - 0 1"
           "8/8/1k6/8/8/p7/5P2/5K2 w - - 0 1" "8/8/8/4k3/8/8/8/KBN5 w - - 0 1")
tb_on() {
    { echo "setoption name NalimovPath value $1"
      for round in $(seq 1 25); do
        for p in "${positions[@]}"; do echo "position fen $p"; echo "go depth 69"; done
      done
      echo quit; } | "$build/vantorel" | awk '/ nps / {n = $0} /^bestmove/ {split(n, w, " ");
        for (i = 1; i < length(w); i++) { if (w[i] == "nodes") nodes += w[i + 1]; if (w[i] == "time") ms += w[i + 1] }}
        END {printf "%d (%d nodes in %d ms)\n", ms ? nodes * 1000 / ms : 0, nodes, ms}'
}
tb_off() {
    { echo "position fen ${positions[0]}"; echo "go movetime $movetime"; sleep $(( movetime / 1000 + 2 )); echo quit; } |
        "$build/vantorel" | grep ' nps ' | tail -1 | sed 's/.* nps \([0-9]*\).*/\1/'
}
echo "nps in 4-man positions, tablebases on:  $(tb_on "$(realpath "$build/tb")")"
echo "nps in KQKR, tablebases off: $(tb_off)"
