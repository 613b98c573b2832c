// Six-man index functions: worked indexes, largest indexes and position counts.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>

#include "tablebase/index/index_core.h"
#include "tablebase/index/six_man_counts.h"
#include "tablebase/tablebase.h"
#include "tablebase/index_positions.h"
#include "tablebase/six_man_support.h"

namespace {

class SixManIndex : public ::testing::Test {
protected:
    static void SetUpTestSuite() { BuildEnumerationTables(); }
};

struct IndexCase {
    const char* table;
    int side;  // 0: the first-named side to move
    const char* first;
    const char* second;
    const char* ep;  // "" for none
    int32_t invert;
    uint64_t index;
};

// Every index the worked examples and the largest-index cases give.
const IndexCase kIndexCases[] = {
    // two pieces against two
    {"kqrkqb", 0, "Kg3 Qb6 Rd5", "Kh1 Qa8 Be2", "", 0, 2728352304},
    {"kqrkqb", 1, "Kg3 Qb6 Rd5", "Kh1 Qa8 Be2", "", 0, 84226663},
    {"kqrkqb", 0, "Kd4 Qf8 Re8", "Kh8 Qg8 Bd8", "", 0, 5312269139},
    {"kqrkqb", 1, "Kh8 Qe8 Rd8", "Kd4 Qf8 Bg8", "", 0, 5354274779},
    // two against two with pawns
    {"kqpkrp", 0, "Kb1 Qe7 Pc4", "Kg6 Rd2 Pf5", "", 0, 707596391},
    {"kqpkrp", 1, "Kb1 Qe7 Pc4", "Kg6 Rd2 Pf5", "", 0, 4175046723},
    {"kppkpp", 0, "Kc1 Pf5 Pb2", "Ke7 Pg5 Pa7", "g6", 0, 1874270719},
    {"kppkpp", 0, "Kc1 Pf5 Pb2", "Ke7 Pg5 Pa7", "", 0, 174543131},
    {"kppkpp", 1, "Kc1 Pf5 Pb2", "Ke7 Pg5 Pa7", "", 0, 472261112},
    {"kqrkpp", 0, "Kd8 Qc8 Rb8", "Kh8 Pg7 Ph7", "", 0, 6616853639},
    {"kqqkqp", 1, "Kh1 Qg1 Qh8", "Kd1 Qf1 Ph2", "", 0, 8024443625},
    // three pieces against one
    {"kqrnkq", 0, "Kg3 Qb6 Rd5 Ne2", "Kh1 Qa8", "", 0, 2581582582},
    {"kqrnkq", 1, "Kg3 Qb6 Rd5 Ne2", "Kh1 Qa8", "", 0, 85910749},
    {"kqrbkq", 0, "Kd4 Qf8 Re8 Bg8", "Kh8 Qd8", "", 0, 5224919580},
    {"kqrbkq", 1, "Kh8 Qg8 Re8 Bd8", "Kd4 Qf8", "", 0, 5535621899},
    // three men against a pawn
    {"kqrpkp", 0, "Kc1 Qa4 Rh6 Pe5", "Kg8 Pd5", "d6", 0, 12483005683},
    {"kqrpkp", 0, "Kc1 Qa4 Rh6 Pe5", "Kg8 Pd5", "", 0, 1215764631},
    {"kqrpkp", 1, "Ke2 Qc6 Rh3 Pb4", "Kg7 Pd4", "", 0, 2533086312},
    {"kqrpkp", 1, "Kf1 Qb7 Ra2 Pe4", "Kh5 Pd4", "e3", 0, 13629181829},
    // three men with a pawn against a piece: the family's largest index, the bishop to move
    {"krnpkb", 1, "Kh8 Rf8 Ne8 Ph7", "Kd8 Bg8", "", 0, 18096479999},
    {"kqrpkb", 1, "Kh8 Qf8 Re8 Ph7", "Kd8 Bg8", "", 0, 18096479999},
    // Random positions numbered by a separate model of the scheme, one per layout of the free and
    // restricted men, so a reordering of digits that still covers the range cannot pass.
    {"krrkbn", 0, "Kd2 Rc8 Re2", "Kb7 Bf6 Ng1", "", 0, 1980604223},
    {"krrkbn", 1, "Kc1 Rd5 Rc7", "Kf1 Bf8 Ng4", "", 0, 555216628},
    {"krpkbn", 0, "Kf4 Rc1 Ph2", "Kg7 Bb2 Nc3", "", 0, 7796440493},
    {"krpknp", 1, "Ka7 Re1 Pb4", "Kg3 Nh6 Pa4", "b3", 0, 12915941835},
    {"kppkpp", 1, "Kd8 Pa4 Pc6", "Kb5 Pb4 Ph3", "a3", 0, 1889538757},  // h3 - 7 is a3, yet h3 cannot take
    {"kqqrkb", 1, "Kc6 Qh1 Qh5 Rg5", "Kd3 Ba6", "", 0, 2613670880},
    {"krbbkn", 1, "Kb1 Rg8 Ba6 Bc1", "Kf8 Nd7", "", 0, 899825423},
    {"kqqrkp", 1, "Kf2 Qd7 Qf8 Rh1", "Kh8 Pa2", "", 0, 232549975},
    {"kbppkp", 0, "Kh5 Bc8 Pc5 Pa5", "Kf8 Pb5", "b6", 0, 4938419818},  // both pawns beside b5
    {"knnpkp", 1, "Kc2 Nd5 Nb1 Pd4", "Kh2 Pe4", "d3", 0, 6799257850},
    {"kbnpkq", 1, "Kg1 Ba5 Nb8 Pd5", "Kb5 Qh7", "", 0, 9127003275},
    {"knppkr", 1, "Ka1 Na2 Pc5 Pg3", "Kc4 Rc3", "", 0, 3088886211},
};

TEST_F(SixManIndex, WorkedAndLargestIndexes) {
    for (const IndexCase& c : kIndexCases) {
        EXPECT_EQ(TextPosition(c.first, c.second, c.ep).IndexBy(SixManTable(c.table).side[c.side], c.invert), c.index)
            << c.table << " side " << c.side << " " << c.first << " / " << c.second;
    }
}

// The count of every side as the catalogue's telling rows and the families' examples state it.
TEST(SixManCounts, StatedCounts) {
    struct Case {
        const char* table;
        uint64_t count[2];
    };
    const Case cases[] = {
        {"knnknn", {1301488080, 1301488080}},   {"kbnkbn", {5489194800, 5489194800}},
        {"krnkbn", {5446215660, 5489194800}},   {"kqrkqb", {5312269140, 5354274780}},
        {"kppkpp", {1917741812, 1917741812}},   {"kqpkqp", {12651597608, 12651597608}},
        {"kqpkrp", {12651597608, 13338233184}}, {"kqrpkp", {12557225406, 13670845224}},
        {"kqqqkp", {2343300048, 2939087360}},   {"krnpkb", {16057066825, 18096480000}},
        {"kqnpkr", {15239383701, 17957825280}}, {"kbnpkq", {16186823401, 17028023040}},
    };
    for (const Case& c : cases)
        for (int side = 0; side < 2; ++side)
            EXPECT_EQ(SixManCount(SixManTable(c.table), side), c.count[side]) << c.table << side;
}

// Every six-man record is probed through its two functions, with its counts; split sides fill
// at least two and at most 17 parts of 2^31 bytes.
TEST(SixManCatalogue, RecordsHoldTheFunctionsAndCounts) {
    const auto parts = [](int32_t record, int32_t side) { return PartCount(tbRecords[record], side); };
    for (const IndexedTable& t : sixManTables) {
        const TablebaseRecord& r = tbRecords[t.record];
        EXPECT_STREQ(r.name, t.name);
        for (int side = 0; side < 2; ++side) {
            EXPECT_EQ(r.indexFunction[side], t.side[side]) << t.name;
            EXPECT_EQ(r.positionCount[side], SixManCount(t, side)) << t.name;
            if (r.flags & flagSplit) {
                EXPECT_GE(parts(t.record, side), 2) << t.name;
                EXPECT_LE(parts(t.record, side), 17) << t.name;
            }
        }
    }
    EXPECT_EQ(parts(186, 0), 6);   // krnkbn
    EXPECT_EQ(parts(245, 0), 12);  // kqpkqp
    EXPECT_EQ(parts(422, 0), 8);   // kqnpkr
    EXPECT_EQ(parts(422, 1), 9);
    EXPECT_EQ(parts(430, 0), 16);  // kbnpkq
    EXPECT_EQ(parts(430, 1), 16);
}

// Two pieces against two: the count follows the side to move's pair and whether the other pair is
// like or unlike.
TEST(SixManCounts, TwoAgainstTwoWithoutPawns) {
    struct Row {
        const char* pair;
        uint64_t like, unlike;
    };
    const Row rows[] = {
        {"nn", 1301488080, 2602976160}, {"bn", 2744597400, 5489194800}, {"bb", 1398096450, 2796192900},
        {"rn", 2723107830, 5446215660}, {"rb", 2822371200, 5644742400}, {"rr", 1376421030, 2752842060},
        {"qn", 2583520320, 5167040640}, {"qb", 2677137390, 5354274780}, {"qr", 2656134570, 5312269140},
        {"qq", 1237357440, 2474714880},
    };
    int sides = 0;
    for (const IndexedTable& t : sixManTables) {
        if (t.record > 200) continue;
        const std::string name = t.name, pairs[2] = {name.substr(1, 2), name.substr(4, 2)};
        for (int side = 0; side < 2; ++side) {
            const std::string& free = pairs[1 - side];
            for (const Row& row : rows)
                if (pairs[side] == row.pair) {
                    EXPECT_EQ(SixManCount(t, side), free[0] == free[1] ? row.like : row.unlike) << name << side;
                    ++sides;
                }
        }
    }
    EXPECT_EQ(sides, 110);
}

// Three pieces against one and three men with a pawn against a piece: the three men's count, and
// the lone piece's by the three men's shape.
TEST(SixManCounts, ThreeAgainstOnePiece) {
    struct Three {
        const char* men;
        uint64_t count;
    };
    const Three threes[] = {
        {"nnn", 795687393},  {"bnn", 2560971346},  {"bbn", 2654033462},  {"bbb", 885603570},   {"rnn", 2540315682},
        {"rbb", 2728283251}, {"rrn", 2611650399},  {"rrb", 2706549480},  {"rrr", 864592254},   {"qnn", 2411545114},
        {"qbb", 2588901061}, {"qrr", 2547484064},  {"qqn", 2350606433},  {"qqb", 2434987407},  {"qqr", 2415271436},
        {"qqq", 736854363},  {"rbn", 5356454122},  {"qbn", 5083836303},  {"qrn", 5042765577},  {"qrb", 5224919581},
        {"ppp", 1537640536}, {"npp", 6071020409},  {"nnp", 7677994559},  {"bpp", 6289527204},  {"bnp", 16186823401},
        {"bbp", 8243187360}, {"rpp", 6239761412},  {"rnp", 16057066825}, {"rbp", 16637490240}, {"rrp", 8112305064},
        {"qpp", 5920486098}, {"qnp", 15239383701}, {"qbp", 15787021288}, {"qrp", 15660230819}, {"qqp", 7297961576},
    };
    // The lone piece to move: n, b, r, q by the shape of the three men.
    struct Lone {
        const char* shape;
        uint64_t count[4];
    };
    const Lone lones[] = {
        {"unlike", {5675335080, 5882853420, 5838153840, 5535621900}},
        {"pair", {2837667540, 2941426710, 2919076920, 2767810950}},
        {"triple", {945889180, 980475570, 973025640, 922603650}},
        {"ppp", {1777129408, 1842024000, 1827875872, 1733232160}},
        {"App", {6838084896, 7087788000, 7033481568, 6669309024}},
        {"AAp", {8729470080, 9048240000, 8978912640, 8514011520}},
        {"ABp", {17458940160, 18096480000, 17957825280, 17028023040}},
    };
    int sides = 0;
    for (const IndexedTable& t : sixManTables) {
        if (t.record < 266 || (t.record >= 346 && t.record <= 380)) continue;
        const std::string name = t.name, men = name.substr(1, 3);
        for (const Three& three : threes) {
            if (men != three.men) continue;
            EXPECT_EQ(SixManCount(t, 0), three.count) << name;
            ++sides;
        }
        const bool pawn = men[2] == 'p', like = men[0] == men[1] || men[1] == men[2];
        const char* shape = !pawn              ? (men[0] == men[2] ? "triple"
                                                  : like           ? "pair"
                                                                   : "unlike")
                            : men == "ppp"     ? "ppp"
                            : men[1] == 'p'    ? "App"
                            : men[0] == men[1] ? "AAp"
                                               : "ABp";
        const int lone = int(std::string("nbrq").find(name[5]));
        for (const Lone& l : lones) {
            if (std::string(shape) != l.shape) continue;
            EXPECT_EQ(SixManCount(t, 1), l.count[lone]) << name;
            ++sides;
        }
    }
    EXPECT_EQ(sides, 280);
}

// The order and compaction of the free digits, which no count or walk can see: moving one man
// changes the index by its digit's place value, and by the digits compacted against it.
TEST_F(SixManIndex, FreeDigitsInTheirFamilysOrder) {
    struct Case {
        const char* table;
        int32_t side;
        const char *first, *second, *movedFirst, *ep;
        int64_t difference;
        const char* why;
    };
    const Case cases[] = {
        // Free pieces of two against two: the lower kind is the high digit (59 per square).
        {"kqrkqp", 1, "Kh1 Qe4 Rg2", "Kb8 Qa7 Pc6", "Kh1 Qe4 Rh2", "", 59, "the rook is the high digit"},
        {"kqrkqp", 1, "Kh1 Qe4 Rg2", "Kb8 Qa7 Pc6", "Kh1 Qf4 Rg2", "", 1, "the queen is the low digit"},
        // Three against a pawn, lone pawn to move: a like pair above the single piece is placed
        // first, and the single piece is compacted against it.
        {"kqqrkp", 1, "Kh1 Qd4 Qe4 Rc2", "Ka1 Pb6", "Kh1 Qd4 Qe4 Rh8", "", 50, "queens not compacted against the rook"},
        {"kqrrkp", 1, "Kh1 Qa3 Rd5 Re6", "Ka1 Pb6", "Kh1 Qb3 Rd5 Re6", "", 1770,
         "a single above the pair is the high digit"},
        {"kqrrkp", 1, "Kh1 Qa3 Rd5 Re6", "Ka1 Pb6", "Kh1 Qa3 Rc5 Re6", "", -1, "the pair below the single"},
        {"kqrbkp", 1, "Kh1 Qa3 Rd5 Be6", "Ka1 Pb6", "Kh1 Qb3 Rd5 Be6", "", 3540, "three unlike: the queen first"},
        {"kqrbkp", 1, "Kh1 Qa3 Rd5 Be6", "Ka1 Pb6", "Kh1 Qa3 Re5 Be6", "", 59, "three unlike: the rook second"},
        {"kqrbkp", 1, "Kh1 Qa3 Rd5 Be6", "Ka1 Pb6", "Kh1 Qa3 Rd5 Bf6", "", 1, "three unlike: the bishop last"},
        // Three men with a pawn against a piece: the lower piece is compacted against the higher.
        {"kbnpkq", 1, "Kh1 Bd4 Ne4 Pa3", "Kb8 Qa6", "Kh1 Bf4 Ne4 Pa3", "", (2 * 59 + 1) * 48,
         "knight compacted against bishop"},
        // Three pieces against one, lone piece to move: the pair is compacted against the single.
        {"kqqrkn", 1, "Kh5 Qd5 Qe6 Ra3", "Kb1 Nh8", "Kh5 Qd5 Qe6 Rb3", "", 1,
         "pair above single: the single is the low digit"},
        {"kqqrkn", 1, "Kh5 Qd5 Qe6 Ra3", "Kb1 Nh8", "Kh5 Qc5 Qe6 Ra3", "", -61, "the pair above the single"},
        {"kqqrkn", 1, "Kh5 Qd5 Qe6 Ra3", "Kb1 Nh8", "Kh5 Qd5 Qe6 Rh7", "", 42 * 61 + 38,
         "the pair compacted against the rook"},
        {"kqrrkn", 1, "Kh5 Qa3 Rd5 Re6", "Kb1 Nh8", "Kh5 Qb3 Rd5 Re6", "", 1770,
         "single above pair: the pair is the low digit"},
        // The en-passant section of a piece and a pawn on both sides: the prefix, then the free piece.
        {"kqpkrp", 0, "Kb1 Qa2 Pe5", "Kg8 Rh3 Pd5", "Kb1 Qb2 Pe5", "d6", 57 * 14, "the restricted queen's digit"},
    };
    for (const Case& c : cases) {
        const TablebaseIndexFunction index = SixManTable(c.table).side[c.side];
        const uint64_t before = TextPosition(c.first, c.second, c.ep).IndexBy(index),
                       after = TextPosition(c.movedFirst, c.second, c.ep).IndexBy(index);
        ASSERT_NE(before, kNoTablebaseIndex) << c.table;
        ASSERT_NE(after, kNoTablebaseIndex) << c.table;
        EXPECT_EQ(static_cast<int64_t>(after - before), c.difference) << c.table << ": " << c.why;
    }
}

// Input that no legal position has gets no index (random and garbage input of every side is
// IndexFunctions.InputWithoutALegalPositionGetsNoIndex's).
TEST_F(SixManIndex, InputWithoutALegalPositionGetsNoIndex) {
    struct Case {
        const char* table;
        int32_t side;
        const char *first, *second, *ep;
        int32_t invert;
        const char* why;
    };
    const Case cases[] = {
        {"kqrkqb", 0, "Kg3 Qb6 Rd5", "Kh3 Qa8 Be2", "", 0, "kings side by side"},
        {"kqrkqb", 1, "Kg3 Qb6 Rd5", "Kg3 Qa8 Be2", "", 0, "kings on one square"},
        {"kqrkqb", 0, "Kd4 Qf8 Rf8", "Kh8 Qg8 Bd8", "", 0, "two men on one square"},
        {"kqrkqb", 0, "Kd4 Qg7 Re8", "Kh8 Qa8 Bd8", "", 0, "the queen touches the king"},
        {"knnknn", 0, "Kd4 Nf7 Nb1", "Kh8 Na8 Nb8", "", 0, "a knight gives check"},
        {"kqrkpp", 0, "Kd8 Qf8 Rb8", "Kh8 Pg7 Ph7", "", 0, "beyond the count: the queen checks along the rank"},
        {"kqpkrp", 0, "Kb1 Qe7 Pc8", "Kg6 Rd2 Pf5", "", 0, "a pawn on the last rank"},
        {"kqpkrp", 1, "Kb1 Qe7 Pc4", "Kg6 Rd2 Pf1", "", 0, "a pawn on the first rank"},
        {"kqpkrp", 0, "Kb1 Qe7 Pc4", "Kg6 Rd2 Pf5", "", 2, "invert neither 0 nor 1"},
        {"kppkpp", 0, "Kc1 Pf5 Pb2", "Ke7 Pg5 Pg6", "g6", 0, "a man on the square the pawn passed"},
        {"kppkpp", 0, "Kc1 Pf5 Pb2", "Ke7 Pg5 Pa7", "h6", 0, "no pawn has just passed the square"},
        {"kppkpp", 0, "Kc1 Pf4 Pb2", "Ke7 Pg5 Pa7", "g6", 0, "no pawn can take"},
        {"kppkpp", 0, "Kc1 Pf5 Pb2", "Ke7 Pg5 Pa7", "g3", 0, "en-passant square on the wrong rank"},
        {"kqrpkp", 0, "Kc1 Qa4 Rd7 Pe5", "Kg8 Pd5", "d6", 0, "the square the pawn left is taken"},
        {"kqrpkp", 1, "Kf1 Qe3 Ra2 Pe4", "Kh5 Pd4", "e3", 0, "a man on the square the pawn passed"},
        {"kqrpkp", 0, "Kc1 Qa4 Rh6 Pe5", "Kg8 Pb5", "d6", 0, "no pawn has just passed the square"},
        {"kqrpkp", 1, "Kf1 Qb7 Ra2 Pe4", "Kh5 Pb4", "e3", 0, "no pawn can take"},
        {"kqrbkq", 1, "Kh8 Qg8 Re8 Bd8", "Kd4 Qg7", "", 0, "the lone queen touches the king"},
        {"kbnpkq", 0, "Kd8 Bg8 Ng8 Ph7", "Kh8 Qa1", "", 0, "two men on one square"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TextPosition(c.first, c.second, c.ep).IndexBy(SixManTable(c.table).side[c.side], c.invert),
                  kNoTablebaseIndex)
            << c.table << ": " << c.why;
    }
}

}  // namespace
