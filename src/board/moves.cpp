// Moves as text: square names, move text out, move text of a position command in, decimal text.
#include <string>

#include "board/board.h"

std::string squareName[100];

void InitSquareNames() {
    for (int32_t square = 0; square < 100; ++square) {
        const int32_t rank = square / 10;
        const int32_t file = square % 10;
        if (rank >= 1 && rank <= 8 && file >= 1 && file <= 8) {
            squareName[square] = std::string{static_cast<char>('a' + file - 1), static_cast<char>('0' + rank)};
        } else {
            squareName[square].clear();
        }
    }
}

namespace {

// The names exist before any code of the program's entry runs.
const bool squareNamesReady = (InitSquareNames(), true);

inline const std::string& NameOf(int32_t square) {
    static const std::string none;
    return square >= 0 && square < 100 ? squareName[square] : none;
}

// A file letter A..H followed by a rank digit 1..8.
inline bool NamesSquare(char file, char rank) { return file >= 'A' && file <= 'H' && rank >= '1' && rank <= '8'; }

}  // namespace

std::string SquaresToMoveText(int32_t from, int32_t to, uint8_t flags) {
    if (from == 0) return "null";
    if (from == -1) return "nothing";
    int32_t destination = to;
    // The move holds the captured pawn's square; the capturing pawn lands one rank beyond it.
    if (flags & kFlagEnPassant) destination = to >= 51 ? to + 10 : to - 10;
    std::string text = NameOf(from) + NameOf(destination);
    if (flags & kFlagPromotion) {
        if (flags & kFlagPromoteQueen) text += 'q';
        else if (flags & kFlagPromoteRook) text += 'r';
        else if (flags & kFlagPromoteBishop) text += 'b';
        else text += 'n';
    }
    return text;
}

std::string MoveToText(PackedMove move) {
    const int32_t from = static_cast<int8_t>(move & 0xFF);
    const int32_t to = static_cast<int8_t>((move >> 8) & 0xFF);
    const uint8_t flags = static_cast<uint8_t>((move >> 16) & 0xFF);
    return SquaresToMoveText(from, to, flags);
}

// The caller has checked that the text is a legal move of the side to move. The guard below only
// keeps a text that names no board squares, or a full history, from reaching the make.
bool PlayMoveText(const std::string& text) {
    if (text.size() < 4 || !NamesSquare(text[0], text[1]) || !NamesSquare(text[2], text[3]) ||
        historyPly + 1 >= kGameHistorySize) {
        return false;
    }
    const int32_t from = static_cast<int8_t>(10 * (text[1] - '0') + (text[0] - 'A' + 1));
    int32_t to = static_cast<int8_t>(10 * (text[3] - '0') + (text[2] - 'A' + 1));

    uint8_t flags = 0;
    if (text.size() > 4) {
        switch (text[4]) {
            case 'Q': flags = kFlagPromoteQueen; break;
            case 'R': flags = kFlagPromoteRook; break;
            case 'B': flags = kFlagPromoteBishop; break;
            case 'N': flags = kFlagPromoteKnight; break;
            default: break;
        }
    }
    const int8_t piece = board[from];
    const int32_t delta = to - from;
    if (piece == 2 || piece == -2) {
        flags |= kFlagPawnMove;
        if (board[to] == 0 && (delta == 9 || delta == 11 || delta == -9 || delta == -11)) flags |= kFlagEnPassant;
    }
    if (board[to] != 0) flags |= kFlagCapture;
    if ((piece == 7 || piece == -7) && (delta == 2 || delta == -2)) flags |= kFlagCastling;

    historyPly += 1;

    MoveRecord record{};
    record.ply = 0;
    record.from = static_cast<int8_t>(from);
    record.flags = flags;
    const bool side1 = sideToMove == 1;
    record.moverIndex = static_cast<int8_t>(side1 ? FindPieceIndexSide1(from) : FindPieceIndexSide2(from));
    record.victimIndex = -1;
    if (flags & kFlagEnPassant) to = side1 ? to - 10 : to + 10;
    if (board[to] != 0) {
        record.victimIndex = static_cast<int8_t>(side1 ? FindPieceIndexSide2(to) : FindPieceIndexSide1(to));
    }
    record.to = static_cast<int8_t>(to);

    if (side1) MakeMoveSide1(record);
    else MakeMoveSide2(record);

    moveHistory[historyPly] = from | to << 8 | flags << 16;
    keyHistory[historyPly] = static_cast<uint32_t>(hashKey);
    enPassantByPly[historyPly] = record.newEnPassantSquare;
    SwitchRootSideToMove();
    return true;
}

std::string IntToString(int32_t value) { return std::to_string(value); }

std::string Int64ToString(uint64_t value) { return std::to_string(value); }
