// Output lines and the word helpers of the command processor.
#include "platform/platform.h"
#include "shell/shell.h"

// Text passes through these helpers on its way into and out of the shell. An incoming line is
// trimmed and split into words, which can then be upper-cased or read as integers held to the
// 32-bit range. An outgoing line gets its line end first, so standard output and the log, when one
// is open, receive the same bytes.
void SendLine(const std::string& text) {
    std::string out;
    out.reserve(text.size() + 1);
    out += text;
    out += '\n';
    WriteStandardOutput(out);
    if (logFile != nullptr) {
        std::fwrite(out.data(), 1, out.size(), logFile);
    }
}

std::string ToUpper(const std::string& text) {
    std::string result = text;
    for (char& c : result) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return result;
}

std::vector<std::string> SplitWords(const std::string& line) {
    std::vector<std::string> words;
    size_t i = 0;
    const size_t n = line.size();
    while (i < n && static_cast<int32_t>(words.size()) < kMaxCommandWords) {
        while (i < n && (line[i] == ' ' || line[i] == '\t')) ++i;
        // Trailing blanks end here, so no empty word is added.
        if (i >= n) break;
        size_t start = i;
        while (i < n && line[i] != ' ' && line[i] != '\t') ++i;
        words.emplace_back(line, start, i - start);
    }
    return words;
}

int32_t ReadInteger(const std::string& text) {
    size_t i = 0;
    const size_t n = text.size();
    while (i < n && (text[i] == ' ' || text[i] == '\t')) ++i;
    bool negative = false;
    if (i < n && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    // Accumulate the magnitude in 64 bits and stop growing once it passes the 32-bit range.
    int64_t magnitude = 0;
    constexpr int64_t kCap = int64_t{1} << 32;
    while (i < n && text[i] >= '0' && text[i] <= '9') {
        // Later digits are skipped, not added: "99999999999" stops at 9999999999 and returns
        // 2147483647.
        if (magnitude < kCap) magnitude = magnitude * 10 + (text[i] - '0');
        ++i;
    }
    int64_t value = negative ? -magnitude : magnitude;
    if (value > INT32_MAX) return INT32_MAX;
    if (value < INT32_MIN) return INT32_MIN;
    return static_cast<int32_t>(value);
}

std::string TrimInputLine(std::string line) {
    // The CR goes first, so it does not count towards the limit.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.size() > static_cast<size_t>(kMaxLineLength)) line.resize(static_cast<size_t>(kMaxLineLength));
    return line;
}
