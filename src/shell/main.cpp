// Vantorel: a UCI chess engine on standard input and output.
#include <csignal>
#include <cstdio>
#include <thread>
#include <unistd.h>

#include "platform/platform.h"
#include "shell/shell.h"

int main(int argc, char** argv) {
    // A controller that closes its end of the pipe must not kill the engine mid-line.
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
    InitEngine();
    QueueStartupCommands();
    std::thread(ReadInputLoop).detach();
    RunMainLoop();
    // The input thread may still be blocked on a read or queueing a line after "QUIT": end the
    // process without running the destructors of the queue it writes to. _exit, not _Exit: the
    // sanitizers intercept it and still run their exit checks (ThreadSanitizer's exit status
    // after a report).
    std::fflush(nullptr);
    _exit(0);
}
