// Static evaluation: piece terms, king shelter, storm and attack, the blend of opening and endgame
// scores by game phase, and the material-imbalance terms.
//
// Every accumulator is 16-bit and from its own side's view; every division truncates toward zero,
// so a position and its colour mirror evaluate to exactly negated values.
#include <cstdlib>
#include <string>

#include "board/rays.h"
#include "board/sides.h"
#include "eval/eval.h"
#include "eval/eval_tables.h"
#include "eval/king_walks.h"
#include "shell/shell.h"

int16_t positionalScore;
uint8_t evalDebugPrint;

namespace {

// All square tables: rank 8 first, files a to h; side 2 reads them at 99 - square.
constexpr auto kingSquareOpening = BoardTable<int8_t>({
    -40, -40, -50, -60, -60, -50, -40, -40,  //
    -30, -30, -40, -60, -60, -40, -30, -30,  //
    -20, -20, -30, -50, -50, -30, -20, -20,  //
    -10, 0, -20, -40, -40, -20, 0, -10,      //
    0, 10, -10, -30, -30, -10, 10, 0,        //
    10, 20, 0, -20, -20, 0, 20, 10,          //
    30, 40, 20, 0, 0, 20, 40, 30,            //
    41, 51, 31, 11, 11, 31, 51, 41,          //
});
constexpr auto kingSquareEndgame = BoardTable<int8_t>({
    -64, -40, -28, -16, -16, -28, -40, -64,  //
    -41, -17, -5, 7, 7, -5, -17, -41,        //
    -30, -6, 6, 18, 18, 6, -6, -30,          //
    -19, 5, 17, 29, 29, 17, 5, -19,          //
    -20, 4, 16, 28, 28, 16, 4, -20,          //
    -33, -9, 3, 15, 15, 3, -9, -33,          //
    -46, -22, -10, 2, 2, -10, -22, -46,      //
    -71, -47, -35, -23, -23, -35, -47, -71,  //
});
constexpr auto knightOutpost = BoardTable<int16_t>({
    0, 0, 0, 0, 0, 0, 0, 0,    //
    0, 0, 0, 0, 0, 0, 0, 0,    //
    0, 0, 4, 5, 5, 4, 0, 0,    //
    0, 2, 5, 10, 10, 5, 2, 0,  //
    0, 2, 5, 10, 10, 5, 2, 0,  //
    0, 0, 0, 0, 0, 0, 0, 0,    //
    0, 0, 0, 0, 0, 0, 0, 0,    //
    0, 0, 0, 0, 0, 0, 0, 0,    //
});
constexpr auto knightSquareOpening = BoardTable<int8_t>({
    -125, -25, -15, -10, -10, -15, -25, -125,  //
    -20, -10, 0, 5, 5, 0, -10, -20,            //
    -5, 5, 15, 20, 20, 15, 5, -5,              //
    -5, 5, 15, 20, 20, 15, 5, -5,              //
    -10, 0, 10, 15, 15, 10, 0, -10,            //
    -20, -10, 0, 5, 5, 0, -10, -20,            //
    -35, -25, -15, -10, -10, -15, -25, -35,    //
    -49, -40, -30, -25, -25, -30, -40, -49,    //
});
constexpr auto knightSquareEndgame = BoardTable<int8_t>({
    -40, -30, -20, -15, -15, -20, -30, -40,  //
    -30, -20, -10, -5, -5, -10, -20, -30,    //
    -20, -10, 0, 5, 5, 0, -10, -20,          //
    -15, -5, 5, 10, 10, 5, -5, -15,          //
    -15, -5, 5, 10, 10, 5, -5, -15,          //
    -20, -10, 0, 5, 5, 0, -10, -20,          //
    -30, -20, -10, -5, -5, -10, -20, -30,    //
    -40, -30, -20, -15, -15, -20, -30, -40,  //
});
constexpr auto bishopSquareOpening = BoardTable<int8_t>({
    -8, -8, -6, -4, -4, -6, -8, -8,          //
    -8, 0, -2, 0, 0, -2, 0, -8,              //
    -6, -2, 4, 2, 2, 4, -2, -6,              //
    -4, 0, 2, 8, 8, 2, 0, -4,                //
    -4, 0, 2, 8, 8, 2, 0, -4,                //
    -6, -2, 4, 2, 2, 4, -2, -6,              //
    -8, 0, -2, 0, 0, -2, 0, -8,              //
    -18, -18, -16, -14, -14, -16, -18, -18,  //
});
constexpr auto bishopSquareEndgame = BoardTable<int8_t>({
    -18, -12, -9, -6, -6, -9, -12, -18,  //
    -12, -6, -3, 0, 0, -3, -6, -12,      //
    -9, -3, 0, 3, 3, 0, -3, -9,          //
    -6, 0, 3, 6, 6, 3, 0, -6,            //
    -6, 0, 3, 6, 6, 3, 0, -6,            //
    -9, -3, 0, 3, 3, 0, -3, -9,          //
    -12, -6, -3, 0, 0, -3, -6, -12,      //
    -18, -12, -9, -6, -6, -9, -12, -18,  //
});
constexpr auto rookSquareOpening = BoardTable<int8_t>({
    -6, -3, 0, 3, 3, 0, -3, -6,  //
    -6, -3, 0, 3, 3, 0, -3, -6,  //
    -6, -3, 0, 3, 3, 0, -3, -6,  //
    -6, -3, 0, 3, 3, 0, -3, -6,  //
    -6, -3, 0, 3, 3, 0, -3, -6,  //
    -6, -3, 0, 3, 3, 0, -3, -6,  //
    -6, -3, 0, 3, 3, 0, -3, -6,  //
    -6, -3, 0, 3, 3, 0, -3, -6,  //
});
constexpr std::array<int8_t, 100> rookSquareEndgame{};
constexpr auto queenSquareOpening = BoardTable<int8_t>({
    0, 0, 0, 0, 0, 0, 0, 0,          //
    0, 0, 0, 0, 0, 0, 0, 0,          //
    0, 0, 0, 0, 0, 0, 0, 0,          //
    0, 0, 0, 0, 0, 0, 0, 0,          //
    0, 0, 0, 0, 0, 0, 0, 0,          //
    0, 0, 0, 0, 0, 0, 0, 0,          //
    0, 0, 0, 0, 0, 0, 0, 0,          //
    -5, -5, -5, -5, -5, -5, -5, -5,  //
});
constexpr auto queenSquareEndgame = BoardTable<int8_t>({
    -24, -16, -12, -8, -8, -12, -16, -24,  //
    -16, -8, -4, 0, 0, -4, -8, -16,        //
    -12, -4, 0, 4, 4, 0, -4, -12,          //
    -8, 0, 4, 8, 8, 4, 0, -8,              //
    -8, 0, 4, 8, 8, 4, 0, -8,              //
    -12, -4, 0, 4, 4, 0, -4, -12,          //
    -16, -8, -4, 0, 0, -4, -8, -16,        //
    -24, -16, -12, -8, -8, -12, -16, -24,  //
});

// Mobility by the code of the square reached + 7 (codes -7..8): king, queen, rook, bishop,
// knight, pawn of side 2, -1, empty, border, then side 1's men, 8.
constexpr int16_t side1KnightMobility[16] = {3, 3, 3, 1, 1, 1, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0};
constexpr int16_t side1BishopMobility[16] = {3, 3, 3, 1, 1, 1, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0};
constexpr int16_t side1RookMobility[16] = {3, 3, 1, 1, 1, 1, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0};
constexpr int16_t side2KnightMobility[16] = {0, 0, 0, 0, 0, 0, 0, 1, 0, 1, 1, 1, 3, 3, 3, 0};
constexpr int16_t side2BishopMobility[16] = {0, 0, 0, 0, 0, 0, 0, 1, 0, 1, 1, 1, 3, 3, 3, 0};
constexpr int16_t side2RookMobility[16] = {0, 0, 0, 0, 0, 0, 0, 1, 0, 1, 1, 1, 1, 3, 3, 0};

// By attacker count; single-precision, so 0.88 and 0.94 lie just below their decimal value.
constexpr float kingAttackScale[16] = {0.0f,  0.0f,  0.5f, 0.75f, 0.88f, 0.94f, 0.97f, 0.99f,
                                       1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f};

// One side's accumulators and tallies, from its own view: locals of one call, kept in registers.
struct SideTerms {
    int16_t knightOpening = 0, knightEndgame = 0;
    int16_t bishopOpening = 0, bishopEndgame = 0;
    int16_t rookOpening = 0, rookEndgame = 0;
    int16_t queenOpening = 0, queenEndgame = 0;
    int16_t kingOpening = 0, kingEndgame = 0;
    int32_t knights = 0, bishops = 0, rooks = 0, queens = 0;
};

// The men bearing on one side's king and their weight.
struct KingAttack {
    int32_t attackers = 0, weight = 0;
};

// Each side's pawns as rank bits per file: byte file - 1 holds bit r - 1 for a pawn on rank r.
// The shelter, storm and seventh-rank terms read these instead of walking the board.
struct PawnRanks {
    uint64_t byFile[3];
    uint8_t ranks[3];  // the ranks of all the side's pawns together
};

constexpr uint8_t RankBit(int32_t rank) { return static_cast<uint8_t>(1u << (rank - 1)); }

// The board's rank-major square bits made file-major: the set mirrored in the a1-h8 diagonal.
constexpr uint64_t FileMajor(uint64_t x) {
    uint64_t t = 0x0F0F0F0F00000000u & (x ^ (x << 28));
    x ^= t ^ (t >> 28);
    t = 0x3333000033330000u & (x ^ (x << 14));
    x ^= t ^ (t >> 14);
    t = 0x5500550055005500u & (x ^ (x << 7));
    return x ^ t ^ (t >> 7);
}
static_assert([] {
    for (int32_t r = 0; r < 8; ++r)
        for (int32_t f = 0; f < 8; ++f)
            if (FileMajor(uint64_t{1} << (8 * r + f)) != uint64_t{1} << (8 * f + r)) return false;
    return true;
}());

template <int Us>
void AddPawnRanks(PawnRanks& p) {
    const uint64_t byFile = FileMajor(PawnSet<Us>());
    p.byFile[Us] = byFile;
    uint64_t all = byFile | byFile >> 32;
    all |= all >> 16;
    all |= all >> 8;
    p.ranks[Us] = static_cast<uint8_t>(all);
}

// The rank bits of one file (1 to 8).
inline uint8_t FileRanks(uint64_t byFile, int32_t file) { return static_cast<uint8_t>(byFile >> (8 * (file - 1))); }

inline void AddTo(int16_t& score, int32_t value) { score = static_cast<int16_t>(score + value); }

// Empty squares crossed before the first non-empty one, plus the table value of that square (the
// border's when the ray runs off the board): the mailbox walk done on occupiedSet, without a
// branch per square crossed.
template <int32_t D>
inline int32_t RayMobility(int32_t s, const int16_t* table) {
    const int32_t b = FirstManBit<D>(s);
    if (b < 0) return kRays.length[D][s] + table[1 + 7];
    // The ray from s runs on through the man: what lies beyond him is his own ray.
    const int32_t t = kRays.squareOfBit[b];
    return kRays.length[D][s] - 1 - kRays.length[D][t] + table[board[t] + 7];
}

inline void CountAttacker(KingAttack& k, int32_t weight) {
    ++k.attackers;
    k.weight += weight;
}

// True when an enemy pawn stands on the side's seventh rank or the enemy king on its eighth.
template <int Us>
bool SeventhRankTarget(const PawnRanks& p) {
    if (RelativeRank<Us>(rankOf[KingSquare<Them<Us>>()]) == 8) return true;
    return (p.ranks[Them<Us>] & RankBit(RelativeRank<Us>(7))) != 0;
}

template <int Us>
void ScoreKnights(SideTerms& a, KingAttack& enemyKing) {
    constexpr int8_t kOwnPawn = static_cast<int8_t>(2 * Sign<Us>);
    const int16_t* mobility = Us == 1 ? side1KnightMobility : side2KnightMobility;
    const int32_t king = KingSquare<Them<Us>>();
    const int32_t* list = KnightList<Us>();
    const int32_t length = KnightListLength<Us>();
    for (int32_t i = 0; i < length; ++i) {
        const int32_t s = list[i];
        if (s == 0) continue;
        ++a.knights;
        int32_t m = -4;
        if (s >= 21) {
            m += mobility[board[s - 21] + 7] + mobility[board[s - 19] + 7] + mobility[board[s - 12] + 7] +
                 mobility[board[s - 8] + 7];
        }
        if (s <= 78) {
            m += mobility[board[s + 8] + 7] + mobility[board[s + 12] + 7] + mobility[board[s + 19] + 7] +
                 mobility[board[s + 21] + 7];
        }
        AddTo(a.knightOpening, 4 * m);
        AddTo(a.knightEndgame, 4 * m);
        const int32_t o = knightOutpost[TableIndex<Us>(s)];
        if (o > 0) {
            // Defenders stand behind the knight: s - 9 and s - 11 for side 1.
            if (board[s - PawnStep<Us> + 1] == kOwnPawn) AddTo(a.knightOpening, o);
            if (board[s - PawnStep<Us> - 1] == kOwnPawn) AddTo(a.knightOpening, o);
        }
        AddTo(a.knightOpening, knightSquareOpening[TableIndex<Us>(s)]);
        AddTo(a.knightEndgame, knightSquareEndgame[TableIndex<Us>(s)]);
        if (WithinDistance(king, s, 3)) CountAttacker(enemyKing, 1);
    }
}

// Trapped bishops: the bishop's square and the enemy pawn that shuts it in, from side 1's view.
constexpr int32_t kTrappedBishop[6][2] = {{71, 62}, {82, 73}, {78, 67}, {87, 76}, {61, 52}, {68, 57}};
// Blocked bishops: the bishop's square, the own pawn in front and the square beyond it.
constexpr int32_t kBlockedBishop[2][3] = {{13, 24, 34}, {16, 25, 35}};

// Squares where a bishop of side Us can be trapped or blocked; elsewhere neither test can match.
template <int Us>
constexpr std::array<bool, 100> kTrapOrBlockSquare = [] {
    std::array<bool, 100> t{};
    for (const auto& trap : kTrappedBishop) t[OwnSquare<Us>(trap[0])] = true;
    for (const auto& block : kBlockedBishop) t[OwnSquare<Us>(block[0])] = true;
    return t;
}();

template <int Us>
void ScoreTrappedOrBlocked(SideTerms& a, int32_t s) {
    constexpr int8_t kOwnPawn = static_cast<int8_t>(2 * Sign<Us>);
    for (const auto& trap : kTrappedBishop) {
        if (s == OwnSquare<Us>(trap[0]) && board[OwnSquare<Us>(trap[1])] == -kOwnPawn) {
            AddTo(a.bishopOpening, -100);
            AddTo(a.bishopEndgame, -100);
        }
    }
    for (const auto& block : kBlockedBishop) {
        if (s == OwnSquare<Us>(block[0]) && board[OwnSquare<Us>(block[1])] == kOwnPawn &&
            board[OwnSquare<Us>(block[2])] != 0) {
            AddTo(a.bishopOpening, -50);
            AddTo(a.bishopEndgame, -50);
        }
    }
}

template <int Us>
void ScoreBishops(SideTerms& a, KingAttack& enemyKing) {
    const int16_t* mobility = Us == 1 ? side1BishopMobility : side2BishopMobility;
    const int32_t king = KingSquare<Them<Us>>();
    const int32_t kingBit = kRays.bitOfSquare[king];
    const int32_t* list = BishopList<Us>();
    const int32_t length = BishopListLength<Us>();
    for (int32_t i = 0; i < length; ++i) {
        const int32_t s = list[i];
        if (s == 0) continue;
        ++a.bishops;
        int32_t m = -6;
        m += RayMobility<0>(s, mobility) + RayMobility<1>(s, mobility) + RayMobility<2>(s, mobility) +
             RayMobility<3>(s, mobility);
        AddTo(a.bishopOpening, 5 * m);
        AddTo(a.bishopEndgame, 5 * m);
        if (kTrapOrBlockSquare<Us>[s]) ScoreTrappedOrBlocked<Us>(a, s);
        AddTo(a.bishopOpening, bishopSquareOpening[TableIndex<Us>(s)]);
        AddTo(a.bishopEndgame, bishopSquareEndgame[TableIndex<Us>(s)]);
        const KingWalks& w = kKingWalks[kingBit][kRays.bitOfSquare[s]];
        if (WalkIsClear(w.diagonal[0]) || WalkIsClear(w.diagonal[1])) CountAttacker(enemyKing, 1);
    }
}

template <int Us>
void ScoreRooks(SideTerms& a, KingAttack& enemyKing, const PawnRanks& p) {
    const int16_t* mobility = Us == 1 ? side1RookMobility : side2RookMobility;
    const int32_t king = KingSquare<Them<Us>>();
    const int32_t kingBit = kRays.bitOfSquare[king];
    const int32_t ownKing = KingSquare<Us>();
    const uint8_t ownPawnless = Us == 1 ? side1PawnlessFiles : side2PawnlessFiles;
    const uint8_t enemyPawnless = Us == 1 ? side2PawnlessFiles : side1PawnlessFiles;
    const int32_t* list = RookList<Us>();
    const int32_t length = RookListLength<Us>();
    for (int32_t i = 0; i < length; ++i) {
        const int32_t s = list[i];
        if (s == 0) continue;
        ++a.rooks;
        const int32_t m = RayMobility<4>(s, mobility) + RayMobility<5>(s, mobility) + RayMobility<6>(s, mobility) +
                          RayMobility<7>(s, mobility) - 7;
        AddTo(a.rookOpening, 2 * m);
        AddTo(a.rookEndgame, 4 * m);
        // A rook in its corner behind a king that has stepped aside without castling.
        if ((s == OwnSquare<Us>(11) || s == OwnSquare<Us>(12) || s == OwnSquare<Us>(21)) &&
            (ownKing == OwnSquare<Us>(12) || ownKing == OwnSquare<Us>(13))) {
            AddTo(a.rookOpening, -50);
            AddTo(a.rookEndgame, -50);
        }
        if ((s == OwnSquare<Us>(18) || s == OwnSquare<Us>(17) || s == OwnSquare<Us>(28)) &&
            (ownKing == OwnSquare<Us>(16) || ownKing == OwnSquare<Us>(17))) {
            AddTo(a.rookOpening, -50);
            AddTo(a.rookEndgame, -50);
        }
        if (RelativeRank<Us>(rankOf[s]) == 7 && SeventhRankTarget<Us>(p)) {
            AddTo(a.rookOpening, 20);
            AddTo(a.rookEndgame, 40);
        }
        const int32_t file = fileOf[s];
        if ((ownPawnless & fileBit[file]) == 0) {
            AddTo(a.rookOpening, -10);
            AddTo(a.rookEndgame, -10);
        } else {
            const int32_t kingFileDistance = std::abs(file - fileOf[king]);
            if (kingFileDistance == 0) {
                AddTo(a.rookOpening, 20);
            } else if (kingFileDistance == 1) {
                AddTo(a.rookOpening, 10);
            }
            if ((enemyPawnless & fileBit[file]) != 0) {
                AddTo(a.rookOpening, 10);
                AddTo(a.rookEndgame, 10);
            }
        }
        AddTo(a.rookOpening, rookSquareOpening[TableIndex<Us>(s)]);
        AddTo(a.rookEndgame, rookSquareEndgame[TableIndex<Us>(s)]);
        // The file walk only when the rank walk is ruled out, succeeded or not.
        const KingWalks& w = kKingWalks[kingBit][kRays.bitOfSquare[s]];
        if (WalkIsClear(std::abs(rankOf[s] - rankOf[king]) <= 1 ? w.rank : w.file)) CountAttacker(enemyKing, 2);
    }
}

template <int Us>
void ScoreQueens(SideTerms& a, KingAttack& enemyKing, const PawnRanks& p) {
    const int32_t king = KingSquare<Them<Us>>();
    const int32_t kingBit = kRays.bitOfSquare[king];
    const int32_t* list = QueenList<Us>();
    const int32_t length = QueenListLength<Us>();
    for (int32_t i = 0; i < length; ++i) {
        const int32_t s = list[i];
        if (s == 0) continue;
        ++a.queens;
        const int32_t t = 10 - std::abs(rankOf[s] - rankOf[king]) - std::abs(fileOf[s] - fileOf[king]);
        AddTo(a.queenOpening, t);
        AddTo(a.queenEndgame, t);
        if (RelativeRank<Us>(rankOf[s]) == 7 && SeventhRankTarget<Us>(p)) {
            AddTo(a.queenOpening, 10);
            AddTo(a.queenEndgame, 20);
        }
        AddTo(a.queenOpening, queenSquareOpening[TableIndex<Us>(s)]);
        AddTo(a.queenEndgame, queenSquareEndgame[TableIndex<Us>(s)]);
        const KingWalks& w = kKingWalks[kingBit][kRays.bitOfSquare[s]];
        if (WalkIsClear(w.diagonal[0]) || WalkIsClear(w.diagonal[1]) || WalkIsClear(w.rank) || WalkIsClear(w.file)) {
            CountAttacker(enemyKing, 4);
        }
    }
}

// Shelter of a file: 36 - (8 - r)^2 for the first own pawn found from the relative second rank
// up, 36 without one.
// Both by the rank bits of one file, from side Us's view.
template <int Us>
constexpr std::array<uint8_t, 256> kShelterByRanks = [] {
    std::array<uint8_t, 256> t{};
    for (int32_t m = 0; m < 256; ++m) {
        int32_t v = 36;
        for (int32_t r = 7; r >= 2; --r) {
            if ((m & RankBit(RelativeRank<Us>(r))) != 0) v = 36 - (8 - r) * (8 - r);
        }
        t[m] = static_cast<uint8_t>(v);
    }
    return t;
}();

// Enemy pawns on the relative third, fourth and fifth ranks of a file.
template <int Us>
constexpr std::array<uint8_t, 256> kStormByRanks = [] {
    std::array<uint8_t, 256> t{};
    for (int32_t m = 0; m < 256; ++m) {
        int32_t v = 0;
        if ((m & RankBit(RelativeRank<Us>(3))) != 0) v += 30;
        if ((m & RankBit(RelativeRank<Us>(4))) != 0) v += 20;
        if ((m & RankBit(RelativeRank<Us>(5))) != 0) v += 10;
        t[m] = static_cast<uint8_t>(v);
    }
    return t;
}();

template <int Us>
int32_t ShelterOfFile(const PawnRanks& p, int32_t file) {
    return kShelterByRanks<Us>[FileRanks(p.byFile[Us], file)];
}

template <int Us>
int32_t StormOfFile(const PawnRanks& p, int32_t file) {
    return kStormByRanks<Us>[FileRanks(p.byFile[Them<Us>], file)];
}

// Shelter of the three files around `file` with the middle one doubled; 0 counts as 11.
template <int Us>
int32_t ShelterAround(const PawnRanks& p, int32_t file) {
    int32_t total = 2 * ShelterOfFile<Us>(p, file);
    if (file > 1) total += ShelterOfFile<Us>(p, file - 1);
    if (file < 8) total += ShelterOfFile<Us>(p, file + 1);
    return total == 0 ? 11 : total;
}

template <int Us>
int32_t StormAround(const PawnRanks& p, int32_t file) {
    int32_t total = StormOfFile<Us>(p, file);
    if (file > 1) total += StormOfFile<Us>(p, file - 1);
    if (file < 8) total += StormOfFile<Us>(p, file + 1);
    return total;
}

template <int Us>
void ScoreKing(SideTerms& a, const KingAttack& attack, const PawnRanks& p) {
    const int32_t k = KingSquare<Us>();
    const int32_t kf = fileOf[k];
    const bool kingSideOpen = KingSideCastleCount<Us>() == 0;
    const bool queenSideOpen = QueenSideCastleCount<Us>() == 0;

    const int32_t shelter = ShelterAround<Us>(p, kf);
    int32_t bestShelter = shelter;
    if (kingSideOpen) {
        const int32_t castled = ShelterAround<Us>(p, 7);
        if (castled < bestShelter) bestShelter = castled;
    }
    if (queenSideOpen) {
        const int32_t castled = ShelterAround<Us>(p, 3);
        if (castled < bestShelter) bestShelter = castled;
    }
    a.kingOpening = static_cast<int16_t>(-((shelter + bestShelter) / 2));

    const int32_t storm = StormAround<Us>(p, kf);
    int32_t bestStorm = storm;
    if (kingSideOpen) {
        const int32_t castled = StormAround<Us>(p, 7);
        if (castled < bestStorm) bestStorm = castled;
    }
    if (queenSideOpen) {
        const int32_t castled = StormAround<Us>(p, 3);
        if (castled < bestStorm) bestStorm = castled;
    }

    // More attackers than the scale holds (a set-up position can have them) read its last entry.
    int32_t attackers = attack.attackers;
    if (attackers > 15) attackers = 15;
    const int32_t attackScore =
        static_cast<int32_t>(static_cast<double>(kingAttackScale[attackers]) * (20 * attack.weight));

    AddTo(a.kingOpening, -((storm + bestStorm) / 2) - attackScore + kingSquareOpening[TableIndex<Us>(k)]);
    a.kingEndgame = kingSquareEndgame[TableIndex<Us>(k)];
}

void SendValue(const char* name, int32_t value) {
    SendLine(std::string("info string ") + name + " = " + IntToString(value));
}

// Only the test commands print it: kept out of the evaluation's hot code. The terms come by value
// so that the evaluation's own stay in registers.
[[gnu::cold, gnu::noinline]] void SendBreakdown(const SideTerms side1, const SideTerms side2) {
    SendValue("side1PawnScoreOpening", side1PawnScoreOpening);
    SendValue("side1PawnScoreEndgame", side1PawnScoreEndgame);
    SendValue("side2PawnScoreOpening", side2PawnScoreOpening);
    SendValue("side2PawnScoreEndgame", side2PawnScoreEndgame);
    const SideTerms* terms[3] = {nullptr, &side1, &side2};
    const struct {
        const char* kind;
        int16_t SideTerms::*opening;
        int16_t SideTerms::*endgame;
    } kinds[] = {{"Knight", &SideTerms::knightOpening, &SideTerms::knightEndgame},
                 {"Bishop", &SideTerms::bishopOpening, &SideTerms::bishopEndgame},
                 {"Rook", &SideTerms::rookOpening, &SideTerms::rookEndgame},
                 {"Queen", &SideTerms::queenOpening, &SideTerms::queenEndgame},
                 {"King", &SideTerms::kingOpening, &SideTerms::kingEndgame}};
    for (const auto& kind : kinds) {
        for (int side = 1; side <= 2; ++side) {
            const std::string prefix = std::string("side") + (side == 1 ? "1" : "2") + kind.kind + "Score";
            SendValue((prefix + "Opening").c_str(), terms[side]->*kind.opening);
            SendValue((prefix + "Endgame").c_str(), terms[side]->*kind.endgame);
        }
    }
    SendValue("positionalScore", positionalScore);
}

// Bonuses of a side's piece mix, from its own view.
int32_t ImbalanceOf(const SideTerms& a, const SideTerms& them) {
    const int32_t n = a.knights, b = a.bishops, r = a.rooks, q = a.queens;
    const int32_t c = n + b + r + q;
    int32_t bonus = 0;
    if (n > 0) bonus += 6 * ((c - 4) * n + 2);
    if (b > 0) bonus += 6 * ((c - 4) * b + 2);
    if (b >= 2) bonus += 50;
    if (r > 0) bonus += 12;
    if (q > 0) {
        bonus += 12;
    } else if (them.queens > 0) {
        // Without a queen against one: rooks in pairs help, minor pieces of the queen's side hurt.
        if (r >= 2) bonus += 12;
        bonus -= 6 * (them.knights + them.bishops);
    }
    return bonus;
}

}  // namespace

void EvaluatePosition() {
    EvaluatePawnStructure();

    SideTerms a1, a2;
    KingAttack onKing1, onKing2;  // the men bearing on side 1's and side 2's king
    PawnRanks pawns;
    AddPawnRanks<1>(pawns);
    AddPawnRanks<2>(pawns);
    ScoreKnights<1>(a1, onKing2);
    ScoreBishops<1>(a1, onKing2);
    ScoreRooks<1>(a1, onKing2, pawns);
    ScoreQueens<1>(a1, onKing2, pawns);
    ScoreKnights<2>(a2, onKing1);
    ScoreBishops<2>(a2, onKing1);
    ScoreRooks<2>(a2, onKing1, pawns);
    ScoreQueens<2>(a2, onKing1, pawns);
    ScoreKing<1>(a1, onKing1, pawns);
    ScoreKing<2>(a2, onKing2, pawns);

    int32_t p = 256 - 10 * (a1.knights + a1.bishops + a2.knights + a2.bishops + 2 * (a1.rooks + a2.rooks) +
                            4 * (a1.queens + a2.queens)) -
                side1PawnCount - side2PawnCount;
    if (p < 0) p = 0;
    const int16_t opening = static_cast<int16_t>(side1PawnScoreOpening + a1.knightOpening + a1.bishopOpening +
                                                 a1.rookOpening + a1.queenOpening + a1.kingOpening -
                                                 side2PawnScoreOpening - a2.knightOpening - a2.bishopOpening -
                                                 a2.rookOpening - a2.queenOpening - a2.kingOpening);
    const int16_t endgame = static_cast<int16_t>(side1PawnScoreEndgame + a1.knightEndgame + a1.bishopEndgame +
                                                 a1.rookEndgame + a1.queenEndgame + a1.kingEndgame -
                                                 side2PawnScoreEndgame - a2.knightEndgame - a2.bishopEndgame -
                                                 a2.rookEndgame - a2.queenEndgame - a2.kingEndgame);
    int16_t score = static_cast<int16_t>(((256 - p) * opening + p * endgame) / 256);

    score = static_cast<int16_t>(score + 6 * (side1PawnCount - 5) * (a1.knights - 2 * a1.rooks));
    score = static_cast<int16_t>(score - 6 * (side2PawnCount - 5) * (a2.knights - 2 * a2.rooks));
    score = static_cast<int16_t>(score + ImbalanceOf(a1, a2));
    score = static_cast<int16_t>(score - ImbalanceOf(a2, a1));
    positionalScore = score;

    if (evalDebugPrint != 0) SendBreakdown(a1, a2);
}
