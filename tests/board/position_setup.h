// Test support for the board: start-up tables, a FEN reader that sets the global position the way
// the position command and the go handler leave it, colour mirrors, snapshots of the state and
// the engine's own check of it.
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
    int16_t materialWords[4];
    int32_t pawnCounts[2], men;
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
    const int16_t words[4] = {side1MaterialPieces, side1MaterialPawns, side2MaterialPieces, side2MaterialPawns};
    std::memcpy(s.materialWords, words, sizeof words);
    s.pawnCounts[0] = side1PawnCount;
    s.pawnCounts[1] = side2PawnCount;
    s.men = menCount;
    s.castling[0] = side1KingSideCastleCount;
    s.castling[1] = side1QueenSideCastleCount;
    s.castling[2] = side2KingSideCastleCount;
    s.castling[3] = side2QueenSideCastleCount;
    return s;
}

// The first part of the incremental state that disagrees with the board, "" when none does.
inline std::string Drift(uint32_t parts = kCheckAll) {
    const char* part = FindPositionDrift(parts);
    return part != nullptr ? part : "";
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
