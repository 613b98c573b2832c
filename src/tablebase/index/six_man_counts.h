// Position counts of the six-man table sides: one more than the largest index a legal position
// gets. Each family's count is its formula's total less the run of top indexes that hold no legal
// position; the totals are those of the enumeration tables, kept here as constants so that the
// catalogue can be constant data.
#pragma once

#include <array>
#include <cstdint>

#include "tablebase/index/six_man.h"

namespace six_man {

constexpr bool SameText(const char* a, const char* b) {
    while (*a && *a == *b) ++a, ++b;
    return *a == *b;
}

// Totals of the offset arrays, keyed by their types' letters ("QR" = [Q][R]; "P" a pawn to move).
struct TotalRow {
    const char* types;
    uint64_t total;
};

constexpr TotalRow kPairTotalPawnless[] = {
    {"NN", 735304},  {"BN", 1550621}, {"BB", 789885},  {"RN", 1538479}, {"RB", 1594560},
    {"RR", 777639},  {"QN", 1459616}, {"QB", 1512507}, {"QR", 1500642}, {"QQ", 699072},
};
constexpr TotalRow kSingleTotalPawnless[] = {{"N", 26282}, {"B", 27243}, {"R", 27036}, {"Q", 25635}};
constexpr TotalRow kTripleTotalPawnless[] = {
    {"NNN", 13486227}, {"BNN", 43406296}, {"BBN", 44983620}, {"BBB", 15010230}, {"RNN", 43056199},
    {"RBB", 46242090}, {"RRN", 44265261}, {"RRB", 45873720}, {"RRR", 14654106}, {"QNN", 40873647},
    {"QBB", 43879680}, {"QRR", 43177698}, {"QQN", 39840787}, {"QQB", 41270973}, {"QQR", 40936806},
    {"QQQ", 12489057}, {"RBN", 90787360}, {"QBN", 86166719}, {"QRN", 85470663}, {"QRB", 88558020},
};
constexpr TotalRow kSingleTotalPawn[] = {{"P", 81664}, {"N", 102748}, {"B", 106500}, {"R", 105684}, {"Q", 100212}};
constexpr TotalRow kPairTotalPawn[] = {
    {"PP", 1806671}, {"NP", 4648581}, {"NN", 2874826}, {"BP", 4817128}, {"BN", 6062284},
    {"BB", 3087990}, {"RP", 4779624}, {"RN", 6014436}, {"RB", 6233400}, {"RR", 3039726},
    {"QP", 4533584}, {"QN", 5706344}, {"QB", 5912880}, {"QR", 5866128}, {"QQ", 2732826},
};
constexpr TotalRow kTripleTotalPawn[] = {
    {"PPP", 26061704},  {"NPP", 102898651}, {"NNP", 130135501}, {"NNN", 52729628},  {"BPP", 106602156},
    {"BNP", 274352986}, {"BNN", 169710844}, {"BBP", 139715040}, {"BBN", 175872900}, {"BBB", 58683360},
    {"RPP", 105758668}, {"RNP", 272153675}, {"RNN", 168331696}, {"RBP", 281991360}, {"RBN", 354930000},
    {"RBB", 180774540}, {"RRP", 137496696}, {"RRN", 173042664}, {"RRB", 179323020}, {"RRR", 57280104},
    {"QPP", 100347222}, {"QNP", 258294639}, {"QNN", 159803328}, {"QBP", 267576632}, {"QBN", 336876476},
    {"QBB", 171545220}, {"QRP", 265427688}, {"QRN", 334134732}, {"QRB", 346191120}, {"QRR", 168779772},
    {"QQP", 123694264}, {"QQN", 155755768}, {"QQB", 161341500}, {"QQR", 160025364}, {"QQQ", 48822000},
};

template <int N>
constexpr uint64_t Total(const TotalRow (&rows)[N], const uint8_t* kinds, int count) {
    char key[4] = {};
    for (int i = 0; i < count; ++i) key[i] = " PNBRQ"[kinds[i]];
    for (const TotalRow& row : rows)
        if (SameText(row.types, key)) return row.total;
    return 0;
}

// Sides whose top indexes hold no legal position, by how many indexes they fall short.
struct ShortRow {
    const char* name;
    int side;
    uint64_t indexes;
};

constexpr ShortRow kTwoTwoPawnsShort[] = {
    {"kppkpp", 0, 1},      {"kppkpp", 1, 1},      {"kbnkpp", 0, 1128},   {"kbnknp", 0, 2832},
    {"kbnkbp", 0, 2832},   {"krpkbn", 1, 2832},   {"kqpkbn", 1, 2832},   {"kqrknp", 0, 2832},
    {"kqrkbp", 0, 2832},   {"kqrkrp", 0, 2832},   {"kqrkqp", 0, 2832},   {"krrkpp", 0, 131976},
    {"kqqkpp", 0, 129720}, {"kqrkpp", 0, 138744}, {"krpkpp", 0, 1232},   {"kqpkpp", 0, 1232},
    {"krnkrp", 1, 54},     {"krbkrp", 1, 54},     {"kqnkrp", 1, 54},     {"kqbkrp", 1, 54},
    {"kqrkrp", 1, 54},     {"kqnkqp", 1, 54},     {"kqbkqp", 1, 54},     {"kqrkqp", 1, 54},
    {"krrkrp", 1, 54},     {"kqqkrp", 1, 54},     {"kqqkqp", 1, 54},
};

// Three pieces with the three to move: the short in lone-piece radices (59 indexes each).
constexpr ShortRow kThreeOnePawnlessShort[] = {
    {"bnn", 0, 2}, {"bbn", 0, 2}, {"rnn", 0, 1}, {"rbb", 0, 1}, {"qnn", 0, 1},  {"qbb", 0, 1},
    {"qrr", 0, 2}, {"qqr", 0, 2}, {"rbn", 0, 2}, {"qbn", 0, 2}, {"qrn", 0, 60}, {"qrb", 0, 61},
};

constexpr ShortRow kPawnThreePieceShort[] = {
    {"kbnpkn", 0, 2773}, {"kbnpkb", 0, 2773}, {"kbnpkr", 0, 2773}, {"kbnpkq", 0, 2773}, {"kqrpkn", 0, 2773},
    {"kqrpkb", 0, 2773}, {"kqrpkr", 0, 2773}, {"kqrpkq", 0, 2773}, {"kpppkr", 1, 34592}, {"kpppkq", 1, 34592},
};

template <int N>
constexpr uint64_t Short(const ShortRow (&rows)[N], const char* name, int side) {
    for (const ShortRow& row : rows)
        if (row.side == side && SameText(row.name, name)) return row.indexes;
    return 0;
}

// Three men against a pawn: the counts as their table gives them, in record order from 346.
constexpr uint64_t kThreeAgainstPawnCounts[35][2] = {
    {1196695343, 1348100424},   {4796630713, 5271860528},   {6156616111, 6835422612},
    {2531022144, 2939087360},   {4969303175, 5271860528},   {12979462304, 13670845224},
    {8146120416, 8817262080},   {6609838740, 6835422612},   {8441899104, 8817262080},
    {2816801280, 2939087360},   {4929998839, 5271860528},   {12875424829, 13670845224},
    {8079921360, 8817262080},   {13340861520, 13670845224}, {17036639904, 17634524160},
    {8677177872, 8817262080},   {6504899238, 6835422612},   {8306047872, 8817262080},
    {8607504960, 8817262080},   {2749283520, 2939087360},   {4677701571, 5271860528},
    {12219736849, 13670845224}, {7670559696, 8817262080},   {12658882024, 13670845224},
    {16170070752, 17634524160}, {8234170512, 8817262080},   {12557225406, 13670845224},
    {16038464256, 17634524160}, {16617170832, 17634524160}, {8101097520, 8817262080},
    {5851888362, 6835422612},   {7476276864, 8817262080},   {7744392000, 8817262080},
    {7680886080, 8817262080}, {2343300048, 2939087360},
};

constexpr uint64_t TwoTwoPawnlessCount(const SixMen& men, int side) {
    const uint8_t* mover = side == 0 ? men.first : men.second;
    const uint8_t* other = side == 0 ? men.second : men.first;
    const bool unequal = (mover[0] == kQueen && mover[1] == kRook) || (mover[0] == kBishop && mover[1] == kKnight);
    return (Total(kPairTotalPawnless, mover, 2) - unequal) * (other[0] == other[1] ? 1770 : 3540);
}

constexpr uint64_t TwoTwoPawnsCount(const char* name, const SixMen& men, int side) {
    const uint8_t* mover = side == 0 ? men.first : men.second;
    const uint8_t* other = side == 0 ? men.second : men.first;
    const int rp = CountKind(mover, 2, kPawn), fp = CountKind(other, 2, kPawn);
    const uint64_t pawnRadix = fp == 0 ? 1 : fp == 1 ? 48 - rp : (48 - rp) * (47 - rp) / 2;
    const uint64_t pieceRadix = fp == 2 ? 1 : fp == 1 ? 59 : other[0] == other[1] ? 1770 : 3540;
    uint64_t count = Total(kPairTotalPawn, mover, 2) * pawnRadix * pieceRadix;
    if (rp > 0 && fp > 0) {
        const uint64_t prefixes = rp == 2 ? kPawnKingPairs : Total(kSingleTotalPawn, mover, 1);
        count += prefixes * (fp == 2 ? (rp == 2 ? 43 : 44) : 57) * (rp == 2 ? 44 : 1) * 14;
    }
    return count - Short(kTwoTwoPawnsShort, name, side);
}

constexpr uint64_t ThreeOnePawnlessCount(const char* name, const SixMen& men, int side) {
    const uint8_t* t = men.first;
    if (side == 0) {
        const char three[4] = {name[1], name[2], name[3], '\0'};
        return (Total(kTripleTotalPawnless, t, 3) - Short(kThreeOnePawnlessShort, three, 0)) * 59;
    }
    const uint64_t radix = t[0] != t[1] && t[1] != t[2] ? 215940 : t[0] == t[2] ? 35990 : 107970;
    return Total(kSingleTotalPawnless, men.second, 1) * radix;
}

constexpr uint64_t PawnThreePieceCount(const char* name, const SixMen& men, int side) {
    const uint8_t* t = men.first;
    uint64_t count;
    if (side == 0) {
        count = Total(kTripleTotalPawn, t, 3) * 59;
    } else {
        const int pieces = 3 - CountKind(t, 3, kPawn);
        const uint64_t radix = pieces == 0 ? 17296 : pieces == 1 ? 59 * 1128 : t[0] == t[1] ? 1770 * 48 : 3540 * 48;
        count = Total(kSingleTotalPawn, men.second, 1) * radix;
    }
    return count - Short(kPawnThreePieceShort, name, side);
}

// side 0: the first-named side to move; 1: the second-named. record is the catalogue's number.
constexpr uint64_t SixManPositionCount(int record, const char* name, int side) {
    const SixMen men = ParseSixMen(name);
    const bool pawns = CountKind(men.first, men.firstCount, kPawn) + CountKind(men.second, men.secondCount, kPawn) > 0;
    if (men.firstCount == 2) return pawns ? TwoTwoPawnsCount(name, men, side) : TwoTwoPawnlessCount(men, side);
    if (men.second[0] == kPawn) return kThreeAgainstPawnCounts[record - 346][side];
    if (CountKind(men.first, 3, kPawn) > 0) return PawnThreePieceCount(name, men, side);
    return ThreeOnePawnlessCount(name, men, side);
}

}  // namespace six_man

#define VANTOREL_SIX_MAN_NAME(record, Name, name) name,
inline constexpr const char* tbSixManNames[295] = {VANTOREL_TB_TABLES_6(VANTOREL_SIX_MAN_NAME)};
#undef VANTOREL_SIX_MAN_NAME

// tbPositionCounts6[record] = {positionCount[0], positionCount[1]} of catalogue records 146..440
// (the lower records hold zeros), for the catalogue.
inline constexpr std::array<std::array<uint64_t, 2>, 441> tbPositionCounts6 = [] {
    std::array<std::array<uint64_t, 2>, 441> counts{};
    for (int record = 146; record <= 440; ++record)
        for (int side = 0; side < 2; ++side)
            counts[record][side] = six_man::SixManPositionCount(record, tbSixManNames[record - 146], side);
    return counts;
}();
