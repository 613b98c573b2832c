// Vantorel: a UCI chess engine on standard input and output.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <new>
#include <unistd.h>

#include "platform/platform.h"
#include "shell/shell.h"

namespace {
constexpr size_t kInputThreadStackBytes = 256 * 1024;

// A GUI is better served by one line and an exit code than by an abort: an allocation that fails
// outside the tables' own fallbacks (or the exception it throws) ends the engine here.
const char kOutOfMemoryLine[] = "info string Out of memory: the engine stops\n";

[[noreturn]] void EndWithoutMemory() {
    WriteStandardOutput(kOutOfMemoryLine, sizeof kOutOfMemoryLine - 1);
    std::_Exit(1);
}

[[noreturn]] void EndOnTerminate() {
    if (std::exception_ptr failure = std::current_exception()) {
        try {
            std::rethrow_exception(failure);
        } catch (const std::bad_alloc&) {
        } catch (...) {
            static const char kLine[] = "info string Internal error: the engine stops\n";
            WriteStandardOutput(kLine, sizeof kLine - 1);
            std::_Exit(1);
        }
    }
    EndWithoutMemory();
}
}  // namespace

int main(int argc, char** argv) {
    // A controller that closes its end of the pipe must not kill the engine mid-line.
    std::set_terminate(EndOnTerminate);
    std::signal(SIGPIPE, SIG_IGN);
    const char* program = argc > 0 && argv[0] != nullptr ? argv[0] : "";
    exePath = program;
    iniPath = ProgramFolder(program) + "/Vantorel.ini";
    std::setvbuf(stdin, nullptr, _IONBF, 0);
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    quitRequested.store(false, std::memory_order_release);
    OpenLogFile();
    fileInputActive = false;
    goActive = false;
    queueReadIndex.store(0, std::memory_order_release);
    queueWriteIndex.store(0, std::memory_order_release);
    // The input thread only reads lines: a small stack leaves the memory to the tables.
    if (!StartDetachedThread(ReadInputLoop, kInputThreadStackBytes)) EndWithoutMemory();
    InitEngine();
    QueueStartupCommands();
    OpenInputGate();
    RunMainLoop();
    // The input thread may still be blocked on a read or queueing a line after "QUIT": end the
    // process without running the destructors of the queue it writes to. _exit, not _Exit: the
    // sanitizers intercept it and still run their exit checks (ThreadSanitizer's exit status
    // after a report).
    std::fflush(nullptr);
    _exit(0);
}
