// Position command, board text and the perft driver.
#include <cstring>

#include "board/board.h"
#include "board/sides.h"
#include "search/search.h"
#include "shell/shell.h"

namespace {

const std::string& WordAt(const std::vector<std::string>& words, size_t index) {
    static const std::string kEmpty;
    return index < words.size() ? words[index] : kEmpty;
}

// Reads a FEN placement into `scratch` (border 1, squares 0). Returns "" when it is acceptable,
// else the reason it is refused. The checks keep every man inside the board and the piece lists
// (with room for the promotions the search may make) and give each side the king that the
// attack tests and the search rely on.
std::string ReadPlacement(const std::string& placement, int8_t* scratch) {
    InitBoardBorder(scratch);
    int32_t rank = 8;
    int32_t file = 1;
    for (char c : placement) {
        if (c == '/') {
            if (rank > 1) rank -= 1;
            file = 1;
        } else if (c >= '0' && c <= '9') {
            file += c - '0';
            if (file > 9) return "rank " + IntToString(rank) + " runs past file 8";
        } else {
            const char* pieces = "PNBRQKpnbrqk";
            const char* found = std::strchr(pieces, c);
            if (c == '\0' || found == nullptr) continue;
            if (file > 8) return "rank " + IntToString(rank) + " runs past file 8";
            int32_t index = static_cast<int32_t>(found - pieces);
            int8_t code = static_cast<int8_t>(index < 6 ? index + 2 : -(index - 6 + 2));
            scratch[10 * rank + file] = code;
            file += 1;
        }
    }

    int32_t count[2][8] = {};  // [side][kind 2..7]
    for (int32_t square = 11; square <= 88; ++square) {
        int8_t code = scratch[square];
        if (code >= 2 && code <= 7) count[0][code] += 1;
        if (code <= -2 && code >= -7) count[1][-code] += 1;
        if ((code == 2 || code == -2) && (square <= 18 || square >= 81)) return "pawn on rank 1 or 8";
    }
    const char* sideName[2] = {"white", "black"};
    for (int32_t side = 0; side < 2; ++side) {
        const int32_t* n = count[side];
        if (n[7] != 1) return std::string(sideName[side]) + " must have exactly one king";
        if (n[2] > 8) return std::string("too many ") + sideName[side] + " pawns";
        // Every pawn may still promote, so each list needs room for all of them.
        if (n[2] + n[6] > 9 || n[2] + n[5] > 10 || n[2] + n[4] > 10 || n[2] + n[3] > 10)
            return std::string("too many ") + sideName[side] + " pieces";
    }
    return "";
}

// The en-passant square of a FEN field, or 0 unless a double step of the side not to move can
// just have passed over it.
uint8_t ReadEnPassantField(const std::string& field, const int8_t* scratch, uint8_t side) {
    if (field == "-" || field.size() < 2) return 0;
    std::string w = ToUpper(field);
    int32_t file = w[0] - 'A' + 1;
    int32_t rank = w[1] - '0';
    if (file < 1 || file > 8 || rank < 1 || rank > 8) return 0;
    int32_t square = 10 * rank + file;
    if (side == 1) {
        if (rank != 6 || scratch[square] != 0 || scratch[square + 10] != 0 || scratch[square - 10] != -2) return 0;
    } else {
        if (rank != 3 || scratch[square] != 0 || scratch[square - 10] != 0 || scratch[square + 10] != 2) return 0;
    }
    return static_cast<uint8_t>(square);
}

// Whether the king of the side not to move stands attacked on `placement` with `side` to move: no
// game reaches such a position, and a search or perft from it would take a king. The attack tests
// read the board and its lists, so the placement is tried there and the board put back.
bool KingOfSideNotToMoveAttackedOn(const int8_t* placement, uint8_t side) {
    int8_t saved[100];
    std::memcpy(saved, board, sizeof board);
    const uint8_t savedSide = sideToMove;
    std::memcpy(board, placement, sizeof board);
    sideToMove = side;
    const bool attacked = KingOfSideNotToMoveAttacked();
    std::memcpy(board, saved, sizeof board);
    sideToMove = savedSide;
    RebuildPieceLists();
    return attacked;
}

// A castling right of the FEN field counts only with the king and that corner's rook at home, so
// a rook that arrives later on the corner never castles.
struct CastlingRight {
    char letter;
    int32_t kingSquare;
    int32_t rookSquare;
    int8_t king;
    int8_t rook;
    int32_t* counter;
};

void ReadCastlingField(const std::string& field, const int8_t* placement) {
    const CastlingRight rights[4] = {
        {'K', 15, 18, 7, 5, &side1KingSideCastleCount},
        {'Q', 15, 11, 7, 5, &side1QueenSideCastleCount},
        {'k', 85, 88, -7, -5, &side2KingSideCastleCount},
        {'q', 85, 81, -7, -5, &side2QueenSideCastleCount},
    };
    for (const CastlingRight& r : rights) {
        const bool named = field != "-" && field.find(r.letter) != std::string::npos;
        const bool home = placement[r.kingSquare] == r.king && placement[r.rookSquare] == r.rook;
        *r.counter = named && home ? 0 : 1;
    }
}

// Whether `upperText` is the text of a legal move of side Us in the current position: the legal
// moves are those the generators give that do not leave the own king attacked.
template <int Us>
bool IsLegalMoveText(const std::string& upperText) {
    return HasLegalMove<Us>([&](const MoveListEntry& e) {
        return ToUpper(SquaresToMoveText(e.from, e.to, e.flags)) == upperText;
    });
}

}  // namespace

void HandlePosition(const std::string& line) {
    std::vector<std::string> words = SplitWords(line);
    if (words.size() <= 1) return;

    const std::string kind = ToUpper(words[1]);
    int8_t scratch[100];
    uint8_t fenSide = 1;
    uint8_t fenEnPassant = 0;
    if (kind == "FEN") {
        // Everything is checked before the position changes: a refused FEN leaves it as it was.
        std::string reason = ReadPlacement(WordAt(words, 2), scratch);
        if (!reason.empty()) {
            SendLine("info string Invalid FEN (" + reason + "): position unchanged");
            return;
        }
        fenSide = ToUpper(WordAt(words, 3)) == "W" ? 1 : 2;
        if (KingOfSideNotToMoveAttackedOn(scratch, fenSide)) {
            SendLine("info string Invalid FEN (the side not to move is in check): position unchanged");
            return;
        }
        fenEnPassant = ReadEnPassantField(WordAt(words, 5), scratch, fenSide);
    }

    moveHistory[0] = kHistoryMarker;
    enPassantByPly[0] = 0;
    size_t moveListStart = words.size();  // none
    if (kind == "STARTPOS") {
        std::memcpy(board, startPositionBoard, sizeof board);
        sideToMove = 1;
        side1KingSideCastleCount = side1QueenSideCastleCount = 0;
        side2KingSideCastleCount = side2QueenSideCastleCount = 0;
        moveListStart = 2;
    } else if (kind == "FEN") {
        InitBoardBorder(board);
        sideToMove = 1;
        const std::string& placement = words[2];
        if (placement != lastFenPlacement) {
            ClearForNewGame();
            lastFenPlacement = placement;
        }
        std::memcpy(board, scratch, sizeof board);
        sideToMove = fenSide;
        ReadCastlingField(WordAt(words, 4), scratch);
        enPassantByPly[0] = fenEnPassant;
        // GUIs also send FENs without one or both counters: the move list starts at the first
        // "moves" where it may stand, after four, five or six fields.
        moveListStart = 8;
        for (size_t i = 6; i < 8; ++i) {
            if (ToUpper(WordAt(words, i)) == "MOVES") {
                moveListStart = i;
                break;
            }
        }
    }

    // Material too: the moves of the list are tried with the full pair, whose unmakes the
    // sanitizer builds check against the board.
    RebuildPieceLists();
    ComputeHashKeys();
    SetMaterialFromLists();
    historyPly = 0;
    keyHistory[0] = static_cast<uint32_t>(hashKey);

    if (ToUpper(WordAt(words, moveListStart)) != "MOVES") return;
    for (size_t i = moveListStart + 1; i < words.size(); ++i) {
        std::string text = ToUpper(words[i]);
        bool legal = sideToMove == 1 ? IsLegalMoveText<1>(text) : IsLegalMoveText<2>(text);
        if (!legal) {
            SendLine("info string Illegal move " + words[i] + ": the rest of the move list is ignored");
            return;
        }
        PlayMoveText(text);
    }
}

bool KingOfSideNotToMoveAttacked() {
    RebuildPieceLists();
    return sideToMove == 1 ? SquareAttackedBySide1(side2KingSquare) != 0 : SquareAttackedBySide2(side1KingSquare) != 0;
}

void WriteBoard() {
    static const char kSide1[8] = {'.', '.', 'P', 'N', 'B', 'R', 'Q', 'K'};
    static const char kSide2[8] = {'.', '.', 'p', 'n', 'b', 'r', 'q', 'k'};
    for (int32_t rank = 8; rank >= 1; --rank) {
        std::string text;
        for (int32_t file = 1; file <= 8; ++file) {
            int8_t code = board[10 * rank + file];
            if (code >= 2 && code <= 7) text += kSide1[code];
            else if (code <= -2 && code >= -7) text += kSide2[-code];
            else text += '.';
        }
        text += ' ';
        text += static_cast<char>('0' + rank);
        SendLine(text);
    }
    SendLine("");
    SendLine("abcdefgh");
}

void CountPerft() {
    // Keys and material afresh as well: the perft's unmakes are checked in the sanitizer builds,
    // and the evaluation self-tests leave both as their boards need them.
    RebuildPieceLists();
    ComputeHashKeys();
    SetMaterialFromLists();
    for (uint64_t& count : perftCounts) count = 0;
    if (sideToMove == 1) {
        checkerBySearchPly[1] = SquareAttackedBySide2(side1KingSquare);
        PerftSide1(1);
    } else {
        checkerBySearchPly[1] = SquareAttackedBySide1(side2KingSquare);
        PerftSide2(1);
    }
}

void RunPerft() {
    CountPerft();
    for (int32_t d = 1; d <= perftDepth; ++d) SendLine(Int64ToString(perftCounts[d]));
}
