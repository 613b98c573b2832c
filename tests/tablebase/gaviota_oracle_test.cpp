// The generated 3-man tables against an independent oracle: Debian's Gaviota tablebases, read
// through their own probing library, on every legal position with either side to move.
#ifdef VANTOREL_GAVIOTA_TABLES
#include <gtb-probe.h>
#include <gtest/gtest.h>

#include <string>

#include "board/position_setup.h"
#include "tb_files.h"

namespace {

// Runs one position through both probes: the engine's board is set up in its own numbering, the
// oracle gets plain squares, and the oracle's distance is turned into an engine score before the
// two are compared.
class GaviotaOracle : public tbtest::TablebaseState {
protected:
    static void SetUpTestSuite() {
        // Static, so the list outlives this function for whatever the library still reads of it.
        static const char* paths[] = {VANTOREL_GAVIOTA_TABLES, nullptr};
        tb_init(0, tb_CP1, paths);
        tbcache_init(4 * 1048576, 0);
    }
    void SetUp() override {
        TablebaseState::SetUp();
        board_test::InitTablesOnce();
        ASSERT_TRUE(std::filesystem::exists(std::string(VANTOREL_TB_DIR) + "/generated.txt"));
        UseCache(16 * 1048576);
        nalimovPath = VANTOREL_TB_DIR;
        ASSERT_EQ(InitTablebases(), 4);
    }

    // Every stride-th placement of the king pair and the man of each 3-man table.
    void CompareAll(uint32_t stride) {
        const char men[] = {'p', 'n', 'b', 'r', 'q'};
        for (const char man : men) {
            // The position in the string is the board's code: p is 2, q is 6.
            const int8_t code = static_cast<int8_t>(std::string(" .pnbrq").find(man));
            int32_t compared = 0, failures = 0;
            for (uint32_t raw = 0; raw < 64 * 64 * 64 * 2; raw += stride) {
                // raw is a number in mixed base: white king lowest, then black king, man and side,
                // so Black to move begins at 64^3 = 262144. A stride of 13 shares no factor with
                // 64 and still reaches every king square.
                const uint32_t wk = raw % 64, bk = raw / 64 % 64, sq = raw / 4096 % 64, stm = raw / 262144;
                if (wk == bk || wk == sq || bk == sq) continue;
                if (code == 2 && (sq < 8 || sq >= 56)) continue;
                // Square 0 becomes 11 and square 63 becomes 88, inside the border of a board ten
                // wide.
                const auto mailbox = [](uint32_t s) { return static_cast<int32_t>(10 * (s / 8 + 1) + s % 8 + 1); };
                InitBoardBorder(board);
                board[mailbox(wk)] = 7;
                board[mailbox(bk)] = -7;
                board[mailbox(sq)] = code;
                RebuildPieceLists();
                const int32_t a = side1KingSquare, b = side2KingSquare;
                if (std::abs(a / 10 - b / 10) <= 1 && std::abs(a % 10 - b % 10) <= 1) continue;
                // The side that has just moved may not be in check; a check against the side to
                // move is kept.
                if (stm == 0 ? SquareAttackedBySide1(b) != 0 : SquareAttackedBySide2(a) != 0) continue;

                int16_t score = 0;
                const int32_t found = ProbeTablebase(static_cast<int32_t>(stm), &score, 1, 0);
                const unsigned wSquares[] = {sq, wk, tb_NOSQUARE};
                const unsigned bSquares[] = {bk, tb_NOSQUARE};
                // The library numbers the men one below the board's codes, pawn 1 to queen 5.
                const unsigned char wPieces[] = {static_cast<unsigned char>(code - 1), tb_KING, tb_NOPIECE};
                const unsigned char bPieces[] = {tb_KING, tb_NOPIECE};
                unsigned info = 0, plies = 0;
                ASSERT_TRUE(tb_probe_hard(stm, tb_NOSQUARE, tb_NOCASTLE, wSquares, bSquares, wPieces, bPieces, &info,
                                          &plies));
                int32_t expected = 0;
                const bool moverMates = (info == tb_WMATE && stm == 0) || (info == tb_BMATE && stm == 1);
                if (info == tb_WMATE || info == tb_BMATE) {
                    // The probe is made at ply 1, so a mate n plies on is worth 10000 - 1 - n: one
                    // ply gives 9998, and a side already mated gets 1 - 10000 = -9999. Without a
                    // mate the value stays 0.
                    expected = moverMates ? 10000 - 1 - static_cast<int32_t>(plies) : static_cast<int32_t>(plies) + 1 - 10000;
                }
                ++compared;
                if ((found != 1 || score != expected) && failures++ < 5) {
                    ADD_FAILURE() << "k" << man << "k, white king " << wk << ", black king " << bk << ", man " << sq
                                  << ", side " << stm << ": engine " << (found ? score : 77777) << ", Gaviota "
                                  << expected;
                }
            }
            // Without this a loop that skipped every placement would pass.
            EXPECT_GT(compared, 0) << man;
        }
    }
};

TEST_F(GaviotaOracle, ThreeManTablesAgreeOnSampledPositions) { CompareAll(13); }

TEST_F(GaviotaOracle, ThreeManTablesAgreeOnEveryPositionSlow) { CompareAll(1); }

}  // namespace
#endif
