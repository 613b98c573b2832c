// The probe of the main search: the board's men as square arrays, the table of their material,
// the position's index and its value turned into a score counted from the root.
#include <array>

#include "board/sides.h"
#include "tablebase/tablebase.h"

uint64_t tablebaseHits = 0;

namespace {

constexpr std::array<uint8_t, 100> MailboxToSquare64() {
    std::array<uint8_t, 100> squares{};
    for (int32_t rank = 1; rank <= 8; ++rank) {
        for (int32_t file = 1; file <= 8; ++file) {
            squares[10 * rank + file] = static_cast<uint8_t>(8 * (rank - 1) + (file - 1));
        }
    }
    return squares;
}
constexpr std::array<uint8_t, 100> kMailboxToSquare64 = MailboxToSquare64();

constexpr int32_t kMaxMenOfAKind = 3;

// A mate at ply p scores 10000 - p (p - 10000 when mated): from ply 10000 on a score would lose its
// sign, and the search's scores have no room for it.
constexpr int32_t kLastMatePly = 9999;

// Men of one kind in piece-list order; vacated slots hold square 0.
int32_t CountList(const int32_t* list, int32_t length) {
    int32_t n = 0;
    for (int32_t i = 0; i < length; ++i) n += list[i] != 0;
    return n;
}

void FillKind(const int32_t* list, int32_t length, uint32_t* slots) {
    for (int32_t i = 0, k = 0; i < length; ++i) {
        if (list[i] != 0) slots[k++] = kMailboxToSquare64[list[i]];
    }
}

// The side's five counts (pawn .. queen); false when a kind has more men than an array slot holds.
template <int Us>
bool CountMen(uint32_t counts[5]) {
    counts[0] = CountList(PawnList<Us>(), PawnListLength<Us>());
    counts[1] = CountList(KnightList<Us>(), KnightListLength<Us>());
    counts[2] = CountList(BishopList<Us>(), BishopListLength<Us>());
    counts[3] = CountList(RookList<Us>(), RookListLength<Us>());
    counts[4] = CountList(QueenList<Us>(), QueenListLength<Us>());
    for (int32_t kind = 0; kind < 5; ++kind) {
        if (counts[kind] > kMaxMenOfAKind) return false;
    }
    return true;
}

template <int Us>
void FillMen(uint32_t* squares) {
    FillKind(PawnList<Us>(), PawnListLength<Us>(), squares + 0);
    FillKind(KnightList<Us>(), KnightListLength<Us>(), squares + 3);
    FillKind(BishopList<Us>(), BishopListLength<Us>(), squares + 6);
    FillKind(RookList<Us>(), RookListLength<Us>(), squares + 9);
    FillKind(QueenList<Us>(), QueenListLength<Us>(), squares + 12);
    squares[15] = kMailboxToSquare64[KingSquare<Us>()];
}

// The en-passant target reaches the index only when a pawn of the side to move can take on it.
int32_t EnPassantSquare(int32_t side, int32_t epMailbox) {
    if (epMailbox <= 0 || epMailbox >= 100) return 127;
    // White to move takes from the fifth rank, Black from the fourth.
    const int32_t from = side == 0 ? epMailbox - 10 : epMailbox + 10;
    const int8_t ownPawn = side == 0 ? 2 : -2;
    if (board[from - 1] != ownPawn && board[from + 1] != ownPawn) return 127;
    return kMailboxToSquare64[epMailbox];
}

bool AnyPartRegistered(const TablebaseRecord& record, int32_t tableSide) {
    const int32_t s = StoredSide(record, tableSide);
    const int32_t parts = PartCount(record, tableSide);
    for (int32_t part = 0; part < parts && part < kTablebasePartSlots; ++part) {
        if (!record.fileName[s][part].empty()) return true;
    }
    return false;
}

}  // namespace

int32_t ProbeTablebase(int32_t side, int16_t* score, int32_t ply, int32_t epMailbox) {
    uint32_t counts[10];
    if (!CountMen<1>(counts) || !CountMen<2>(counts + 5)) return 0;
    uint32_t men = 2;
    for (const uint32_t c : counts) men += c;
    if (men > 6) return 0;

    int32_t id = LookupMaterialSignature(counts);
    if (id == 0) return 0;

    PieceSquareArray white = {};
    PieceSquareArray black = {};
    FillMen<1>(white);
    FillMen<2>(black);

    int32_t tableSide = side;
    const uint32_t* first = white;
    const uint32_t* second = black;
    int32_t invert = 0;
    if (id < 0) {
        id = -id;
        tableSide = 1 - side;
        first = black;
        second = white;
        invert = 1;
    }
    const TablebaseRecord& record = tbRecords[id];
    const TablebaseIndexFunction indexFunction = record.indexFunction[tableSide];
    if (indexFunction == nullptr || !AnyPartRegistered(record, tableSide)) return 0;

    const uint64_t index = indexFunction(first, second, EnPassantSquare(side, epMailbox), invert);
    if (index == kNoTablebaseIndex) return 0;
    const uint64_t count = record.positionCount[tableSide];
    if (count != 0 && index >= count) return 0;

    const int32_t t = ReadTablebaseValue(id, tableSide, index);
    if (t == kTablebaseUnavailable) return 0;
    // A win in n moves mates at ply + 2n - 1, a loss in m moves at ply + 2m. A two-byte entry
    // can hold any distance: one whose mate falls before this ply, or past the last ply a score
    // can hold, is no result (in 16 bits such a score wrapped into a false mate). Real tables
    // stay far inside: their longest mates (some 260 moves) score as large non-mate values, as
    // they always have.
    int16_t s = 0;
    if (t != 0) {
        const int32_t matePly = t > 0 ? ply + 2 * (32767 - t) - 1 : ply + 2 * (t + 32766);
        if (matePly < ply || matePly > kLastMatePly) return 0;
        s = static_cast<int16_t>(t > 0 ? 10000 - matePly : matePly - 10000);
    }
    ++tablebaseHits;
    *score = s;
    return 1;
}
