// Word splitting, integer reading, upper-casing and input-line trimming.
#include <gtest/gtest.h>

#include <climits>

#include "shell/shell.h"

namespace {

// The line is passed as it stands, and words lists the expected pieces in order.
struct SplitCase {
    std::string line;
    std::vector<std::string> words;
};

// Leading, trailing and repeated separators must not produce empty words.
TEST(SplitWords, SplitsAtRunsOfBlanksAndTabs) {
    const SplitCase cases[] = {
        {"", {}},
        {"   \t  ", {}},
        {"uci", {"uci"}},
        {"  go  depth\t\t5 ", {"go", "depth", "5"}},
        {"\tposition startpos moves e2e4", {"position", "startpos", "moves", "e2e4"}},
        {"a\tb c", {"a", "b", "c"}},
        {"setoption name Clear Hash", {"setoption", "name", "Clear", "Hash"}},
        // Only blanks and tabs separate: other control characters stay inside words.
        {"a\rb\nc", {"a\rb\nc"}},
    };
    for (const SplitCase& c : cases) {
        EXPECT_EQ(SplitWords(c.line), c.words) << "line: [" << c.line << "]";
    }
}

TEST(SplitWords, IgnoresWordsBeyondTheLimit) {
    std::string line;
    for (int i = 0; i < 1500; ++i) {
        line += 'w';
        line += std::to_string(i);
        line += ' ';
    }
    // The line holds 1500 words. Those after the first 1000 are dropped, not joined to the last
    // one kept, so the list ends at w999.
    std::vector<std::string> words = SplitWords(line);
    ASSERT_EQ(words.size(), 1000u);
    EXPECT_EQ(words.front(), "w0");
    EXPECT_EQ(words.back(), "w999");
}

struct IntegerCase {
    std::string text;
    int32_t value;
};

// Leading blanks and tabs are skipped, then one sign and the digits up to the first other
// character. Without a digit directly after the sign the result is 0, as for "- 5" and "--5".
// 4294967360 is 2^32 + 64, which would look like a valid 64 if it wrapped.
TEST(ReadInteger, ReadsSignAndDigitsAndClampsTo32Bits) {
    const IntegerCase cases[] = {
        {"", 0},
        {"abc", 0},
        {"-", 0},
        {"+", 0},
        {"0", 0},
        {"64", 64},
        {"  64", 64},
        {"\t 7", 7},
        {"+12", 12},
        {"-150", -150},
        {"12abc", 12},
        {"3.9", 3},
        {"1e5", 1},
        {"- 5", 0},
        {"--5", 0},
        {"007", 7},
        {"2147483647", INT32_MAX},
        {"2147483648", INT32_MAX},
        {"-2147483648", INT32_MIN},
        {"-2147483649", INT32_MIN},
        {"99999999999999999999999999", INT32_MAX},
        {"-99999999999999999999999999", INT32_MIN},
        {"4294967296", INT32_MAX},  // would wrap to 0 in 32 bits
        {"4294967360", INT32_MAX},
    };
    for (const IntegerCase& c : cases) {
        EXPECT_EQ(ReadInteger(c.text), c.value) << "text: [" << c.text << "]";
    }
}

TEST(ToUpper, ChangesOnlyAsciiLetters) {
    EXPECT_EQ(ToUpper("e7e8q"), "E7E8Q");
    EXPECT_EQ(ToUpper("Use IID value true"), "USE IID VALUE TRUE");
    EXPECT_EQ(ToUpper("c:/tb;d:\\x-1_{}"), "C:/TB;D:\\X-1_{}");
    // Bytes outside ASCII must pass through unchanged, whatever the locale would make of them.
    EXPECT_EQ(ToUpper(std::string("\xe9z", 2)), std::string("\xe9Z", 2));
}

TEST(TrimInputLine, RemovesOneTrailingCrAndCutsAtTheLimit) {
    EXPECT_EQ(TrimInputLine("uci\r"), "uci");
    // Only the CR belonging to the line end goes; a second one, or one inside the line, is kept as
    // data.
    EXPECT_EQ(TrimInputLine("uci\r\r"), "uci\r");
    EXPECT_EQ(TrimInputLine("\r"), "");
    EXPECT_EQ(TrimInputLine("a\rb"), "a\rb");
    EXPECT_EQ(TrimInputLine(std::string(9999, 'x')).size(), 9999u);
    // The CR brings this line to exactly 9999 characters, and it must still be removed.
    EXPECT_EQ(TrimInputLine(std::string(9998, 'x') + "\r"), std::string(9998, 'x'));
    EXPECT_EQ(TrimInputLine(std::string(20000, 'x')), std::string(9999, 'x'));
}

}  // namespace
