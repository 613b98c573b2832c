// Test support for the board: start-up tables, a FEN reader that sets the global position the way
// the position command and the go handler leave it, colour mirrors and snapshots of the state.
#pragma once
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "board/board.h"
#include "board/sides.h"
#include "shell/shell.h"

namespace board_test {

inline void InitTablesOnce() {
    static const bool done = [] {
        InitBoardBorder(board);
        InitAttackTables();
        InitSquareRuleTable();
        InitZobristKeys();
        return true;
    }();
    (void)done;
}

inline int32_t CountEntries(const int32_t* list, int32_t length) {
    int32_t n = 0;
    for (int32_t i = 0; i < length; ++i) n += list[i] != 0;
    return n;
}

// Material words, pawn counts and men count from the piece lists, as the go handler sets them.
struct Material {
    int16_t side1Pieces, side1Pawns, side2Pieces, side2Pawns;
    int32_t side1PawnCount, side2PawnCount, men;
    bool operator==(const Material&) const = default;
};

template <int Us>
inline int16_t PiecesWord() {
    return static_cast<int16_t>(324 * CountEntries(KnightList<Us>(), KnightListLength<Us>()) +
                                325 * CountEntries(BishopList<Us>(), BishopListLength<Us>()) +
                                500 * CountEntries(RookList<Us>(), RookListLength<Us>()) +
                                975 * CountEntries(QueenList<Us>(), QueenListLength<Us>()));
}

inline Material MaterialFromLists() {
    Material m;
    m.side1Pieces = PiecesWord<1>();
    m.side2Pieces = PiecesWord<2>();
    m.side1PawnCount = CountEntries(side1PawnList, side1PawnListLength);
    m.side2PawnCount = CountEntries(side2PawnList, side2PawnListLength);
    m.side1Pawns = static_cast<int16_t>(100 * m.side1PawnCount);
    m.side2Pawns = static_cast<int16_t>(100 * m.side2PawnCount);
    m.men = 2 + m.side1PawnCount + m.side2PawnCount;
    for (int s = 0; s < 2; ++s) {
        const bool one = s == 0;
        m.men += CountEntries(one ? side1KnightList : side2KnightList, one ? side1KnightListLength : side2KnightListLength);
        m.men += CountEntries(one ? side1BishopList : side2BishopList, one ? side1BishopListLength : side2BishopListLength);
        m.men += CountEntries(one ? side1RookList : side2RookList, one ? side1RookListLength : side2RookListLength);
        m.men += CountEntries(one ? side1QueenList : side2QueenList, one ? side1QueenListLength : side2QueenListLength);
    }
    return m;
}

inline Material CurrentMaterial() {
    return {side1MaterialPieces, side1MaterialPawns, side2MaterialPieces, side2MaterialPawns,
            side1PawnCount,      side2PawnCount,     menCount};
}

inline void SetMaterialFromLists() {
    const Material m = MaterialFromLists();
    side1MaterialPieces = m.side1Pieces;
    side1MaterialPawns = m.side1Pawns;
    side2MaterialPieces = m.side2Pieces;
    side2MaterialPawns = m.side2Pawns;
    side1PawnCount = m.side1PawnCount;
    side2PawnCount = m.side2PawnCount;
    menCount = m.men;
}

inline int32_t SquareOf(char file, char rank) { return 10 * (rank - '0') + (file - 'a' + 1); }

// Sets placement, side to move, castling counters and en-passant square of a FEN, then rebuilds
// lists, keys and material as a search start would. It checks nothing, unlike the position
// command, so tests can also set up boards that the command refuses (no kings, too many men).
inline void SetFen(const std::string& fen) {
    InitTablesOnce();
    std::istringstream in(fen);
    std::string placement, side, castling = "-", ep = "-";
    in >> placement >> side >> castling >> ep;
    InitBoardBorder(board);
    int32_t rank = 8, file = 1;
    for (char c : placement) {
        if (c == '/') {
            --rank;
            file = 1;
        } else if (c >= '1' && c <= '8') {
            file += c - '0';
        } else {
            const char* codes = " .PNBRQK";
            int8_t code = 0;
            for (int k = 2; k <= 7; ++k) {
                if (c == codes[k]) code = static_cast<int8_t>(k);
                if (c == codes[k] + 32) code = static_cast<int8_t>(-k);
            }
            board[10 * rank + file] = code;
            ++file;
        }
    }
    sideToMove = side == "b" ? 2 : 1;
    side1KingSideCastleCount = castling.find('K') == std::string::npos;
    side1QueenSideCastleCount = castling.find('Q') == std::string::npos;
    side2KingSideCastleCount = castling.find('k') == std::string::npos;
    side2QueenSideCastleCount = castling.find('q') == std::string::npos;
    historyPly = 0;
    moveHistory[0] = kHistoryMarker;
    enPassantByPly[0] = static_cast<uint8_t>(ep.size() == 2 ? SquareOf(ep[0], ep[1]) : 0);
    moveListTop = 0;
    RebuildPieceLists();
    ComputeHashKeys();
    SetMaterialFromLists();
}

inline std::string MirrorFen(const std::string& fen) {
    std::istringstream in(fen);
    std::string placement, side, castling = "-", ep = "-";
    in >> placement >> side >> castling >> ep;
    std::vector<std::string> ranks;
    std::string rank;
    for (char c : placement + "/") {
        if (c == '/') {
            ranks.push_back(rank);
            rank.clear();
        } else {
            rank += static_cast<char>(c >= 'a' ? c - 32 : c >= 'A' ? c + 32 : c);
        }
    }
    std::string out;
    for (auto it = ranks.rbegin(); it != ranks.rend(); ++it) {
        if (!out.empty()) out += '/';
        out += *it;
    }
    out += side == "w" ? " b " : " w ";
    const size_t rightsStart = out.size();
    for (char c : {'K', 'Q', 'k', 'q'}) {
        const char mirrored = static_cast<char>(c >= 'a' ? c - 32 : c + 32);
        if (castling.find(mirrored) != std::string::npos) out.push_back(c);
    }
    if (out.size() == rightsStart) out.push_back('-');
    out.push_back(' ');
    if (ep.size() == 2) ep[1] = static_cast<char>('9' - (ep[1] - '0'));
    return out + ep;
}

// Every part of the position that make and unmake must restore.
struct Snapshot {
    int8_t board[100];
    int32_t pawns[2][8], knights[2][10], bishops[2][10], rooks[2][10], queens[2][9];
    int32_t lengths[2][5];
    int32_t kings[2];
    uint64_t hash, pawnHash;
    Material material;
    int32_t castling[4];
    bool operator==(const Snapshot&) const = default;
};

inline Snapshot TakeSnapshot() {
    Snapshot s;
    std::memcpy(s.board, board, sizeof board);
    std::memcpy(s.pawns[0], side1PawnList, sizeof side1PawnList);
    std::memcpy(s.pawns[1], side2PawnList, sizeof side2PawnList);
    std::memcpy(s.knights[0], side1KnightList, sizeof side1KnightList);
    std::memcpy(s.knights[1], side2KnightList, sizeof side2KnightList);
    std::memcpy(s.bishops[0], side1BishopList, sizeof side1BishopList);
    std::memcpy(s.bishops[1], side2BishopList, sizeof side2BishopList);
    std::memcpy(s.rooks[0], side1RookList, sizeof side1RookList);
    std::memcpy(s.rooks[1], side2RookList, sizeof side2RookList);
    std::memcpy(s.queens[0], side1QueenList, sizeof side1QueenList);
    std::memcpy(s.queens[1], side2QueenList, sizeof side2QueenList);
    const int32_t lengths[2][5] = {
        {side1PawnListLength, side1KnightListLength, side1BishopListLength, side1RookListLength, side1QueenListLength},
        {side2PawnListLength, side2KnightListLength, side2BishopListLength, side2RookListLength, side2QueenListLength}};
    std::memcpy(s.lengths, lengths, sizeof lengths);
    s.kings[0] = side1KingSquare;
    s.kings[1] = side2KingSquare;
    s.hash = hashKey;
    s.pawnHash = pawnHashKey;
    s.material = CurrentMaterial();
    s.castling[0] = side1KingSideCastleCount;
    s.castling[1] = side1QueenSideCastleCount;
    s.castling[2] = side2KingSideCastleCount;
    s.castling[3] = side2QueenSideCastleCount;
    return s;
}

// Keys computed from scratch for the current lists; the incremental keys are left as they were.
inline std::pair<uint64_t, uint64_t> KeysFromScratch() {
    const uint64_t hash = hashKey, pawnHash = pawnHashKey;
    ComputeHashKeys();
    std::pair<uint64_t, uint64_t> keys{hashKey, pawnHashKey};
    hashKey = hash;
    pawnHashKey = pawnHash;
    return keys;
}

// True when every list entry stands on its piece's square, the board holds no man the lists miss, and
// the square sets kept beside the board match it.
inline bool ListsMatchBoard() {
    int32_t listed = 0;
    auto check = [&](const int32_t* list, int32_t length, int8_t code) {
        for (int32_t i = 0; i < length; ++i) {
            if (list[i] == 0) continue;
            if (board[list[i]] != code) return false;
            ++listed;
        }
        return true;
    };
    if (!check(side1PawnList, side1PawnListLength, 2) || !check(side1KnightList, side1KnightListLength, 3) ||
        !check(side1BishopList, side1BishopListLength, 4) || !check(side1RookList, side1RookListLength, 5) ||
        !check(side1QueenList, side1QueenListLength, 6) || !check(side2PawnList, side2PawnListLength, -2) ||
        !check(side2KnightList, side2KnightListLength, -3) || !check(side2BishopList, side2BishopListLength, -4) ||
        !check(side2RookList, side2RookListLength, -5) || !check(side2QueenList, side2QueenListLength, -6)) {
        return false;
    }
    if (board[side1KingSquare] != 7 || board[side2KingSquare] != -7) return false;
    int32_t onBoard = 0;
    for (int32_t s = 11; s <= 88; ++s) onBoard += (board[s] >= 2 && board[s] <= 6) || (board[s] <= -2 && board[s] >= -6);
    if (onBoard != listed) return false;
    // The square sets kept beside the board: every man, each side's men, and its knights to queens.
    uint64_t occupied = 0;
    uint64_t sides[3] = {};
    uint64_t sets[3][8] = {};
    for (int32_t s = 11; s <= 88; ++s) {
        const int8_t code = board[s];
        if (code == 0 || code == 1) continue;
        occupied |= kSquareBit.bit[s];
        sides[code > 0 ? 1 : 2] |= kSquareBit.bit[s];
        const int32_t kind = code < 0 ? -code : code;
        if (kind >= 3 && kind <= 6) sets[code > 0 ? 1 : 2][kind] |= kSquareBit.bit[s];
    }
    if (occupied != occupiedSet || sides[1] != sideSets[1] || sides[2] != sideSets[2]) return false;
    for (int32_t side = 1; side <= 2; ++side) {
        for (int32_t kind = 3; kind <= 6; ++kind) {
            if (sets[side][kind] != pieceSets[side][kind]) return false;
        }
    }
    return true;
}

// A record for a move given by its squares, slots looked up as the text-move player does.
template <int Us>
inline MoveRecord RecordFor(int32_t from, int32_t to, uint8_t flags, int32_t ply = 1) {
    MoveRecord r{};
    SaveNodeFields(r, ply);
    r.from = static_cast<int8_t>(from);
    r.to = static_cast<int8_t>(to);
    r.flags = flags;
    r.moverIndex = static_cast<int8_t>(FindPieceIndex<Us>(from));
    r.victimIndex = board[to] != 0 ? static_cast<int8_t>(FindPieceIndex<3 - Us>(to)) : -2;
    return r;
}

// Runs a perft from the current position as the "-PERFT" driver does; returns counts 1..depth.
inline std::vector<uint64_t> RunPerftWalk(int32_t depth) {
    perftDepth = depth;
    CountPerft();
    return std::vector<uint64_t>(perftCounts + 1, perftCounts + 1 + depth);
}

}  // namespace board_test
