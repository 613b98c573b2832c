// The state that make and unmake keep beside the board, recomputed from the board and compared:
// piece lists and king squares, the square sets, the keys, the material words and the counts.
#include <cstdio>
#include <cstdlib>
#include <iterator>

#include "board/board.h"
#include "board/makemove_impl.h"
#include "board/sides.h"

#if VANTOREL_SANITIZE_BUILD
#include <sanitizer/common_interface_defs.h>
#endif

namespace {

using makemove::kListLengths;
using makemove::kLists;

// Slots of each list by kind, as board.h declares them.
constexpr int32_t kCapacity[8] = {0, 0, std::size(side1PawnList), std::size(side1KnightList),
                                  std::size(side1BishopList), std::size(side1RookList), std::size(side1QueenList), 0};

template <int Us>
const char* SideListsDrift(const uint64_t (&onBoard)[16]) {
    static constexpr const char* kListNames[3][8] = {
        {},
        {"", "", "side1PawnList", "side1KnightList", "side1BishopList", "side1RookList", "side1QueenList", ""},
        {"", "", "side2PawnList", "side2KnightList", "side2BishopList", "side2RookList", "side2QueenList", ""}};
    static constexpr const char* kSetNames[3][8] = {
        {},
        {"", "", "", "pieceSets[1][3]", "pieceSets[1][4]", "pieceSets[1][5]", "pieceSets[1][6]", ""},
        {"", "", "", "pieceSets[2][3]", "pieceSets[2][4]", "pieceSets[2][5]", "pieceSets[2][6]", ""}};
    for (int32_t kind = 2; kind <= 6; ++kind) {
        const int32_t length = *kListLengths<Us>[kind];
        if (length < 0 || length > kCapacity[kind]) return kListNames[Us][kind];
        // The listed squares, each once, are exactly the squares that hold the kind.
        const int32_t* list = kLists<Us>[kind];
        uint64_t listed = 0;
        for (int32_t i = 0; i < length; ++i) {
            const int32_t square = list[i];
            if (square == 0) continue;
            const uint64_t bit = square > 0 && square < 100 ? kSquareBit.bit[square] : 0;
            if (bit == 0 || (listed & bit) != 0) return kListNames[Us][kind];
            listed |= bit;
        }
        const uint64_t held = onBoard[8 + kind * Sign<Us>];
        if (listed != held) return kListNames[Us][kind];
        if (kind >= 3 && pieceSets[Us][kind] != held) return kSetNames[Us][kind];
    }
    // The king square holds the side's one king; 0 only while none is on the board (the queen
    // contact test lifts the enemy king).
    const int32_t king = KingSquare<Us>();
    const uint64_t kings = onBoard[8 + 7 * Sign<Us>];
    const uint64_t kingBit = king > 0 && king < 100 ? kSquareBit.bit[king] : 0;
    if (king == 0 ? kings != 0 : (kingBit == 0 || kingBit != kings)) {
        return Us == 1 ? "side1KingSquare" : "side2KingSquare";
    }
    return nullptr;
}

const char* ListsAndSetsDrift() {
    // The board's squares by piece code (+ 8), in the sets' bits.
    uint64_t onBoard[16] = {};
    for (int32_t square = 0; square < 100; ++square) {
        const int8_t code = board[square];
        const bool inside = kSquareBit.bit[square] != 0;
        if (!inside) {
            if (code != 1) return "board";
            continue;
        }
        if (code == 1 || code == -1 || code < -7 || code > 7) return "board";
        onBoard[8 + code] |= kSquareBit.bit[square];
    }
    uint64_t sides[3] = {};
    for (int32_t kind = 2; kind <= 7; ++kind) {
        sides[1] |= onBoard[8 + kind];
        sides[2] |= onBoard[8 - kind];
    }
    if (occupiedSet != (sides[1] | sides[2])) return "occupiedSet";
    if (sideSets[1] != sides[1]) return "sideSets[1]";
    if (sideSets[2] != sides[2]) return "sideSets[2]";
    if (const char* drift = SideListsDrift<1>(onBoard)) return drift;
    return SideListsDrift<2>(onBoard);
}

}  // namespace

const char* FindPositionDrift(uint32_t parts) {
    // The lists first: the other parts are computed from them.
    if (parts & kCheckListsAndSets) {
        if (const char* drift = ListsAndSetsDrift()) return drift;
    }
    if (parts & kCheckKeys) {
        uint64_t hash = 0, pawns = 0;
        KeysFromLists(hash, pawns);
        if (hashKey != hash) return "hashKey";
        if (pawnHashKey != pawns) return "pawnHashKey";
    }
    if (parts & (kCheckMaterial | kCheckMenCount)) {
        const ListMaterial m = MaterialOfLists();
        if (parts & kCheckMaterial) {
            if (side1PawnCount != m.pawnCount[1]) return "side1PawnCount";
            if (side2PawnCount != m.pawnCount[2]) return "side2PawnCount";
            if (side1MaterialPawns != m.pawns[1]) return "side1MaterialPawns";
            if (side2MaterialPawns != m.pawns[2]) return "side2MaterialPawns";
            if (side1MaterialPieces != m.pieces[1]) return "side1MaterialPieces";
            if (side2MaterialPieces != m.pieces[2]) return "side2MaterialPieces";
        }
        if ((parts & kCheckMenCount) && menCount != m.men) return "menCount";
    }
    return nullptr;
}

void ReportPositionDrift(const char* part, const char* where) {
    std::fprintf(stderr, "position state out of step with the board: %s %s\n", part, where);
#if VANTOREL_SANITIZE_BUILD
    __sanitizer_print_stack_trace();
#endif
    std::abort();
}
