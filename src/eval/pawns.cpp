// Pawn structure: square tables, doubled, isolated, passed and candidate pawns, kept in the pawn
// table by pawn key; the pawn attacks on pieces and the king distances of passed pawns are added
// after every lookup because they depend on the other men.
#include "board/sides.h"
#include "eval/eval.h"
#include "eval/eval_tables.h"
#include "platform/platform.h"
#include "shell/shell.h"

PawnHashEntry* pawnHashTable = nullptr;
uint32_t pawnHashEntryCount = 0;
uint32_t pawnHashMask = 0;

int16_t side1PawnScoreOpening, side1PawnScoreEndgame;
int16_t side2PawnScoreOpening, side2PawnScoreEndgame;
uint8_t side1PassedPawnCount, side1LowestPassedSquare = 99;
uint8_t side2PassedPawnCount, side2HighestPassedSquare;
uint8_t side1PawnlessFiles = 0xFF, side2PawnlessFiles = 0xFF;

uint8_t side1PawnsOnFile[10], side2PawnsOnFile[10];

static_assert(sizeof(PawnHashEntry) == 20, "the pawn table is 2^20 entries of 20 bytes");

namespace {

constexpr uint32_t kPawnHashEntryCount = 1048576;

// Indexes of the entries written since the last clear, so that a clear after a few writes (the
// evaluation test commands clear before every position) resets those entries only. Past the
// capacity the log is full and the next clear sweeps the whole table.
constexpr uint32_t kWrittenLogCapacity = 1024;
uint32_t writtenLog[kWrittenLogCapacity];
uint32_t writtenCount = kWrittenLogCapacity + 1;

constexpr PawnHashEntry kEmptyEntry = {0, 0, 0, 0, 0, 0, 99, 0, 0, 0xFF, 0xFF};

// Rank 8 first; ranks 1 and 8 are never read for pawns.
constexpr auto pawnSquareOpening = BoardTable<int8_t>({
    -15, -5, 0, 5, 5, 0, -5, -15,   //
    -15, -5, 0, 5, 5, 0, -5, -15,   //
    -15, -5, 0, 5, 5, 0, -5, -15,   //
    -15, -5, 0, 15, 15, 0, -5, -15,  //
    -15, -5, 0, 25, 25, 0, -5, -15,  //
    -15, -5, 0, 15, 15, 0, -5, -15,  //
    -15, -5, 0, 5, 5, 0, -5, -15,   //
    -15, -5, 0, 5, 5, 0, -5, -15,   //
});
constexpr std::array<int8_t, 100> pawnSquareEndgame{};

// By relative rank 0..8; the products with it are formed in double precision and truncated.
constexpr float passedPawnRankWeight[9] = {0.0f, 0.0f, 0.0f, 0.0f, 0.1f, 0.3f, 0.6f, 1.0f, 0.0f};

// By piece code + 7: 5 for every enemy knight, bishop, rook, queen and king.
constexpr int16_t side1PawnAttackBonus[16] = {5, 5, 5, 5, 5, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
constexpr int16_t side2PawnAttackBonus[16] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 5, 5, 5, 5, 5, 0};

inline int32_t Trunc(double value) { return static_cast<int32_t>(value); }

template <int Us> inline int16_t& PawnScoreOpening() { return Us == 1 ? side1PawnScoreOpening : side2PawnScoreOpening; }
template <int Us> inline int16_t& PawnScoreEndgame() { return Us == 1 ? side1PawnScoreEndgame : side2PawnScoreEndgame; }
template <int Us> inline uint8_t& PassedPawnCount() { return Us == 1 ? side1PassedPawnCount : side2PassedPawnCount; }
template <int Us> inline uint8_t* PawnsOnFile() { return Us == 1 ? side1PawnsOnFile : side2PawnsOnFile; }
template <int Us> inline uint8_t& PawnlessFiles() { return Us == 1 ? side1PawnlessFiles : side2PawnlessFiles; }

inline void AddTo(int16_t& score, int32_t value) { score = static_cast<int16_t>(score + value); }

// The rank beyond which a side's pawns stop: the square on it is the last one scanned ahead.
template <int Us>
constexpr int32_t LastScanRank = Us == 1 ? 7 : 2;

// True when no pawn stands ahead on the pawn's file and no enemy pawn ahead on a neighbouring
// file, up to the relative seventh rank. Also counts those enemy pawns (the sentries) for the
// candidate test; returns false as soon as a pawn on the file blocks.
template <int Us>
bool ScanAhead(int32_t s, int32_t& sentries) {
    constexpr int8_t kEnemyPawn = static_cast<int8_t>(-2 * Sign<Us>);
    const int32_t file = fileOf[s];
    sentries = 0;
    // From the file's square on the last rank back to the square in front of the pawn.
    for (int32_t t = 10 * LastScanRank<Us> + file; Us == 1 ? t > s : t < s; t -= PawnStep<Us>) {
        if (board[t] == 2 || board[t] == -2) return false;
        if (board[t - 1] == kEnemyPawn) ++sentries;
        if (board[t + 1] == kEnemyPawn) ++sentries;
    }
    return true;
}

template <int Us>
void ScorePawns() {
    constexpr int8_t kOwnPawn = static_cast<int8_t>(2 * Sign<Us>);
    constexpr int8_t kEnemyPawn = static_cast<int8_t>(-2 * Sign<Us>);
    constexpr int32_t up = PawnStep<Us>;
    const int32_t* list = PawnList<Us>();
    const int32_t length = PawnListLength<Us>();
    for (int32_t i = 0; i < length; ++i) {
        const int32_t s = list[i];
        if (s == 0) continue;
        const int32_t file = fileOf[s];
        const int32_t r = RelativeRank<Us>(rankOf[s]);
        ++PawnsOnFile<Us>()[file];
        AddTo(PawnScoreOpening<Us>(), pawnSquareOpening[TableIndex<Us>(s)]);
        AddTo(PawnScoreEndgame<Us>(), pawnSquareEndgame[TableIndex<Us>(s)]);
        const double w = passedPawnRankWeight[r];

        bool passed = r == 7;
        if (!passed) {
            int32_t sentries = 0;
            if (!ScanAhead<Us>(s, sentries)) continue;
            if (sentries == 0) {
                passed = true;
            } else {
                // Helpers: own pawns beside it, from its own rank back to the relative second rank.
                int32_t helpers = 0;
                for (int32_t t = s; RelativeRank<Us>(rankOf[t]) >= 2; t -= up) {
                    if (board[t - 1] == kOwnPawn) ++helpers;
                    if (board[t + 1] == kOwnPawn) ++helpers;
                }
                if (helpers < sentries) continue;
                const int32_t attackers = (board[s + up - 1] == kEnemyPawn) + (board[s + up + 1] == kEnemyPawn);
                const int32_t defenders = (board[s - up - 1] == kOwnPawn) + (board[s - up + 1] == kOwnPawn);
                if (defenders < attackers) continue;
                AddTo(PawnScoreOpening<Us>(), 5 - Trunc(w * -50.0));
                AddTo(PawnScoreEndgame<Us>(), 10 - Trunc(w * -100.0));
                continue;
            }
        }
        ++PassedPawnCount<Us>();
        if constexpr (Us == 1) {
            if (s < side1LowestPassedSquare) side1LowestPassedSquare = static_cast<uint8_t>(s);
        } else {
            if (s > side2HighestPassedSquare) side2HighestPassedSquare = static_cast<uint8_t>(s);
        }
        AddTo(PawnScoreOpening<Us>(), 10 - Trunc(w * -60.0));
        AddTo(PawnScoreEndgame<Us>(), 20 - Trunc(w * -120.0));
    }
}

// Isolated and doubled penalties, once per file.
template <int Us>
void ScoreFile(int32_t f) {
    const uint8_t* own = PawnsOnFile<Us>();
    const uint8_t* enemy = PawnsOnFile<Them<Us>>();
    const int32_t count = own[f];
    if (count == 0) {
        PawnlessFiles<Us>() = static_cast<uint8_t>(PawnlessFiles<Us>() | fileBit[f]);
        return;
    }
    if (own[f - 1] == 0 && own[f + 1] == 0) {
        AddTo(PawnScoreOpening<Us>(), -10);
        AddTo(PawnScoreEndgame<Us>(), -20);
        if (enemy[f] == 0) AddTo(PawnScoreOpening<Us>(), -10);
    }
    AddTo(PawnScoreOpening<Us>(), -10 * (count - 1));
    AddTo(PawnScoreEndgame<Us>(), -20 * (count - 1));
}

// The pawn attacks on enemy pieces and the king-distance term of passed pawns, for a side that
// has passed pawns.
template <int Us>
void AddPieceDependentTerms() {
    constexpr int32_t up = PawnStep<Us>;
    const int16_t* bonus = Us == 1 ? side1PawnAttackBonus : side2PawnAttackBonus;
    const int32_t* list = PawnList<Us>();
    const int32_t length = PawnListLength<Us>();
    for (int32_t i = 0; i < length; ++i) {
        const int32_t s = list[i];
        if (s == 0) continue;
        const int32_t b = bonus[board[s + up + 1] + 7] + bonus[board[s + up - 1] + 7];
        AddTo(PawnScoreOpening<Us>(), b);
        AddTo(PawnScoreEndgame<Us>(), b);

        if (PassedPawnCount<Us>() == 0) continue;
        if (Us == 1 ? s < side1LowestPassedSquare : s > side2HighestPassedSquare) continue;
        const int32_t r = RelativeRank<Us>(rankOf[s]);
        int32_t sentries = 0;
        if (r != 7 && !(ScanAhead<Us>(s, sentries) && sentries == 0)) continue;
        const int32_t t = s + up;
        const int32_t enemyDistance = 7 - proximity[KingSquare<Them<Us>>()][t];
        const int32_t ownDistance = 7 - proximity[KingSquare<Us>()][t];
        int32_t v = 5 * (4 * enemyDistance - ownDistance);
        if (board[t] == 0 && SquareAttackedBy<Them<Us>>(t) == 0) v += 60;
        AddTo(PawnScoreEndgame<Us>(), Trunc(static_cast<double>(passedPawnRankWeight[r]) * v));
        --PassedPawnCount<Us>();
    }
}

void LoadEntry(const PawnHashEntry& e) {
    side1PawnScoreOpening = e.side1PawnScoreOpening;
    side1PawnScoreEndgame = e.side1PawnScoreEndgame;
    side2PawnScoreOpening = e.side2PawnScoreOpening;
    side2PawnScoreEndgame = e.side2PawnScoreEndgame;
    side1PassedPawnCount = e.side1PassedPawnCount;
    side1LowestPassedSquare = e.side1LowestPassedSquare;
    side2PassedPawnCount = e.side2PassedPawnCount;
    side2HighestPassedSquare = e.side2HighestPassedSquare;
    side1PawnlessFiles = e.side1PawnlessFiles;
    side2PawnlessFiles = e.side2PawnlessFiles;
}

void StoreEntry(PawnHashEntry& e, uint32_t checkWord) {
    e.checkWord = checkWord;
    e.side1PawnScoreOpening = side1PawnScoreOpening;
    e.side1PawnScoreEndgame = side1PawnScoreEndgame;
    e.side2PawnScoreOpening = side2PawnScoreOpening;
    e.side2PawnScoreEndgame = side2PawnScoreEndgame;
    e.side1PassedPawnCount = side1PassedPawnCount;
    e.side1LowestPassedSquare = side1LowestPassedSquare;
    e.side2PassedPawnCount = side2PassedPawnCount;
    e.side2HighestPassedSquare = side2HighestPassedSquare;
    e.side1PawnlessFiles = side1PawnlessFiles;
    e.side2PawnlessFiles = side2PawnlessFiles;
}

}  // namespace

bool AllocatePawnHash() {
    ReleaseTableMemory(pawnHashTable);
    pawnHashTable = nullptr;
    writtenCount = kWrittenLogCapacity + 1;  // fresh memory holds anything
    // A failed allocation is reported, then a smaller table is tried: the engine keeps a table.
    for (uint32_t n = kPawnHashEntryCount; n >= 1 && pawnHashTable == nullptr; n /= 2) {
        pawnHashTable = static_cast<PawnHashEntry*>(AllocateTableMemory(n * sizeof(PawnHashEntry)));
        pawnHashEntryCount = n;
        pawnHashMask = n - 1;
        if (pawnHashTable == nullptr && n == kPawnHashEntryCount)
            SendLine("info string Pawn structure table memory could not be allocated!");
    }
    return pawnHashEntryCount == kPawnHashEntryCount && pawnHashTable != nullptr;
}

void ClearPawnHash() {
    if (pawnHashTable == nullptr) return;
    if (writtenCount > kWrittenLogCapacity) {
        for (uint32_t i = 0; i < pawnHashEntryCount; ++i) pawnHashTable[i] = kEmptyEntry;
    } else {
        for (uint32_t i = 0; i < writtenCount; ++i) pawnHashTable[writtenLog[i]] = kEmptyEntry;
    }
    writtenCount = 0;
}

void ReleasePawnHash() {
    ReleaseTableMemory(pawnHashTable);
    pawnHashTable = nullptr;
}

void ComputePawnStructure() {
    side1PawnScoreOpening = side1PawnScoreEndgame = 0;
    side2PawnScoreOpening = side2PawnScoreEndgame = 0;
    side1PassedPawnCount = side2PassedPawnCount = 0;
    side1LowestPassedSquare = 99;
    side2HighestPassedSquare = 0;
    for (int32_t f = 1; f <= 8; ++f) side1PawnsOnFile[f] = side2PawnsOnFile[f] = 0;

    ScorePawns<1>();
    ScorePawns<2>();

    side1PawnlessFiles = side2PawnlessFiles = 0;
    for (int32_t f = 1; f <= 8; ++f) {
        ScoreFile<1>(f);
        ScoreFile<2>(f);
    }
}

void EvaluatePawnStructure() {
    if (pawnHashTable == nullptr) {
        ComputePawnStructure();
    } else {
        const uint32_t index = static_cast<uint32_t>(pawnHashKey) & pawnHashMask;
        const uint32_t checkWord = static_cast<uint32_t>(pawnHashKey >> 32);
        PawnHashEntry& entry = pawnHashTable[index];
        if (entry.checkWord == checkWord) {
            LoadEntry(entry);
        } else {
            ComputePawnStructure();
            StoreEntry(entry, checkWord);
            if (writtenCount < kWrittenLogCapacity) writtenLog[writtenCount] = index;
            if (writtenCount <= kWrittenLogCapacity) ++writtenCount;
        }
    }
    if (side1PassedPawnCount > 0) AddPieceDependentTerms<1>();
    if (side2PassedPawnCount > 0) AddPieceDependentTerms<2>();
}
