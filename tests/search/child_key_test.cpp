// The child key worked out before a move must be the key the make produces, whenever it gives
// one: a wrong hint loads the wrong entry and costs the whole memory wait it is there to hide.
#include <gtest/gtest.h>

#include "board/position_setup.h"
#include "board/sides.h"
#include "search/child_key.h"

namespace {

struct HintCounts {
    int64_t moves = 0;
    int64_t hinted = 0;
};

template <int Us>
void CheckHints(int32_t depth, HintCounts& counts) {
    constexpr int Them = 3 - Us;
    const int32_t first = moveListTop;
    historyPly += 1;
    MoveRecord r;
    SaveNodeFields(r, depth);
    GenerateAllMoves<Us>(SquareAttackedBy<Them>(KingSquare<Us>()));
    const int32_t last = moveListTop;
    for (int32_t i = first; i < last && !::testing::Test::HasFailure(); ++i) {
        LoadMoveFields<Us>(r, moveList[i]);
        const uint64_t hint = ChildKeyBeforeMake<Us>(r.from, r.to, r.flags);
        ++counts.moves;
        MakeMove<Us>(r);
        if (hint != 0) {
            ++counts.hinted;
            EXPECT_EQ(hint, hashKey) << SquaresToMoveText(r.from, r.to, r.flags);
            EXPECT_EQ(r.newEnPassantSquare, 0) << SquaresToMoveText(r.from, r.to, r.flags);
        }
        if (depth > 1 && SquareAttackedBy<Them>(KingSquare<Us>()) == 0) {
            enPassantByPly[historyPly] = r.newEnPassantSquare;
            CheckHints<Them>(depth - 1, counts);
        }
        UnmakeMove<Us>(r);
    }
    historyPly -= 1;
    moveListTop = first;
}

TEST(ChildKeyTest, HintEqualsTheKeyAfterTheMake) {
    // Castling rights on both wings with rooks to take on their corners, en passant, promotions
    // with and without capture, double steps beside enemy pawns.
    const char* const positions[] = {
        "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq -",
        "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq -",
        "1r2k2r/P6P/8/3pP3/8/8/p6p/R3K2R w KQk d6",
        "r3k2r/1b4bq/8/8/8/8/7B/R3K2R b KQkq -",
    };
    for (const char* fen : positions) {
        board_test::SetFen(fen);
        HintCounts counts;
        if (sideToMove == 1) CheckHints<1>(3, counts);
        else CheckHints<2>(3, counts);
        // Plain moves and captures are hinted; king moves, promotions and the rest are left to the
        // make.
        EXPECT_GT(counts.hinted, counts.moves / 4) << fen;
        EXPECT_LT(counts.hinted, counts.moves) << fen;
        ASSERT_FALSE(HasFailure()) << fen;
    }
}

}  // namespace
