#!/usr/bin/env python3
"""Plays whole games between two UCI engines and checks every move with a referee engine.

The referee (stockfish by default) lists the legal moves of each position ("go perft 1") and
tells whether the side to move is in check ("d"), so neither player's own move generator is
trusted. Games start from balanced openings, each played twice with colours swapped, and end by
mate, stalemate, threefold repetition, the fifty-move rule, insufficient material, or a fault:
an illegal move, an illegal ponder move, a time forfeit, a hang (no bestmove), or a crash.

Example: tools/match.py --engine build/vantorel --opponent /usr/games/glaurung --games 100 --tc 10+0.1
"""
import argparse
import concurrent.futures
import queue
import subprocess
import sys
import threading
import time

OPENINGS = [
    "e2e4 e7e5 g1f3 b8c6 f1b5 a7a6",
    "e2e4 e7e5 g1f3 b8c6 f1c4 f8c5",
    "e2e4 c7c5 g1f3 d7d6 d2d4 c5d4 f3d4 g8f6 b1c3 a7a6",
    "e2e4 c7c5 g1f3 b8c6 d2d4 c5d4 f3d4 g8f6",
    "e2e4 e7e6 d2d4 d7d5 b1c3 g8f6",
    "e2e4 c7c6 d2d4 d7d5 b1c3 d5e4 c3e4 c8f5",
    "d2d4 d7d5 c2c4 e7e6 b1c3 g8f6",
    "d2d4 g8f6 c2c4 e7e6 b1c3 f8b4",
    "d2d4 g8f6 c2c4 g7g6 b1c3 f8g7 e2e4 d7d6",
    "d2d4 d7d5 c2c4 c7c6 g1f3 g8f6",
    "c2c4 e7e5 b1c3 g8f6 g1f3 b8c6",
    "g1f3 d7d5 g2g3 g8f6 f1g2 e7e6",
    "e2e4 e7e5 g1f3 g8f6 f3e5 d7d6 e5f3 f6e4",
    "e2e4 d7d5 e4d5 d8d5 b1c3 d5a5",
    "e2e4 g7g6 d2d4 f8g7 b1c3 d7d6",
    "d2d4 g8f6 c2c4 e7e6 g1f3 b7b6",
    "d2d4 g8f6 c2c4 c7c5 d4d5 e7e6",
    "e2e4 c7c5 b1c3 b8c6 g2g3 g7g6",
    "e2e4 e7e5 g1f3 b8c6 d2d4 e5d4 f3d4 g8f6",
    "d2d4 f7f5 g2g3 g8f6 f1g2 e7e6",
    "e2e4 d7d6 d2d4 g8f6 b1c3 g7g6",
    "d2d4 d7d5 g1f3 g8f6 c1f4 e7e6",
    "e2e4 e7e5 b1c3 g8f6 f2f4 d7d5",
    "c2c4 c7c5 b1c3 b8c6 g2g3 g7g6",
    "d2d4 g8f6 c2c4 g7g6 b1c3 d7d5",
    "e2e4 c7c5 g1f3 e7e6 d2d4 c5d4 f3d4 a7a6",
    "e2e4 e7e6 d2d4 d7d5 e4e5 c7c5",
    "e2e4 c7c6 d2d4 d7d5 e4e5 c8f5",
    "d2d4 d7d5 c2c4 d5c4 g1f3 g8f6",
    "e2e4 e7e5 g1f3 b8c6 b1c3 g8f6",
    "d2d4 g8f6 g1f3 e7e6 c1g5 c7c5",
    "e2e4 c7c5 c2c3 g8f6 e4e5 f6d5",
    "g1f3 g8f6 c2c4 g7g6 b1c3 f8g7",
    "d2d4 e7e6 c2c4 f8b4 c1d2 d8e7",
    "e2e4 b8c6 d2d4 d7d5 b1c3 d5e4",
    "b2b3 e7e5 c1b2 b8c6 e2e3 g8f6",
    "e2e4 e7e5 g1f3 d7d6 d2d4 g8f6",
    "d2d4 g8f6 c2c4 e7e6 g2g3 d7d5 f1g2",
    "e2e4 c7c5 g1f3 d7d6 f1b5 c8d7",
    "c2c4 g8f6 b1c3 e7e6 e2e4 d7d5",
    "e2e4 e7e5 g1f3 b8c6 f1b5 g8f6",
    "d2d4 d7d5 c2c4 e7e6 g1f3 c7c6",
    "e2e4 c7c5 g1f3 g7g6 d2d4 c5d4 f3d4 b8c6",
    "d2d4 g8f6 c1g5 e7e6 e2e4 h7h6",
    "e2e4 e7e6 d2d4 d7d5 b1d2 c7c5",
    "g2g3 d7d5 f1g2 e7e5 d2d3 g8f6",
    "e2e4 c7c6 c2c4 d7d5 e4d5 c6d5",
    "d2d4 g8f6 c2c4 e7e6 b1c3 d7d5 c1g5 f8e7",
    "e2e4 e7e5 g1f3 b8c6 c2c3 g8f6",
    "c2c4 e7e6 b1c3 d7d5 d2d4 f8e7",
]


class Process:
    """A UCI process with a reader thread, so reads can time out."""

    def __init__(self, command):
        self.proc = subprocess.Popen(command, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                     stderr=subprocess.DEVNULL, text=True, bufsize=1)
        self.lines = queue.Queue()
        threading.Thread(target=self._read, daemon=True).start()

    def _read(self):
        for line in self.proc.stdout:
            self.lines.put(line.rstrip("\r\n"))
        self.lines.put(None)

    def send(self, line):
        try:
            self.proc.stdin.write(line + "\n")
            self.proc.stdin.flush()
        except (BrokenPipeError, OSError):
            pass

    def read_until(self, prefix, timeout):
        """Lines up to and including the first starting with prefix; None on a timeout or exit."""
        deadline = time.monotonic() + timeout
        seen = []
        while True:
            left = deadline - time.monotonic()
            if left <= 0:
                return None
            try:
                line = self.lines.get(timeout=left)
            except queue.Empty:
                return None
            if line is None:
                self.lines.put(None)
                return None
            seen.append(line)
            if line.startswith(prefix):
                return seen

    def alive(self):
        return self.proc.poll() is None

    def close(self):
        self.send("quit")
        try:
            self.proc.wait(timeout=5)
        except subprocess.TimeoutExpired:
            self.proc.kill()
            self.proc.wait()


class Referee:
    def __init__(self, command):
        self.p = Process([command])
        self.p.send("uci")
        if self.p.read_until("uciok", 10) is None:
            raise RuntimeError("referee did not start")

    def position(self, moves):
        self.p.send("position startpos" + (" moves " + " ".join(moves) if moves else ""))

    def legal_moves(self, moves):
        self.position(moves)
        self.p.send("go perft 1")
        out = self.p.read_until("Nodes searched", 10)
        if out is None:
            raise RuntimeError("referee failed")
        return {l.split(":")[0] for l in out if ":" in l and not l.startswith("Nodes")}

    def state(self, moves):
        """(fen, in_check) of the position after moves."""
        self.position(moves)
        self.p.send("d")
        out = self.p.read_until("Checkers:", 10)
        if out is None:
            raise RuntimeError("referee failed")
        fen = next(l[5:] for l in out if l.startswith("Fen: "))
        checkers = out[-1][len("Checkers:"):].strip()
        return fen, bool(checkers)

    def close(self):
        self.p.close()


def insufficient_material(fen):
    placement = fen.split()[0]
    pieces = [c for c in placement if c.isalpha() and c not in "kK"]
    if not pieces:
        return True
    if len(pieces) == 1 and pieces[0] in "nNbB":
        return True
    if all(c in "bB" for c in pieces):
        colours = set()
        rank = 7
        file = 0
        for c in placement:
            if c == "/":
                rank -= 1
                file = 0
            elif c.isdigit():
                file += int(c)
            else:
                if c in "bB":
                    colours.add((rank + file) % 2)
                file += 1
        return len(colours) == 1
    return False


def start_player(command, options):
    p = Process(command)
    p.send("uci")
    if p.read_until("uciok", 10) is None:
        return None
    for name, value in options:
        p.send(f"setoption name {name} value {value}")
    p.send("ucinewgame")
    p.send("isready")
    if p.read_until("readyok", 10) is None:
        return None
    return p


def play_game(args, opening, engine_is_white, game_number):
    """Returns (result from the engine's view: 1, 0.5, 0 or None, reason, faults list)."""
    referee = Referee(args.referee)
    base_ms, inc_ms = args.base_ms, args.inc_ms
    names = {"engine": args.engine, "opponent": args.opponent}
    commands = {"engine": [args.engine], "opponent": [args.opponent]}
    opts = {"engine": [], "opponent": [("Threads", 1), ("OwnBook", "false"), ("Ponder", "false")]}
    players = {}
    faults = []
    try:
        for who in ("engine", "opponent"):
            players[who] = start_player(commands[who], opts[who])
            if players[who] is None:
                faults.append(f"{who} {names[who]} did not start")
                return (0 if who == "engine" else 1), "start failure", faults
        white = "engine" if engine_is_white else "opponent"
        black = "opponent" if engine_is_white else "engine"
        moves = opening.split()
        clock = {white: base_ms, black: base_ms}
        seen = {}
        while True:
            legal = referee.legal_moves(moves)
            fen, in_check = referee.state(moves)
            mover = white if len(moves) % 2 == 0 else black
            other = black if mover == white else white
            if not legal:
                if in_check:
                    return (1 if other == "engine" else 0), f"{other} mates", faults
                return 0.5, "stalemate", faults
            key = " ".join(fen.split()[:4])
            seen[key] = seen.get(key, 0) + 1
            if seen[key] >= 3:
                return 0.5, "threefold repetition", faults
            if int(fen.split()[4]) >= 100:
                return 0.5, "fifty moves", faults
            if insufficient_material(fen):
                return 0.5, "insufficient material", faults
            if len(moves) >= args.max_plies:
                return 0.5, "move limit", faults
            p = players[mover]
            p.send("position startpos moves " + " ".join(moves))
            wtime, btime = clock[white], clock[black]
            start = time.monotonic()
            p.send(f"go wtime {wtime} btime {btime} winc {inc_ms} binc {inc_ms}")
            out = p.read_until("bestmove", (clock[mover] + 5000) / 1000.0)
            elapsed_ms = int((time.monotonic() - start) * 1000)
            loser_result = 0 if mover == "engine" else 1
            if out is None:
                kind = "crash" if not p.alive() else "hang"
                faults.append(f"{mover} {kind} after {' '.join(moves)}")
                return loser_result, f"{mover} {kind}", faults
            clock[mover] -= elapsed_ms
            if clock[mover] < 0:
                faults.append(f"{mover} time forfeit ({elapsed_ms} ms used) after {' '.join(moves)}")
                return loser_result, f"{mover} time forfeit", faults
            clock[mover] += inc_ms
            words = out[-1].split()
            best = words[1] if len(words) > 1 else ""
            if best not in legal:
                faults.append(f"{mover} illegal move {best!r} after {' '.join(moves)}")
                return loser_result, f"{mover} illegal move", faults
            if mover == "engine" and len(words) >= 4 and words[2] == "ponder":
                if words[3] not in referee.legal_moves(moves + [best]):
                    faults.append(f"engine illegal ponder move {words[3]} after {' '.join(moves + [best])}")
            moves.append(best)
    finally:
        for p in players.values():
            if p is not None:
                p.close()
                if p.proc.returncode not in (0, None):
                    faults.append(f"exit code {p.proc.returncode}")
        referee.close()


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--engine", default="build/vantorel")
    ap.add_argument("--opponent", default="/usr/games/glaurung")
    ap.add_argument("--referee", default="/usr/games/stockfish")
    ap.add_argument("--games", type=int, default=100)
    ap.add_argument("--tc", default="10+0.1", help="seconds+increment per side")
    ap.add_argument("--concurrency", type=int, default=4)
    ap.add_argument("--max-plies", type=int, default=600)
    args = ap.parse_args()
    base, _, inc = args.tc.partition("+")
    args.base_ms = int(float(base) * 1000)
    args.inc_ms = int(float(inc or "0") * 1000)

    referee = Referee(args.referee)
    for opening in OPENINGS:
        moves = opening.split()
        for i, m in enumerate(moves):
            if m not in referee.legal_moves(moves[:i]):
                sys.exit(f"opening {opening!r}: {m} is not legal")
    referee.close()

    jobs = [(OPENINGS[(g // 2) % len(OPENINGS)], g % 2 == 0, g) for g in range(args.games)]
    score = {1: 0, 0.5: 0, 0: 0}
    all_faults = []
    with concurrent.futures.ThreadPoolExecutor(args.concurrency) as pool:
        futures = {pool.submit(play_game, args, o, w, g): (o, w, g) for o, w, g in jobs}
        for f in concurrent.futures.as_completed(futures):
            o, w, g = futures[f]
            try:
                result, reason, faults = f.result()
            except Exception as e:  # a referee failure is a fault of the harness, still reported
                result, reason, faults = None, "harness error", [f"harness: {e}"]
            if result is not None:
                score[result] += 1
            all_faults += [f"game {g}: {x}" for x in faults]
            colour = "white" if w else "black"
            print(f"game {g:3d} engine {colour:5s} {result!s:4s} {reason} [{o}]", flush=True)
    print(f"wins {score[1]} draws {score[0.5]} losses {score[0]} faults {len(all_faults)}")
    for x in all_faults:
        print("fault:", x)
    sys.exit(1 if all_faults else 0)


if __name__ == "__main__":
    main()
