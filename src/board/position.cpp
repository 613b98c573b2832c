// The one global position: board, piece lists, counts, castling counters, keys, game history.
#include "board/board.h"
#include "board/makemove_impl.h"

// Holds the shared position as globals and rebuilds everything derived from the board squares. A
// square is 10 * rank + file, so 11 to 88 span the playing area; code 1 is border, 0 is empty, 2
// to 7 are side 1's pawn, knight, bishop, rook, queen and king, and the negatives are side 2's.
// Data flows one way: the board gives the piece lists and king squares, and these give the square
// sets, material words and hash keys. So RebuildPieceLists must run before SetMaterialFromLists or
// ComputeHashKeys, and InitZobristKeys before any key is computed.
int8_t board[100];
int8_t startPositionBoard[100];

// The sizes cover promotion: two knights, bishops or rooks plus eight promoted pawns need 10
// slots, and one queen plus eight needs 9.
int32_t side1PawnList[8], side1KnightList[10], side1BishopList[10], side1RookList[10], side1QueenList[9];
int32_t side2PawnList[8], side2KnightList[10], side2BishopList[10], side2RookList[10], side2QueenList[9];
// A length counts slots, not men: a vacated slot holds square 0 and still lies within the length,
// so code walking a list has to skip or tolerate zeros.
int32_t side1PawnListLength, side1KnightListLength, side1BishopListLength, side1RookListLength,
    side1QueenListLength;
int32_t side2PawnListLength, side2KnightListLength, side2BishopListLength, side2RookListLength,
    side2QueenListLength;
int32_t side1KingSquare, side2KingSquare;
// Indexed by side (1 or 2), then kind. The rebuild here fills kinds 3 to 6 only; PawnSet derives
// pawns by removing pieces and king from the side's men.
uint64_t pieceSets[3][8];
uint64_t occupiedSet;
uint64_t sideSets[3];

// Men actually standing, unlike the list length: eight slots with one vacated give a count of 7.
int32_t side1PawnCount, side2PawnCount;
int16_t side1MaterialPieces, side2MaterialPieces;
int16_t side1MaterialPawns, side2MaterialPawns;
// Includes both kings, so the full starting position gives 32.
int32_t menCount;

// Zero means the castling key is part of hashKey; any other value leaves it out.
int32_t side1KingSideCastleCount, side1QueenSideCastleCount;
int32_t side2KingSideCastleCount, side2QueenSideCastleCount;

uint64_t side1PawnKey[100], side1KnightKey[100], side1BishopKey[100], side1RookKey[100], side1QueenKey[100],
    side1KingKey[100];
uint64_t side2PawnKey[100], side2KnightKey[100], side2BishopKey[100], side2RookKey[100], side2QueenKey[100],
    side2KingKey[100];
uint64_t side1KingSideCastleKey, side1QueenSideCastleKey, side2KingSideCastleKey, side2QueenSideCastleKey;
// A sum modulo 2^64, whereas pawnHashKey is an XOR of the same pawn keys. An incremental update
// must therefore add and subtract here but toggle with XOR there; mixing the two makes the keys
// disagree with KeysFromLists.
uint64_t hashKey;
uint64_t pawnHashKey;

int32_t historyPly;
PackedMove moveHistory[kGameHistorySize];
uint32_t keyHistory[kGameHistorySize];
uint8_t enPassantByPly[kGameHistorySize];
// Indexed by search ply, not game ply. HasLegalMove tries its moves at ply 1, and so saves and
// restores slot 1 around them.
int32_t recaptureSquare[kSearchPlySize];
int32_t checkerBySearchPly[kSearchPlySize];

uint8_t sideToMove = 1;

namespace {

// Entry i of the key table is output i of a splitmix64 stream: fixed at compile time, the same in
// every build and run.
constexpr uint64_t SplitMix64(uint64_t index) {
    // Multiplying by index + 1 jumps straight to that state of the stream, so an entry does not
    // depend on computing the ones before it. Unsigned arithmetic wraps, which the mixing relies
    // on.
    uint64_t z = 0x5A17C0DEB0A2D5E1ull + (index + 1) * 0x9E3779B97F4A7C15ull;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

}  // namespace

// Each macro expands to a comma-separated run of calls with consecutive indices, four times as
// long as the one below it. The table takes 1024 + 4 + 1 = 1029 entries, matching its declared
// size.
#define VANTOREL_KEY1(i) SplitMix64(i)
#define VANTOREL_KEY4(i) VANTOREL_KEY1(i), VANTOREL_KEY1((i) + 1), VANTOREL_KEY1((i) + 2), VANTOREL_KEY1((i) + 3)
#define VANTOREL_KEY16(i) VANTOREL_KEY4(i), VANTOREL_KEY4((i) + 4), VANTOREL_KEY4((i) + 8), VANTOREL_KEY4((i) + 12)
#define VANTOREL_KEY64(i) \
    VANTOREL_KEY16(i), VANTOREL_KEY16((i) + 16), VANTOREL_KEY16((i) + 32), VANTOREL_KEY16((i) + 48)
#define VANTOREL_KEY256(i) \
    VANTOREL_KEY64(i), VANTOREL_KEY64((i) + 64), VANTOREL_KEY64((i) + 128), VANTOREL_KEY64((i) + 192)
#define VANTOREL_KEY1024(i) \
    VANTOREL_KEY256(i), VANTOREL_KEY256((i) + 256), VANTOREL_KEY256((i) + 512), VANTOREL_KEY256((i) + 768)

// 936 piece-square keys (twelve per square 11..88), 4 castling keys, 89 en-passant keys.
const uint64_t zobristKeys[1029] = {VANTOREL_KEY1024(0), VANTOREL_KEY4(1024), VANTOREL_KEY1(1028)};

#undef VANTOREL_KEY1
#undef VANTOREL_KEY4
#undef VANTOREL_KEY16
#undef VANTOREL_KEY64
#undef VANTOREL_KEY256
#undef VANTOREL_KEY1024

void ZeroFill(int32_t count, int32_t* words) {
    for (int32_t i = 0; i < count; ++i) words[i] = 0;
}

namespace {

// Appends a square to a list; a list already at capacity takes nothing more, so a board holding
// more men of a kind than the list holds can never write past the list.
inline void AppendToList(int32_t* list, int32_t& length, int32_t capacity, int32_t square) {
    if (length < capacity) list[length++] = square;
}

// The square sets from the lists and the board, after the lists are rebuilt.
void RebuildPieceSets() {
    // List lengths are copied into this table on entry, so stale lengths would give stale sets.
    const struct {
        int32_t side, kind;
        const int32_t* list;
        int32_t length;
    } lists[] = {{1, 3, side1KnightList, side1KnightListLength}, {1, 4, side1BishopList, side1BishopListLength},
                 {1, 5, side1RookList, side1RookListLength},     {1, 6, side1QueenList, side1QueenListLength},
                 {2, 3, side2KnightList, side2KnightListLength}, {2, 4, side2BishopList, side2BishopListLength},
                 {2, 5, side2RookList, side2RookListLength},     {2, 6, side2QueenList, side2QueenListLength}};
    for (const auto& l : lists) {
        uint64_t set = 0;
        for (int32_t i = 0; i < l.length; ++i) set |= kSquareBit.bit[l.list[i]];
        pieceSets[l.side][l.kind] = set;
    }
    occupiedSet = 0;
    sideSets[1] = sideSets[2] = 0;
    // The range also crosses border squares such as 19 and 20; their code 1 is skipped, or they
    // would be treated as men.
    for (int32_t square = 11; square <= 88; ++square) {
        const int8_t code = board[square];
        if (code == 1) continue;
        PlaceOnSet(square, code);
        if (code >= 2) sideSets[1] |= kSquareBit.bit[square];
        if (code <= -2) sideSets[2] |= kSquareBit.bit[square];
    }
}

}  // namespace

// Needs one king of each side on the board: a king square is written only when its king is met and
// is not reset first. Slots come out in ascending square order with no gaps, so slot indices held
// from before the call no longer apply.
void RebuildPieceLists() {
    ZeroFill(9, side1QueenList);
    ZeroFill(10, side1RookList);
    ZeroFill(10, side1BishopList);
    ZeroFill(10, side1KnightList);
    ZeroFill(8, side1PawnList);
    ZeroFill(9, side2QueenList);
    ZeroFill(10, side2RookList);
    ZeroFill(10, side2BishopList);
    ZeroFill(10, side2KnightList);
    ZeroFill(8, side2PawnList);
    side1PawnListLength = side1KnightListLength = side1BishopListLength = side1RookListLength =
        side1QueenListLength = 0;
    side2PawnListLength = side2KnightListLength = side2BishopListLength = side2RookListLength =
        side2QueenListLength = 0;

    for (int32_t square = 11; square <= 88; ++square) {
        switch (board[square]) {
            case 2: AppendToList(side1PawnList, side1PawnListLength, 8, square); break;
            case 3: AppendToList(side1KnightList, side1KnightListLength, 10, square); break;
            case 4: AppendToList(side1BishopList, side1BishopListLength, 10, square); break;
            case 5: AppendToList(side1RookList, side1RookListLength, 10, square); break;
            case 6: AppendToList(side1QueenList, side1QueenListLength, 9, square); break;
            case 7: side1KingSquare = square; break;
            case -2: AppendToList(side2PawnList, side2PawnListLength, 8, square); break;
            case -3: AppendToList(side2KnightList, side2KnightListLength, 10, square); break;
            case -4: AppendToList(side2BishopList, side2BishopListLength, 10, square); break;
            case -5: AppendToList(side2RookList, side2RookListLength, 10, square); break;
            case -6: AppendToList(side2QueenList, side2QueenListLength, 9, square); break;
            case -7: side2KingSquare = square; break;
            default: break;
        }
    }
    RebuildPieceSets();
}

namespace {

// Men of side Us on its lists, by kind 2..6; vacated slots (square 0) are skipped.
template <int Us>
void CountListed(int32_t (&count)[8]) {
    // Fills entries 2 to 6 only; the others stay uninitialised and must not be read.
    for (int32_t kind = 2; kind <= 6; ++kind) {
        const int32_t* list = makemove::kLists<Us>[kind];
        count[kind] = 0;
        for (int32_t i = 0; i < *makemove::kListLengths<Us>[kind]; ++i) count[kind] += list[i] != 0;
    }
}

}  // namespace

// Works from the lists rather than the board and changes no globals, which lets FindPositionDrift
// compare its result with the stored words.
ListMaterial MaterialOfLists() {
    int32_t count[3][8];
    CountListed<1>(count[1]);
    CountListed<2>(count[2]);
    ListMaterial m{};
    // Starts at 2 for the kings, which are on no list.
    m.men = 2;
    for (int32_t side = 1; side <= 2; ++side) {
        int32_t pieces = 0;
        for (int32_t kind = 3; kind <= 6; ++kind) pieces += pieceValue[kind] * count[side][kind];
        m.pawnCount[side] = count[side][2];
        // Five pawns give 500. Pawns are kept apart from the piece total, which sums kinds 3 to 6.
        m.pawns[side] = static_cast<int16_t>(100 * count[side][2]);
        m.pieces[side] = static_cast<int16_t>(pieces);
        for (int32_t kind = 2; kind <= 6; ++kind) m.men += count[side][kind];
    }
    return m;
}

void SetMaterialFromLists() {
    const ListMaterial m = MaterialOfLists();
    side1PawnCount = m.pawnCount[1];
    side2PawnCount = m.pawnCount[2];
    side1MaterialPawns = m.pawns[1];
    side2MaterialPawns = m.pawns[2];
    side1MaterialPieces = m.pieces[1];
    side2MaterialPieces = m.pieces[2];
    menCount = m.men;
}

namespace {

inline uint64_t SumKeys(const int32_t* list, int32_t length, const uint64_t* keys) {
    uint64_t sum = 0;
    // A vacated slot reads keys[0]. InitZobristKeys writes only entries 11 to 88, so entry 0 keeps
    // its static zero and the slot adds nothing.
    for (int32_t i = 0; i < length; ++i) sum += keys[list[i]];
    return sum;
}

}  // namespace

void ComputeHashKeys() { KeysFromLists(hashKey, pawnHashKey); }

// Writes to the caller's variables, so the same code can set the globals or produce values to
// check them against. Addition and XOR are both order-independent, so two lists with the same men
// in different slots give the same keys. Neither side to move nor en-passant square enters the
// result.
void KeysFromLists(uint64_t& hash, uint64_t& pawnsKey) {
    uint64_t sum = 0;
    sum += SumKeys(side1PawnList, side1PawnListLength, side1PawnKey);
    sum += SumKeys(side1KnightList, side1KnightListLength, side1KnightKey);
    sum += SumKeys(side1BishopList, side1BishopListLength, side1BishopKey);
    sum += SumKeys(side1RookList, side1RookListLength, side1RookKey);
    sum += SumKeys(side1QueenList, side1QueenListLength, side1QueenKey);
    sum += side1KingKey[side1KingSquare];
    sum += SumKeys(side2PawnList, side2PawnListLength, side2PawnKey);
    sum += SumKeys(side2KnightList, side2KnightListLength, side2KnightKey);
    sum += SumKeys(side2BishopList, side2BishopListLength, side2BishopKey);
    sum += SumKeys(side2RookList, side2RookListLength, side2RookKey);
    sum += SumKeys(side2QueenList, side2QueenListLength, side2QueenKey);
    sum += side2KingKey[side2KingSquare];

    uint64_t pawns = 0;
    for (int32_t i = 0; i < side1PawnListLength; ++i) pawns ^= side1PawnKey[side1PawnList[i]];
    for (int32_t i = 0; i < side2PawnListLength; ++i) pawns ^= side2PawnKey[side2PawnList[i]];
    pawnsKey = pawns;

    // Each right contributes separately, so positions with equal men but different castling
    // counters can be told apart by hash; the pawn key ignores them.
    if (side1KingSideCastleCount == 0) sum += side1KingSideCastleKey;
    if (side1QueenSideCastleCount == 0) sum += side1QueenSideCastleKey;
    if (side2KingSideCastleCount == 0) sum += side2KingSideCastleKey;
    if (side2QueenSideCastleCount == 0) sum += side2QueenSideCastleKey;
    hash = sum;
}

// Overwrites all 100 squares, so men must be placed afterwards. Square 18 (rank 1, file 8) becomes
// 0, while 19 (file 9) and 90 (rank 9) become 1.
void InitBoardBorder(int8_t* target) {
    for (int32_t square = 0; square < 100; ++square) {
        const int32_t rank = square / 10;
        const int32_t file = square % 10;
        target[square] = (rank >= 1 && rank <= 8 && file >= 1 && file <= 8) ? 0 : 1;
    }
}

void InitZobristKeys() {
    uint64_t* const tables[12] = {side1PawnKey, side1KnightKey, side1BishopKey, side1RookKey,
                                  side1QueenKey, side1KingKey,  side2PawnKey,   side2KnightKey,
                                  side2BishopKey, side2RookKey, side2QueenKey,  side2KingKey};
    int32_t k = 0;
    for (int32_t square = 11; square <= 88; ++square) {
        // Twelve consecutive keys go to each square: 11 takes 0 to 11, 12 takes 12 to 23, and 88
        // ends at 77 * 12 + 11 = 935, just before the castling keys. Border squares inside the
        // range use up keys too, so skipping them would shift every later key.
        for (uint64_t* table : tables) table[square] = zobristKeys[k++];
    }
    side1KingSideCastleKey = zobristKeys[936];
    side1QueenSideCastleKey = zobristKeys[937];
    side2KingSideCastleKey = zobristKeys[938];
    side2QueenSideCastleKey = zobristKeys[939];
}

void SwitchRootSideToMove() {
    // Alternates 1 and 2: from 2 the increment gives 3, which wraps to 1. Nothing else in the
    // position is touched.
    sideToMove = static_cast<uint8_t>(sideToMove + 1);
    if (sideToMove > 2) sideToMove = 1;
}
