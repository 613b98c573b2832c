// The INI file beside the executable, the log file and the "-FILE" command feed.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <sys/stat.h>

#include "support/uci_driver.h"

namespace {

using Lines = std::vector<std::string>;
namespace fs = std::filesystem;

// A folder holding a copy of the engine and the given INI text beside it.
class EngineFolder {
public:
    // An empty INI text writes no file. Tests whose INI must name a path inside the folder pass ""
    // and write the file themselves afterwards, since that path is known only once the object
    // exists. The process id in the name keeps test processes running side by side apart.
    explicit EngineFolder(const std::string& name, const std::string& ini) {
        folder_ = fs::path(testing::TempDir()) / ("vantorel_" + name + "_" + std::to_string(getpid()));
        // A leftover folder has to go first: copy_file without options fails when its target
        // already exists.
        fs::remove_all(folder_);
        fs::create_directories(folder_);
        fs::copy_file(VANTOREL_ENGINE, Engine());
        if (!ini.empty()) std::ofstream(folder_ / "Vantorel.ini") << ini;
    }
    // The log files vanish with the folder, so a test must read them while this object is still in
    // scope.
    ~EngineFolder() { fs::remove_all(folder_); }
    std::string Engine() const { return (folder_ / "vantorel").string(); }
    std::string Path(const std::string& file) const { return (folder_ / file).string(); }
    std::string Folder() const { return folder_.string(); }

private:
    fs::path folder_;
};

// A missing file gives an empty list, just as an empty file does. Only the line feed is stripped,
// so a carriage return or a NUL byte stays in the line.
Lines ReadLines(const std::string& path) {
    Lines lines;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) lines.push_back(line);
    return lines;
}

// Sends the input and reads every line up to the end of the engine's output.
Lines TalkTo(const std::string& engine, const std::string& input, int* exitCode, const std::string& workDir = "") {
    UciDriver driver(engine, workDir);
    driver.SendRaw(input);
    // Closing the input is what ends an engine that was sent no "quit"; several tests rely on that
    // and still expect exit code 0.
    driver.CloseInput();
    Lines lines;
    std::string line;
    while (driver.ReadLine(line, 10000)) lines.push_back(line);
    *exitCode = driver.Wait(10000);
    return lines;
}

TEST(IniPipe, LogAndStartupCommandsInKeyOrder) {
    EngineFolder dir("log", "");
    // The keys stand out of order (0, 9, 3, 1, 10), but the commands are expected in the order 1,
    // 3, 9. Keys 0 and 10 lie outside the range and must leave no trace in the output or the log.
    std::ofstream(dir.Path("Vantorel.ini")) << "[Logging]\r\nLog=1\r\nFile=" << dir.Path("engine.log")
                                            << "\r\n[Initialisation]\r\n0=bad0\r\n9=isready\r\n"
                                               "3=setoption name Contempt value 5\r\n1=debug on\r\n10=bad10\r\n";
    int code = -2;
    Lines out = TalkTo(dir.Engine(), "Foo\n\n  \nquit\nisready\n", &code);
    EXPECT_EQ(code, 0);
    // The empty line and the blank one get no reply, and the "isready" behind "quit" is not
    // answered.
    EXPECT_EQ(out, (Lines{"info string Contempt factor set to 5 centi-pawns", "readyok",
                          "info string Unknown command: Foo"}));
    // Received lines carry ">>", start-up commands included, and replies stand bare. Blank lines
    // are logged although they get no reply; nothing after "quit" is.
    EXPECT_EQ(ReadLines(dir.Path("engine.log")),
              (Lines{">>debug on", ">>setoption name Contempt value 5",
                     "info string Contempt factor set to 5 centi-pawns", ">>isready", "readyok", ">>Foo",
                     "info string Unknown command: Foo", ">>", ">>  ", ">>quit"}));
}

TEST(IniPipe, LogHoldsEachReceivedLineWhole) {
    EngineFolder dir("nul", "");
    std::ofstream(dir.Path("Vantorel.ini")) << "[Logging]\nLog=1\nFile=" << dir.Path("engine.log") << "\n";
    // The explicit length is needed: without it the string would end at the NUL and hold just
    // "Fo".
    const std::string odd("Fo\0o", 4);  // a NUL byte inside the line
    int code = -2;
    EXPECT_EQ(TalkTo(dir.Engine(), odd + "\n", &code), Lines{"info string Unknown command: " + odd});
    EXPECT_EQ(code, 0);
    // The test sends no "quit"; the end of the input appears in the log as one.
    EXPECT_EQ(ReadLines(dir.Path("engine.log")),
              (Lines{">>" + odd, "info string Unknown command: " + odd, ">>quit"}));
}

// A broken table file ends the engine with its "***" line, and the log keeps that line as well.
TEST(IniPipe, LogHoldsTheFatalTablebaseLine) {
    EngineFolder dir("fatal", "");
    std::ofstream(dir.Path("Vantorel.ini")) << "[Logging]\nLog=1\nFile=" << dir.Path("engine.log") << "\n";
    fs::create_directories(dir.Path("tables"));
    std::ofstream(dir.Path("tables/kqk.nbw")) << "far too short";
    int code = -2;
    const Lines out = TalkTo(dir.Engine(), "setoption name NalimovPath value " + dir.Path("tables") + "\n", &code);
    EXPECT_EQ(code, 1);
    // This must be an ASSERT, because back() on an empty vector is undefined.
    ASSERT_FALSE(out.empty());
    // rfind with position 0 can match only at the start of the line, so this is a prefix test.
    EXPECT_EQ(out.back().rfind("*** ", 0), 0u) << out.back();
    const Lines log = ReadLines(dir.Path("engine.log"));
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.back(), out.back());
}

TEST(IniPipe, NineStartupCommandsRunBeforeStandardInput) {
    std::string ini = "[initialisation]\n";
    // Builds lines such as "1 = k1", with spaces around the equals sign and, above, a section name
    // in lower case.
    for (int key = 1; key <= 9; ++key) {
        const std::string k = std::to_string(key);
        ini += k;
        ini += " = k";
        ini += k;
        ini += '\n';
    }
    EngineFolder dir("nine", ini);
    std::string input;
    Lines expected;
    // The expected list is k1 to k9, then s1 to s15: 24 replies, compared as a whole, so one
    // standard input line overtaking a start-up command fails the test.
    for (int key = 1; key <= 9; ++key) expected.push_back("info string Unknown command: k" + std::to_string(key));
    for (int i = 1; i <= 15; ++i) {
        input += 's';
        input += std::to_string(i);
        input += '\n';
        expected.push_back("info string Unknown command: s" + std::to_string(i));
    }
    int code = -2;
    EXPECT_EQ(TalkTo(dir.Engine(), input, &code), expected);
    EXPECT_EQ(code, 0);
}

TEST(IniPipe, NoLogUnlessExactlyOneAndAFileName) {
    struct Case {
        std::string name;
        std::string ini;
    };
    // "01" equals one as a number but must not switch the log on.
    const Case cases[] = {
        {"log01", "[Logging]\nLog=01\nFile=engine.log\n"},
        {"logyes", "[Logging]\nLog=yes\nFile=engine.log\n"},
        {"nofile", "[Logging]\nLog=1\n"},
        {"none", ""},
    };
    for (const Case& c : cases) {
        EngineFolder dir(c.name, c.ini);
        int code = -2;
        // The INI names the log by a relative path, so the engine runs inside the folder; a log
        // opened by mistake would then turn up where the check below looks.
        EXPECT_EQ(TalkTo(dir.Engine(), "isready\n", &code, dir.Folder()), Lines{"readyok"}) << c.name;
        EXPECT_EQ(code, 0) << c.name;
        EXPECT_FALSE(fs::exists(dir.Path("engine.log"))) << c.name;
    }
}

TEST(IniPipe, CommandFileFeedsItsLinesInOrder) {
    EngineFolder dir("file", "");
    Lines expected;
    {
        // The inner block closes the stream, which puts the whole text on disk before the engine
        // starts.
        std::ofstream file(dir.Path("input.txt"));
        for (int i = 1; i <= 20; ++i) {
            file << "f" << i << "\r\n";
            // Each line gives an announcement and then its reply, both without the carriage
            // return: 20 * 2 + 2 = 42 lines in all.
            expected.push_back("info string Processing command: f" + std::to_string(i));
            expected.push_back("info string Unknown command: f" + std::to_string(i));
        }
        file << "isready";  // the last line has no line end
        expected.push_back("info string Processing command: isready");
        expected.push_back("readyok");
    }
    UciDriver engine(dir.Engine(), dir.Folder());
    engine.Send("-file");
    EXPECT_EQ(engine.ReadUntil("readyok"), expected);
    // The file is done: the mode is off, and standard input goes on as before.
    engine.Send("isready");
    // A lone "readyok" with no "Processing command" line before it shows that this command came
    // from standard input.
    EXPECT_EQ(engine.ReadUntil("readyok"), Lines{"readyok"});
    engine.Send("quit");
    EXPECT_EQ(engine.Wait(10000), 0);
}

// A command file that is missing, or that is no regular file (a FIFO would block the open, a
// device the reads, for good), leaves the mode off.
TEST(IniPipe, MissingOrIrregularCommandFileLeavesTheModeOff) {
    const char* kinds[] = {"missing", "fifo", "device", "folder"};
    // Copying each name into a std::string makes the == tests below compare text, not pointers.
    // "missing" matches none of them, so no input.txt is created.
    for (const std::string kind : kinds) {
        EngineFolder dir("nofile_" + kind, "");
        const std::string input = dir.Path("input.txt");
        if (kind == "fifo") {
            ASSERT_EQ(mkfifo(input.c_str(), 0600), 0);
        }
        // The link leads to an endless stream of zero bytes without a line end.
        if (kind == "device") fs::create_symlink("/dev/zero", input);
        if (kind == "folder") fs::create_directory(input);
        int code = -2;
        EXPECT_EQ(TalkTo(dir.Engine(), "-file\nisready\n", &code, dir.Folder()), Lines{"readyok"}) << kind;
        EXPECT_EQ(code, 0) << kind;
    }
}

}  // namespace
