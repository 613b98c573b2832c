// Test support for the evaluation: start-up tables, a FEN reader that leaves the position as the
// go handler does, colour mirrors of FENs, and the breakdown lines captured from standard output.
#pragma once
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "board/board.h"
#include "eval/eval.h"

namespace eval_test {

inline void InitOnce() {
    static const bool done = [] {
        InitBoardBorder(board);
        InitAttackTables();
        InitSquareRuleTable();
        InitZobristKeys();
        if (AllocatePawnHash()) ClearPawnHash();
        return true;
    }();
    (void)done;
}

inline int32_t SquareOf(const std::string& name) {
    if (name.size() != 2 || name[0] < 'a' || name[0] > 'h' || name[1] < '1' || name[1] > '8') return 0;
    return 10 * (name[1] - '0') + (name[0] - 'a' + 1);
}

// Placement, side to move, castling rights and en-passant square of a FEN; the en-passant square
// becomes the current one of the search node at historyPly 1.
inline void SetFen(const std::string& fen) {
    InitOnce();
    std::istringstream in(fen);
    std::string placement, side = "w", castling = "-", ep = "-";
    in >> placement >> side >> castling >> ep;
    InitBoardBorder(board);
    int32_t rank = 8, file = 1;
    static const std::string kPieces = "pnbrqk";
    for (char c : placement) {
        if (c == '/') {
            --rank;
            file = 1;
        } else if (std::isdigit(static_cast<unsigned char>(c))) {
            file += c - '0';
        } else {
            const auto kind = kPieces.find(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
            const int8_t code = static_cast<int8_t>(kind + 2);
            board[10 * rank + file] = std::isupper(static_cast<unsigned char>(c)) ? code : static_cast<int8_t>(-code);
            ++file;
        }
    }
    sideToMove = side == "b" ? 2 : 1;
    side1KingSideCastleCount = castling.find('K') == std::string::npos;
    side1QueenSideCastleCount = castling.find('Q') == std::string::npos;
    side2KingSideCastleCount = castling.find('k') == std::string::npos;
    side2QueenSideCastleCount = castling.find('q') == std::string::npos;
    RebuildPieceLists();
    ComputeHashKeys();
    SetMaterialFromLists();
    historyPly = 1;
    enPassantByPly[0] = static_cast<uint8_t>(SquareOf(ep));
}

// Ranks reversed and colours exchanged, castling rights and en-passant square with them.
inline std::string MirrorFen(const std::string& fen) {
    std::istringstream in(fen);
    std::string placement, side = "w", castling = "-", ep = "-";
    in >> placement >> side >> castling >> ep;
    std::vector<std::string> ranks;
    std::stringstream ps(placement);
    for (std::string r; std::getline(ps, r, '/');) ranks.push_back(r);
    std::string mirrored;
    for (auto it = ranks.rbegin(); it != ranks.rend(); ++it) {
        if (!mirrored.empty()) mirrored += '/';
        for (char c : *it) {
            mirrored += std::isupper(static_cast<unsigned char>(c)) ? static_cast<char>(std::tolower(c))
                                                                   : static_cast<char>(std::toupper(c));
        }
    }
    // Each right passes to the other colour: white's K becomes black's k and so on.
    static const char kRights[4][2] = {{'K', 'k'}, {'Q', 'q'}, {'k', 'K'}, {'q', 'Q'}};
    std::string rights;
    for (const auto& right : kRights) {
        if (castling.find(right[1]) != std::string::npos) rights.push_back(right[0]);
    }
    if (rights.empty()) rights.push_back('-');
    std::string mirroredEp = ep;
    if (mirroredEp.size() == 2) mirroredEp[1] = static_cast<char>('1' + '8' - ep[1]);
    mirrored += side == "b" ? " w " : " b ";
    mirrored += rights;
    mirrored += ' ';
    mirrored += mirroredEp;
    return mirrored;
}

// Everything `action` writes to standard output, as lines.
template <typename Action>
std::vector<std::string> CaptureLines(Action action) {
    std::fflush(stdout);
    std::FILE* file = std::tmpfile();
    const int saved = dup(STDOUT_FILENO);
    dup2(fileno(file), STDOUT_FILENO);
    action();
    std::fflush(stdout);
    dup2(saved, STDOUT_FILENO);
    close(saved);
    std::rewind(file);
    std::vector<std::string> lines;
    std::string line;
    for (int c; (c = std::fgetc(file)) != EOF;) {
        if (c == '\n') {
            lines.push_back(line);
            line.clear();
        } else {
            line += static_cast<char>(c);
        }
    }
    if (!line.empty()) lines.push_back(line);
    std::fclose(file);
    return lines;
}

// "info string name = value" lines as a map, in the order they came.
struct Breakdown {
    std::vector<std::string> names;
    std::map<std::string, int32_t> values;
    int32_t operator[](const std::string& name) const {
        auto it = values.find(name);
        return it == values.end() ? -99999 : it->second;
    }
};

inline Breakdown ParseBreakdown(const std::vector<std::string>& lines) {
    Breakdown b;
    const std::string prefix = "info string ";
    for (const auto& line : lines) {
        const auto eq = line.find(" = ");
        if (line.rfind(prefix, 0) != 0 || eq == std::string::npos) continue;
        const std::string name = line.substr(prefix.size(), eq - prefix.size());
        b.names.push_back(name);
        b.values[name] = std::stoi(line.substr(eq + 3));
    }
    return b;
}

// The 25-line breakdown of EvaluatePosition on the current position.
inline Breakdown EvaluateWithBreakdown() {
    evalDebugPrint = 1;
    auto lines = CaptureLines([] { EvaluatePosition(); });
    evalDebugPrint = 0;
    return ParseBreakdown(lines);
}

inline Breakdown BreakdownOf(const std::string& fen) {
    SetFen(fen);
    return EvaluateWithBreakdown();
}

}  // namespace eval_test
