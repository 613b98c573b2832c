// Six-man index functions: worked indexes, largest indexes and position counts.
#include <gtest/gtest.h>

#include <string>

#include "tablebase/index/index_core.h"
#include "tablebase/index/six_man_counts.h"
#include "tablebase/six_man_support.h"

namespace {

using six_test::ParseMen;
using six_test::Table;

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
};

TEST_F(SixManIndex, WorkedAndLargestIndexes) {
    for (const IndexCase& c : kIndexCases) {
        const six_test::Men first = ParseMen(c.first), second = ParseMen(c.second);
        const int32_t ep = c.ep[0] ? int32_t(six_test::Sq(c.ep)) : 127;
        EXPECT_EQ(Table(c.table).index[c.side](first.data(), second.data(), ep, c.invert), c.index)
            << c.table << " side " << c.side << " " << c.first << " / " << c.second;
    }
}

}  // namespace
