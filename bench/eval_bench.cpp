// Evaluation benchmark: EvaluatePosition over the positions of tests/eval/data/game_positions.txt,
// first with the pawn table warm (the search's usual case: structures met again are one lookup),
// then with every pawn structure computed afresh. Prints evaluations per second for each and a
// checksum of the scores, which the same build gives on every run.
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "board/board.h"
#include "eval/eval.h"

namespace {

struct Position {
    int8_t board[100];
    uint64_t pawnKey;
};

// Placement, castling rights of a FEN onto the global position.
void SetFen(const std::string& fen) {
    // The loop below writes only the squares that hold a man, so the previous position's men have
    // to be gone from the board before it starts.
    InitBoardBorder(board);
    size_t i = 0;
    int32_t rank = 8, file = 1;
    for (; i < fen.size() && fen[i] != ' '; ++i) {
        const char c = fen[i];
        if (c == '/') {
            --rank;
            file = 1;
        } else if (c >= '1' && c <= '8') {
            // A digit is a run of empty squares: in "3p4" the 3 moves file from 1 to 4, and the
            // pawn lands there.
            file += c - '0';
        } else {
            const std::string kinds = "pnbrqk";
            const char lower = static_cast<char>(c | 0x20);
            // The place in kinds plus 2 is the piece code, pawn 2 to king 7, negated for
            // lower-case letters: 'N' gives 3, 'n' gives -3.
            const int8_t code = static_cast<int8_t>(kinds.find(lower) + 2);
            board[10 * rank + file++] = c == lower ? static_cast<int8_t>(-code) : code;
        }
    }
    const std::string rest = fen.substr(i);
    // rest begins with the space after the placement, as in " w KQkq -", so the castling field
    // starts at index 3; a FEN that ends earlier counts as having no rights.
    const std::string castling = rest.size() > 3 ? rest.substr(3, rest.find(' ', 3) - 3) : "-";
    // These counts are 0 while the right is held and 1 when its letter is absent.
    side1KingSideCastleCount = castling.find('K') == std::string::npos;
    side1QueenSideCastleCount = castling.find('Q') == std::string::npos;
    side2KingSideCastleCount = castling.find('k') == std::string::npos;
    side2QueenSideCastleCount = castling.find('q') == std::string::npos;
    RebuildPieceLists();
    ComputeHashKeys();
    // Taken from the list lengths, so this has to follow RebuildPieceLists.
    side1PawnCount = side1PawnListLength;
    side2PawnCount = side2PawnListLength;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string data = argc > 1 ? argv[1] : "tests/eval/data/game_positions.txt";
    const int32_t rounds = argc > 2 ? std::stoi(argv[2]) : 2000;
    std::vector<std::string> fens;
    std::ifstream in(data);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty()) fens.push_back(line);
    }
    // A file that cannot be opened also ends here, since the first getline fails.
    if (fens.empty()) {
        std::fprintf(stderr, "no positions in %s\n", data.c_str());
        return 1;
    }
    InitBoardBorder(board);
    InitAttackTables();
    InitSquareRuleTable();
    InitZobristKeys();
    if (!AllocatePawnHash()) return 1;
    ClearPawnHash();

    for (int pass = 0; pass < 2; ++pass) {
        const bool fresh = pass == 1;
        int64_t checksum = 0;
        int64_t evaluations = 0;
        double seconds = 0;
        for (const auto& fen : fens) {
            SetFen(fen);
            // The clock starts after SetFen, so setting up the position is not timed.
            const auto start = std::chrono::steady_clock::now();
            for (int32_t r = 0; r < rounds; ++r) {
                // The multiplier is odd and the factor rises by one per evaluation, across
                // positions too (with 2000 rounds the second position starts at 2001), so no key
                // repeats within the pass.
                if (fresh) pawnHashKey = 0x9E3779B97F4A7C15ull * static_cast<uint64_t>(evaluations + r + 1);
                EvaluatePosition();
                checksum += positionalScore;
            }
            seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            evaluations += rounds;
        }
        std::printf("%-28s %10.0f evaluations/s  (%lld evaluations, %zu positions, checksum %lld)\n",
                    fresh ? "pawn structure computed:" : "pawn table warm:", evaluations / seconds,
                    static_cast<long long>(evaluations), fens.size(), static_cast<long long>(checksum));
    }
    ReleasePawnHash();
    return 0;
}
