// The real engine over pipes: the protocol frame, the command processor and the options.
#include <gtest/gtest.h>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "support/uci_driver.h"

namespace {

using Lines = std::vector<std::string>;

// Compared line by line and in order, so a new or reworded option must be changed here as well.
// The min and max values are what the engine announces, not what it enforces: IID Reduction
// announces at most 4, yet a value of 9 is taken.
const Lines kIdentity = {
    "id name Vantorel 2008r",
    "id author Halden Crewe",
    "option name Hash type spin default 32 min 1 max 2048",
    "option name Ponder type check default false",
    "option name Clear Hash type button",
    "option name Contempt type spin default 0 min -150 max 150",
    "option name NalimovPath type string",
    "option name NalimovCache type spin default 1 min 1 max 512",
    "option name Use IID type check default true",
    "option name IID Reduction type spin default 2 min 1 max 4",
    "option name Use Null Move type check default true",
    "option name Null Move Reduction type spin default 3 min 1 max 5",
    "option name Null Move Verification Reduction type spin default 3 min 1 max 5",
    "option name Use EGTB type check default true",
    "option name EGTB Piece Limit type spin default 6 min 3 max 6",
    "option name Use Transposition Table type check default true",
    "option name Use Transposition Table in Quiescence type check default true",
    "uciok",
};

// Each call starts a new engine process, so debug mode and option values do not carry over from
// one call to the next.
Lines Talk(const std::string& input, int* exitCode = nullptr) { return RunEngine(input, exitCode); }

TEST(UciPipe, IdentityInAnyLetterCase) {
    for (const char* command : {"uci", "UCI", "Uci", "KTP", "ktp", "  uci  "}) {
        // Wait yields an exit code or -1, so -2 still standing here would mean the code was not
        // written at all.
        int code = -2;
        EXPECT_EQ(Talk(std::string(command) + "\nquit\n", &code), kIdentity) << command;
        EXPECT_EQ(code, 0) << command;
    }
    // Two id lines, fifteen options and uciok.
    EXPECT_EQ(kIdentity.size(), 18u);
}

// The input is all the text sent before the engine's input is closed, and the output is every line
// expected back, in order.
struct ReplyCase {
    std::string input;
    Lines output;
};

// None of these inputs ends in quit; the closed input ends the engine. Silent commands are
// followed by isready, so a lone readyok proves both that the engine got past them and that they
// printed nothing. An unknown command is echoed with its inner and outer blanks kept, but without
// the CR of a CRLF line end.
TEST(UciPipe, RepliesOfSimpleCommands) {
    const ReplyCase cases[] = {
        {"isready\n", {"readyok"}},
        {"ISREADY\nIsReady\n", {"readyok", "readyok"}},
        {"\n\n   \n\t\nisready\n", {"readyok"}},
        {"Foo Bar\n", {"info string Unknown command: Foo Bar"}},
        {"  xyzzy  plugh\t\n", {"info string Unknown command:   xyzzy  plugh\t"}},
        // Whole words: these are not "UCI", "P" or "QUIT".
        {"ucix\nposition2\nquitting\n",
         {"info string Unknown command: ucix", "info string Unknown command: position2",
          "info string Unknown command: quitting"}},
        // Commands that answer nothing.
        {"ucinewgame\nktpnewgame\ndebug on\ndebug\nstop\nponderhit\n-stopafteriteration\nisready\n",
         {"readyok"}},
        {"setoption name Hash value 1\nsetoption name Nonsense value 3\nsetoption\nisready\n", {"readyok"}},
        // CRLF line ends.
        {"isready\r\nfoo\r\n", {"readyok", "info string Unknown command: foo"}},
    };
    for (const ReplyCase& c : cases) {
        EXPECT_EQ(Talk(c.input), c.output) << c.input;
    }
}

// Input and its end arrive together, so the engine must still answer everything read before it
// stops.
TEST(UciPipe, EveryLineBeforeQuitOrEndOfInputRuns) {
    int code = -2;
    Lines expected = kIdentity;
    expected.push_back("readyok");
    EXPECT_EQ(Talk("uci\nisready\nquit\n", &code), expected);
    EXPECT_EQ(code, 0);
    // Input that simply ends is a quit after its last line, with or without a final line end.
    EXPECT_EQ(Talk("uci\nisready\n", &code), expected);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(Talk("isready", &code), Lines{"readyok"});
    EXPECT_EQ(code, 0);
    EXPECT_EQ(Talk("", &code), Lines{});
    EXPECT_EQ(code, 0);
    // Nothing after "quit" runs; "QUIT" is the same command.
    EXPECT_EQ(Talk("isready\nquit\nisready\n", &code), Lines{"readyok"});
    EXPECT_EQ(Talk("isready\nQUIT\nisready\n", &code), Lines{"readyok"});
    EXPECT_EQ(code, 0);
    // More lines than the queue holds, all at once.
    std::string many;
    Lines replies;
    // Gives 600 commands. The numbered bad words make a lost, repeated or reordered line show up
    // as a mismatch, and the quit behind them must not overtake lines still waiting.
    for (int i = 0; i < 300; ++i) {
        many += "isready\nbad" + std::to_string(i) + "\n";
        replies.push_back("readyok");
        replies.push_back("info string Unknown command: bad" + std::to_string(i));
    }
    EXPECT_EQ(Talk(many + "quit\n", &code), replies);
    EXPECT_EQ(code, 0);
}

TEST(UciPipe, LongLinesAreCutAndTheirRestDropped) {
    // The rest of a long line is never read as a command of its own.
    std::string line = "x" + std::string(9998, 'y') + "isready";
    // The line is 1 + 9998 + 7 = 10006 characters and the limit is 9999, so the cut falls exactly
    // before "isready". If the rest were read as a new line, a second readyok would make three
    // replies.
    Lines out = Talk(line + "\nisready\n");
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0], "info string Unknown command: x" + std::string(9998, 'y'));
    EXPECT_EQ(out[1], "readyok");

    // Here the command stands before the cut, so it still works. In the CRLF copy the CR lies in
    // the dropped part.
    std::string huge = "isready " + std::string(20000, 'z');
    EXPECT_EQ(Talk(huge + "\n" + huge + "\r\n"), (Lines{"readyok", "readyok"}));

    // About 6000 characters, so the line stays whole and it is the limit of 1000 words that is
    // passed. The surplus words must not disturb the first one.
    std::string words;
    for (int i = 0; i < 3000; ++i) words += " w";
    EXPECT_EQ(Talk("isready" + words + "\n"), Lines{"readyok"});
}

// Built by hand because UciDriver keeps the reading end of the engine's output open, and this test
// needs it closed.
TEST(UciPipe, OutputSurvivesAClosedPipe) {
    // The controller goes away without reading: the engine's writes fail, and it still ends
    // normally once its input ends.
    int in[2], out[2];
    ASSERT_EQ(pipe(in), 0);
    ASSERT_EQ(pipe(out), 0);
    pid_t pid = fork();
    if (pid == 0) {
        dup2(in[0], 0);
        dup2(out[1], 1);
        // The child must drop its spare ends: its own copy of in[1] would keep its input from ever
        // ending, and its copy of out[0] would count as a reader of its output.
        close(in[0]); close(in[1]); close(out[0]); close(out[1]);
        execl(VANTOREL_ENGINE, VANTOREL_ENGINE, static_cast<char*>(nullptr));
        // Reached only when execl fails. _exit leaves without running the test program's exit
        // handlers, and 127 fails the status check below.
        _exit(127);
    }
    close(in[0]);
    close(out[1]);
    // With the last reader gone, the engine's writes fail instead of filling the pipe.
    close(out[0]);
    // Protects the test program itself: if the engine has already ended, the write below returns
    // an error instead of killing the tests.
    signal(SIGPIPE, SIG_IGN);
    std::string input;
    for (int i = 0; i < 200; ++i) input += "uci\n";
    // Only 800 bytes, small enough for the pipe to take in one write.
    ASSERT_EQ(write(in[1], input.data(), input.size()), static_cast<ssize_t>(input.size()));
    close(in[1]);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    // Death by a signal, such as SIGPIPE from an unhandled write, is told apart from a normal
    // exit, and its number is shown.
    EXPECT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    if (WIFEXITED(status)) {
        EXPECT_EQ(WEXITSTATUS(status), 0);
    }
}

TEST(UciPipe, OptionRepliesInDebugMode) {
    // Entry counts cover both tables: 1 MB gives 2 * 32768 = 65536 entries, and 65536 * 13 bytes =
    // 832 KB. Numbers are read up to the first non-digit, so 2MB means 2 and ABC means 0. On/off
    // options accept only "true", in any letter case; 1 and yes switch them off. The reduction
    // replies repeat the number given, even where the stored value is held to a bound. A second
    // blank before "value" stays part of the name, which then matches no option, while one after
    // it is skipped when the number is read.
    const ReplyCase cases[] = {
        // The reply names the memory of both tables with their one-byte tags (13 bytes an entry).
        {"setoption name Hash value 1", {"info string Transposition tables set to 832KB (65536 entries)"}},
        {"setoption name Hash value 32", {"info string Transposition tables set to 26MB (2097152 entries)"}},
        {"setoption name Hash value 100", {"info string Transposition tables set to 104MB (8388608 entries)"}},
        // Outside 1..2048 MB: the nearest bound is used, and the reply names what it gave.
        {"setoption name Hash value 0", {"info string Transposition tables set to 832KB (65536 entries)"}},
        {"setoption name Hash value -7", {"info string Transposition tables set to 832KB (65536 entries)"}},
        {"setoption name Hash value 99999999999999999999",
         {"info string Transposition tables set to 1664MB (134217728 entries)"}},
        {"setoption name Hash value 2MB", {"info string Transposition tables set to 1664KB (131072 entries)"}},
        {"setoption name Hash value ABC", {"info string Transposition tables set to 832KB (65536 entries)"}},
        {"setoption name ponder value true", {}},
        {"setoption name Clear Hash", {"info string Hash tables cleared"}},
        {"setoption name Contempt value -150", {"info string Contempt factor set to -150 centi-pawns"}},
        {"setoption name Contempt value 70000", {"info string Contempt factor set to 4464 centi-pawns"}},
        {"setoption name Contempt value x", {"info string Contempt factor set to 0 centi-pawns"}},
        {"setoption name NalimovPath value /no/such;/dir", {"info string No endgame tablebases found"}},
        {"setoption name NalimovCache value 2", {"info string Cache set to 2MB"}},
        {"setoption name NalimovCache value 0", {"info string Cache set to 0MB"}},
        {"setoption name NalimovCache value -5", {"info string Cache set to 0MB"}},
        {"setoption name NalimovCache value 3MB", {"info string Cache set to 3MB"}},
        {"setoption name Use IID value True", {"info string Use IID set to true"}},
        {"setoption name Use IID value 1", {"info string Use IID set to false"}},
        {"setoption name Use IID value yes", {"info string Use IID set to false"}},
        {"setoption name use null move value TRUE", {"info string Use Null Move set to true"}},
        {"setoption name Use EGTB value false", {"info string Use EGTB set to false"}},
        {"setoption name Use Transposition Table value true", {"info string Use Transposition Table set to true"}},
        {"setoption name Use Transposition Table in Quiescence value false",
         {"info string Use Transposition Table in Quiescence set to false"}},
        {"setoption name IID Reduction value 9", {"info string IID Reduction set to 9 ply"}},
        {"setoption name IID Reduction value 0", {"info string IID Reduction set to 0 ply"}},
        {"setoption name Null Move Reduction value 3", {"info string Null Move Reduction set to 3 ply"}},
        {"setoption name Null Move Verification Reduction value -4",
         {"info string Null Move Verification Reduction set to -4 ply"}},
        {"setoption name EGTB Piece Limit value 2", {"info string EGTB Piece Limit set to 2 pieces"}},
        // Names and values are cut at " NAME " and " VALUE ".
        {"setoption name Contempt  value 5", {}},
        {"setoption name Contempt value  5", {"info string Contempt factor set to 5 centi-pawns"}},
        {"setoption value 5", {}},
        {"setoption name", {}},
        {"setoption name\tContempt value 5", {}},
        {"setoption NAME contempt VALUE 12", {"info string Contempt factor set to 12 centi-pawns"}},
    };
    for (const ReplyCase& c : cases) {
        // The trailing readyok shows that the engine got past the option line, which matters for
        // the cases that expect no reply.
        Lines expected = c.output;
        expected.push_back("readyok");
        EXPECT_EQ(Talk("debug on\n" + c.input + "\nisready\n"), expected) << c.input;
    }
    // Outside debug mode only allocation failures would answer.
    EXPECT_EQ(Talk("setoption name Hash value 2\nsetoption name Contempt value 5\nisready\n"), Lines{"readyok"});
    // Switching debug off again silences the replies. The word after debug matches in any letter
    // case, and an unknown one such as yes leaves the mode off.
    EXPECT_EQ(Talk("debug on\ndebug off\nsetoption name Contempt value 5\nisready\n"), Lines{"readyok"});
    EXPECT_EQ(Talk("debug On\nsetoption name Contempt value 5\n"),
              Lines{"info string Contempt factor set to 5 centi-pawns"});
    EXPECT_EQ(Talk("debug yes\nsetoption name Contempt value 5\nisready\n"), Lines{"readyok"});
}

}  // namespace
