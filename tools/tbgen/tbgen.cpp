// Test-data generator: distance-to-mate by retrograde analysis for the 3- and 4-man tables of the
// catalogue, written as plain table files (one signed byte per position) at the engine's own
// indexes. The search here has its own move rules and symmetry reduction; only the final index of
// each position comes from the engine, and the writer checks it: every index below the side's
// position count, the largest one the count less 1, and positions sharing an index sharing a value.
//
// Usage: vantorel_tbgen OUTDIR table ... (the tables they convert into are generated as well).
#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "tablebase/tablebase.h"

namespace {

// The numbers are relied on elsewhere: LetterOfKind indexes a string with them, MaterialKey turns
// kind - 1 into a bit position, SquareArrays into a slot, and lineKind stores kRook and kBishop to
// compare with a man's kind. Renumbering the kinds means changing all of these.
enum Kind : int8_t { kNone = 0, kPawn = 1, kKnight = 2, kBishop = 3, kRook = 4, kQueen = 5, kKing = 6 };
constexpr int32_t kMaxMen = 4;

struct Man {
    int8_t colour;  // 0 white, 1 black
    int8_t kind;
};

// Squares run 0 to 63 as 8 * rank + file, so a1 is 0 and h8 is 63. sq[i] belongs to man[i] of the
// Men the position is used with; entries from men upwards carry no meaning.
struct Pos {
    int8_t sq[kMaxMen];
    int8_t stm;
    int8_t ep;  // en-passant target square, -1 for none
};

int32_t FileOf(int32_t s) { return s & 7; }
int32_t RankOf(int32_t s) { return s >> 3; }

// Ends the whole process, also when called from a worker thread. Because main removes the old
// stamp before solving and writes the new one last, a run that ends here during the work leaves no
// stamp and cannot pass for a complete one.
[[noreturn]] void Fail(const std::string& text) {
    std::fprintf(stderr, "tbgen: %s\n", text.c_str());
    std::exit(2);
}

// Kings are not accepted here: Solve places them itself and skips the second 'k' of the name
// before it asks for a letter.
int8_t KindOfLetter(char c) {
    switch (c) {
        case 'p': return kPawn;
        case 'n': return kKnight;
        case 'b': return kBishop;
        case 'r': return kRook;
        case 'q': return kQueen;
        default: Fail(std::string("bad man ") + c);
    }
}

char LetterOfKind(int8_t kind) { return " pnbrqk"[kind]; }

// ---- Board geometry ----

bool KingsTouch(int32_t a, int32_t b) {
    return std::abs(FileOf(a) - FileOf(b)) <= 1 && std::abs(RankOf(a) - RankOf(b)) <= 1;
}

// Every step in these four tables has its opposite in the same table, which lets
// GeneratePredecessors use them unchanged to walk moves backwards.
constexpr int32_t kKnightSteps[8][2] = {{1, 2}, {2, 1}, {2, -1}, {1, -2}, {-1, -2}, {-2, -1}, {-2, 1}, {-1, 2}};
constexpr int32_t kKingSteps[8][2] = {{1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}, {-1, -1}, {0, -1}, {1, -1}};
constexpr int32_t kRookRays[4][2] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};
constexpr int32_t kBishopRays[4][2] = {{1, 1}, {-1, 1}, {-1, -1}, {1, -1}};

// Returns -1 once the step leaves the board, and file and rank are tested apart so that a step off
// the h-file does not wrap onto the next rank. The start square must itself be on the board, so
// callers test for -1 before stepping on.
int32_t Step(int32_t s, int32_t df, int32_t dr) {
    const int32_t f = FileOf(s) + df, r = RankOf(s) + dr;
    return f < 0 || f > 7 || r < 0 || r > 7 ? -1 : 8 * r + f;
}

// The eight symmetries of the board: bit 0 mirrors files, bit 1 ranks, bit 2 the a1-h8 diagonal.
int32_t Transform(int32_t g, int32_t s) {
    // The mirrors come before the diagonal swap, and the result depends on that order. With g = 5,
    // e1 (4) is first mirrored to d1 and then swapped to a4 (24).
    int32_t f = FileOf(s), r = RankOf(s);
    if (g & 1) f = 7 - f;
    if (g & 2) r = 7 - r;
    if (g & 4) std::swap(f, r);
    return 8 * r + f;
}

// ---- Tables of one material ----

// White king, black king, white's men in name order, then black's.
struct Men {
    // Used entries of man. Entries 0 and 1 are the kings, with the colour equal to the index:
    // InCheck and the king moves read a king's square as p.sq[colour], so no reordering may touch
    // them.
    int32_t men;
    Man man[kMaxMen];
};

struct Table : Men {
    int32_t record;
    std::string name;
    bool pawns;
    bool bothPawns;     // en passant possible
    // King region size times 64 for each other man: 10 * 64 * 64 = 40960 for three men without
    // pawns, 32 * 64 * 64 * 64 = 8388608 for four men with a pawn.
    uint32_t perSide;   // nodes of one side to move (and en-passant flag)
    int32_t layers;     // 2, or 4 with the en-passant nodes
    // Losses are shifted by one so that being mated, a loss in 0 plies, is -1 and stays apart from
    // the draw's 0. An empty vector marks a table whose solving has not begun, which Solve uses to
    // detect a cycle.
    std::vector<int16_t> value;  // per node: 0 draw, d > 0 win in d plies, -(d + 1) loss in d plies
};

// Marks node numbers that stand for no position of their own: illegal placements, en-passant nodes
// without a target, and duplicates of a canonical node.
constexpr int16_t kInvalid = INT16_MIN;
// A legal node not decided yet. Both markers are negative and would read as losses, so they have
// to be tested for before the sign of a value is used.
constexpr int16_t kUnknown = INT16_MIN + 1;

// The tables are held by pointer, so the Table addresses kept in Conversion stay valid while
// further tables are added.
std::map<std::string, std::unique_ptr<Table>> tables;

// Frames that bring a white king on a square into the canonical region: the triangle a1-d1-d4
// without pawns, files a-d with them.
struct Frames {
    int32_t count;
    int32_t frame[2];
};
// Indexed by whether the table has pawns, then by the white king's square. Two frames occur
// without pawns when the king stands on a long diagonal: b2 stays on b2 under both the identity
// and the diagonal swap.
Frames framesToRegion[2][64];
int8_t transformed[8][64];

bool InRegion(bool pawns, int32_t s) { return pawns ? FileOf(s) < 4 : FileOf(s) < 4 && RankOf(s) <= FileOf(s); }

// Squares strictly between two squares on a line, and whether a rook or bishop line joins them.
uint64_t between[64][64];
uint8_t lineKind[64][64];  // 0 none, kRook straight, kBishop diagonal

// Has to run once, before the first Solve. It counts on the zeroed globals: frames are appended at
// f.count and squares are or-ed into between, so a second run would write past the two frame
// entries.
void InitGeometry() {
    for (int32_t g = 0; g < 8; ++g)
        for (int32_t s = 0; s < 64; ++s) transformed[g][s] = static_cast<int8_t>(Transform(g, s));
    for (int32_t a = 0; a < 64; ++a) {
        for (int32_t b = 0; b < 64; ++b) {
            const int32_t df = FileOf(b) - FileOf(a), dr = RankOf(b) - RankOf(a);
            // Pairs on no common line keep lineKind 0 and an empty between set, which Attacks
            // reads as no slider attack. The same goes for a square paired with itself.
            if (a == b || (df != 0 && dr != 0 && std::abs(df) != std::abs(dr))) continue;
            lineKind[a][b] = static_cast<uint8_t>(df == 0 || dr == 0 ? kRook : kBishop);
            const int32_t sf = (df > 0) - (df < 0), sr = (dr > 0) - (dr < 0);
            // Both end squares are left out: from a1 (0) to d4 (27) the set holds b2 (9) and c3
            // (18). An attacker and its target therefore do not block their own line.
            for (int32_t s = Step(a, sf, sr); s != b; s = Step(s, sf, sr)) between[a][b] |= uint64_t{1} << s;
        }
    }
    for (int32_t pawns = 0; pawns < 2; ++pawns) {
        for (int32_t s = 0; s < 64; ++s) {
            // With pawns on the board just the identity and the file mirror are tried, since the
            // other symmetries would change the direction in which pawns move.
            for (int32_t g = 0; g < (pawns ? 2 : 8); ++g) {
                Frames& f = framesToRegion[pawns][s];
                if (InRegion(pawns != 0, Transform(g, s))) f.frame[f.count++] = g;
            }
        }
    }
}

int32_t RegionIndex(bool pawns, int32_t s) {
    if (pawns) return RankOf(s) * 4 + FileOf(s);
    static const int32_t triangle[64] = {
        0, 1, 2, 3, -1, -1, -1, -1, -1, 4, 5, 6, -1, -1, -1, -1, -1, -1, 7, 8, -1, -1, -1, -1, -1, -1, -1, 9,
    };
    // The table has 28 written entries, up to d4 (27). The remaining ones are zero and would read
    // as a1, hence the bound.
    return s < 28 ? triangle[s] : -1;
}

// The inverse of RegionIndex; the two must keep the same numbering, or PosOf would not give back
// the position NodeOf numbered.
int32_t RegionToSquare(bool pawns, int32_t r) {
    if (pawns) return 8 * (r / 4) + r % 4;
    static const int32_t squares[10] = {0, 1, 2, 3, 9, 10, 11, 18, 19, 27};
    return squares[r];
}

uint32_t Power64(int32_t n) { return uint32_t{1} << (6 * n); }

// A node number is made of the layer, the white king's region index and the other squares as
// base-64 digits, with man 1 the lowest digit. The white king must already be inside the region.
// The layer is the side to move, plus 2 with en passant; the target square is not stored, because
// PosOfNode can work it out from the men.
uint32_t NodeOf(const Table& t, const Pos& p) {
    uint32_t rest = 0;
    for (int32_t i = t.men - 1; i >= 1; --i) rest = rest * 64 + static_cast<uint32_t>(p.sq[i]);
    const uint32_t layer = static_cast<uint32_t>(p.stm) + (p.ep >= 0 ? 2u : 0u);
    return layer * t.perSide + static_cast<uint32_t>(RegionIndex(t.pawns, p.sq[0])) * Power64(t.men - 1) + rest;
}

// Men of one colour and kind stand in ascending square order in a canonical position.
void SortLikeMen(const Table& t, Pos& p) {
    // Starts after the kings. One pass over neighbours is enough because four men leave a single
    // pair, entries 2 and 3.
    for (int32_t i = 2; i + 1 < t.men; ++i) {
        const Man a = t.man[i], b = t.man[i + 1];
        if (a.colour == b.colour && a.kind == b.kind && p.sq[i] > p.sq[i + 1]) std::swap(p.sq[i], p.sq[i + 1]);
    }
}

// The node of a legal position: the frame that brings the white king into the region, the
// smallest node where two frames do.
uint32_t Canon(const Table& t, const Pos& p) {
    // A king on e1 has one frame, the file mirror to d1. On a diagonal square two frames apply and
    // give two numberings of one position; taking the smaller makes every symmetric image end at
    // the same node, which the counting of successors in SolveRetrograde depends on.
    uint32_t best = UINT32_MAX;
    const Frames& frames = framesToRegion[t.pawns][p.sq[0]];
    for (int32_t k = 0; k < frames.count; ++k) {
        const int8_t* x = transformed[frames.frame[k]];
        Pos q;
        for (int32_t i = 0; i < t.men; ++i) q.sq[i] = x[p.sq[i]];
        q.stm = p.stm;
        q.ep = p.ep >= 0 ? x[p.ep] : int8_t{-1};
        SortLikeMen(t, q);
        best = std::min(best, NodeOf(t, q));
    }
    return best;
}

// Undoes NodeOf digit by digit for any number, legal position or not, so callers have to filter
// the result. En passant is left at -1 even for the upper layers; PosOfNode fills it in.
Pos PosOf(const Table& t, uint32_t node) {
    Pos p{};
    const uint32_t layer = node / t.perSide;
    uint32_t rest = node % t.perSide;
    p.stm = static_cast<int8_t>(layer & 1);
    const uint32_t sub = Power64(t.men - 1);
    p.sq[0] = static_cast<int8_t>(RegionToSquare(t.pawns, static_cast<int32_t>(rest / sub)));
    rest %= sub;
    for (int32_t i = 1; i < t.men; ++i) {
        p.sq[i] = static_cast<int8_t>(rest % 64);
        rest /= 64;
    }
    p.ep = -1;
    return p;
}

int8_t EpTarget(const Men& t, const Pos& p);

Pos PosOfNode(const Table& t, uint32_t node) {
    Pos p = PosOf(t, node);
    // The target follows from the placement, since a table with en passant has one pawn on each
    // side. It can still be -1 for a node in these layers, and initRange skips such nodes.
    if (node / t.perSide >= 2) p.ep = EpTarget(t, p);
    return p;
}

// ---- Attacks and moves ----

int32_t ManAt(const Men& t, const Pos& p, int32_t s) {
    for (int32_t i = 0; i < t.men; ++i)
        if (p.sq[i] == s) return i;
    return -1;
}

uint64_t Occupied(const Men& t, const Pos& p) {
    uint64_t occ = 0;
    for (int32_t i = 0; i < t.men; ++i) occ |= uint64_t{1} << p.sq[i];
    return occ;
}

// Tells whether man i hits the target square, whatever stands there. occ is consulted for sliders
// alone, and lineKind holds the kind that moves along the line, so a rook or bishop compares
// directly while a queen accepts either.
bool Attacks(const Men& t, const Pos& p, uint64_t occ, int32_t i, int32_t target) {
    const int32_t from = p.sq[i];
    const Man m = t.man[i];
    const int32_t df = FileOf(target) - FileOf(from), dr = RankOf(target) - RankOf(from);
    switch (m.kind) {
        case kPawn: return std::abs(df) == 1 && dr == (m.colour == 0 ? 1 : -1);
        case kKnight: return (std::abs(df) == 1 && std::abs(dr) == 2) || (std::abs(df) == 2 && std::abs(dr) == 1);
        case kKing: return from != target && std::abs(df) <= 1 && std::abs(dr) <= 1;
        default: break;
    }
    const uint8_t line = lineKind[from][target];
    if (line == 0 || (m.kind != kQueen && m.kind != line)) return false;
    return (between[from][target] & occ) == 0;
}

bool InCheck(const Men& t, const Pos& p, int32_t colour) {
    const int32_t king = p.sq[colour];
    // Occupancy comes from the same men and position as the squares, so a captured man must
    // already be gone from both when this is asked about a position after a move.
    const uint64_t occ = Occupied(t, p);
    for (int32_t i = 0; i < t.men; ++i) {
        if (t.man[i].colour != colour && Attacks(t, p, occ, i, king)) return true;
    }
    return false;
}

// Squares distinct, pawns off the first and last ranks, kings apart, the side not to move safe.
bool Legal(const Men& t, const Pos& p) {
    for (int32_t i = 0; i < t.men; ++i) {
        for (int32_t j = i + 1; j < t.men; ++j)
            if (p.sq[i] == p.sq[j]) return false;
        if (t.man[i].kind == kPawn && (RankOf(p.sq[i]) == 0 || RankOf(p.sq[i]) == 7)) return false;
    }
    if (KingsTouch(p.sq[0], p.sq[1])) return false;
    // This is the check on the side that has just moved; the side to move may well be in check.
    // GenerateSuccessors relies on it when pawns capture.
    return !InCheck(t, p, 1 - p.stm);
}

// En-passant target for the side to move: the opponent's pawn on its fourth rank with both
// squares behind it empty and a pawn of the side to move beside it.
int8_t EpTarget(const Men& t, const Pos& p) {
    const int32_t them = 1 - p.stm;
    // Ranks count from 0. A white pawn on e4 (28) has rank 3, and stepping back gives the passed
    // square e3 (20) and the origin e2 (12). This test, the double step in GenerateSuccessors and
    // the one in GeneratePredecessors have to agree on when an en-passant node exists.
    const int32_t fourth = them == 0 ? 3 : 4, back = them == 0 ? -1 : 1;
    for (int32_t i = 2; i < t.men; ++i) {
        if (t.man[i].colour != them || t.man[i].kind != kPawn || RankOf(p.sq[i]) != fourth) continue;
        const int32_t passed = Step(p.sq[i], 0, back), origin = Step(passed, 0, back);
        if (ManAt(t, p, passed) >= 0 || ManAt(t, p, origin) >= 0) continue;
        for (int32_t j = 2; j < t.men; ++j) {
            if (t.man[j].colour == p.stm && t.man[j].kind == kPawn && RankOf(p.sq[j]) == fourth &&
                std::abs(FileOf(p.sq[j]) - FileOf(p.sq[i])) == 1)
                return static_cast<int8_t>(passed);
        }
    }
    return -1;
}

// A position after a move: the men that are left, with their kinds (promotions) and squares.
struct Board {
    int32_t men;
    Man man[kMaxMen];
    int8_t sq[kMaxMen];
    int8_t stm;
    int8_t ep;
};

// The value, for the side to move, of a position of another material.
int16_t ConvertedValue(const Board& b);

// Collects the outcome of all legal moves of one position. Moves that keep the material are listed
// as nodes, possibly with duplicates; moves that change it are folded straight into bestWin and
// worstLoss, since their tables are already solved.
struct Successors {
    uint32_t node[128];
    int32_t nodes = 0;
    int16_t bestWin = INT16_MAX;  // fewest plies of a conversion that wins
    int16_t worstLoss = -1;       // most plies of the conversions, all losing; -2 once one does not
    int32_t legal = 0;
};

// Drops the move if it leaves the mover's king attacked. Otherwise it is counted as legal and
// either numbered in this table or looked up in the table of its new material.
void AddBoard(const Table& t, const Board& b, Successors& out) {
    // The mover's king must be safe; the board is rebuilt as a table position when nothing changed.
    Men view;
    view.men = b.men;
    for (int32_t i = 0; i < b.men; ++i) view.man[i] = b.man[i];
    Pos p{};
    for (int32_t i = 0; i < b.men; ++i) p.sq[i] = b.sq[i];
    p.stm = b.stm;
    p.ep = -1;
    if (InCheck(view, p, 1 - b.stm)) return;
    ++out.legal;
    bool same = b.men == t.men;
    // Men are compared position by position. That works because emit keeps the table's order, so a
    // difference means a capture or a promotion.
    for (int32_t i = 0; same && i < b.men; ++i) same = b.man[i].kind == t.man[i].kind && b.man[i].colour == t.man[i].colour;
    if (same) {
        p.ep = b.ep;
        out.node[out.nodes++] = Canon(t, p);
        return;
    }
    const int16_t v = ConvertedValue(b);
    // A mated opponent has value -1, which gives a win in 1 ply; a value of -5, lost in 4 plies,
    // gives a win in 5.
    if (v < 0) {
        // The opponent is lost in -v - 1 plies: we win one ply later, and cannot lose here.
        out.bestWin = std::min(out.bestWin, static_cast<int16_t>(-v));
        out.worstLoss = -2;
    } else if (v > 0 && out.worstLoss != -2) {
        // An opponent who wins in 3 plies means a loss in 4 for us. The largest is kept because
        // the losing side picks the longest defence.
        out.worstLoss = std::max<int16_t>(out.worstLoss, static_cast<int16_t>(v + 1));
    } else {
        out.worstLoss = -2;
    }
}

// Expects a legal position. Every pseudo-legal move is built as a fresh board and handed to
// AddBoard, which weeds out those that expose the mover's king.
void GenerateSuccessors(const Table& t, const Pos& p, Successors& out) {
    const int32_t us = p.stm;
    // Builds the board after man i goes to `to`, leaving out the captured man (-1 for none). The
    // men behind him move up one place, and the kings stay at 0 and 1 because no caller passes a
    // king as captured.
    auto emit = [&](int32_t i, int32_t to, int8_t promoteTo, int32_t captured, int8_t ep) {
        Board b{};
        b.men = 0;
        for (int32_t j = 0; j < t.men; ++j) {
            if (j == captured) continue;
            b.man[b.men] = t.man[j];
            b.sq[b.men] = p.sq[j];
            if (j == i) {
                b.sq[b.men] = static_cast<int8_t>(to);
                if (promoteTo != kNone) b.man[b.men].kind = promoteTo;
            }
            ++b.men;
        }
        b.stm = static_cast<int8_t>(1 - us);
        b.ep = ep;
        AddBoard(t, b, out);
    };
    for (int32_t i = 0; i < t.men; ++i) {
        if (t.man[i].colour != us) continue;
        const int32_t from = p.sq[i];
        const int8_t kind = t.man[i].kind;
        if (kind == kPawn) {
            const int32_t dir = us == 0 ? 1 : -1;
            const int32_t last = us == 0 ? 7 : 0;
            const int32_t one = Step(from, 0, dir);
            auto pawnTo = [&](int32_t to, int32_t captured) {
                if (RankOf(to) == last) {
                    // All four promotions are emitted: the underpromotions lead to other tables
                    // and can have another value than the queen.
                    for (const int8_t k : {kQueen, kRook, kBishop, kKnight}) emit(i, to, k, captured, -1);
                } else {
                    emit(i, to, kNone, captured, -1);
                }
            };
            if (ManAt(t, p, one) < 0) {
                pawnTo(one, -1);
                const int32_t two = Step(one, 0, dir);
                if (RankOf(from) == (us == 0 ? 1 : 6) && ManAt(t, p, two) < 0) {
                    // The reply may take en passant when an enemy pawn stands beside.
                    int8_t ep = -1;
                    // En passant is recorded just when an enemy pawn stands beside the arrival
                    // square. Without one the position goes to the plain node, so that equal
                    // positions are not split between two layers.
                    for (int32_t j = 2; j < t.men; ++j) {
                        if (t.man[j].colour != us && t.man[j].kind == kPawn && RankOf(p.sq[j]) == RankOf(two) &&
                            std::abs(FileOf(p.sq[j]) - FileOf(two)) == 1)
                            ep = static_cast<int8_t>(one);
                    }
                    emit(i, two, kNone, -1, ep);
                }
            }
            for (const int32_t df : {-1, 1}) {
                const int32_t to = Step(from, df, dir);
                if (to < 0) continue;
                const int32_t victim = ManAt(t, p, to);
                // The victim cannot be the king here, since Legal refuses a position in which the
                // side not to move is in check.
                if (victim >= 0 && t.man[victim].colour != us) pawnTo(to, victim);
                // With no en passant p.ep is -1, which a square on the board cannot equal. The
                // captured pawn stands behind the target: a white pawn on e5 taking on d6 (43)
                // removes the man on d5 (35).
                if (to == p.ep) emit(i, to, kNone, ManAt(t, p, Step(to, 0, -dir)), -1);
            }
            continue;
        }
        // Returns whether a slider may go on past the square, true when it was empty. An enemy man
        // is captured and ends the ray, an own man or a king just ends it.
        auto target = [&](int32_t to) {
            const int32_t victim = ManAt(t, p, to);
            if (victim < 0) {
                emit(i, to, kNone, -1, -1);
                return true;
            }
            if (t.man[victim].colour != us && t.man[victim].kind != kKing) emit(i, to, kNone, victim, -1);
            return false;
        };
        if (kind == kKnight || kind == kKing) {
            const auto& steps = kind == kKnight ? kKnightSteps : kKingSteps;
            for (const auto& d : steps) {
                const int32_t to = Step(from, d[0], d[1]);
                if (to >= 0 && !(kind == kKing && KingsTouch(to, p.sq[1 - us]))) target(to);
            }
            continue;
        }
        // Rays 0 to 3 are the rook's and 4 to 7 the bishop's; a queen passes both tests and takes
        // all eight.
        for (int32_t ray = 0; ray < 8; ++ray) {
            if ((ray < 4 && kind == kBishop) || (ray >= 4 && kind == kRook)) continue;
            const auto& d = ray < 4 ? kRookRays[ray] : kBishopRays[ray - 4];
            for (int32_t to = Step(from, d[0], d[1]); to >= 0; to = Step(to, d[0], d[1])) {
                if (!target(to)) break;
            }
        }
    }
}

// Positions one move earlier in the same material (no captures or promotions undone).
void GeneratePredecessors(const Table& t, const Pos& p, std::vector<uint32_t>& out) {
    // Lists the nodes that have p among their successors. It must mirror the quiet moves of
    // GenerateSuccessors exactly, because SolveRetrograde takes one off a node's count for every
    // appearance here: a missing or extra predecessor would give wrong losses.
    out.clear();
    const int32_t mover = 1 - p.stm;
    auto add = [&](int32_t i, int32_t from) {
        Pos q = p;
        q.sq[i] = static_cast<int8_t>(from);
        q.stm = static_cast<int8_t>(mover);
        q.ep = -1;
        // The earlier position has to be legal in itself. This also removes king retreats next to
        // the other king and positions where the opponent was already in check on the mover's
        // turn.
        if (!Legal(t, q)) return;
        out.push_back(Canon(t, q));
        // The same placement can exist with and without an en-passant right, and the move to p was
        // open in both cases, so both nodes are predecessors.
        const int8_t ep = t.bothPawns ? EpTarget(t, q) : int8_t{-1};
        if (ep >= 0) {
            q.ep = ep;
            out.push_back(Canon(t, q));
        }
    };
    for (int32_t i = 0; i < t.men; ++i) {
        if (t.man[i].colour != mover) continue;
        const int32_t at = p.sq[i];
        const int8_t kind = t.man[i].kind;
        if (kind == kPawn) {
            const int32_t dir = mover == 0 ? 1 : -1;
            const int32_t one = Step(at, 0, -dir);
            // A pawn cannot have come from its own back rank, nor through an occupied square.
            if (one < 0 || ManAt(t, p, one) >= 0 || RankOf(one) == (mover == 0 ? 0 : 7)) continue;
            const bool pushedTwo = p.ep >= 0 && p.ep == one;
            if (p.ep >= 0) {
                // Only the double step of this pawn leads here.
                if (pushedTwo) add(i, Step(one, 0, -dir));
                continue;
            }
            add(i, one);
            const int32_t two = Step(one, 0, -dir);
            if (RankOf(at) == (mover == 0 ? 3 : 4) && ManAt(t, p, two) < 0) {
                // A double step beside an enemy pawn leads to the en-passant node instead.
                bool beside = false;
                // With a black pawn on d4, the move e2-e4 gives the node with target e3. The plain
                // node with the same men is then reached by e3-e4 but not by the double step.
                for (int32_t j = 2; j < t.men; ++j) {
                    if (t.man[j].colour == p.stm && t.man[j].kind == kPawn && RankOf(p.sq[j]) == RankOf(at) &&
                        std::abs(FileOf(p.sq[j]) - FileOf(at)) == 1)
                        beside = true;
                }
                if (!beside) add(i, two);
            }
            continue;
        }
        // An en-passant right means the last move was the pawn's double step, so no other man can
        // have moved.
        if (p.ep >= 0) continue;
        if (kind == kKnight || kind == kKing) {
            const auto& steps = kind == kKnight ? kKnightSteps : kKingSteps;
            for (const auto& d : steps) {
                const int32_t from = Step(at, d[0], d[1]);
                if (from >= 0 && ManAt(t, p, from) < 0) add(i, from);
            }
            continue;
        }
        for (int32_t ray = 0; ray < 8; ++ray) {
            if ((ray < 4 && kind == kBishop) || (ray >= 4 && kind == kRook)) continue;
            const auto& d = ray < 4 ? kRookRays[ray] : kBishopRays[ray - 4];
            for (int32_t from = Step(at, d[0], d[1]); from >= 0 && ManAt(t, p, from) < 0; from = Step(from, d[0], d[1]))
                add(i, from);
        }
    }
    // Different moves, or symmetric ones, can come from one canonical node. Duplicates have to go
    // because the counts in SolveRetrograde are of distinct successors.
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
}

// ---- Materials and the order of generation ----

std::string NameOf(const std::string& white, const std::string& black) { return "k" + white + "k" + black; }

std::string SortedMen(std::string men) {
    const std::string order = "qrbnp";
    std::sort(men.begin(), men.end(), [&](char a, char b) { return order.find(a) < order.find(b); });
    return men;
}

// Returns 0 when the name is not found, which is why the search starts at record 1.
int32_t RecordOf(const std::string& name) {
    for (int32_t id = 1; id < kFirstFiveManRecord; ++id)
        if (name == tbRecords[id].name) return id;
    return 0;
}

Table* Solve(const std::string& name);

// Where a material is found: its table, whether Black holds the first-named men (colours then
// exchanged, ranks mirrored), and for each man of the table the colour and kind to take.
struct Conversion {
    const Table* table = nullptr;
    bool swapped = false;
};

uint64_t MaterialKey(const Board& b) {
    uint64_t key = 0;
    // Four bits count the men of each colour and kind: the white queen's start at bit 16, the
    // white king's at 20, the black king's at 44. The order of the men has no influence.
    for (int32_t i = 0; i < b.men; ++i) key += uint64_t{1} << (4 * (6 * b.man[i].colour + b.man[i].kind - 1));
    return key;
}

// Each thread fills its own cache, so lookups need no lock. Threads started later begin with an
// empty one and find the tables again through Solve.
thread_local std::map<uint64_t, Conversion> conversions;

const Conversion& FindConversion(const Board& b) {
    const uint64_t key = MaterialKey(b);
    auto found = conversions.find(key);
    if (found != conversions.end()) return found->second;
    std::string white, black;
    for (int32_t i = 0; i < b.men; ++i) {
        if (b.man[i].kind == kKing) continue;
        (b.man[i].colour == 0 ? white : black) += LetterOfKind(b.man[i].kind);
    }
    white = SortedMen(white);
    black = SortedMen(black);
    Conversion c;
    // Bare kings keep a null table, which ConvertedValue reads as a draw.
    if (!white.empty() || !black.empty()) {
        std::string name = NameOf(white, black);
        // The catalogue may hold a material under one colour order. A white king alone against
        // king and rook asks for "kkr" first and then for "krk" with the colours exchanged.
        if (RecordOf(name) == 0) {
            name = NameOf(black, white);
            c.swapped = true;
            if (RecordOf(name) == 0) Fail("no table for " + NameOf(white, black));
        }
        // Solves the table if this is the first request for it. On worker threads it must already
        // be solved, since Solve would otherwise change the shared map; the loop in Solve sees to
        // that.
        c.table = Solve(name);
    }
    return conversions[key] = c;
}

// The value, for the side to move, of a position of another material (bare kings draw).
int16_t ConvertedValue(const Board& b) {
    const Conversion& c = FindConversion(b);
    if (c.table == nullptr) return 0;
    const Table& t = *c.table;
    Pos p{};
    p.stm = static_cast<int8_t>(c.swapped ? 1 - b.stm : b.stm);
    p.ep = -1;
    bool used[kMaxMen] = {};
    // The table may list its men in another order than the board, for instance after a promotion,
    // so each table man takes the first unused board man of his colour and kind. Which of two like
    // men comes first does not matter, as Canon sorts them.
    for (int32_t i = 0; i < t.men; ++i) {
        const int32_t colour = c.swapped ? 1 - t.man[i].colour : t.man[i].colour;
        for (int32_t j = 0; j < b.men; ++j) {
            if (!used[j] && b.man[j].colour == colour && b.man[j].kind == t.man[i].kind) {
                used[j] = true;
                // XOR with 56 mirrors the ranks, a2 (8) to a7 (48), so that pawns still advance in
                // the right direction once the colours are exchanged.
                p.sq[i] = static_cast<int8_t>(c.swapped ? b.sq[j] ^ 56 : b.sq[j]);
                break;
            }
        }
    }
    const int16_t v = t.value[Canon(t, p)];
    if (v == kInvalid || v == kUnknown) Fail("converted into an unsolved position of " + t.name);
    return v;
}

int32_t ThreadCount() {
    const uint32_t hardware = std::thread::hardware_concurrency();
    // hardware_concurrency may return 0 when the number is not known; the lower bound then leaves
    // one thread.
    return static_cast<int32_t>(std::clamp<uint32_t>(hardware, 1, 8));
}

template <typename Work>
void RunOnThreads(int32_t threads, const Work& work) {
    std::vector<std::thread> running;
    for (int32_t k = 0; k < threads; ++k) running.emplace_back([&work, k] { work(k); });
    for (std::thread& thread : running) thread.join();
}

// Works outwards from the mates by plies. A first pass counts each node's distinct successors and
// files the results of conversions; then even plies settle losses and odd plies settle wins, each
// from the nodes settled one ply before. Since plies are taken in ascending order, the first value
// a node receives is its final one.
void SolveRetrograde(Table& t) {
    const uint32_t nodes = t.perSide * static_cast<uint32_t>(t.layers);
    t.value.assign(nodes, kInvalid);
    std::vector<uint8_t> count(nodes, 0);
    std::vector<int16_t> lossAt(nodes, -1);
    // Distances index the buckets directly, so this bounds every win and loss, in plies, including
    // those taken over from other tables.
    constexpr int32_t kMaxPly = 600;
    std::vector<std::vector<uint32_t>> winBucket(kMaxPly), lossBucket(kMaxPly);
    // Every node's moves on several threads: each writes only its own nodes and its own buckets.
    const int32_t threads = ThreadCount();
    std::vector<std::vector<std::vector<uint32_t>>> wins(threads), losses(threads);
    auto initRange = [&](int32_t k) {
        auto& win = wins[k];
        auto& loss = losses[k];
        win.resize(kMaxPly);
        loss.resize(kMaxPly);
        // Nodes are dealt out in strides: with 8 threads, thread 3 takes 3, 11, 19 and so on. No
        // node is handled twice, and costly regions are spread over the threads.
        for (uint32_t node = static_cast<uint32_t>(k); node < nodes; node += static_cast<uint32_t>(threads)) {
            const Pos p = PosOfNode(t, node);
            if (!Legal(t, p)) continue;
            if (node / t.perSide >= 2 && p.ep < 0) continue;
            // Keeps one node per position. Like men in descending order, or the larger of two
            // frames, stay kInvalid and are not reached later, since moves are numbered through
            // Canon.
            if (Canon(t, p) != node) continue;
            Successors s;
            GenerateSuccessors(t, p, s);
            // Two moves may lead to the same canonical node, which later appears once among the
            // settled nodes, so it may count once here.
            std::sort(s.node, s.node + s.nodes);
            const int32_t distinct = static_cast<int32_t>(std::unique(s.node, s.node + s.nodes) - s.node);
            t.value[node] = kUnknown;
            count[node] = static_cast<uint8_t>(distinct);
            if (s.legal == 0) {
                if (InCheck(t, p, p.stm)) {
                    t.value[node] = -1;  // mated: a loss in 0 plies
                    loss[0].push_back(node);
                } else {
                    t.value[node] = 0;  // stalemate
                }
                continue;
            }
            if (s.bestWin != INT16_MAX) win[s.bestWin].push_back(node);
            // The earliest ply at which the node can be lost: -1 if some conversion does not lose,
            // 0 if there are no conversions, otherwise the longest losing one.
            lossAt[node] = s.worstLoss == -2 ? int16_t{-1} : std::max<int16_t>(s.worstLoss, 0);
            // With no move inside the table nothing will ever count this node down, so a node
            // whose conversions all lose is filed at once.
            if (distinct == 0 && lossAt[node] >= 0 && s.bestWin == INT16_MAX) loss[lossAt[node]].push_back(node);
        }
    };
    RunOnThreads(threads, initRange);
    for (int32_t k = 0; k < threads; ++k) {
        for (int32_t ply = 0; ply < kMaxPly; ++ply) {
            winBucket[ply].insert(winBucket[ply].end(), wins[k][ply].begin(), wins[k][ply].end());
            lossBucket[ply].insert(lossBucket[ply].end(), losses[k][ply].begin(), losses[k][ply].end());
        }
    }

    const auto initDone = std::chrono::steady_clock::now();
    std::vector<uint32_t> previous, current, preds;
    for (int32_t ply = 0; ply < kMaxPly; ++ply) {
        current.clear();
        if (ply % 2 == 0) {
            for (const uint32_t w : previous) {
                GeneratePredecessors(t, PosOfNode(t, w), preds);
                for (const uint32_t q : preds) {
                    // Decided nodes are skipped before the count is touched. A node is lost once
                    // its last successor inside the table proves to be a win for the opponent, and
                    // then only if no conversion saves it.
                    if (t.value[q] != kUnknown || --count[q] != 0 || lossAt[q] < 0) continue;
                    // If the last successor falls at ply 6 and the longest losing conversion takes
                    // 8 plies, the node waits in bucket 8 and becomes -9. If the conversion takes
                    // 6 or fewer, it is -7 now.
                    if (lossAt[q] <= ply) {
                        t.value[q] = static_cast<int16_t>(-(ply + 1));
                        current.push_back(q);
                    } else {
                        lossBucket[lossAt[q]].push_back(q);
                    }
                }
            }
            for (const uint32_t q : lossBucket[ply]) {
                if (t.value[q] == kUnknown) {
                    t.value[q] = static_cast<int16_t>(-(ply + 1));
                    current.push_back(q);
                } else if (t.value[q] == -1 && ply == 0) {
                    current.push_back(q);
                }
            }
        } else {
            for (const uint32_t l : previous) {
                GeneratePredecessors(t, PosOfNode(t, l), preds);
                // One move to a lost node is enough for a win, and no shorter win exists or the
                // node would have been settled at an earlier ply.
                for (const uint32_t q : preds) {
                    if (t.value[q] != kUnknown) continue;
                    t.value[q] = static_cast<int16_t>(ply);
                    current.push_back(q);
                }
            }
            // Wins by conversion come in at their own ply, after which they spread like any other
            // win.
            for (const uint32_t q : winBucket[ply]) {
                if (t.value[q] == kUnknown) {
                    t.value[q] = static_cast<int16_t>(ply);
                    current.push_back(q);
                }
            }
        }
        previous.swap(current);
        // An empty ply does not end the search: a conversion filed further on can still start a
        // new chain, so the later buckets are looked at first.
        if (previous.empty()) {
            bool pending = false;
            for (int32_t later = ply + 1; later < kMaxPly && !pending; ++later)
                pending = !winBucket[later].empty() || !lossBucket[later].empty();
            if (!pending && ply > 0) break;
        }
    }
    // What no chain reached can neither force a win nor be forced to lose, so it is a draw.
    for (int16_t& v : t.value)
        if (v == kUnknown) v = 0;
    if (std::getenv("TBGEN_TIMES") != nullptr) {
        std::fprintf(stderr, "tbgen: %s retrograde %.1f s\n", t.name.c_str(),
                     std::chrono::duration<double>(std::chrono::steady_clock::now() - initDone).count());
    }
}

// Every node against the best of its successors.
void Verify(const Table& t) {
    int64_t bad = 0;
    for (uint32_t node = 0; node < t.perSide * static_cast<uint32_t>(t.layers); ++node) {
        if (t.value[node] == kInvalid) continue;
        const Pos p = PosOfNode(t, node);
        Successors s;
        GenerateSuccessors(t, p, s);
        // Larger is better for the side to move: a win in 3 gives 9997, a win in 5 gives 9995, a
        // draw 0, a loss in 4 gives -9996 and a loss in 2 gives -9998.
        int16_t best = INT16_MIN;  // in a comparable scale: win d -> 10000 - d, loss d -> d - 10000, draw 0
        auto consider = [&](int16_t ours) { best = std::max(best, ours); };
        if (s.legal == 0) consider(InCheck(t, p, p.stm) ? -10000 : 0);
        for (int32_t i = 0; i < s.nodes; ++i) {
            const int16_t v = t.value[s.node[i]];
            consider(v == 0 ? 0 : v > 0 ? static_cast<int16_t>(v + 1 - 10000) : static_cast<int16_t>(10000 - (-v - 1 + 1)));
        }
        if (s.bestWin != INT16_MAX) consider(static_cast<int16_t>(10000 - s.bestWin));
        // AddBoard sets -2 for a winning conversion as well. The 0 considered here does no harm
        // then, because the win considered just before is larger.
        if (s.worstLoss == -2) consider(0);
        else if (s.worstLoss > 0) consider(static_cast<int16_t>(s.worstLoss - 10000));
        const int16_t v = t.value[node];
        const int16_t mine = v == 0 ? 0 : v > 0 ? static_cast<int16_t>(10000 - v) : static_cast<int16_t>((-v - 1) - 10000);
        // All differences are counted, but just the first five are printed.
        if (mine != best && bad++ < 5) {
            std::fprintf(stderr, "tbgen: %s node %u stm %d sq %d %d %d %d ep %d: %d, successors give %d\n", t.name.c_str(),
                         node, p.stm, p.sq[0], p.sq[1], p.sq[2], t.men > 3 ? p.sq[3] : -1, p.ep, mine, best);
        }
    }
    if (bad != 0) Fail(t.name + ": " + std::to_string(bad) + " nodes differ from their successors");
}

Table* Solve(const std::string& name) {
    auto found = tables.find(name);
    if (found != tables.end()) {
        // A table is entered in the map before it is solved, so meeting one without values means
        // the recursion has come back to a table still in progress.
        if (found->second->value.empty()) Fail("tables depend on each other: " + name);
        return found->second.get();
    }
    const int32_t record = RecordOf(name);
    if (record == 0) Fail("not a 3- or 4-man table of the catalogue: " + name);
    auto table = std::make_unique<Table>();
    Table& t = *table;
    tables[name] = std::move(table);
    t.record = record;
    t.name = name;
    t.men = 2;
    t.man[0] = {0, kKing};
    t.man[1] = {1, kKing};
    // The second 'k' divides the sides: in "krkp" it is at index 2, so r is White's and p is
    // Black's.
    const size_t second = name.find('k', 1);
    bool whitePawn = false, blackPawn = false;
    for (size_t i = 1; i < name.size(); ++i) {
        if (i == second) continue;
        const int8_t colour = i < second ? 0 : 1;
        t.man[t.men++] = {colour, KindOfLetter(name[i])};
        if (name[i] == 'p') (colour == 0 ? whitePawn : blackPawn) = true;
    }
    t.pawns = whitePawn || blackPawn;
    t.bothPawns = whitePawn && blackPawn;
    t.perSide = static_cast<uint32_t>(t.pawns ? 32 : 10) * Power64(t.men - 1);
    t.layers = t.bothPawns ? 4 : 2;

    // The tables this one converts into come first, so the threads below only read them.
    for (int32_t i = 2; i < t.men; ++i) {
        Board b{};
        for (int32_t j = 0; j < t.men; ++j) {
            if (j == i) continue;
            b.man[b.men] = t.man[j];
            // The square is a filler; FindConversion reads colours and kinds alone.
            b.sq[b.men++] = 0;
        }
        FindConversion(b);
        if (t.man[i].kind != kPawn) continue;
        for (const int8_t k : {kQueen, kRook, kBishop, kKnight}) {
            Board promoted{};
            promoted.men = t.men;
            for (int32_t j = 0; j < t.men; ++j) promoted.man[j] = t.man[j];
            promoted.man[i].kind = k;
            FindConversion(promoted);
        }
    }

    const auto start = std::chrono::steady_clock::now();
    SolveRetrograde(t);
    if (std::getenv("TBGEN_VERIFY") != nullptr) Verify(t);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::fprintf(stderr, "tbgen: %s solved in %.1f s\n", name.c_str(), seconds);
    return &t;
}

// One signed byte per position: win in n moves 127 - n (127 moves: -128), loss in m moves
// m - 126 (126 moves: -127), draw 0.
uint8_t EncodeValue(int16_t v) {
    // Mate in 1 ply is win in 1 move, byte 126; a win in 5 plies is 3 moves, byte 124. Being mated
    // is a loss in 0 moves, -126, or 0x82. No position yields 127, which WriteSide uses for
    // unreached entries.
    if (v == 0) return 0;
    if (v > 0) {
        const int32_t n = (v + 1) / 2;
        if (n <= 126) return static_cast<uint8_t>(127 - n);
        if (n == 127) return 0x80;
    } else {
        const int32_t m = (-v - 1) / 2;
        if (m <= 125) return static_cast<uint8_t>(static_cast<int8_t>(m - 126));
        if (m == 126) return 0x81;
    }
    Fail("distance beyond the one-byte coding");
}

// The engine's square arrays of a position: white's men first (the first-named side).
void SquareArrays(const Table& t, const Pos& p, uint32_t* first, uint32_t* second) {
    // Slot 15 is the king; the other kinds have three slots each from 3 * (kind - 1), so two rooks
    // fill 9 and 10. Unused slots stay 0, and like men go in by the ascending order the position
    // already has.
    for (int32_t i = 0; i < 16; ++i) first[i] = second[i] = 0;
    int32_t used[2][7] = {};
    for (int32_t i = 0; i < t.men; ++i) {
        uint32_t* side = t.man[i].colour == 0 ? first : second;
        const int32_t kind = t.man[i].kind;
        if (kind == kKing) {
            side[15] = static_cast<uint32_t>(p.sq[i]);
        } else {
            side[3 * (kind - 1) + used[t.man[i].colour][kind]++] = static_cast<uint32_t>(p.sq[i]);
        }
    }
}

// Every legal position of one side to move, each like pair once, through the engine's index.
void WriteSide(const Table& t, int32_t side, const std::string& path) {
    const TablebaseRecord& record = tbRecords[t.record];
    const uint64_t count = record.positionCount[side];
    // Lies outside the range of a byte, which is why the cells are 16 bits wide: every byte value
    // can then be told from an entry not yet written.
    constexpr uint16_t kUnwritten = 0xFFFF;
    std::vector<std::atomic<uint16_t>> cells(count);
    for (auto& cell : cells) cell.store(kUnwritten, std::memory_order_relaxed);
    const int32_t threads = ThreadCount();
    std::vector<uint64_t> largest(threads, 0);
    // All 64 to the power of men placements are tried, 16777216 for four men, with the white king
    // anywhere rather than in the region. Symmetric images thus pass through the engine's index
    // too and have to agree there.
    const uint32_t total = Power64(t.men);
    auto writeRange = [&](int32_t k) {
        uint32_t first[16], second[16];
        for (uint32_t raw = static_cast<uint32_t>(k); raw < total; raw += static_cast<uint32_t>(threads)) {
            Pos p{};
            uint32_t rest = raw;
            for (int32_t i = 0; i < t.men; ++i) {
                p.sq[i] = static_cast<int8_t>(rest % 64);
                rest /= 64;
            }
            p.stm = static_cast<int8_t>(side);
            p.ep = -1;
            Pos sorted = p;
            SortLikeMen(t, sorted);
            // The raw number is passed over unless its like men already ascend. The comparison
            // covers the whole array, whose unused squares are 0 in both copies.
            if (std::memcmp(sorted.sq, p.sq, sizeof p.sq) != 0 || !Legal(t, p)) continue;
            // The first round writes the position without en passant, the second the same
            // placement with it, if a target exists.
            for (int32_t withEp = 0; withEp < 2; ++withEp) {
                if (withEp == 1) {
                    p.ep = EpTarget(t, p);
                    if (p.ep < 0) break;
                }
                const int16_t v = t.value[Canon(t, p)];
                if (v == kInvalid || v == kUnknown) Fail(t.name + ": a legal position was not solved");
                SquareArrays(t, p, first, second);
                const uint64_t index = record.indexFunction[side](first, second, p.ep < 0 ? 127 : p.ep, 0);
                if (index == kNoTablebaseIndex || index >= count) {
                    Fail(t.name + ": index " + std::to_string(index) + " of a legal position, count " +
                         std::to_string(count));
                }
                const uint16_t byte = EncodeValue(v);
                uint16_t seen = kUnwritten;
                // The first thread to reach an entry stores its byte. A later one finds it in
                // seen, and an equal value is accepted, since several placements may share an
                // index.
                if (!cells[index].compare_exchange_strong(seen, byte) && seen != byte) {
                    Fail(t.name + ": positions sharing an index differ");
                }
                largest[k] = std::max(largest[k], index);
            }
        }
    };
    RunOnThreads(threads, writeRange);
    const uint64_t top = *std::max_element(largest.begin(), largest.end());
    // Together with the bound above, this shows that the highest entry is used and the engine's
    // count is not too large for what its index yields.
    if (top + 1 != count) Fail(t.name + ": largest index " + std::to_string(top) + ", count " + std::to_string(count));
    // Numbers no legal position takes read as unavailable.
    std::vector<uint8_t> bytes(count);
    for (uint64_t i = 0; i < count; ++i) {
        const uint16_t cell = cells[i].load(std::memory_order_relaxed);
        bytes[i] = cell == kUnwritten ? 127 : static_cast<uint8_t>(cell);
    }
    std::FILE* file = std::fopen(path.c_str(), "wb");
    // fclose is part of the test because buffered bytes may reach the disk only then, and a full
    // disk would show up there.
    if (file == nullptr || std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size() || std::fclose(file) != 0) {
        Fail("cannot write " + path);
    }
}

// A symmetric record has one file; the other side to move must read the same entries through its
// own index function.
void CheckSymmetricSide(const Table& t, const std::string& path) {
    const TablebaseRecord& record = tbRecords[t.record];
    std::vector<uint8_t> bytes(record.positionCount[0]);
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr || std::fread(bytes.data(), 1, bytes.size(), file) != bytes.size()) Fail("cannot read " + path);
    std::fclose(file);
    uint32_t first[16], second[16];
    // These are the nodes with Black to move and no en passant, in canonical form. Their values
    // come from the solver and not from the file, so the comparison tests the symmetry itself.
    for (uint32_t node = t.perSide; node < t.perSide * 2; ++node) {
        if (t.value[node] == kInvalid) continue;
        const Pos p = PosOfNode(t, node);
        SquareArrays(t, p, first, second);
        const uint64_t index = record.indexFunction[1](first, second, 127, 0);
        if (index >= bytes.size() || bytes[index] != EncodeValue(t.value[node])) {
            Fail(t.name + ": the second side to move reads another value");
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    int32_t arg = 1;
    const bool ifStale = argc > 1 && std::strcmp(argv[1], "--if-stale") == 0;
    if (ifStale) ++arg;
    if (argc - arg < 2) {
        std::fprintf(stderr, "usage: vantorel_tbgen [--if-stale] OUTDIR table ...\n");
        return 2;
    }
    const std::filesystem::path dir = argv[arg++];
    std::string request;
    for (int32_t i = arg; i < argc; ++i) request += std::string(argv[i]) + "\n";
    // A stamp written last names the tables of a complete run by this very generator.
    const std::filesystem::path stamp = dir / "generated.txt";
    std::error_code error;
    std::filesystem::create_directories(dir, error);
    // On Linux /proc/self/exe leads to the running program, so rebuilding the generator makes
    // older output stale even for the same request.
    if (ifStale && std::filesystem::exists(stamp) &&
        std::filesystem::last_write_time(stamp) > std::filesystem::last_write_time("/proc/self/exe")) {
        std::FILE* file = std::fopen(stamp.c_str(), "rb");
        // At most 4096 bytes are read back, so a longer request does not compare equal and is
        // generated again. The names are compared in the order given.
        std::string previous(4096, '\0');
        previous.resize(file == nullptr ? 0 : std::fread(previous.data(), 1, previous.size(), file));
        if (file != nullptr) std::fclose(file);
        if (previous == request) return 0;
    }
    // Removed before any table is written, so that an interrupted run is not taken for a complete
    // one next time.
    std::filesystem::remove(stamp, error);

    InitGeometry();
    BuildEnumerationTables();
    for (int32_t i = arg; i < argc; ++i) Solve(argv[i]);
    // Goes through all solved tables, including those that were solved just because a requested
    // one converts into them.
    for (const auto& [name, table] : tables) {
        const auto start = std::chrono::steady_clock::now();
        const bool symmetric = (tbRecords[table->record].flags & flagSymmetric) != 0;
        const std::string base = (dir / name).string();
        WriteSide(*table, 0, base + ".nbw");
        if (symmetric) {
            CheckSymmetricSide(*table, base + ".nbw");
        } else {
            WriteSide(*table, 1, base + ".nbb");
        }
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        std::fprintf(stderr, "tbgen: %s written in %.1f s\n", name.c_str(), seconds);
    }
    std::FILE* file = std::fopen(stamp.c_str(), "wb");
    if (file == nullptr || std::fwrite(request.data(), 1, request.size(), file) != request.size() ||
        std::fclose(file) != 0) {
        Fail("cannot write " + stamp.string());
    }
    return 0;
}
