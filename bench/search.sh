#!/usr/bin/env bash
# Search benchmark: the engine and glaurung search the same positions to the same depth over UCI.
# Prints per engine the total nodes (the engine's line is its signature: the same build gives the
# same count on every run), the summed search time, the nodes per second, and the ratio of the
# two engines' nodes per second. At the default depth a signature other than the known one fails
# the run: a change meant only to be faster must not change one node.
#
# Each engine runs pinned to a core of its own and the two take turns position by position, so a
# machine whose speed drifts slows both alike; each search is repeated, each time by newly started
# engines, and its fastest run kept,
# and a search's time is the processor time its engine used (where /proc tells it), so other
# work sharing the core is not counted.
#
# Usage: bench/search.sh [depth] [engine] [opponent] [runs]; VANTOREL_BENCH_CORES="a b" picks the
# cores. The opponent "none" runs the engine alone, for its signature (tools/run-tests does so).
set -euo pipefail
cd "$(dirname "$0")/.."
depth=${1:-9}
engine=${2:-build/vantorel}
opponent=${3:-/usr/games/glaurung}
runs=${4:-3}
cores=${VANTOREL_BENCH_CORES:-"$(($(nproc) - 1)) $(($(nproc) - 2))"}

python3 - "$depth" "$engine" "$opponent" "$runs" $cores <<'PY'
import os, shutil, subprocess, sys, time

depth, engine, opponent, runs = int(sys.argv[1]), sys.argv[2], sys.argv[3], int(sys.argv[4])
cores = sys.argv[5:7]
SIGNATURE_DEPTH, SIGNATURE = 9, 10523532

POSITIONS = [
    "startpos",
    "fen r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3",
    "fen r1bqkb1r/pppp1ppp/2n2n2/4p3/2B1P3/5N2/PPPP1PPP/RNBQK2R w KQkq - 4 4",
    "fen rnbqkb1r/pp2pppp/3p1n2/8/3NP3/8/PPP2PPP/RNBQKB1R w KQkq - 1 5",
    "fen r1bq1rk1/pp2ppbp/2np1np1/8/3NP3/2N1BP2/PPPQ2PP/R3KB1R w KQ - 3 9",
    "fen r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
    "fen r2q1rk1/ppp2ppp/2n1bn2/2b1p3/3pP3/3P1NPP/PPP1NPB1/R1BQ1RK1 b - - 0 9",
    "fen 2rq1rk1/pb1nbppp/1p2pn2/2pp4/2PP4/1PN1PN2/PB2BPPP/2RQ1RK1 w - - 0 11",
    "fen r1bq1rk1/4bppp/p1np1n2/1p2p3/4P3/1BNP1N1P/PPP2PP1/R1BQR1K1 b - - 0 10",
    "fen 8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
    "fen 4rrk1/pp1n3p/3q2pQ/2p1pb2/2PP4/2P3N1/P2B2PP/4RRK1 b - - 7 19",
    "fen 8/8/4k3/3p4/3P4/4K3/8/8 w - - 0 1",
    "fen 6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - 0 1",
    "fen r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10",
    "fen 2kr3r/pp1q1ppp/2n1bn2/2bpp3/4P3/2PP1N2/PP1NBPPP/R1BQ1RK1 w - - 0 10",
    "fen 8/k7/3p4/p2P1p2/P2P1P2/8/8/K7 w - - 0 1",
]


class Engine:
    def __init__(self, path, options, core):
        command = [path]
        if shutil.which("taskset") and core is not None:
            command = ["taskset", "-c", core, path]
        self.p = subprocess.Popen(command, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                  stderr=subprocess.DEVNULL, text=True, bufsize=1)
        self.send("uci")
        self.wait("uciok")
        for name, value in options:
            self.send(f"setoption name {name} value {value}")
        self.send("isready")
        self.wait("readyok")

    def send(self, line):
        self.p.stdin.write(line + "\n")
        self.p.stdin.flush()

    def wait(self, prefix):
        lines = []
        while True:
            line = self.p.stdout.readline()
            if not line:
                raise RuntimeError("engine closed its output")
            line = line.strip()
            lines.append(line)
            if line.startswith(prefix):
                return lines

    def clock(self):
        # Processor seconds of the engine process: the nanosecond run times of its threads where
        # /proc has them (a search of 80 ms is only eight clock ticks), else its user and system
        # ticks, else the wall clock.
        try:
            total = 0
            for tid in os.listdir(f"/proc/{self.p.pid}/task"):
                with open(f"/proc/{self.p.pid}/task/{tid}/schedstat") as f:
                    total += int(f.read().split()[0])
            return total / 1e9
        except (OSError, ValueError, IndexError):
            pass
        try:
            with open(f"/proc/{self.p.pid}/stat") as f:
                fields = f.read().rsplit(")", 1)[1].split()
            return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")
        except (OSError, ValueError, IndexError):
            return time.monotonic()

    def search(self, position, depth):
        self.send("ucinewgame")
        self.send("position " + position)
        self.send("isready")
        self.wait("readyok")
        start = self.clock()
        self.send(f"go depth {depth}")
        lines = self.wait("bestmove")
        wall = self.clock() - start
        nodes = 0
        for line in lines:
            words = line.split()
            if words[:1] == ["info"] and "nodes" in words:
                nodes = int(words[words.index("nodes") + 1])
        return nodes, wall, lines[-1]

    def quit(self):
        self.send("quit")
        self.p.wait(timeout=10)


def report(name, nodes, seconds):
    nps = int(nodes / seconds) if seconds > 0 else 0
    print(f"{name:10s} depth {depth}  positions {len(POSITIONS)}  nodes {nodes}  "
          f"time {seconds * 1000:.0f} ms  nps {nps}")
    return nps


# Each run starts both engines afresh: where a process's hash tables land in memory moves its
# speed by up to a tenth for its whole life, so the fastest of several processes is kept.
alone = opponent == "none"
fastest = [{} for _ in POSITIONS]
for _ in range(runs):
    engines = [("vantorel", Engine(engine, [], cores[0] if cores else None))]
    if not alone:
        engines.append(("glaurung", Engine(opponent, [("Threads", 1), ("OwnBook", "false")],
                                           cores[1] if len(cores) > 1 else None)))
    for i, position in enumerate(POSITIONS):
        for name, e in engines:
            nodes, wall, best = e.search(position, depth)
            if name not in fastest[i] or wall < fastest[i][name][1]:
                fastest[i][name] = (nodes, wall)
    for _, e in engines:
        e.quit()
totals = {name: [0, 0.0] for name in fastest[0]}
for per_position in fastest:
    for name, (nodes, wall) in per_position.items():
        totals[name][0] += nodes
        totals[name][1] += wall
nps = {name: report(name, *totals[name]) for name in totals}
if nps.get("glaurung", 0) > 0:
    print(f"nodes per second ratio to glaurung {nps['vantorel'] / nps['glaurung']:.2f} (target at least 1.5)")
if depth == SIGNATURE_DEPTH and totals["vantorel"][0] != SIGNATURE:
    sys.exit(f"signature {totals['vantorel'][0]} differs from {SIGNATURE}")
PY
