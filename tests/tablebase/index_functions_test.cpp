// Index functions of the 3- to 5-man tables: worked positions, symmetries, position counts and
// input that no legal position has.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "tablebase/index_positions.h"
#include "tablebase/index_support.h"
#include "tablebase/six_man_support.h"
#include "tablebase/index/index_core.h"

namespace {

// The offset and total tables are built once, before the first test of the suite, because the
// index functions and the comparison of totals read them. The test of the position counts needs
// only constants and runs without the fixture.
class IndexFunctions : public ::testing::Test {
protected:
    static void SetUpTestSuite() { BuildEnumerationTables(); }
};

struct WorkedPosition {
    const char* table;
    int32_t sideToMove;  // 1: the first-named side (white here), 2: the second-named side
    const char* white;
    const char* black;
    const char* ep;  // en-passant target or ""
    uint64_t index;
};

// White holds the first-named men throughout.
const WorkedPosition kWorked[] = {
    {"kpk", 1, "Kf3 Pe4", "Ka8", "", 28234},
    {"kpk", 2, "Kf3 Pe4", "Ka8", "", 1961},
    {"kqk", 2, "Kc3 Qe5", "Kh7", "", 4490},
    {"kqkr", 1, "Kc3 Qe4", "Kg7 Rb6", "", 1266338},
    {"kqkr", 2, "Kc3 Qe4", "Kg7 Rb6", "", 825302},
    {"kqqk", 1, "Kc3 Qe4 Qa2", "Kg7", "", 565158},
    {"kqqk", 2, "Kc3 Qe4 Qa2", "Kg7", "", 438233},
    {"kpkp", 1, "Kc3 Pe5", "Kg7 Pd7", "", 1308428},
    {"kpkp", 1, "Kc3 Pe5", "Kg7 Pd5", "d6", 3846821},
    {"kpkp", 1, "Kc3 Pe5", "Kg7 Pd5", "", 1308413},  // no en-passant square: the ordinary number
    {"kpkp", 2, "Kb1 Pe4", "Kg7 Pd4", "e3", 3857993},
    {"kqrkn", 1, "Kc3 Qe4 Ra6", "Kg7 Nb6", "", 72889238},
    {"kqrkn", 2, "Kc3 Qe4 Ra6", "Kg7 Nb6", "", 47988261},
    {"kqqkq", 2, "Kc3 Qe5 Qa2", "Kg7 Qb6", "", 23445481},
    {"krrkp", 2, "Kc3 Re5 Ra2", "Kg7 Pb6", "", 27348096},
    {"kqpkq", 2, "Kc3 Qe5 Pa2", "Kg7 Qb6", "", 228408631},
    {"kqpkp", 1, "Kc3 Qh1 Pe5", "Kg7 Pb7", "", 72486495},
    {"kqpkp", 1, "Kc3 Qh1 Pe5", "Kg7 Pd5", "d6", 213555683},
    {"kqpkp", 2, "Kb1 Qh1 Pe2", "Kg7 Pd4", "", 44319123},
    {"kqpkp", 2, "Kb1 Qh1 Pe4", "Kg7 Pd4", "e3", 231439839},
    {"kppkp", 1, "Kc3 Pc5 Pe5", "Kg7 Pd5", "d6", 83486079},
    {"kppkp", 2, "Kb1 Pa2 Pe4", "Kg7 Pd4", "e3", 89149279},
    {"kppkp", 2, "Kb1 Pa2 Pe4", "Kg7 Pd6", "", 16971878},
    {"kqrbk", 1, "Kc3 Qe4 Ra6 Bh2", "Kg7", "", 71646537},
    {"kqrbk", 2, "Kc3 Qe4 Ra6 Bh2", "Kg7", "", 52544324},
    {"kqqrk", 1, "Kc3 Qe4 Qa6 Rh2", "Kg7", "", 33107103},
    {"kqqrk", 2, "Kc3 Qe4 Qa6 Rh2", "Kg7", "", 26245452},
    {"kqrrk", 1, "Kc3 Qe4 Ra6 Rh2", "Kg7", "", 34936344},
    {"kqrrk", 2, "Kc3 Qe4 Ra6 Rh2", "Kg7", "", 26272492},
    {"kqqqk", 1, "Kc3 Qe4 Qa6 Qh2", "Kg7", "", 10089298},
    {"kqqqk", 2, "Kc3 Qe4 Qa6 Qh2", "Kg7", "", 8752183},
    {"kqppk", 1, "Kc3 Qe4 Pa2 Pf4", "Kg7", "", 34141294},
    {"kqppk", 2, "Kc3 Qe4 Pa2 Pf4", "Kg7", "", 21277464},
    {"kpppk", 1, "Kc3 Pe5 Pa2 Pf4", "Kg7", "", 8879063},
    {"kpppk", 2, "Kc3 Pe5 Pa2 Pf4", "Kg7", "", 5312696},
    {"kqrpk", 2, "Kc3 Qe5 Ra7 Pf4", "Kg7", "", 56435571},
    // Random positions numbered by a separate model of the scheme, one per layout of the free and
    // restricted men, so a reordering of digits that still covers the range cannot pass.
    {"kbkn", 2, "Kb6 Be6", "Kh4 Nf8", "", 678042},
    {"knpk", 2, "Kc7 Na5 Pd7", "Ke8", "", 527689},
    {"kqbkr", 1, "Ka7 Qb2 Be2", "Kh3 Rh5", "", 17216516},
    {"kqbkr", 2, "Ka2 Qg4 Bb7", "Ka7 Rh1", "", 7923247},
    {"kbnkp", 2, "Ke1 Bd3 Nb2", "Ka5 Pb3", "", 121498388},
    {"krpkn", 2, "Kd5 Rd1 Pf7", "Kd8 Ng6", "", 292253949},
    {"kppkb", 2, "Kf1 Pb3 Ph7", "Kd1 Ba3", "", 11843962},
    {"kbpkp", 2, "Kb8 Be1 Pg4", "Ka1 Pf4", "g3", 230335570},
    {"kppkp", 1, "Kd3 Pb5 Ph4", "Kg2 Pa5", "a6", 83498964},  // h4 + 9 is a6, yet h4 cannot take
    {"kbbnk", 2, "Ke3 Bf8 Bd5 Nf6", "Kg4", "", 35093198},
    {"krnnk", 2, "Kh5 Ra3 Na4 Nb6", "Kb4", "", 38920497},
    {"knnpk", 2, "Kh3 Nf3 Ng8 Pb7", "Ke8", "", 18156932},
};

// A side is 16 slots: three for each kind from pawn to queen, starting at 3 * (kind - 1), and the
// king in slot 15. All 16 are mapped, whether or not the table has a man for them.
void MapSquares(const uint32_t* from, uint32_t* to, int32_t symmetry) {
    for (int32_t i = 0; i < 16; ++i) to[i] = Symmetric(symmetry, from[i]);
}

// "Kc3 Qe4 Qa2" becomes "Qa2 Qe4 Kc3 ": the two queens are read in the other order and so change
// slots, while the position stays the same.
std::string Reversed(const std::string& men) {
    std::istringstream in(men);
    std::vector<std::string> words{std::istream_iterator<std::string>(in), {}};
    std::reverse(words.begin(), words.end());
    std::string out;
    for (const std::string& w : words) out += w + " ";
    return out;
}

// Every worked position also with like men in the other slot order; pawn tables also mirrored
// a-h and with the ranks mirrored under invert; pawnless tables under all eight symmetries and
// whatever epSquare and invert say.
TEST_F(IndexFunctions, WorkedPositionsInEverySlotOrderAndFrame) {
    for (const WorkedPosition& w : kWorked) {
        const IndexedTable& table = TableNamed(w.table);
        const bool pawns = std::string(w.table).find('p') != std::string::npos;
        for (int32_t order = 0; order < 2; ++order) {
            const TextPosition p(order ? Reversed(w.white) : w.white, order ? Reversed(w.black) : w.black, w.ep);
            // With both kings on the a1-h8 diagonal a position and its mirror in it are two entries.
            const uint32_t fold = pawnlessFoldMask[p.first[15]];
            // Both kings are looked at after the first king's folding mask has been applied to
            // them, so what counts is the diagonal of the folded frame and not of the board as
            // given. offDiagonal is zero for a square on that diagonal.
            const bool bothOnDiagonal = !offDiagonal[p.first[15] ^ fold] && !offDiagonal[p.second[15] ^ fold];
            // Symmetries 0 to 3 are the mirrors in files and ranks; 4 to 7 add the one in the
            // diagonal. That one would turn a pawn's direction sideways, so pawn tables leave it
            // out, and it leads to a different entry when both kings stand on the diagonal.
            const int32_t symmetries = pawns ? 4 : bothOnDiagonal ? 4 : 8;
            for (int32_t s = 0; s < symmetries; ++s) {
                uint32_t f[16], g[16];
                MapSquares(p.first, f, s);
                MapSquares(p.second, g, s);
                // Bit 1 mirrors the ranks: the first-named side is then black.
                const int32_t invert = pawns ? (s >> 1) & 1 : s & 1;
                // 127 means no en-passant square and must not be mapped like one. For pawnless
                // tables 9 * s runs through 0, 9, ..., 63 as squares the function has to ignore.
                const int32_t epArg = pawns ? (p.ep == 127 ? 127 : static_cast<int32_t>(Symmetric(s, p.ep))) : 9 * s;
                EXPECT_EQ(table.side[w.sideToMove - 1](f, g, epArg, invert), w.index)
                    << w.table << " side " << w.sideToMove << " " << w.white << " / " << w.black << " ep "
                    << w.ep << " order " << order << " symmetry " << s;
            }
        }
    }
}

// The position counts of the catalogue as the tables of the scheme state them.
TEST(IndexPositionCounts, CountsOfTheCatalogue) {
    struct Case {
        const char* table;
        uint64_t side1, side2;
    };
    // With the bare king to move and no pawns, the counts can be checked by hand from the 462
    // placements of two kings: krk has 462 * 62 = 28644, kqrk 462 * 62 * 61 = 1747284, and kqqk
    // half of that, 873642, because like men are numbered as unordered pairs. A 0 marks a side
    // whose count is not stated here and is skipped below; it is not a count of zero.
    const Case cases[] = {
        {"kpk", 81664, 84012},         {"knk", 26282, 28644},         {"kbk", 27243, 28644},
        {"krk", 27030, 28644},         {"kqk", 25629, 28644},         {"kpkp", 3863492, 3863492},
        {"knkp", 4931904, 4981504},    {"knkn", 1603202, 1603202},    {"kbkp", 5112000, 4981504},
        {"kbkn", 1661823, 1603202},    {"kbkb", 1661823, 1661823},    {"krkp", 5072736, 4981504},
        {"krkn", 1649196, 1603202},    {"krkb", 1649196, 1661823},    {"krkr", 1649196, 1649196},
        {"kqkp", 4810080, 4981504},    {"kqkn", 1563735, 1603202},    {"kqkb", 1563735, 1661823},
        {"kqkr", 1563735, 1649196},    {"kqkq", 1563735, 1563735},    {"kppk", 1806671, 1912372},
        {"knpk", 4648581, 5124732},    {"knnk", 735304, 873642},      {"kbpk", 4817128, 5124732},
        {"kbnk", 1550620, 1747284},    {"kbbk", 789885, 873642},      {"krpk", 4779530, 5124732},
        {"krnk", 1538479, 1747284},    {"krbk", 1594560, 1747284},    {"krrk", 777300, 873642},
        {"kqpk", 4533490, 5124732},    {"kqnk", 1459616, 1747284},    {"kqbk", 1512507, 1747284},
        {"kqrk", 1500276, 1747284},    {"kqqk", 698739, 873642},
        // Five men: the sides whose counts are stated outright.
        {"kppkp", 84219361, 89391280}, {"knpkp", 219921779, 231758952}, {"kbpkp", 227896016, 231758952},
        {"krpkp", 226121876, 231758952}, {"kqpkp", 214481388, 231758952}, {"kppkr", 0, 119209296},
        {"kppkq", 0, 113036880},       {"kbnkp", 290989584, 0},       {"kbnkn", 93037200, 0},
        {"krrkp", 145901232, 0},       {"kqrkp", 281568240, 0},       {"kqrkq", 90038460, 0},
        {"kqqkp", 131170128, 0},       {"kpppk", 26061704, 28388716}, {"knppk", 102898651, 114742320},
        {"knnpk", 130135501, 153741960}, {"knnnk", 13486227, 17472840}, {"kbppk", 106602156, 114742320},
        {"kbnpk", 274352939, 307483920}, {"kbbpk", 139715040, 153741960}, {"kbbbk", 15010230, 17472840},
        {"krnpk", 272153675, 307483920}, {"krbpk", 281991360, 307483920}, {"krrpk", 137491197, 153741960},
        {"krrnk", 44265261, 52418520}, {"krrbk", 45873720, 52418520}, {"krrrk", 14644690, 17472840},
        {"krbnk", 0, 104837040},       {"kqnpk", 258294639, 307483920}, {"kqbpk", 267576632, 307483920},
        {"kqrpk", 265421907, 307483920}, {"kqrrk", 43157690, 52418520}, {"kqqpk", 123688859, 153741960},
        {"kqqnk", 39840787, 52418520}, {"kqqbk", 41270973, 52418520}, {"kqqrk", 40916820, 52418520},
        {"kqqqk", 12479974, 17472840}, {"knpkb", 0, 306720000},
    };
    for (const Case& c : cases) {
        const IndexedTable& table = TableNamed(c.table);
        if (c.side1) {
            EXPECT_EQ(tbPositionCounts3To5[table.record][0], c.side1) << c.table;
        }
        if (c.side2) {
            EXPECT_EQ(tbPositionCounts3To5[table.record][1], c.side2) << c.table;
        }
    }
}

// The constant totals behind the counts are the ones the build forms.
TEST_F(IndexFunctions, ConstantTotalsEqualTheBuiltTables) {
    // A null offset table belongs to a combination the build makes no table for; its constant is
    // not compared.
    const auto same = [](const uint32_t* built, uint32_t constant, uint32_t total) {
        if (built) {
            EXPECT_EQ(constant, total);
        }
    };
    for (uint32_t i = 0; i < 6; ++i) {
        // schemeTotals is indexed 1 for tables with pawns and 0 for those without, which the built
        // arrays spell out in their names.
        same(singleOffsetsPawn[i], schemeTotals.single[1][i], singleTotalPawn[i]);
        same(singleOffsetsPawnless[i], schemeTotals.single[0][i], singleTotalPawnless[i]);
        // A kind may be paired with itself, and each combination is compared once with the larger
        // index first, hence j <= i and k <= j.
        for (uint32_t j = 0; j <= i; ++j) {
            same(pairOffsetsPawn[i][j], schemeTotals.pair[1][i][j], pairTotalPawn[i][j]);
            same(pairOffsetsPawnless[i][j], schemeTotals.pair[0][i][j], pairTotalPawnless[i][j]);
            for (uint32_t k = 0; k <= j; ++k) {
                same(tripleOffsetsPawn[i][j][k], schemeTotals.triple[1][i][j][k], tripleTotalPawn[i][j][k]);
                same(tripleOffsetsPawnless[i][j][k], schemeTotals.triple[0][i][j][k], tripleTotalPawnless[i][j][k]);
            }
        }
    }
}

// Random legal positions of every side of 3 to 6 men: the index is below the count, does not change under the
// symmetries the frames fold, with like men in another slot order, or with an en-passant square or
// invert that the table does not read.
TEST_F(IndexFunctions, RandomPositionsKeepTheirIndexUnderTheFoldedSymmetries) {
    std::mt19937_64 rng(20261230);
    for (const IndexedTable* t : EveryIndexedTable()) {
        const IndexedTable& table = *t;
        const TableMaterial material = ParseTableName(table.name);
        const bool pawns = material.first[1] + material.second[1] > 0;
        const bool bothPawns = material.first[1] > 0 && material.second[1] > 0;
        for (int32_t side = 0; side < 2; ++side) {
            const TablebaseIndexFunction index = table.side[side];
            const uint64_t count = PositionCount(table, side);
            // Only tables with pawns on both sides can have an en-passant square. They get twice
            // the positions, since every second one asks for such a square, and the plain ones
            // still number 60.
            for (int32_t n = 0; n < (bothPawns ? 120 : 60); ++n) {
                uint32_t white[16], black[16], w[16], b[16];
                const int32_t ep = RandomLegalPosition(material, side, bothPawns && n % 2 == 1, rng, white, black);
                const uint64_t expected = index(white, black, ep, 0);
                // An assertion and not an expectation: the comparisons below would say nothing
                // once the value they compare with is out of range.
                ASSERT_LT(expected, count) << table.name << " side " << side + 1;
                const auto same = [&](const uint32_t* f, const uint32_t* g, int32_t e, int32_t invert, const char* what) {
                    EXPECT_EQ(index(f, g, e, invert), expected) << table.name << " side " << side + 1 << " " << what;
                };
                // Like men in another slot order.
                std::copy(white, white + 16, w);
                std::copy(black, black + 16, b);
                for (int32_t kind = 1; kind <= 5; ++kind) {
                    const uint32_t slot = static_cast<uint32_t>(3 * (kind - 1));
                    // The first and the last man of a kind change places: slots 0 and 1 of two
                    // pawns, 0 and 2 of three with the middle one left alone. A single man has
                    // nothing to swap with.
                    if (material.first[kind] > 1) std::swap(w[slot], w[slot + material.first[kind] - 1]);
                    if (material.second[kind] > 1) std::swap(b[slot], b[slot + material.second[kind] - 1]);
                }
                if (ep == 127 || !bothPawns) same(w, b, ep, 0, "slot order");
                if (!pawns) {
                    // The mask is taken from the king of the side to move, slot 15 of white for
                    // side 0 and of black for side 1.
                    const uint32_t fold = pawnlessFoldMask[(side == 0 ? white : black)[15]];
                    const bool bothOnDiagonal = !offDiagonal[white[15] ^ fold] && !offDiagonal[black[15] ^ fold];
                    // s = 0 would only repeat the baseline. The upper limit follows the same
                    // diagonal rule as in the worked positions.
                    for (int32_t s = 1; s < (bothOnDiagonal ? 4 : 8); ++s) {
                        MapSquares(white, w, s);
                        MapSquares(black, b, s);
                        // A pawnless table depends on neither of the last two arguments, so a
                        // random square and a changing invert must leave the index alone.
                        same(w, b, static_cast<int32_t>(rng() % 64), s & 1, "symmetry");
                    }
                    // The rest is for pawn tables, whose invert has to agree with the mirror
                    // applied.
                    continue;
                }
                for (int32_t s = 1; s < 4; ++s) {
                    MapSquares(white, w, s);
                    MapSquares(black, b, s);
                    const int32_t e = ep == 127 ? 127 : static_cast<int32_t>(Symmetric(s, static_cast<uint32_t>(ep)));
                    // s = 2 and s = 3 mirror the ranks, and s >> 1 is then 1: the first-named
                    // pawns now move down the board and the function must be told.
                    same(w, b, e, s >> 1, "mirror");
                }
                // With pawns on one side only, no capture in passing exists, so the argument is
                // noise.
                if (!bothPawns) same(white, black, static_cast<int32_t>(rng() % 64), 0, "unread en-passant square");
            }
        }
    }
}

// Input that no legal position has gets no index, and nothing is read outside the tables (the
// sanitizer build watches), whatever the arguments hold.
TEST_F(IndexFunctions, InputWithoutALegalPositionGetsNoIndex) {
    struct Case {
        const char* table;
        int32_t sideToMove;
        const char *white, *black, *ep;
        // Passed on as it stands, which lets a case hand over 2.
        int32_t invert;
        const char* why;
    };
    // With the first side to move, the second king may not be in check: a pawn on e4 attacks d5, a
    // queen on g6 touches g7, a rook on f8 reaches h8. An en-passant square d6 needs White to
    // move, a black pawn on d5, a white pawn on c5 or e5, and d7 empty. A square that fails this
    // gives no index, whereas passing no square at all gives the ordinary number.
    const Case cases[] = {
        {"kqkr", 1, "Kc3 Qe4", "Kd4 Rb6", "", 0, "kings side by side"},
        {"kqk", 2, "Kc3 Qe5", "Kc4", "", 0, "bare king beside the other"},
        {"kpk", 1, "Kf3 Pe4", "Kd5", "", 0, "the pawn gives contact check"},
        {"kqkr", 1, "Kc3 Qg6", "Kg7 Rb6", "", 0, "the queen touches the king"},
        {"kpk", 1, "Kf3 Pe8", "Ka8", "", 0, "pawn on the last rank"},
        {"kpk", 2, "Kf3 Pe1", "Ka8", "", 0, "restricted type-0 pawn on the first rank"},
        {"kqkp", 1, "Kc3 Qe4", "Kg7 Pb1", "", 0, "free pawn on the first rank"},
        {"kqkr", 1, "Kc3 Qe4", "Kg7 Re4", "", 0, "two men on one square"},
        {"kqqk", 2, "Kc3 Qe4 Qe4", "Kg7", "", 0, "like men on one square"},
        {"krk", 2, "Kc3 Rg7", "Kg7", "", 0, "free man on the king's square"},
        {"kpk", 1, "Kf3 Pe4", "Ka8", "", 2, "invert neither 0 nor 1"},
        {"kpkp", 1, "Kc3 Pe5", "Kg7 Pd5", "d3", 0, "en-passant square on the wrong rank"},
        {"kpkp", 1, "Kc3 Pe5", "Kg7 Pa5", "d6", 0, "no pawn has just passed the square"},
        {"kpkp", 1, "Kc3 Pe4", "Kg7 Pd5", "d6", 0, "no pawn can take"},
        {"kppkp", 1, "Kc3 Pc5 Pd7", "Kg7 Pd5", "d6", 0, "the square the pawn left is taken"},
        {"krk", 1, "Kd4 Rf8", "Kh8", "", 0, "beyond the file: the rook checks along the eighth rank"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TextPosition(c.white, c.black, c.ep).IndexBy(TableNamed(c.table).side[c.sideToMove - 1], c.invert),
                  kNoTablebaseIndex)
            << c.table << ": " << c.why;
    }

    // Squares off the board and arbitrary en-passant squares and invert values.
    std::mt19937_64 rng(7);
    uint32_t white[16], black[16];
    for (const IndexedTable* t : EveryIndexedTable()) {
        const IndexedTable& table = *t;
        const TableMaterial material = ParseTableName(table.name);
        for (int32_t side = 0; side < 2; ++side) {
            const uint64_t count = PositionCount(table, side);
            for (int32_t n = 0; n < 40; ++n) {
                // Starts from a legal position, so that the one damaged slot is the only thing
                // wrong with the men.
                RandomLegalPosition(material, side, false, rng, white, black);
                uint32_t* victim = n % 2 ? white : black;
                // Setting bit 6, or one random bit from 6 to 31, puts the number at 64 or above:
                // square 12 becomes 76 with bit 6. Every third round damages the king, the others
                // a random slot that may hold no man of this table, which is why a valid index is
                // accepted below as well.
                victim[n % 3 == 0 ? 15 : static_cast<uint32_t>(rng() % 15)] |= n % 4 == 0 ? 64 : 1u << (6 + rng() % 26);
                // Any 32-bit value, negative ones included, and the same for invert.
                const int32_t ep = static_cast<int32_t>(rng());
                const uint64_t result = table.side[side](white, black, ep, static_cast<int32_t>(rng()));
                EXPECT_TRUE(result == kNoTablebaseIndex || result < count) << table.name;
            }
            // Here the squares are on the board but unrelated, so men can share a square, kings
            // can touch and pawns can stand on the end ranks; a draw may also happen to be legal.
            // The en-passant argument runs up to 129, which takes in 127 and numbers off the
            // board.
            for (int32_t n = 0; n < 40; ++n) {
                for (int32_t i = 0; i < 16; ++i) {
                    white[i] = static_cast<uint32_t>(rng() % 64);
                    black[i] = static_cast<uint32_t>(rng() % 64);
                }
                const uint64_t result =
                    table.side[side](white, black, static_cast<int32_t>(rng() % 130), static_cast<int32_t>(rng() % 2));
                EXPECT_TRUE(result == kNoTablebaseIndex || result < count) << table.name;
            }
        }
    }
}

}  // namespace
