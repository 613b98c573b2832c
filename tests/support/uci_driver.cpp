/*
 * Runs the engine as a child process with its input and output on pipes and its standard error in
 * a temporary file. Text goes out through the sending methods, and output is gathered in a buffer
 * from which whole lines are taken, each wait bounded by a deadline. The exit status is collected
 * once and remembered. On destruction the child is ended if need be, and its error text is then
 * searched for reports that fail the test. The free functions build complete runs and timings on
 * top of this.
 */
#include "support/uci_driver.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <gtest/gtest.h>

namespace {
// A steady clock, so changes to the system time cannot stretch or shorten a deadline.
int64_t NowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}
}  // namespace

UciDriver::UciDriver(const std::string& program, const std::string& workDir, uint64_t addressSpaceKb) {
    // Applies to the whole test program: writing to an engine that has ended then returns an error
    // instead of killing the tests.
    signal(SIGPIPE, SIG_IGN);
    int in[2], out[2];
    if (pipe(in) != 0 || pipe(out) != 0) return;
    // An unlinked file that a duplicate of its descriptor keeps; closed in every other program.
    if (std::FILE* errors = std::tmpfile()) {
        // The duplicate is numbered 3 or higher, so it cannot take the place of a standard stream.
        // The dup2 onto 2 in the child clears close-on-exec for that copy, which is how the engine
        // keeps it.
        errors_ = fcntl(fileno(errors), F_DUPFD_CLOEXEC, 3);
        std::fclose(errors);
    }
    pid_ = fork();
    if (pid_ == 0) {
        dup2(in[0], 0);
        dup2(out[1], 1);
        if (errors_ >= 0) dup2(errors_, 2);
        close(in[0]); close(in[1]); close(out[0]); close(out[1]);
        // Done before execl, so a relative program path is looked up from workDir.
        if (!workDir.empty() && chdir(workDir.c_str()) != 0) _exit(127);
        if (addressSpaceKb != 0) {
            // Set in the child after the fork, so the test program keeps its own limit while the
            // engine inherits this one across execl.
            const rlimit limit{addressSpaceKb * 1024, addressSpaceKb * 1024};
            if (setrlimit(RLIMIT_AS, &limit) != 0) _exit(127);
        }
        execl(program.c_str(), program.c_str(), (char*)nullptr);
        _exit(127);
    }
    close(in[0]);
    // While this copy stayed open, reading would not report the end of output after the engine
    // exits.
    close(out[1]);
    toEngine_ = in[1];
    fromEngine_ = out[0];
}

UciDriver::~UciDriver() {
    CloseInput();
    // Closing the input lets the engine end by itself first. Wait returns -1 for both a timeout
    // and a death by signal; only exitCode_ still at -2 means the process is running and must be
    // killed and collected.
    if (pid_ > 0 && Wait(3000) == -1 && exitCode_ == -2) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    if (fromEngine_ >= 0) close(fromEngine_);
    if (errors_ < 0) return;
    // Passed on to the test's own standard error, as if the program had written there.
    std::string text;
    char buf[4096];
    // The file position is shared with the engine and stands where it last wrote. pread takes an
    // explicit offset, so the text is read from the beginning regardless.
    for (ssize_t n; (n = pread(errors_, buf, sizeof buf, static_cast<off_t>(text.size()))) > 0;) {
        text.append(buf, static_cast<size_t>(n));
    }
    close(errors_);
    if (!text.empty()) std::fputs(text.c_str(), stderr);
    for (const char* report : {"Sanitizer", "runtime error:", "out of step with the board"}) {
        if (text.find(report) != std::string::npos) {
            ADD_FAILURE() << "the program's standard error holds a report:\n" << text;
            break;
        }
    }
}

void UciDriver::Send(const std::string& line) { SendRaw(line + "\n"); }

void UciDriver::SendRaw(const std::string& data) {
    if (toEngine_ < 0) return;
    size_t done = 0;
    // A pipe may accept only part of the data, so the rest is sent in further writes. Errors other
    // than an interruption end the sending silently.
    while (done < data.size()) {
        ssize_t n = write(toEngine_, data.data() + done, data.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        done += static_cast<size_t>(n);
    }
}

void UciDriver::CloseInput() {
    if (toEngine_ >= 0) close(toEngine_);
    toEngine_ = -1;
}

bool UciDriver::ReadLine(std::string& line, int timeoutMs) {
    int64_t deadline = NowMs() + timeoutMs;
    for (;;) {
        // Buffered lines are served before the end of output or the deadline is looked at, so
        // lines already received are not lost. A last piece without a line end is not returned.
        size_t nl = pending_.find('\n');
        if (nl != std::string::npos) {
            line = pending_.substr(0, nl);
            pending_.erase(0, nl + 1);
            return true;
        }
        if (eof_) return false;
        int64_t left = deadline - NowMs();
        if (left <= 0) return false;
        pollfd p{fromEngine_, POLLIN, 0};
        int r = poll(&p, 1, static_cast<int>(left));
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) return false;
        char buf[65536];
        ssize_t n = read(fromEngine_, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            eof_ = true;
            continue;
        }
        pending_.append(buf, static_cast<size_t>(n));
    }
}

std::vector<std::string> UciDriver::ReadUntil(const std::string& prefix, int timeoutMs) {
    std::vector<std::string> lines;
    int64_t deadline = NowMs() + timeoutMs;
    std::string line;
    // One deadline covers all the lines together. The minimum of 1 ms keeps the timeout positive
    // once it has passed.
    while (ReadLine(line, static_cast<int>(std::max<int64_t>(1, deadline - NowMs())))) {
        lines.push_back(line);
        if (line.compare(0, prefix.size(), prefix) == 0) return lines;
    }
    ADD_FAILURE() << "no line starting with \"" << prefix << "\" within " << timeoutMs << " ms";
    return lines;
}

int UciDriver::Wait(int timeoutMs) {
    // A process can be collected only once, so later calls must return the remembered result.
    if (exitCode_ != -2) return exitCode_;
    int64_t deadline = NowMs() + timeoutMs;
    for (;;) {
        int status = 0;
        pid_t r = waitpid(pid_, &status, WNOHANG);
        if (r == pid_) {
            exitCode_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            return exitCode_;
        }
        if (NowMs() >= deadline) return -1;
        // waitpid has no timeout of its own, so the state is polled every 2 ms.
        usleep(2000);
    }
}

bool UciDriver::Running() { return exitCode_ == -2 && Wait(0) == -1; }

std::vector<std::string> RunEngine(const std::string& input, int* exitCode, const std::string& workDir,
                                   int timeoutMs, uint64_t addressSpaceKb) {
    UciDriver engine(VANTOREL_ENGINE, workDir, addressSpaceKb);
    engine.SendRaw(input);
    engine.CloseInput();
    std::vector<std::string> lines;
    std::string line;
    // Reading the output and waiting for the exit share this one time limit.
    int64_t deadline = NowMs() + timeoutMs;
    while (engine.ReadLine(line, static_cast<int>(std::max<int64_t>(1, deadline - NowMs())))) lines.push_back(line);
    int code = engine.Wait(static_cast<int>(std::max<int64_t>(1, deadline - NowMs())));
    if (exitCode) *exitCode = code;
    return lines;
}

int64_t FastestBestmoveMs(UciDriver& engine, const std::string& position, const std::string& go, int64_t withinMs) {
    int64_t fastest = 0;
    for (int32_t attempt = 0; attempt < 3; ++attempt) {
        engine.Send(position);
        engine.Send("isready");
        // Waiting for readyok keeps the time spent setting up the position out of the measurement.
        engine.ReadUntil("readyok");
        const int64_t start = NowMs();
        engine.Send(go);
        engine.ReadUntil("bestmove", 5000);
        const int64_t used = NowMs() - start;
        // The first attempt must always be stored, as the initial 0 would beat every real time.
        // With withinMs 100, tries of 140 and 90 stop after the second and return 90.
        if (attempt == 0 || used < fastest) fastest = used;
        if (fastest <= withinMs) break;
    }
    return fastest;
}
