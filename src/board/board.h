// Board, moves and notation: the one global position and everything that reads or changes it.
//
// Squares are 10 x rank + file on a 10x10 array with a one-square border (a1 = 11, h8 = 88).
// Piece codes: 0 empty, 1 border, 2..7 pawn, knight, bishop, rook, queen, king of side 1 (white),
// -2..-7 the same of side 2 (black).
#pragma once
#include <cstdint>
#include <string>

using PackedMove = int32_t;  // from | to << 8 | flags << 16

constexpr PackedMove kNullMove = 0;
constexpr PackedMove kNoMove = -1;
constexpr PackedMove kHistoryMarker = 0x00E00000;

// PackedMove flags.
constexpr uint8_t kFlagPromoteQueen = 0x01;
constexpr uint8_t kFlagPromoteRook = 0x02;
constexpr uint8_t kFlagPromoteBishop = 0x04;
constexpr uint8_t kFlagPromoteKnight = 0x08;
constexpr uint8_t kFlagPromotion = 0x0F;
constexpr uint8_t kFlagEnPassant = 0x10;
constexpr uint8_t kFlagCastling = 0x20;
constexpr uint8_t kFlagPawnMove = 0x40;
constexpr uint8_t kFlagCapture = 0x80;

// Room for the longest move list a command line can carry (1,000 words) plus the deepest search.
constexpr int32_t kGameHistorySize = 1200;
constexpr int32_t kSearchPlySize = 80;
// The deepest search (78 plies) of the fullest positions stays below this many entries.
constexpr int32_t kMoveListSize = 32768;

// ---- Position state ----
extern int8_t board[100];
extern int8_t startPositionBoard[100];

extern int32_t side1PawnList[8], side1KnightList[10], side1BishopList[10], side1RookList[10], side1QueenList[9];
extern int32_t side2PawnList[8], side2KnightList[10], side2BishopList[10], side2RookList[10], side2QueenList[9];
extern int32_t side1PawnListLength, side1KnightListLength, side1BishopListLength, side1RookListLength,
    side1QueenListLength;
extern int32_t side2PawnListLength, side2KnightListLength, side2BishopListLength, side2RookListLength,
    side2QueenListLength;
extern int32_t side1KingSquare, side2KingSquare;

// The squares of each piece list as a set, [side][piece code 3..6] (knight to queen), kept by every
// make and unmake beside the lists so the attack test can skip a list with no man in reach. Bits
// are file - 1 + 8 x (rank - 1); kSquareBit gives 0 for square 0 and the border, so a vacated slot
// adds nothing.
extern uint64_t pieceSets[3][8];
inline constexpr auto kSquareBit = [] {
    struct Table { uint64_t bit[100]; } t{};
    for (int32_t r = 1; r <= 8; ++r)
        for (int32_t f = 1; f <= 8; ++f) t.bit[10 * r + f] = uint64_t{1} << (8 * (r - 1) + f - 1);
    return t;
}();
// Every square with a man on it, in the same bits: kept by make and unmake with each write of
// the board they do, for the evaluation's ray walks.
extern uint64_t occupiedSet;
// The men of each side, [side], in the same bits, kept by make and unmake beside occupiedSet: the
// capture generator skips a man with no enemy in reach in one test.
extern uint64_t sideSets[3];
inline void PlaceOnSet(int32_t square, int8_t code) {
    occupiedSet = (occupiedSet & ~kSquareBit.bit[square]) | (code != 0 ? kSquareBit.bit[square] : 0);
}
// A man leaves `from` for `to` (after a capture `to` stays occupied).
inline void MoveOnSet(int32_t from, int32_t to) { occupiedSet = (occupiedSet | kSquareBit.bit[to]) & ~kSquareBit.bit[from]; }

extern int32_t side1PawnCount, side2PawnCount;
extern int16_t side1MaterialPieces, side2MaterialPieces;
extern int16_t side1MaterialPawns, side2MaterialPawns;
extern int32_t menCount;

extern int32_t side1KingSideCastleCount, side1QueenSideCastleCount;
extern int32_t side2KingSideCastleCount, side2QueenSideCastleCount;

extern const uint64_t zobristKeys[1029];
extern uint64_t side1PawnKey[100], side1KnightKey[100], side1BishopKey[100], side1RookKey[100],
    side1QueenKey[100], side1KingKey[100];
extern uint64_t side2PawnKey[100], side2KnightKey[100], side2BishopKey[100], side2RookKey[100],
    side2QueenKey[100], side2KingKey[100];
extern uint64_t side1KingSideCastleKey, side1QueenSideCastleKey, side2KingSideCastleKey,
    side2QueenSideCastleKey;
extern uint64_t hashKey;
extern uint64_t pawnHashKey;

extern int32_t historyPly;
extern PackedMove moveHistory[kGameHistorySize];
extern uint32_t keyHistory[kGameHistorySize];
extern uint8_t enPassantByPly[kGameHistorySize];
extern int32_t recaptureSquare[kSearchPlySize];
extern int32_t checkerBySearchPly[kSearchPlySize];

extern uint8_t sideToMove;

void RebuildPieceLists();
void ZeroFill(int32_t count, int32_t* words);
void ComputeHashKeys();
// The hash and pawn keys the piece lists, king squares and castling counters give.
void KeysFromLists(uint64_t& hash, uint64_t& pawns);
// Material words, pawn counts and men count as the piece lists give them, vacated slots skipped;
// a search starts from them.
struct ListMaterial {
    int32_t pawnCount[3];  // [side]
    int16_t pawns[3];
    int16_t pieces[3];
    int32_t men;
};
ListMaterial MaterialOfLists();
void SetMaterialFromLists();
void InitBoardBorder(int8_t* target);
void InitZobristKeys();
void SwitchRootSideToMove();

// ---- Self-check of the incremental state ----
// The parts of the state that make and unmake keep beside the board. The full pair keeps them all,
// the quiescence pair all but the men count, the board-only pair the lists and sets alone.
constexpr uint32_t kCheckListsAndSets = 1;  // board codes, piece lists, king squares, square sets
constexpr uint32_t kCheckKeys = 2;          // hash and pawn keys
constexpr uint32_t kCheckMaterial = 4;      // material words and pawn counts
constexpr uint32_t kCheckMenCount = 8;
constexpr uint32_t kCheckAll = 15;

// The name of the first asked part that disagrees with the board ("occupiedSet", "hashKey", ...),
// recomputed from the board and the lists; nullptr when they all agree. Allocates nothing.
const char* FindPositionDrift(uint32_t parts = kCheckAll);
// Writes the drifted part, where it was found and a stack to standard error, and aborts.
[[noreturn]] void ReportPositionDrift(const char* part, const char* where);

// The sanitizer builds check the state at every unmake and search root; release builds compile
// the check out.
#if VANTOREL_SANITIZE_BUILD
inline constexpr bool kAssertPositionInStep = true;
#else
inline constexpr bool kAssertPositionInStep = false;
#endif
inline void AssertPositionInStep(uint32_t parts, const char* where) {
    if constexpr (kAssertPositionInStep) {
        if (const char* part = FindPositionDrift(parts)) ReportPositionDrift(part, where);
    }
}

// ---- Geometry tables (row = from square, column = to square) ----
extern int8_t knightDelta[256][256];
extern int8_t kingDelta[256][256];
extern int8_t bishopDirection[256][256];
extern int8_t rookDirection[256][256];
extern int8_t queenDirection[256][256];
extern uint8_t proximity[256][256];
extern int8_t squareRule[256][256];  // [king square][pawn square], side 1's pawns running up

extern const uint8_t rankOf[100];
extern const uint8_t fileOf[100];
extern const uint8_t diagonal9Of[100];
extern const uint8_t diagonal11Of[100];
extern const uint8_t lightSquare[100];
extern const uint8_t darkSquare[100];
extern const uint8_t edgeSquare[100];
extern const uint8_t fileBit[10];
extern const int16_t pieceValue[8];

void InitAttackTables();
void InitSquareRuleTable();

// ---- Moves as numbers and text ----
extern std::string squareName[100];

std::string MoveToText(PackedMove move);
std::string SquaresToMoveText(int32_t from, int32_t to, uint8_t flags);
bool PlayMoveText(const std::string& text);
std::string IntToString(int32_t value);
std::string Int64ToString(uint64_t value);
void InitSquareNames();

// ---- Make and unmake ----
struct MoveRecord {
    uint64_t savedHashKey;
    uint64_t savedPawnHashKey;
    int32_t ply;
    int16_t savedSide1MaterialPieces;
    int16_t savedSide1MaterialPawns;
    int16_t savedSide2MaterialPieces;
    int16_t savedSide2MaterialPawns;
    int8_t from;
    int8_t to;
    uint8_t flags;
    int8_t moverIndex;
    int8_t victimIndex;
    int8_t movedPiece;
    int8_t capturedPiece;
    uint8_t newEnPassantSquare;
};

void MakeMoveSide1(MoveRecord& r);
void UnmakeMoveSide1(MoveRecord& r);
void MakeMoveSide2(MoveRecord& r);
void UnmakeMoveSide2(MoveRecord& r);
void MakeQuiescenceMoveSide1(MoveRecord& r);
void UnmakeQuiescenceMoveSide1(MoveRecord& r);
void MakeQuiescenceMoveSide2(MoveRecord& r);
void UnmakeQuiescenceMoveSide2(MoveRecord& r);
void MakeBoardMoveSide1(MoveRecord& r);
void UnmakeBoardMoveSide1(MoveRecord& r);
void MakeBoardMoveSide2(MoveRecord& r);
void UnmakeBoardMoveSide2(MoveRecord& r);

int32_t FindPawnIndexSide1(int32_t square);
int32_t FindPawnIndexSide2(int32_t square);
int32_t FindRookIndexSide1(int32_t square);
int32_t FindRookIndexSide2(int32_t square);
int32_t FindPieceIndexSide1(int32_t square);
int32_t FindPieceIndexSide2(int32_t square);

// ---- Attack and threat tests (the suffix names the attacking side) ----
int32_t SquareAttackedBySide1(int32_t square);
int32_t SquareAttackedBySide2(int32_t square);
bool MoveCreatesThreatSide1(MoveRecord record);
bool MoveCreatesThreatSide2(MoveRecord record);
bool QueenContactIsSafeSide1(int32_t target);
bool QueenContactIsSafeSide2(int32_t target);

// ---- Move generation into the shared move list ----
struct MoveListEntry {
    int32_t score;
    int8_t from;
    int8_t to;
    uint8_t flags;
    int8_t moverIndex;
    int8_t victimIndex;  // -1: look up before the make; -2: no capture
    uint8_t mark;        // 2 as generated; 0/1 illegal/legal evasion once counted
};

extern MoveListEntry moveList[kMoveListSize];
extern int32_t moveListTop;
extern int32_t historyTable[89][128];

// Index of the entry with the highest score in moveList[first, last), the earliest among equals;
// `first` when the range is empty. Written without a branch per entry, since which entry is better
// cannot be predicted.
inline int32_t PickBest(int32_t first, int32_t last) {
    int32_t picked = first;
    int32_t best = first < last ? moveList[first].score : 0;
    for (int32_t i = first + 1; i < last; ++i) {
        const int32_t score = moveList[i].score;
        const bool better = score > best;
        picked = better ? i : picked;
        best = better ? score : best;
    }
    return picked;
}

void AddScoredMoveSide1(int32_t from, int32_t to, uint8_t flags, int8_t moverIndex, int8_t victimIndex);
void AddScoredMoveSide2(int32_t from, int32_t to, uint8_t flags, int8_t moverIndex, int8_t victimIndex);
void GenerateCapturesSide1();
void GenerateCapturesSide2();
void GenerateQuietMovesSide1();
void GenerateQuietMovesSide2();
void GenerateCastlingSide1();
void GenerateCastlingSide2();
void GenerateCaptureEvasionsSide1(int32_t checkerSquare);
void GenerateCaptureEvasionsSide2(int32_t checkerSquare);
void GenerateQuietEvasionsSide1(int32_t attackerCode);
void GenerateQuietEvasionsSide2(int32_t attackerCode);

// ---- Perft ----
constexpr int32_t kMaxPerftDepth = 78;
extern int32_t perftDepth;
extern uint64_t perftCounts[99];
void PerftSide1(int32_t depth);
void PerftSide2(int32_t depth);
