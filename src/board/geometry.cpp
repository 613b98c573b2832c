// Board geometry: from-to tables built at start-up and constant tables by square.
#include <cstdlib>

#include "board/board.h"

// Builds the lookup tables for a ten-by-ten board whose outer ring is border, a square being ten
// times its rank plus its file. InitAttackTables fills the from-to tables in one pass over pairs
// of squares, comparing the constant rank, file and diagonal tables, and InitSquareRuleTable fills
// the race between a king and a pawn. Both take the border from the codes in board. Other men play
// no part, so a nonzero step or direction holds for an empty board only.
int8_t knightDelta[256][256];
int8_t kingDelta[256][256];
// A slider's entry is one step along the ray, not the whole difference: from 11 to 44 it holds 11.
// Zero means no shared line, so a loop that steps by it must rule out zero first or it never
// advances.
int8_t bishopDirection[256][256];
int8_t rookDirection[256][256];
int8_t queenDirection[256][256];
uint8_t proximity[256][256];
int8_t squareRule[256][256];

// Tables by square: one row per rank, rank 0 (the lower border) first, file 0 to 9 left to right.
const uint8_t rankOf[100] = {
     0,  0,  0,  0,  0,  0,  0,  0,  0,  0,
     1,  1,  1,  1,  1,  1,  1,  1,  1,  1,
     2,  2,  2,  2,  2,  2,  2,  2,  2,  2,
     3,  3,  3,  3,  3,  3,  3,  3,  3,  3,
     4,  4,  4,  4,  4,  4,  4,  4,  4,  4,
     5,  5,  5,  5,  5,  5,  5,  5,  5,  5,
     6,  6,  6,  6,  6,  6,  6,  6,  6,  6,
     7,  7,  7,  7,  7,  7,  7,  7,  7,  7,
     8,  8,  8,  8,  8,  8,  8,  8,  8,  8,
     9,  9,  9,  9,  9,  9,  9,  9,  9,  9,
};
const uint8_t fileOf[100] = {
     0,  0,  0,  0,  0,  0,  0,  0,  0,  0,
     0,  1,  2,  3,  4,  5,  6,  7,  8,  0,
     0,  1,  2,  3,  4,  5,  6,  7,  8,  0,
     0,  1,  2,  3,  4,  5,  6,  7,  8,  0,
     0,  1,  2,  3,  4,  5,  6,  7,  8,  0,
     0,  1,  2,  3,  4,  5,  6,  7,  8,  0,
     0,  1,  2,  3,  4,  5,  6,  7,  8,  0,
     0,  1,  2,  3,  4,  5,  6,  7,  8,  0,
     0,  1,  2,  3,  4,  5,  6,  7,  8,  0,
     0,  0,  0,  0,  0,  0,  0,  0,  0,  0,
};
// Rank plus file, which stays constant along steps of 9. Playable squares start at 2, so the
// border's 0 matches none of them.
const uint8_t diagonal9Of[100] = {
     0,  0,  0,  0,  0,  0,  0,  0,  0,  0,
     0,  2,  3,  4,  5,  6,  7,  8,  9,  0,
     0,  3,  4,  5,  6,  7,  8,  9, 10,  0,
     0,  4,  5,  6,  7,  8,  9, 10, 11,  0,
     0,  5,  6,  7,  8,  9, 10, 11, 12,  0,
     0,  6,  7,  8,  9, 10, 11, 12, 13,  0,
     0,  7,  8,  9, 10, 11, 12, 13, 14,  0,
     0,  8,  9, 10, 11, 12, 13, 14, 15,  0,
     0,  9, 10, 11, 12, 13, 14, 15, 16,  0,
     0,  0,  0,  0,  0,  0,  0,  0,  0,  0,
};
// Rank minus file plus 9, constant along steps of 11. The offset keeps the lowest playable value,
// on square 18, at 2 and clear of the border's 0.
const uint8_t diagonal11Of[100] = {
     0,  0,  0,  0,  0,  0,  0,  0,  0,  0,
     0,  9,  8,  7,  6,  5,  4,  3,  2,  0,
     0, 10,  9,  8,  7,  6,  5,  4,  3,  0,
     0, 11, 10,  9,  8,  7,  6,  5,  4,  0,
     0, 12, 11, 10,  9,  8,  7,  6,  5,  0,
     0, 13, 12, 11, 10,  9,  8,  7,  6,  0,
     0, 14, 13, 12, 11, 10,  9,  8,  7,  0,
     0, 15, 14, 13, 12, 11, 10,  9,  8,  0,
     0, 16, 15, 14, 13, 12, 11, 10,  9,  0,
     0,  0,  0,  0,  0,  0,  0,  0,  0,  0,
};
// Set where rank plus file is odd. Border squares are 0 both here and in darkSquare, so a 0 in one
// table does not imply a 1 in the other.
const uint8_t lightSquare[100] = {
     0,  0,  0,  0,  0,  0,  0,  0,  0,  0,
     0,  0,  1,  0,  1,  0,  1,  0,  1,  0,
     0,  1,  0,  1,  0,  1,  0,  1,  0,  0,
     0,  0,  1,  0,  1,  0,  1,  0,  1,  0,
     0,  1,  0,  1,  0,  1,  0,  1,  0,  0,
     0,  0,  1,  0,  1,  0,  1,  0,  1,  0,
     0,  1,  0,  1,  0,  1,  0,  1,  0,  0,
     0,  0,  1,  0,  1,  0,  1,  0,  1,  0,
     0,  1,  0,  1,  0,  1,  0,  1,  0,  0,
     0,  0,  0,  0,  0,  0,  0,  0,  0,  0,
};
const uint8_t darkSquare[100] = {
     0,  0,  0,  0,  0,  0,  0,  0,  0,  0,
     0,  1,  0,  1,  0,  1,  0,  1,  0,  0,
     0,  0,  1,  0,  1,  0,  1,  0,  1,  0,
     0,  1,  0,  1,  0,  1,  0,  1,  0,  0,
     0,  0,  1,  0,  1,  0,  1,  0,  1,  0,
     0,  1,  0,  1,  0,  1,  0,  1,  0,  0,
     0,  0,  1,  0,  1,  0,  1,  0,  1,  0,
     0,  1,  0,  1,  0,  1,  0,  1,  0,  0,
     0,  0,  1,  0,  1,  0,  1,  0,  1,  0,
     0,  0,  0,  0,  0,  0,  0,  0,  0,  0,
};
const uint8_t edgeSquare[100] = {
     0,  0,  0,  0,  0,  0,  0,  0,  0,  0,
     0,  1,  1,  1,  1,  1,  1,  1,  1,  0,
     0,  1,  0,  0,  0,  0,  0,  0,  1,  0,
     0,  1,  0,  0,  0,  0,  0,  0,  1,  0,
     0,  1,  0,  0,  0,  0,  0,  0,  1,  0,
     0,  1,  0,  0,  0,  0,  0,  0,  1,  0,
     0,  1,  0,  0,  0,  0,  0,  0,  1,  0,
     0,  1,  0,  0,  0,  0,  0,  0,  1,  0,
     0,  1,  1,  1,  1,  1,  1,  1,  1,  0,
     0,  0,  0,  0,  0,  0,  0,  0,  0,  0,
};

// Indexed by file. Files 0 and 9 carry no bit, and fileOf gives 0 on the border, so a border
// square maps to an empty mask.
const uint8_t fileBit[10] = {0, 1, 2, 4, 8, 16, 32, 64, 128, 0};

// By absolute piece code: empty, border, pawn, knight, bishop, rook, queen, king.
const int16_t pieceValue[8] = {0, 0, 100, 324, 325, 500, 975, 1000};

namespace {

inline bool IsBorder(int32_t square) { return board[square] == 1; }

// The difference alone is enough once border squares are skipped: a step off the side lands on
// file 9 or 0, as 28 + 12 = 40 does, and one past the top or bottom falls outside 0 to 99.
inline bool IsKnightStep(int32_t d) {
    return d == 8 || d == 12 || d == 19 || d == 21 || d == -8 || d == -12 || d == -19 || d == -21;
}

inline bool IsKingStep(int32_t d) {
    return d == 1 || d == 10 || d == -1 || d == -10 || d == 9 || d == 11 || d == -9 || d == -11;
}

inline int32_t Max(int32_t a, int32_t b) { return a > b ? a : b; }

}  // namespace

// Reads the border from `board`, so it runs after the border has been set.
void InitAttackTables() {
    for (int32_t from = 0; from < 100; ++from) {
        for (int32_t to = 0; to < 100; ++to) {
            knightDelta[from][to] = 0;
            kingDelta[from][to] = 0;
            bishopDirection[from][to] = 0;
            rookDirection[from][to] = 0;
            queenDirection[from][to] = 0;
            // Two different playable squares score at most 6, so 7 marks a border square or from
            // equal to to.
            proximity[from][to] = 7;
            // Has to come before the comparisons: border squares share diagonal value 0 and would
            // otherwise be given directions.
            if (IsBorder(from) || IsBorder(to) || from == to) continue;

            const int32_t d = to - from;
            if (IsKnightStep(d)) knightDelta[from][to] = static_cast<int8_t>(d);
            // Divisibility of d would not do: 83 - 11 = 72 is eight nines, yet the two squares
            // have diagonal values 11 and 2.
            if (diagonal9Of[from] == diagonal9Of[to]) {
                bishopDirection[from][to] = queenDirection[from][to] = to > from ? 9 : -9;
            }
            if (diagonal11Of[from] == diagonal11Of[to]) {
                bishopDirection[from][to] = queenDirection[from][to] = to > from ? 11 : -11;
            }
            if (rankOf[from] == rankOf[to]) {
                rookDirection[from][to] = queenDirection[from][to] = to > from ? 1 : -1;
            }
            // Two different squares share at most one rank, file or diagonal, so queenDirection is
            // set by no more than one of these four tests and their order does not matter.
            if (fileOf[from] == fileOf[to]) {
                rookDirection[from][to] = queenDirection[from][to] = to > from ? 10 : -10;
            }
            if (IsKingStep(d)) kingDelta[from][to] = static_cast<int8_t>(d);
            const int32_t rankDistance = std::abs(rankOf[from] - rankOf[to]);
            const int32_t fileDistance = std::abs(fileOf[from] - fileOf[to]);
            // The larger distance is the number of king moves: 11 to 34 is 2 ranks and 3 files, so
            // 7 - 3 = 4. Opposite corners give 0.
            proximity[from][to] = static_cast<uint8_t>(7 - Max(rankDistance, fileDistance));
        }
    }
}

// Drawn from side 1's view: pawns running up the board, the king racing them to rank 8.
void InitSquareRuleTable() {
    for (int32_t king = 0; king < 100; ++king) {
        for (int32_t pawn = 0; pawn < 100; ++pawn) {
            squareRule[king][pawn] = 99;
            if (IsBorder(king) || IsBorder(pawn) || rankOf[pawn] == 1 || rankOf[pawn] == 8) continue;
            // From rank 2 the pawn's first move can be a double step.
            const int32_t pawnMoves = rankOf[pawn] == 2 ? 5 : 8 - rankOf[pawn];
            // Measured to the pawn's promotion square, not to the pawn; a king moves diagonally,
            // so the longer leg decides.
            const int32_t kingDistance = Max(std::abs(fileOf[king] - fileOf[pawn]), 8 - rankOf[king]);
            // Zero or less means the king needs no more moves than the pawn; whose turn it is does
            // not enter. A pawn on 45 needs 4 and a king on 22 needs max(3, 6) = 6, giving 2.
            // Results run from -5 to 6, so 99 stays distinct.
            squareRule[king][pawn] = static_cast<int8_t>(kingDistance - pawnMoves);
        }
    }
}
