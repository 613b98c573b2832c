// The process frame: INI file, log file, command queue, input thread and main loop.
#include <cerrno>
#include <mutex>
#include <semaphore>
#include <unistd.h>

#include "platform/platform.h"
#include "shell/shell.h"

namespace {

// Producers claim a slot under this lock, one at a time. It is never held while waiting, and
// the consumer never takes it, so a producer waiting for room cannot block the command
// processor that makes the room.
std::mutex producerMutex;

// The input thread is started before the tables take their memory, so their fallbacks leave room
// for it, but reads nothing until the start-up commands are queued ahead of its lines.
std::binary_semaphore inputGate{0};

// A "-FILE" line that found the queue full (the input thread filled it meanwhile); queued on a
// later pass instead of waiting, since the main loop is the queue's only consumer.
std::string pendingFileLine;
bool fileLinePending = false;

// Reads standard input in blocks and hands out lines; the blocks are this thread's own.
class InputReader {
public:
    // Next line without its end, or false at the end of input with nothing left over.
    bool ReadLine(std::string& line) {
        line.clear();
        bool any = false;
        for (;;) {
            while (position_ < length_) {
                char c = buffer_[position_++];
                if (c == '\n') {
                    line = TrimInputLine(std::move(line));
                    return true;
                }
                any = true;
                // One more than the limit is kept, so a CR right at the limit is still seen.
                if (line.size() <= static_cast<size_t>(kMaxLineLength)) line += c;
            }
            if (endOfInput_) {
                if (!any) return false;
                line = TrimInputLine(std::move(line));
                return true;
            }
            ssize_t got = read(STDIN_FILENO, buffer_, sizeof buffer_);
            if (got < 0 && errno == EINTR) continue;
            if (got <= 0) {
                endOfInput_ = true;
                continue;
            }
            position_ = 0;
            length_ = static_cast<size_t>(got);
        }
    }

private:
    char buffer_[4096];
    size_t position_ = 0;
    size_t length_ = 0;
    bool endOfInput_ = false;
};

// Next line of the command file, cut like standard input; false at the end of the file.
bool ReadFileLine(std::FILE* file, std::string& line) {
    line.clear();
    int c = std::getc(file);
    if (c == EOF) return false;
    while (c != EOF && c != '\n') {
        if (line.size() <= static_cast<size_t>(kMaxLineLength)) line += static_cast<char>(c);
        c = std::getc(file);
    }
    line = TrimInputLine(std::move(line));
    return true;
}

// Value of `key` in `section` of the INI file `iniPath` ("" when missing).
std::string GetIniString(const std::string& section, const std::string& key) {
    return ReadIniString(iniPath, section, key);
}

}  // namespace

bool TryQueueLine(const std::string& line) {
    std::lock_guard<std::mutex> lock(producerMutex);
    const int32_t write = queueWriteIndex.load(std::memory_order_relaxed);
    const int32_t next = (write + 1) % kCommandQueueSize;
    // Acquire: the consumer has finished copying the slot it gave back.
    if (next == queueReadIndex.load(std::memory_order_acquire)) return false;
    commandQueue[write] = line;
    queueWriteIndex.store(next, std::memory_order_release);
    return true;
}

void QueueLine(const std::string& line) {
    while (!TryQueueLine(line)) {
        if (quitRequested.load(std::memory_order_acquire)) return;
        SleepMs(1);
    }
}

void ReadInputLoop() {
    inputGate.acquire();
    InputReader reader;
    std::string line;
    for (;;) {
        if (quitRequested.load(std::memory_order_acquire)) return;
        if (!reader.ReadLine(line)) {
            // The end of input is a "quit" that the command processor executes in its turn,
            // after every line before it.
            QueueLine("quit");
            return;
        }
        QueueLine(line);
        // "quit" takes effect when the command processor reaches it; nothing after it is read.
        if (line == "quit") return;
    }
}

void OpenInputGate() { inputGate.release(); }

void OpenLogFile() {
    if (GetIniString("Logging", "Log") != "1") return;
    logFileName = GetIniString("Logging", "File");
    if (logFileName.empty()) return;
    logFile = std::fopen(logFileName.c_str(), "w");
}

void QueueStartupCommands() {
    for (char key = '1'; key <= '9'; ++key) {
        std::string value = GetIniString("Initialisation", std::string(1, key));
        if (!value.empty()) QueueLine(TrimInputLine(value));
    }
}

bool RunMainLoopPass() {
    if (CommandWaiting()) {
        ProcessCommand();
    } else if (fileLinePending) {
        if (TryQueueLine(pendingFileLine)) fileLinePending = false;
    } else if (fileInputActive && !goActive) {
        std::string line;
        if (!ReadFileLine(inputFile, line)) {
            std::fclose(inputFile);
            inputFile = nullptr;
            fileInputActive = false;
        } else {
            SendLine("info string Processing command: " + line);
            if (!TryQueueLine(line)) {
                pendingFileLine = line;
                fileLinePending = true;
            }
        }
    } else {
        SleepMs(1);
    }
    return !quitRequested.load(std::memory_order_acquire);
}

void RunMainLoop() {
    while (RunMainLoopPass()) {
    }
    if (logFile != nullptr) {
        std::fclose(logFile);
        logFile = nullptr;
    }
}
