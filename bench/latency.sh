#!/usr/bin/env bash
# Latency benchmark: how fast "isready" and "stop" are answered while a search runs, in ordinary
# positions and in crowded ones (many captures, pawns one step from promotion, four queens).
# Each try sets a position, starts "go infinite", waits a random moment, times "isready" until
# "readyok" and then "stop" until "bestmove". Prints the maximum and the 99th percentile per group.
# A last group times "go movetime N" (N = 1, 10, 100, 1000) until "bestmove" in positions that reach
# the deepest iteration at once (K against K, and a won 4-man ending with the generated tables of
# build/tb-generated/3-4 when they are there) and prints the overrun beyond N.
# With a load, that many other engines search meanwhile on the same machine.
#
# Usage: bench/latency.sh [tries per position] [load] [engine]
set -euo pipefail
cd "$(dirname "$0")/.."
tries=${1:-40}
load=${2:-0}
engine=${3:-build/vantorel}

tables=$(pwd)/build/tb-generated/3-4

python3 - "$tries" "$load" "$engine" "$tables" <<'PY'
import os, random, subprocess, sys, time

tries, load, engine, tables = int(sys.argv[1]), int(sys.argv[2]), sys.argv[3], sys.argv[4]

GROUPS = {
    "ordinary": [
        "startpos",
        "fen r1bqkb1r/pppp1ppp/2n2n2/4p3/2B1P3/5N2/PPPP1PPP/RNBQK2R w KQkq - 4 4",
        "fen r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
        "fen 8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
        "fen 8/8/8/4k3/8/8/8/4K3 w - - 0 1",
    ],
    # The first is the position after a1b2 a8a7 from k7/PPPPPPPP/8/8/8/8/pppppppp/K7 w, whose own
    # FEN (both kings in check) the engine refuses.
    "crowded": [
        "fen 8/kPPPPPPP/8/8/8/8/pKpppppp/8 w - - 0 2",
        "fen 8/PPPPPPPP/k7/8/8/7K/pppppppp/8 w - - 0 1",
        "fen 8/1PPPPPPP/k7/8/8/7K/ppppppp1/8 b - - 0 1",
        "fen 3qkq2/8/8/8/8/8/8/3QKQ2 w - - 0 1",
        "fen 1q2k1q1/pp1pp1pp/8/8/8/8/PP1PP1PP/1Q2K1Q1 w - - 0 1",
    ],
}


class Engine:
    def __init__(self, path):
        self.p = subprocess.Popen([path], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                  stderr=subprocess.DEVNULL, text=True, bufsize=1)

    def send(self, line):
        self.p.stdin.write(line + "\n")
        self.p.stdin.flush()

    def wait(self, prefix):
        while True:
            line = self.p.stdout.readline()
            if not line:
                raise RuntimeError("engine closed its output")
            if line.startswith("info string Invalid FEN"):
                raise RuntimeError(line.strip())  # a refused position would time another one
            if line.startswith(prefix):
                return

    def timed(self, command, prefix):
        start = time.monotonic()
        self.send(command)
        self.wait(prefix)
        return (time.monotonic() - start) * 1000.0

    def quit(self):
        self.send("quit")
        self.p.wait(timeout=10)


def percentile(values, p):
    ordered = sorted(values)
    return ordered[min(len(ordered) - 1, int(round(p / 100.0 * (len(ordered) - 1))))]


loaders = []
for _ in range(load):
    other = subprocess.Popen([engine], stdin=subprocess.PIPE, stdout=subprocess.DEVNULL,
                             stderr=subprocess.DEVNULL, text=True)
    other.stdin.write("position fen 8/kPPPPPPP/8/8/8/8/pKpppppp/8 w - - 0 2\ngo infinite\n")
    other.stdin.flush()
    loaders.append(other)

random.seed(12)
e = Engine(engine)
results = {}
try:
    for group, positions in GROUPS.items():
        ready, stop = [], []
        for position in positions:
            for _ in range(tries):
                e.send("position " + position)
                e.send("isready")
                e.wait("readyok")
                e.send("go infinite")
                time.sleep(random.uniform(0.005, 0.25))
                ready.append(e.timed("isready", "readyok"))
                stop.append(e.timed("stop", "bestmove"))
        results[group] = (ready, stop)

    # Move times: every try is timed from "go" to "bestmove"; the overrun is that less N.
    timed = ["fen 8/8/8/4k3/8/8/8/4K3 w - - 0 1"]
    if os.path.exists(os.path.join(tables, "kqkr.nbw")):
        e.send("setoption name NalimovPath value " + tables)
        timed.append("fen 8/8/8/3k4/8/8/8/KQ2r3 w - - 0 1")
    overruns = {}
    for n in (1, 10, 100, 1000):
        runs = overruns.setdefault(n, [])
        for position in timed:
            for _ in range(tries if n < 1000 else max(1, tries // 4)):
                e.send("position " + position)
                e.send("isready")
                e.wait("readyok")
                runs.append(e.timed(f"go movetime {n}", "bestmove") - n)
finally:
    e.quit()
    for other in loaders:
        other.kill()
        other.wait()

print(f"latency over {tries} tries per position, load {load} other engines searching")
for group, (ready, stop) in results.items():
    print(f"{group:9s} tries {len(ready):4d}  isready max {max(ready):6.1f} ms  p99 {percentile(ready, 99):6.1f} ms"
          f"  stop max {max(stop):6.1f} ms  p99 {percentile(stop, 99):6.1f} ms")
every = [x for runs in overruns.values() for x in runs]
print(f"movetime positions {len(timed)}, tries {len(every)}: overrun max {max(every):6.1f} ms"
      f"  p99 {percentile(every, 99):6.1f} ms")
for n, runs in overruns.items():
    print(f"  movetime {n:4d}  tries {len(runs):4d}  overrun max {max(runs):6.1f} ms  p99 {percentile(runs, 99):6.1f} ms")
PY
