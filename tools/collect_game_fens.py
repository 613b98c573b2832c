#!/usr/bin/env python3
"""Plays short games between two UCI engines and prints the FEN of every n-th position reached.

The positions feed the evaluation's colour-mirror test with positions from real play. The first
engine (stockfish by default) also supplies the FEN of each position through its "d" command.

Example: tools/collect_game_fens.py --games 16 --every 3 > tests/eval/data/game_positions.txt
"""
import argparse
import subprocess

OPENINGS = [
    "e2e4 e7e5 g1f3 b8c6 f1b5 a7a6", "e2e4 c7c5 g1f3 d7d6 d2d4 c5d4 f3d4 g8f6 b1c3 a7a6",
    "d2d4 d7d5 c2c4 e7e6 b1c3 g8f6", "d2d4 g8f6 c2c4 g7g6 b1c3 f8g7 e2e4 d7d6",
    "e2e4 e7e6 d2d4 d7d5 e4e5 c7c5", "c2c4 e7e5 b1c3 g8f6 g1f3 b8c6",
    "e2e4 c7c6 d2d4 d7d5 e4e5 c8f5", "d2d4 f7f5 g2g3 g8f6 f1g2 e7e6",
]


class Engine:
    def __init__(self, path):
        self.proc = subprocess.Popen([path], stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True, bufsize=1)
        self.send("uci")
        self.wait("uciok")

    def send(self, line):
        self.proc.stdin.write(line + "\n")
        self.proc.stdin.flush()

    def wait(self, prefix):
        lines = []
        while True:
            line = self.proc.stdout.readline()
            if not line:
                raise RuntimeError("engine closed its output")
            lines.append(line.rstrip("\n"))
            if line.startswith(prefix):
                return lines

    def best(self, moves, movetime):
        self.send("position startpos moves " + " ".join(moves) if moves else "position startpos")
        self.send(f"go movetime {movetime}")
        word = self.wait("bestmove")[-1].split()
        return word[1] if len(word) > 1 else "(none)"

    def fen(self, moves):
        self.send("position startpos moves " + " ".join(moves) if moves else "position startpos")
        self.send("d")
        lines = self.wait("Checkers")
        return next(l[5:].strip() for l in lines if l.startswith("Fen: "))

    def quit(self):
        self.send("quit")
        self.proc.wait()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--first", default="/usr/games/stockfish")
    parser.add_argument("--second", default="/usr/games/glaurung")
    parser.add_argument("--games", type=int, default=16)
    parser.add_argument("--every", type=int, default=3)
    parser.add_argument("--movetime", type=int, default=20)
    parser.add_argument("--max-plies", type=int, default=200)
    args = parser.parse_args()
    first, second = Engine(args.first), Engine(args.second)
    for game in range(args.games):
        moves = OPENINGS[(game // 2) % len(OPENINGS)].split()
        white, black = (first, second) if game % 2 == 0 else (second, first)
        while len(moves) < args.max_plies:
            mover = white if len(moves) % 2 == 0 else black
            move = mover.best(moves, args.movetime)
            if move in ("(none)", "0000"):
                break
            moves.append(move)
            if len(moves) % args.every == 0:
                print(first.fen(moves), flush=True)
    first.quit()
    second.quit()


if __name__ == "__main__":
    main()
