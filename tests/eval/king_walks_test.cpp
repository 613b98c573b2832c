// The king-walk sets against the walk over the mailbox board they stand for, with the engine's
// own distance and diagonal tables: every man and king square, boards filled at random.
#include <gtest/gtest.h>

#include <cstdlib>

#include "eval/eval_tables.h"
#include "eval/king_walks.h"
#include "eval_support.h"

namespace {

// From s along `step` to the first square within distance 2 of the king or not empty; the border
// reads as near.
bool MailboxWalk(int32_t s, int32_t step, int32_t king) {
    int32_t t = s + step;
    while (!WithinDistance(king, t, 2) && board[t] == 0) t += step;
    return WithinDistance(king, t, 2);
}

int32_t SquareOfBit(int32_t b) { return 10 * (b / 8 + 1) + b % 8 + 1; }

TEST(KingWalks, MatchTheMailboxWalksOnRandomBoards) {
    eval_test::InitOnce();
    uint64_t seed = 0x9E3779B97F4A7C15u;
    auto next = [&seed] {
        seed ^= seed << 13;
        seed ^= seed >> 7;
        seed ^= seed << 17;
        return seed;
    };
    int32_t mismatches = 0;
    for (int32_t kb = 0; kb < 64; ++kb) {
        for (int32_t sb = 0; sb < 64; ++sb) {
            if (kb == sb) continue;
            const int32_t king = SquareOfBit(kb), s = SquareOfBit(sb);
            const KingWalks& w = kKingWalks[kb][sb];
            for (int32_t round = 0; round < 48; ++round) {
                // Sparse to crowded boards; the man and the king always stand on theirs.
                uint64_t men = next() & next();
                if (round % 3 == 0) men &= next();
                if (round % 3 == 1) men |= next();
                men |= kSquareBit.bit[s] | kSquareBit.bit[king];
                InitBoardBorder(board);
                for (int32_t b = 0; b < 64; ++b) {
                    if ((men >> b & 1) != 0) board[SquareOfBit(b)] = -2;
                }
                occupiedSet = men;
                const bool diagonal =
                    WithinDistance(king, s, 2) ||
                    (std::abs(diagonal9Of[s] - diagonal9Of[king]) <= 2 &&
                     MailboxWalk(s, diagonal11Of[s] <= diagonal11Of[king] ? 9 : -9, king)) ||
                    (std::abs(diagonal11Of[s] - diagonal11Of[king]) <= 2 &&
                     MailboxWalk(s, diagonal9Of[s] <= diagonal9Of[king] ? 11 : -11, king));
                const bool rank = std::abs(rankOf[s] - rankOf[king]) <= 1 &&
                                  MailboxWalk(s, fileOf[king] < fileOf[s] ? -1 : 1, king);
                const bool file = std::abs(fileOf[s] - fileOf[king]) <= 1 &&
                                  MailboxWalk(s, rankOf[s] > rankOf[king] ? -10 : 10, king);
                const bool ok = diagonal == (WalkIsClear(w.diagonal[0]) || WalkIsClear(w.diagonal[1])) &&
                                rank == WalkIsClear(w.rank) && file == WalkIsClear(w.file);
                if (!ok && ++mismatches <= 5) {
                    ADD_FAILURE() << "king " << king << " man " << s << " men " << std::hex << men;
                }
            }
        }
    }
    EXPECT_EQ(mismatches, 0);
    InitBoardBorder(board);
    occupiedSet = 0;
}

}  // namespace
