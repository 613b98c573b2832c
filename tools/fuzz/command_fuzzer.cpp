// libFuzzer target over the command processor. Each input is one session of command lines: a
// producer thread queues them as the input thread queues standard input, and the main loop runs
// them, searches polling the lines behind their "go" as they do in play.
#include <stdlib.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <fcntl.h>
#include <string>
#include <thread>
#include <vector>

#include "shell/shell.h"

namespace {

// Every session starts from the start position, out of debug mode. The tables stay as the last
// session left them: clearing them costs more than most sessions.
const char* const kPrelude[] = {"debug off", "position startpos"};

// Sizes that keep one session within a fraction of a second and a few megabytes: the evaluation
// self-tests (100,000 positions each) are left out, perft depths cut to 2 and table sizes to 8 MB.
std::string Bounded(std::string line) {
    line = TrimInputLine(std::move(line));
    const std::vector<std::string> words = SplitWords(line);
    if (words.empty()) return line;
    const std::string name = ToUpper(words[0]);
    if (name == "-TS1" || name == "-TS2") return "";
    if (name == "-PERFT") return words.size() > 1 && ReadInteger(words[1]) > 2 ? "-perft 2" : line;
    if (name == "SETOPTION") {
        const std::string upper = ToUpper(line);
        const size_t value = upper.find(" VALUE ");
        const bool sized = upper.find("HASH") != std::string::npos || upper.find("NALIMOVCACHE") != std::string::npos;
        if (sized && value != std::string::npos && ReadInteger(line.substr(value + 7)) > 8)
            return line.substr(0, value + 7) + "8";
    }
    return line;
}

void StartEngine() {
    InitEngine();
    SetOption("HASH", "1");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // A folder of its own: "-FILE" reads the command file there and appends its results to a
    // file that goes nowhere.
    char folder[] = "/tmp/vantorel_fuzz_XXXXXX";
    if (mkdtemp(folder) == nullptr || chdir(folder) != 0) std::abort();
    if (std::FILE* file = std::fopen("input.txt", "w")) {
        std::fputs("position startpos moves e2e4 e7e5\ngo depth 2\nisready\n-writeboard\n", file);
        std::fclose(file);
    }
    if (symlink("/dev/null", "output.csv") != 0) std::abort();
    // The engine's replies are of no interest here, unless asked for to replay an input.
    if (getenv("VANTOREL_FUZZ_OUTPUT") == nullptr) {
        const int null = open("/dev/null", O_WRONLY);
        if (null < 0 || dup2(null, STDOUT_FILENO) < 0) std::abort();
        close(null);
    }
    StartEngine();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<std::string> lines(1);
    for (size_t i = 0; i < size; ++i) {
        if (data[i] == '\n') lines.emplace_back();
        else lines.back() += static_cast<char>(data[i]);
    }

    std::atomic<bool> fed{false};
    std::thread producer([&] {
        for (const char* line : kPrelude) QueueLine(line);
        for (std::string& line : lines) QueueLine(Bounded(std::move(line)));
        // A controller that is done stops whatever search still runs.
        QueueLine("stop");
        fed.store(true, std::memory_order_release);
    });
    for (;;) {
        const bool done = fed.load(std::memory_order_acquire);
        if (CommandWaiting() || fileInputActive) {
            if (!RunMainLoopPass()) break;
        } else if (done) {
            break;
        } else {
            std::this_thread::yield();
        }
    }
    producer.join();

    if (quitRequested.load(std::memory_order_acquire)) {
        // "quit" released the tables: start the engine again for the next session.
        queueReadIndex.store(queueWriteIndex.load(std::memory_order_acquire), std::memory_order_release);
        if (inputFile != nullptr) std::fclose(inputFile);
        inputFile = nullptr;
        fileInputActive = false;
        quitRequested.store(false, std::memory_order_release);
        StartEngine();
    }
    return 0;
}
