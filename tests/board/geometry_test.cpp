/*
 * Checks the board-geometry tables on a 100-square board where a square is 10 * rank + file and
 * the border carries code 1. Hand-worked entries pin single values of the from-to tables, then a
 * sweep over all pairs walks each queen direction and counts knight and king steps. The per-square
 * tables are read through pointers, so one list of cases covers them all.
 */
#include <gtest/gtest.h>

#include "board/position_setup.h"

namespace {

struct TableCase {
    const char* table;
    int32_t from, to, expected;
};

// Choosing the table by name lets a failure message print it. An unknown name must fail
// explicitly, because the 0 returned after it is a value many rows expect.
int32_t Lookup(const std::string& table, int32_t from, int32_t to) {
    if (table == "knightDelta") return knightDelta[from][to];
    if (table == "kingDelta") return kingDelta[from][to];
    if (table == "bishopDirection") return bishopDirection[from][to];
    if (table == "rookDirection") return rookDirection[from][to];
    if (table == "queenDirection") return queenDirection[from][to];
    if (table == "proximity") return proximity[from][to];
    if (table == "squareRule") return squareRule[from][to];
    ADD_FAILURE() << "no table " << table;
    return 0;
}

TEST(GeometryTest, FromToTables) {
    board_test::InitTablesOnce();
    // Several rows aim at the border: 11 to 19 differs by 8, a knight's step, yet 19 is off the
    // board and gives 0. A slider entry is the step, not the distance: 18 to 81 is 63, seven steps
    // of 9.
    const TableCase cases[] = {
        {"knightDelta", 11, 32, 21},  {"knightDelta", 18, 26, 8},     {"knightDelta", 11, 19, 0},
        {"knightDelta", 88, 67, -21}, {"knightDelta", 18, 19, 0},     {"kingDelta", 11, 22, 11},
        {"kingDelta", 11, 10, 0},     {"kingDelta", 55, 44, -11},     {"kingDelta", 55, 55, 0},
        {"bishopDirection", 11, 88, 11}, {"bishopDirection", 88, 11, -11}, {"bishopDirection", 18, 81, 9},
        {"bishopDirection", 11, 12, 0},  {"bishopDirection", 81, 18, -9},  {"rookDirection", 11, 81, 10},
        {"rookDirection", 18, 11, -1},   {"rookDirection", 11, 22, 0},     {"rookDirection", 11, 21, 10},
        {"queenDirection", 11, 33, 11},  {"queenDirection", 44, 41, -1},   {"queenDirection", 11, 32, 0},
        {"proximity", 11, 88, 0},     {"proximity", 11, 22, 6},        {"proximity", 11, 11, 7},
        {"proximity", 0, 11, 7},      {"proximity", 11, 19, 7},        {"proximity", 11, 150, 0},
        {"squareRule", 88, 21, 2},    {"squareRule", 82, 61, -1},      {"squareRule", 55, 11, 99},
        {"squareRule", 55, 81, 99},   {"squareRule", 0, 35, 99},       {"squareRule", 15, 200, 0},
        {"squareRule", 11, 71, 6},
    };
    for (const TableCase& c : cases) {
        EXPECT_EQ(Lookup(c.table, c.from, c.to), c.expected) << c.table << "[" << c.from << "][" << c.to << "]";
    }
}

TEST(GeometryTest, NoEntryLeavesTheBoard) {
    board_test::InitTablesOnce();
    for (int32_t from = 0; from < 100; ++from) {
        for (int32_t to = 0; to < 100; ++to) {
            // Only the border code matters here; empty squares and men both count as on the board.
            const bool onBoard = board[from] != 1 && board[to] != 1 && from != to;
            if (!onBoard) {
                // The OR is zero only if all three entries are zero, negative steps included.
                EXPECT_EQ(queenDirection[from][to] | knightDelta[from][to] | kingDelta[from][to], 0) << from << " " << to;
                EXPECT_EQ(proximity[from][to], 7) << from << " " << to;
                continue;
            }
            // Sliding from `from` in the table's direction must reach `to` without leaving the board.
            if (int32_t d = queenDirection[from][to]) {
                // For 11 to 33 the step is 11 and the walk visits 22, then 33. A wrong direction
                // runs into the border, which ends the loop and fails the comparison.
                int32_t s = from;
                while (s != to && board[s] != 1) s += d;
                EXPECT_EQ(s, to) << from << " " << to;
                EXPECT_EQ(d, bishopDirection[from][to] ? bishopDirection[from][to] : rookDirection[from][to]);
            }
        }
    }
    int32_t knightPairs = 0, kingPairs = 0;
    for (int32_t from = 0; from < 100; ++from) {
        for (int32_t to = 0; to < 100; ++to) {
            knightPairs += knightDelta[from][to] != 0;
            kingPairs += kingDelta[from][to] != 0;
        }
    }
    EXPECT_EQ(knightPairs, 336);  // knight moves on an empty board
    // Four corners with 3 steps, 24 edge squares with 5 and 36 inner squares with 8: 12 + 120 +
    // 288 = 420.
    EXPECT_EQ(kingPairs, 420);
}

TEST(GeometryTest, SquareTables) {
    struct SquareCase {
        const uint8_t* table;
        const char* name;
        int32_t square, expected;
    };
    // On the board diagonal9Of is rank + file, so 18 and 81 share 9, and diagonal11Of is rank -
    // file + 9, so 81 gives 16. rankOf also has values on the border, while fileOf is 0 there.
    // fileBit is indexed by file, not by square: file 8 gives 128.
    const SquareCase cases[] = {
        {rankOf, "rankOf", 0, 0},         {rankOf, "rankOf", 19, 1},          {rankOf, "rankOf", 88, 8},
        {rankOf, "rankOf", 95, 9},        {fileOf, "fileOf", 11, 1},          {fileOf, "fileOf", 88, 8},
        {fileOf, "fileOf", 19, 0},        {fileOf, "fileOf", 80, 0},          {diagonal9Of, "diagonal9Of", 18, 9},
        {diagonal9Of, "diagonal9Of", 81, 9}, {diagonal9Of, "diagonal9Of", 11, 2}, {diagonal9Of, "diagonal9Of", 9, 0},
        {diagonal11Of, "diagonal11Of", 11, 9}, {diagonal11Of, "diagonal11Of", 88, 9},
        {diagonal11Of, "diagonal11Of", 18, 2}, {diagonal11Of, "diagonal11Of", 81, 16},
        {lightSquare, "lightSquare", 12, 1}, {lightSquare, "lightSquare", 21, 1}, {lightSquare, "lightSquare", 11, 0},
        {lightSquare, "lightSquare", 10, 0}, {darkSquare, "darkSquare", 11, 1},   {darkSquare, "darkSquare", 13, 1},
        {darkSquare, "darkSquare", 88, 1},   {darkSquare, "darkSquare", 0, 0},    {edgeSquare, "edgeSquare", 11, 1},
        {edgeSquare, "edgeSquare", 45, 0},   {edgeSquare, "edgeSquare", 51, 1},   {edgeSquare, "edgeSquare", 10, 0},
        {fileBit, "fileBit", 0, 0},          {fileBit, "fileBit", 1, 1},          {fileBit, "fileBit", 8, 128},
        {fileBit, "fileBit", 9, 0},
    };
    for (const SquareCase& c : cases) EXPECT_EQ(c.table[c.square], c.expected) << c.name << "[" << c.square << "]";
    // Indexed by piece code; 0 and 1, empty and border, are worth nothing.
    const int16_t values[8] = {0, 0, 100, 324, 325, 500, 975, 1000};
    for (int k = 0; k < 8; ++k) EXPECT_EQ(pieceValue[k], values[k]) << k;
    int32_t light = 0, dark = 0;
    for (int32_t s = 0; s < 100; ++s) {
        light += lightSquare[s];
        dark += darkSquare[s];
    }
    // The sums run over the border too, so a marked border square would show. Swapped colours
    // would still give 32 each; the single cases above rule that out.
    EXPECT_EQ(light, 32);
    EXPECT_EQ(dark, 32);
}

}  // namespace
