// The generated 3- and 4-man tables through the engine: every probed value against the best of
// its successors (probed again, mates and stalemates at the leaves), and the engine's searches and
// a game played to mate with the tables in use.
#include <gtest/gtest.h>


#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "board/position_setup.h"
#include "support/uci_driver.h"
#include "tb_files.h"

namespace {

using tbtest::TablebaseState;

const std::string kTables = VANTOREL_TB_DIR;

bool TablesGenerated() { return std::filesystem::exists(kTables + "/generated.txt"); }

// The search score of a probe at `ply`, or a sentinel when the probe has no result.
constexpr int32_t kNoResult = 100000;
int32_t ProbeScore(int32_t side, int32_t ply, int32_t epMailbox) {
    int16_t score = 0;
    return ProbeTablebase(side, &score, ply, epMailbox) == 1 ? score : kNoResult;
}

// Puts kings and men of a table name on random squares, the first-named men White's or Black's;
// false when the placement is not a legal position with that side to move.
bool PlaceRandomly(const std::string& name, bool firstIsWhite, int32_t toMove, std::mt19937& rng) {
    InitBoardBorder(board);
    const size_t second = name.find('k', 1);
    std::vector<int8_t> codes;
    for (size_t i = 0; i < name.size(); ++i) {
        const int8_t code = static_cast<int8_t>(std::string(" .pnbrqk").find(name[i]));
        const bool white = (i < second) == firstIsWhite;
        codes.push_back(white ? code : static_cast<int8_t>(-code));
    }
    std::uniform_int_distribution<int32_t> square(0, 63);
    for (const int8_t code : codes) {
        const int32_t s = square(rng);
        const int32_t mailbox = 10 * (s / 8 + 1) + s % 8 + 1;
        if (board[mailbox] != 0) return false;
        if ((code == 2 || code == -2) && (s < 8 || s >= 56)) return false;
        board[mailbox] = code;
    }
    sideToMove = static_cast<uint8_t>(toMove);
    side1KingSideCastleCount = side1QueenSideCastleCount = side2KingSideCastleCount = side2QueenSideCastleCount = 1;
    historyPly = 1;
    enPassantByPly[0] = 0;
    moveListTop = 0;
    RebuildPieceLists();
    ComputeHashKeys();
    SetMaterialFromLists();
    const int32_t a = side1KingSquare, b = side2KingSquare;
    if (std::abs(a / 10 - b / 10) <= 1 && std::abs(a % 10 - b % 10) <= 1) return false;
    return toMove == 1 ? SquareAttackedBySide1(side2KingSquare) == 0 : SquareAttackedBySide2(side1KingSquare) == 0;
}

// The best score over the legal moves of side Us, each successor probed at ply + 1.
template <int Us>
int32_t BestOfSuccessors(int32_t ply) {
    constexpr int Them = 3 - Us;
    const int32_t first = moveListTop;
    historyPly += 1;
    const int32_t checker = SquareAttackedBy<Them>(KingSquare<Us>());
    GenerateAllMoves<Us>(checker);
    MoveRecord record{};
    SaveNodeFields(record, 1);
    int32_t best = -kNoResult;
    bool anyLegal = false;
    for (int32_t i = first; i < moveListTop; ++i) {
        LoadMoveFields<Us>(record, moveList[i]);
        MakeMove<Us>(record);
        if (SquareAttackedBy<Them>(KingSquare<Us>()) == 0) {
            anyLegal = true;
            const int32_t child = menCount == 2 ? 0 : ProbeScore(Them - 1, ply + 1, record.newEnPassantSquare);
            best = std::max(best, child == kNoResult ? kNoResult : -child);
        }
        UnmakeMove<Us>(record);
    }
    moveListTop = first;
    historyPly -= 1;
    if (!anyLegal) return checker != 0 ? ply - 10000 : 0;
    return best;
}

class GeneratedTables : public TablebaseState {
protected:
    void SetUp() override {
        TablebaseState::SetUp();
        board_test::InitTablesOnce();  // the move generators' geometry
        ASSERT_TRUE(TablesGenerated()) << "no tables in " << kTables << ": run vantorel_tbgen (ctest does)";
        UseCache(512u * 1048576);
        ASSERT_EQ(Register(kTables), 4);
        tbNoDisk = 0;
    }

    // Random legal positions of every generated table, both colourings and both sides to move.
    void VerifyTables(int32_t positionsPerSide) {
        std::mt19937 rng(20081);
        for (const auto& entry : std::filesystem::directory_iterator(kTables)) {
            if (entry.path().extension() != ".nbw") continue;
            const std::string name = entry.path().stem().string();
            for (int32_t toMove = 1; toMove <= 2; ++toMove) {
                int32_t checked = 0, failures = 0;
                while (checked < positionsPerSide) {
                    const bool firstIsWhite = (checked & 1) == 0;
                    if (!PlaceRandomly(name, firstIsWhite, toMove, rng)) continue;
                    ++checked;
                    const int32_t ply = 2;
                    const int32_t value = ProbeScore(toMove - 1, ply, 0);
                    const int32_t best = toMove == 1 ? BestOfSuccessors<1>(ply) : BestOfSuccessors<2>(ply);
                    if (value != best && failures++ < 3) {
                        ADD_FAILURE() << name << " side " << toMove << " first white " << firstIsWhite << ": probe "
                                      << value << ", successors " << best;
                    }
                }
            }
        }
    }
};

TEST_F(GeneratedTables, EveryValueIsTheBestOfItsSuccessors) { VerifyTables(1500); }

TEST_F(GeneratedTables, EveryValueIsTheBestOfItsSuccessorsSlow) { VerifyTables(100000); }

TEST_F(GeneratedTables, MatesCountFromTheRootInBothColourings) {
    struct Case {
        const char* fen;
        int32_t ply;
        int32_t score;
    };
    const Case cases[] = {
        {"1k6/7Q/1K6/8/8/8/8/8 w - -", 3, 9996},   // Qb7 mates at ply 3
        {"1k6/1Q6/1K6/8/8/8/8/8 b - -", 5, -9995},  // mated at ply 5
    };
    for (const Case& c : cases) {
        for (const std::string& fen : {std::string(c.fen), board_test::MirrorFen(c.fen)}) {
            board_test::SetFen(fen);
            EXPECT_EQ(ProbeScore(sideToMove - 1, c.ply, 0), c.score) << fen;
        }
    }
}

// Longest wins with the stronger side to move, as published for these endings: a check of the
// generator that does not rest on the engine's own rules.
TEST_F(GeneratedTables, LongestWinsAreTheKnownOnes) {
    const std::pair<const char*, int32_t> longest[] = {
        {"kqk", 10}, {"krk", 16}, {"kpk", 28}, {"kbnk", 33}, {"kqkr", 35}, {"kqkp", 28},
    };
    for (const auto& [name, moves] : longest) {
        std::FILE* file = std::fopen((kTables + "/" + name + ".nbw").c_str(), "rb");
        ASSERT_NE(file, nullptr) << name;
        int32_t most = 0;
        for (int c = std::fgetc(file); c != EOF; c = std::fgetc(file)) {
            if (c > 0 && c < 127) most = std::max(most, 127 - c);
        }
        std::fclose(file);
        EXPECT_EQ(most, moves) << name;
    }
}

// The score text of a root position from the tables, as the search reports it.
std::string ExpectedScore(const std::string& fen) {
    board_test::SetFen(fen);
    const int32_t score = ProbeScore(sideToMove - 1, 1, 0);
    if (score == kNoResult) return "no result";
    if (score > 9600) return "score mate " + std::to_string((10000 - score) >> 1);
    if (score < -9600) return "score mate " + std::to_string((-9999 - score) >> 1);
    return "score cp " + std::to_string(score);
}

// Words of the last "info" line with a score before "bestmove", and the best move.
struct SearchResult {
    std::string score, bestMove;
    bool tbhits = false;
};

SearchResult Search(UciDriver& engine, const std::string& position, const std::string& go) {
    engine.Send(position);
    engine.Send(go);
    SearchResult result;
    for (const std::string& line : engine.ReadUntil("bestmove", 60000)) {
        const size_t at = line.find(" score ");
        if (line.rfind("info", 0) == 0 && at != std::string::npos) {
            const size_t end = line.find(' ', line.find(' ', at + 7) + 1);
            result.score = line.substr(at + 1, end == std::string::npos ? std::string::npos : end - at - 1);
            result.tbhits = result.tbhits || line.find(" tbhits ") != std::string::npos;
        }
        if (line.rfind("bestmove ", 0) == 0) result.bestMove = line.substr(9, line.find(' ', 9) - 9);
    }
    return result;
}

void UseTables(UciDriver& engine) {
    engine.Send("setoption name NalimovPath value " + kTables);
    engine.Send("isready");
    engine.ReadUntil("readyok");
}

// A won ending with tables reaches the deepest iteration at once: a move time still ends the search
// on time, not a pause later.
TEST_F(GeneratedTables, MoveTimeIsKeptOnceTheTablesSettleTheSearch) {
    UciDriver engine;
    UseTables(engine);
    for (const int64_t n : {1, 10, 100, 1000}) {
        const int64_t used = FastestBestmoveMs(engine, "position fen 8/8/8/3k4/8/8/8/KQ2r3 w - - 0 1",
                                               "go movetime " + std::to_string(n), n + 25);
        EXPECT_GE(used, n) << n;
        EXPECT_LE(used, n + 25) << n;
    }
}

TEST_F(GeneratedTables, SearchesReportTheMatesOfTheTables) {
    // White holds the material; each position again with the colours exchanged.
    const char* fens[] = {
        "8/8/8/3k4/8/8/8/KQ6 w - -",         // KQK
        "8/8/8/4k3/8/8/8/R3K3 w - -",        // KRK
        "4k3/8/4K3/4P3/8/8/8/8 w - -",       // KPK
        "8/8/8/4k3/8/8/8/KBN5 w - -",        // KBNK
        "k7/8/8/8/8/8/4r3/KQ6 w - -",        // KQKR
        "8/8/8/8/1k6/8/6p1/R3K3 w - -",      // KRKP
        "8/8/1k6/8/8/p7/5P2/5K2 w - -",      // KPKP
    };
    UciDriver engine;
    UseTables(engine);
    for (const char* white : fens) {
        for (const std::string& fen : {std::string(white), board_test::MirrorFen(white)}) {
            const std::string expected = ExpectedScore(fen);
            ASSERT_EQ(expected.rfind("score mate ", 0), 0u) << fen << ": " << expected;
            const SearchResult result = Search(engine, "position fen " + fen, "go depth 9");
            EXPECT_EQ(result.score, expected) << fen;
            EXPECT_TRUE(result.tbhits) << fen;
        }
    }
}

TEST_F(GeneratedTables, AFourManPositionIsWonToMate) {
    const std::string start = "k7/8/8/8/8/8/4r3/KQ6 w - - 0 1";  // move counters, then the moves
    UciDriver engine;
    UseTables(engine);
    std::string moves;
    std::string lastScore;
    int32_t plies = 0;
    for (; plies < 200; ++plies) {
        const SearchResult result =
            Search(engine, "position fen " + start + (moves.empty() ? "" : " moves" + moves), "go depth 7");
        if (result.bestMove == "nothing") break;
        lastScore = result.score;
        moves += " " + result.bestMove;
    }
    EXPECT_LT(plies, 200);
    EXPECT_EQ(plies % 2, 1) << "White, who holds the queen, made the last move";
    EXPECT_EQ(lastScore, "score mate 1") << moves;
}

TEST_F(GeneratedTables, OptionsReportWhatTheDirectoriesHold) {
    // A directory name with capitals, reached through a link to the tables.
    const std::string root = tbtest::FreshDir("MixedCase");
    std::filesystem::create_directory_symlink(kTables, root + "/Tables");
    const std::string empty = tbtest::FreshDir("NoTables");
    UciDriver engine;
    engine.Send("debug on");
    const std::pair<std::string, std::string> replies[] = {
        {"setoption name NalimovPath value " + root + "/Tables", "info string Using 4-piece endgame tablebases"},
        {"setoption name NalimovPath value " + empty, "info string No endgame tablebases found"},
        {"setoption name NalimovPath value " + empty + ";" + root + "/Tables", "info string Using 4-piece endgame tablebases"},
        {"setoption name NalimovCache value 2", "info string Cache set to 2MB"},
    };
    for (const auto& [command, reply] : replies) {
        engine.Send(command);
        EXPECT_EQ(engine.ReadUntil("info string").back(), reply) << command;
    }
}

}  // namespace
