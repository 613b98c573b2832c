// The probe: square arrays and orientation handed to the index functions, en passant, the cases
// that answer no result, and the score counted from the root.
#include <gtest/gtest.h>

#include <filesystem>

#include "board/position_setup.h"
#include "tb_files.h"

namespace {

using tbtest::MakeFile;
using tbtest::TablebaseState;

constexpr int32_t kKqk = 5;
constexpr int32_t kKpkp = 6;
constexpr int32_t kKqkr = 19;

// What the last index call received.
struct IndexCall {
    int32_t function = -1;  // 0: Side1, 1: Side2
    uint32_t first[16], second[16];
    int32_t epSquare, invert;
    int32_t calls = 0;
};
IndexCall lastCall;
uint64_t indexToReturn = 0;

template <int Function>
uint64_t RecordingIndex(const uint32_t* first, const uint32_t* second, int32_t epSquare, int32_t invert) {
    lastCall.function = Function;
    for (int32_t i = 0; i < 16; ++i) {
        lastCall.first[i] = first[i];
        lastCall.second[i] = second[i];
    }
    lastCall.epSquare = epSquare;
    lastCall.invert = invert;
    ++lastCall.calls;
    return indexToReturn;
}

int32_t Sq(const char* name) { return static_cast<int32_t>(8 * (name[1] - '1') + (name[0] - 'a')); }

class TablebaseProbe : public TablebaseState {
protected:
    void SetUp() override {
        TablebaseState::SetUp();
        dir_ = tbtest::FreshDir(testing::UnitTest::GetInstance()->current_test_info()->name());
        UseCache(1048576);
        lastCall = IndexCall{};
        indexToReturn = 0;
        tablebaseHits = 0;
    }
    // A recording stand-in for both index functions of a record, with files holding `byte` at 0.
    void StandIn(int32_t id, bool withSecondSide, uint8_t byte) {
        tbRecords[id].indexFunction[0] = RecordingIndex<0>;
        tbRecords[id].indexFunction[1] = RecordingIndex<1>;
        tbRecords[id].positionCount[0] = 100;
        tbRecords[id].positionCount[1] = 100;
        MakeFile(dir_ + "/" + tbRecords[id].name + ".nbw", 100, {{0, byte}});
        if (withSecondSide) MakeFile(dir_ + "/" + tbRecords[id].name + ".nbb", 100, {{0, byte}});
    }
    int32_t Probe(const std::string& fen, int16_t* score, int32_t ply = 3, int32_t epMailbox = 0) {
        board_test::SetFen(fen);
        return ProbeTablebase(sideToMove - 1, score, ply, epMailbox);
    }
    std::string dir_;
};

TEST_F(TablebaseProbe, ScoresCountTheMateFromTheRoot) {
    // White Kb6 with the queen on h7 (to move, Qb7 mates) or on b7 (Black to move is mated).
    BuildEnumerationTables();
    PieceSquareArray white = {}, black = {};
    white[15] = static_cast<uint32_t>(Sq("b6"));
    black[15] = static_cast<uint32_t>(Sq("b8"));
    white[12] = static_cast<uint32_t>(Sq("h7"));
    const uint64_t whiteToMove = IndexKqkSide1(white, black, 127, 0);
    white[12] = static_cast<uint32_t>(Sq("b7"));
    const uint64_t blackToMove = IndexKqkSide2(white, black, 127, 0);
    const char* toMate = "1k6/7Q/1K6/8/8/8/8/8 w - -";
    const char* mated = "1k6/1Q6/1K6/8/8/8/8/8 b - -";
    struct Case {
        const char* fen;
        uint8_t byte;
        int32_t ply;
        int32_t result;
        int16_t score;
    };
    const Case cases[] = {
        {toMate, 126, 3, 1, 9996},   // mate in 1 at ply 3
        {mated, 0x82, 5, 1, -9995},  // mated here at ply 5 (byte -126)
        {toMate, 1, 4, 1, 9745},     // mate in 126: 10001 - 252 - 4
        {mated, 0xFF, 2, 1, -9748},  // mated in 125 moves: 2 + 250 - 10000
        {toMate, 0, 3, 1, 0},        // a draw is a hit
        {toMate, 127, 3, 0, 77},     // unavailable: score untouched
    };
    for (const Case& c : cases) {
        MakeFile(dir_ + "/kqk.nbw", tbRecords[kKqk].positionCount[0], {{whiteToMove, c.byte}});
        MakeFile(dir_ + "/kqk.nbb", tbRecords[kKqk].positionCount[1], {{blackToMove, c.byte}});
        ASSERT_EQ(Register(dir_), 3);
        const uint64_t hits = tablebaseHits;
        int16_t score = 77;
        EXPECT_EQ(Probe(c.fen, &score, c.ply), c.result) << c.fen << " " << int32_t{c.byte};
        EXPECT_EQ(score, c.score) << c.fen << " " << int32_t{c.byte};
        EXPECT_EQ(tablebaseHits, hits + static_cast<uint64_t>(c.result));
    }
}

TEST_F(TablebaseProbe, ColoursAreExchangedWhenBlackHoldsTheFirstNamedMen) {
    StandIn(kKqkr, true, 126);
    StandIn(kKpkp, true, 126);
    ASSERT_EQ(Register(dir_), 4);
    struct Case {
        const char* fen;
        int32_t function, invert;
        const char* firstKing;
        uint32_t firstSlot;
        const char* firstMan;
    };
    const Case cases[] = {
        {"8/8/2K5/8/8/8/8/R1k4q w - -", 1, 1, "c1", 12, "h1"},   // Black's queen: kqkr side 1
        {"8/8/2K5/8/8/8/8/R1k4q b - -", 0, 1, "c1", 12, "h1"},
        {"8/8/2k5/8/8/8/8/r1K4Q w - -", 0, 0, "c1", 12, "h1"},   // White's queen: straight
        {"8/8/2k5/8/8/8/8/r1K4Q b - -", 1, 0, "c1", 12, "h1"},
        {"8/8/2k5/8/4p3/8/3P4/2K5 w - -", 1, 1, "c6", 0, "e4"},  // kpkp: always exchanged
        {"8/8/2k5/8/4p3/8/3P4/2K5 b - -", 0, 1, "c6", 0, "e4"},
    };
    for (const Case& c : cases) {
        int16_t score = 0;
        ASSERT_EQ(Probe(c.fen, &score), 1) << c.fen;
        EXPECT_EQ(lastCall.function, c.function) << c.fen;
        EXPECT_EQ(lastCall.invert, c.invert) << c.fen;
        EXPECT_EQ(lastCall.first[15], static_cast<uint32_t>(Sq(c.firstKing))) << c.fen;
        EXPECT_EQ(lastCall.first[c.firstSlot], static_cast<uint32_t>(Sq(c.firstMan))) << c.fen;
        EXPECT_EQ(lastCall.epSquare, 127) << c.fen;
    }
}

TEST_F(TablebaseProbe, EnPassantReachesTheIndexOnlyWhenAPawnCanTake) {
    StandIn(kKpkp, true, 126);
    ASSERT_EQ(Register(dir_), 4);
    struct Case {
        const char* fen;
        int32_t epMailbox;
        int32_t epSquare;
    };
    const Case cases[] = {
        {"8/8/2k5/8/3pP3/8/8/2K5 b - -", 35, Sq("e3")},  // e2-e4 beside the d4 pawn
        {"8/8/2k5/3pP3/8/8/8/2K5 w - -", 64, Sq("d6")},  // d7-d5 beside the e5 pawn
        {"8/8/2k5/8/p3P3/8/8/2K5 b - -", 35, 127},       // no black pawn beside e4
        {"8/8/2k5/8/3pP3/8/8/2K5 b - -", 0, 127},
    };
    for (const Case& c : cases) {
        int16_t score = 0;
        ASSERT_EQ(Probe(c.fen, &score, 3, c.epMailbox), 1) << c.fen;
        EXPECT_EQ(lastCall.epSquare, c.epSquare) << c.fen;
    }
}

TEST_F(TablebaseProbe, AnswersNoResultWithoutCallingAnIndexFunction) {
    StandIn(kKqkr, false, 126);  // only the side with the queen's side to move exists
    ASSERT_EQ(Register(dir_), 4);
    const char* fens[] = {
        "8/8/2K5/8/8/8/8/r1k4Q b - -",       // kqkr without its .nbb
        "8/8/2K5/8/8/8/8/2k4Q w - -",        // kqk: no file
        "NNNN4/8/2K5/8/8/8/8/2k5 w - -",     // four of a kind
        "NN6/PP6/2K5/8/8/8/8/2k1nn2 w - -",  // seven men
        "N7/8/2K5/8/8/8/8/R1k4Q w - -",      // five men without a table
    };
    for (const char* fen : fens) {
        int16_t score = 5;
        EXPECT_EQ(Probe(fen, &score), 0) << fen;
        EXPECT_EQ(score, 5) << fen;
    }
    EXPECT_EQ(lastCall.calls, 0);

    indexToReturn = kNoTablebaseIndex;
    int16_t score = 5;
    EXPECT_EQ(Probe("8/8/2K5/8/8/8/8/r1k4Q w - -", &score), 0);
    indexToReturn = 100;  // at the position count: beyond the file
    EXPECT_EQ(Probe("8/8/2K5/8/8/8/8/r1k4Q w - -", &score), 0);
    EXPECT_EQ(lastCall.calls, 2);
    EXPECT_EQ(tablebaseHits, 0u);
}

TEST_F(TablebaseProbe, ASplitSideAnswersFromTheRegisteredPartsOnly) {
    constexpr int32_t kKrnkbn = 186;  // two bytes per entry, parts of 2^30 positions
    StandIn(kKrnkbn, false, 0);
    tbRecords[kKrnkbn].positionCount[0] = 5446215660;
    std::filesystem::remove(dir_ + "/krnkbn.nbw");
    const uint64_t part = uint64_t{1} << 31;
    MakeFile(dir_ + "/krnkbn.0.nbw", part);
    MakeFile(dir_ + "/krnkbn.1.nbw", part);
    MakeFile(dir_ + "/krnkbn.2.nbw", 100, {{10, 0xFE}, {11, 0x7F}});
    ASSERT_EQ(Register(dir_), 6);
    const char* fen = "8/8/2K5/8/8/8/8/RNk1bn2 w - -";
    int16_t score = 0;
    indexToReturn = 2 * (uint64_t{1} << 30) + 5;
    EXPECT_EQ(Probe(fen, &score, 3), 1);
    EXPECT_EQ(score, 9996);
    indexToReturn = 3 * (uint64_t{1} << 30) + 5;
    EXPECT_EQ(Probe(fen, &score, 3), 0);
}

}  // namespace
