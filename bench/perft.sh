#!/usr/bin/env bash
# Perft benchmark: the engine's "-PERFT" and Stockfish's "go perft" on the same positions in the
# same run. Prints per position the leaf count, each engine's time and million positions per
# second, and the ratio of the two times. Times run from the command to the last count line, so
# engine start-up (tables, network files) is left out.
#
# Each engine runs pinned to a core of its own, the two take turns, and each measurement is
# repeated with the fastest run kept, which filters out a busy machine.
#
# Usage: bench/perft.sh [engine] [stockfish] [runs]   (build the engine in release mode first);
# VANTOREL_BENCH_CORES="a b" picks the cores.
set -euo pipefail
cd "$(dirname "$0")/.."
engine=${1:-build/vantorel}
stockfish=${2:-/usr/games/stockfish}
runs=${3:-3}
cores=${VANTOREL_BENCH_CORES:-"$(($(nproc) - 1)) $(($(nproc) - 2))"}

python3 - "$engine" "$stockfish" "$runs" $cores <<'PY'
import shutil, subprocess, sys, time

engine, stockfish, runs = sys.argv[1], sys.argv[2], int(sys.argv[3])
cores = sys.argv[4:6]
POSITIONS = [
    ("start position", "startpos", 6),
    ("Kiwipete", "fen r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1", 5),
]

def start(path, core):
    command = [path]
    if shutil.which("taskset") and core is not None:
        command = ["taskset", "-c", core, path]
    p = subprocess.Popen(command, stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True, bufsize=1)
    send(p, "uci")
    wait_for(p, lambda l: l == "uciok")
    send(p, "isready")
    wait_for(p, lambda l: l == "readyok")
    return p

def send(p, line):
    p.stdin.write(line + "\n")
    p.stdin.flush()

def wait_for(p, test):
    lines = []
    while True:
        line = p.stdout.readline()
        if not line:
            sys.exit("engine ended early: " + " | ".join(lines[-5:]))
        line = line.strip()
        lines.append(line)
        if test(line):
            return lines

def run_engine(p, position, depth):
    send(p, "position " + position)
    send(p, "isready")
    wait_for(p, lambda l: l == "readyok")
    begin = time.perf_counter()
    send(p, "-PERFT " + str(depth))
    counts = []
    while len(counts) < depth:
        line = p.stdout.readline().strip()
        if line.isdigit():
            counts.append(int(line))
    return counts[-1], time.perf_counter() - begin

def run_stockfish(p, position, depth):
    send(p, "position " + position)
    send(p, "isready")
    wait_for(p, lambda l: l == "readyok")
    begin = time.perf_counter()
    send(p, "go perft " + str(depth))
    lines = wait_for(p, lambda l: l.startswith("Nodes searched"))
    return int(lines[-1].split(":")[1]), time.perf_counter() - begin

ours = start(engine, cores[0] if cores else None)
theirs = start(stockfish, cores[1] if len(cores) > 1 else None)
print(f"{'position':<16}{'depth':>6}{'positions':>12}{'engine s':>10}{'Mpos/s':>8}{'stockfish s':>13}{'Mpos/s':>8}{'ratio':>7}")
worst = 0.0
ratios = {}
for name, position, depth in POSITIONS:
    t1 = t2 = float("inf")
    for _ in range(runs):
        n1, t = run_engine(ours, position, depth)
        t1 = min(t1, t)
        n2, t = run_stockfish(theirs, position, depth)
        t2 = min(t2, t)
    if n1 != n2:
        sys.exit(f"{name}: engine counts {n1}, stockfish {n2}")
    ratio = t1 / t2
    worst = max(worst, ratio)
    ratios[name] = ratio
    print(f"{name:<16}{depth:>6}{n1:>12}{t1:>10.3f}{n1 / t1 / 1e6:>8.1f}{t2:>13.3f}{n2 / t2 / 1e6:>8.1f}{ratio:>7.2f}")
for p in (ours, theirs):
    send(p, "quit")
    p.wait()
print(f"start-position time ratio {ratios['start position']:.2f} (target at most 2.5); "
      f"largest time ratio {worst:.2f}")
PY
