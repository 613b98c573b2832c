// Test helpers for the attack tests and generators, on top of the board's FEN setup: a position
// set up as inside a node, the generated segment of the move list as a vector, square mirrors.
#pragma once
#include <string>
#include <vector>

#include "board/position_setup.h"

namespace gentest {

// Sets the FEN and advances historyPly as a node does on entry, so the generators read the FEN's
// en-passant square from enPassantByPly[historyPly - 1]. Returns the side to move.
inline int SetNode(const std::string& fen) {
    board_test::SetFen(fen);
    historyPly = 1;
    return sideToMove;
}

inline int32_t Sq(const char* name) { return board_test::SquareOf(name[0], name[1]); }

// The square of the colour mirror (a1 <-> a8).
inline int32_t MirrorSq(int32_t s) { return 10 * (9 - s / 10) + s % 10; }

// Runs a generator and returns the entries it appended, leaving moveListTop as it was.
template <typename F>
std::vector<MoveListEntry> Collect(F generate) {
    const int32_t first = moveListTop;
    generate();
    std::vector<MoveListEntry> out(moveList + first, moveList + moveListTop);
    moveListTop = first;
    return out;
}

inline std::string Text(const MoveListEntry& e) { return SquaresToMoveText(e.from, e.to, e.flags); }

inline std::vector<std::string> Texts(const std::vector<MoveListEntry>& entries) {
    std::vector<std::string> out;
    for (const MoveListEntry& e : entries) out.push_back(Text(e));
    return out;
}

// Splits "a2a3 a2a4 ..." into words.
inline std::vector<std::string> Words(const std::string& text) {
    std::vector<std::string> out;
    std::string word;
    for (char c : text + " ") {
        if (c == ' ') {
            if (!word.empty()) out.push_back(word);
            word.clear();
        } else {
            word += c;
        }
    }
    return out;
}

}  // namespace gentest
