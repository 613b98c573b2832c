// Starts the real engine on pipes and talks UCI to it.
#pragma once
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

// A sanitizer's report or the position check's message on the program's standard error fails
// the test that ran it, since a report does not always change what the program answers.
class UciDriver {
public:
    // Starts `program` (the built engine by default) in `workDir` (the current folder when empty),
    // with its address space limited to `addressSpaceKb` when that is not 0 (as `ulimit -v`).
    explicit UciDriver(const std::string& program = VANTOREL_ENGINE, const std::string& workDir = "",
                       uint64_t addressSpaceKb = 0);
    ~UciDriver();
    UciDriver(const UciDriver&) = delete;
    UciDriver& operator=(const UciDriver&) = delete;

    void Send(const std::string& line);          // one line, newline appended
    void SendRaw(const std::string& data);       // bytes as they are
    void CloseInput();                           // end of standard input for the engine
    // Next output line, or false when none came within the timeout or the engine closed its output.
    bool ReadLine(std::string& line, int timeoutMs = 10000);
    // Reads lines until one starts with `prefix`; returns every line read, the match last.
    // Fails the current test when it does not come in time.
    std::vector<std::string> ReadUntil(const std::string& prefix, int timeoutMs = 10000);
    // Waits for the process to end; returns its exit code, or -1 on a timeout or a signal.
    int Wait(int timeoutMs = 10000);
    bool Running();

private:
    int pid_ = -1;
    int toEngine_ = -1;
    int fromEngine_ = -1;
    std::string pending_;
    bool eof_ = false;
    int exitCode_ = -2;
    int errors_ = -1;  // the program's standard error, a file of its own
};

// Milliseconds from `go` to "bestmove" in `position`, the best of up to three tries (it stops at the
// first within `withinMs`): a loaded machine only ever adds time, while an overrun of the engine's
// own comes back every time.
int64_t FastestBestmoveMs(UciDriver& engine, const std::string& position, const std::string& go, int64_t withinMs);

// Runs the engine on the given input all at once (input then closed) and returns every output line;
// `addressSpaceKb` as for UciDriver.
std::vector<std::string> RunEngine(const std::string& input, int* exitCode = nullptr,
                                   const std::string& workDir = "", int timeoutMs = 30000,
                                   uint64_t addressSpaceKb = 0);
