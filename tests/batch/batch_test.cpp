// The batch command's contract, run as a separate process: output lines,
// exit statuses, standard input, --base, file and usage errors.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Outcome of one child run. status stays -1 only when the pipes could not be made; otherwise it
// holds the exit code, or 128 plus the signal number. out and err hold every byte the child wrote
// to its standard output and standard error.
struct ProcessRun {
    int status = -1;
    std::string out, err;
};

// The QUILLON_EXE environment variable, when set, takes precedence over the path fixed at build
// time.
std::string quillon() {
    const char* exe = std::getenv("QUILLON_EXE");
    return exe ? exe : QUILLON_BINARY_DIR "/quillon";
}

// Runs quillon with `args` in directory `dir`, `input` on its standard input.
ProcessRun run_quillon(const std::vector<std::string>& args, const std::string& input = "", const fs::path& dir = ".") {
    // Three pipes: in feeds the child's standard input, out and err carry its two outputs. Index 0
    // of each is the read end and index 1 the write end.
    int in[2], out[2], err[2];
    if (pipe(in) != 0 || pipe(out) != 0 || pipe(err) != 0) return {};
    const pid_t pid = fork();
    // In the child the pipe ends become descriptors 0, 1 and 2, and then every original pipe
    // descriptor is closed. Only then does the parent's read return 0 once the child exits, and
    // only then does the child see end of input when the parent closes in[1].
    if (pid == 0) {
        dup2(in[0], 0);
        dup2(out[1], 1);
        dup2(err[1], 2);
        for (int fd : {in[0], in[1], out[0], out[1], err[0], err[1]}) close(fd);
        // Status 127 marks a child that could not enter dir or start the program; the test sees it
        // as an ordinary exit status.
        if (chdir(dir.c_str()) != 0) _exit(127);
        const std::string exe = quillon();
        // argv[0] is the program path and the list ends with nullptr, as execv requires; execv
        // takes char* but leaves the strings unchanged.
        std::vector<char*> argv{const_cast<char*>(exe.c_str())};
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(exe.c_str(), argv.data());
        _exit(127);
    }
    // The parent closes the ends it does not use. If out[1] or err[1] stayed open here, read would
    // never return 0 and the loop below would not end.
    close(in[0]);
    close(out[1]);
    close(err[1]);
    ProcessRun run;
    std::size_t written = 0;
    // A non-blocking write end lets a long input go in pieces as the child drains it. The parent
    // never waits on a full input pipe while the child waits on a full output pipe.
    fcntl(in[1], F_SETFL, O_NONBLOCK);
    // With empty input the child's standard input ends at once.
    if (input.empty()) close(in[1]);
    bool in_open = !input.empty(), out_open = true, err_open = true;
    // The loop runs until both output pipes reach end of file; the input is fed in the same loop
    // while it lasts.
    while (out_open || err_open) {
        // poll ignores an entry with a negative descriptor, so closed input is skipped.
        pollfd fds[3] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}, {in_open ? in[1] : -1, POLLOUT, 0}};
        poll(fds, 3, -1);
        char buffer[4096];
        for (int k = 0; k < 2; ++k) {
            // POLLHUP also leads to a read: data still buffered comes first, and the final read of
            // 0 marks the stream closed.
            if (!(fds[k].revents & (POLLIN | POLLHUP))) continue;
            const ssize_t n = read(fds[k].fd, buffer, sizeof buffer);
            if (n > 0) {
                (k == 0 ? run.out : run.err).append(buffer, static_cast<std::size_t>(n));
            } else {
                close(fds[k].fd);
                (k == 0 ? out_open : err_open) = false;
            }
        }
        // Each write resumes at `written`. Input closes when all of it has gone or a write fails.
        if (in_open && (fds[2].revents & (POLLOUT | POLLERR | POLLHUP))) {
            const ssize_t n = write(in[1], input.data() + written, input.size() - written);
            if (n > 0) written += static_cast<std::size_t>(n);
            if (n < 0 || written == input.size()) {
                close(in[1]);
                in_open = false;
            }
        }
    }
    // Input can still be open if the child closed both outputs before taking all of it.
    if (in_open) close(in[1]);
    int wstatus = 0;
    waitpid(pid, &wstatus, 0);
    // A normal exit gives its code; a signal gives 128 plus the signal number, as shells report
    // it.
    run.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);
    return run;
}

// Each test gets a fresh directory made by mkdtemp from the XXXXXX pattern. It is removed with its
// contents afterwards, and errors from the removal are ignored.
class Batch : public ::testing::Test {
protected:
    fs::path dir;
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "batch-test-XXXXXX").string();
        dir = mkdtemp(pattern.data());
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    fs::path write_file(const std::string& name, const std::string& contents) {
        // Binary mode keeps "\r\n" records exactly as given.
        std::ofstream(dir / name, std::ios::binary) << contents;
        return dir / name;
    }
    static std::string read_file(const fs::path& name) {
        std::ifstream f(name, std::ios::binary);
        std::stringstream s;
        s << f.rdbuf();
        return s.str();
    }
};

// The 99 fraction digits of a one-digit value in exponential form, as in "8." followed by 99
// zeros.
const std::string zeros99(99, '0');

TEST_F(Batch, VersionAndHelp) {
    const ProcessRun version = run_quillon({"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, "Quillon ver. 1.0\n");
    const ProcessRun help = run_quillon({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("--run FILE"), std::string::npos);
    EXPECT_NE(help.out.find("--base N"), std::string::npos);
}

TEST_F(Batch, ResultsAreFiveLabelledLines) {
    const fs::path file = write_file("p.cal", "x = (1, 2)\nx * (2, 0.25)\n");
    // (1, 2) * (2, 0.25) gives real 1*2 - 2*0.25 = 1.5 and imaginary 1*0.25 + 2*2 = 4.25. Each is
    // printed with 100 significant digits, once in exponential form and once in decimal.
    const std::string expected = "REAL: 1.5" + std::string(98, '0') + "E+0\n"
                                 "IMAGINARY: 4.25" + std::string(97, '0') + "E+0\n"
                                 "DECIMAL\n"
                                 "REAL: 1.5" + std::string(98, '0') + "\n"
                                 "IMAGINARY: 4.25" + std::string(97, '0') + "\n";
    const ProcessRun run = run_quillon({"--run", file.string()});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, expected);
    EXPECT_EQ(run.err, "");
    // The same program on standard input.
    const ProcessRun piped = run_quillon({"--run", "-"}, "x = (1, 2)\nx * (2, 0.25)\n");
    EXPECT_EQ(piped.status, 0);
    EXPECT_EQ(piped.out, expected);
}

TEST_F(Batch, BaseOption) {
    const struct {
        std::string base, name, re, im;
    } cases[] = {{"16", "HEXADECIMAL", "-FF", ""},
                 {"2", "BINARY", "-11111111", ""},
                 {"7", "BASE  7", "-513", ""},
                 {"36", "BASE 36", "-73", ""}};
    for (const auto& c : cases) {
        // Worked cases for -255: 255 = 5*49 + 1*7 + 3 gives 513 in base 7, and 7*36 + 3 gives 73
        // in base 36. The imaginary text of the based lines stays empty.
        const ProcessRun run = run_quillon({"--run", "-", "--base", c.base}, "-255");
        EXPECT_EQ(run.status, 0) << c.base;
        EXPECT_EQ(run.out, "REAL: -2.55" + std::string(97, '0') + "E+2\nIMAGINARY: 0." + zeros99 + "E+0\n" + c.name +
                               "\nREAL: " + c.re + "\nIMAGINARY: \n")
            << c.base;
    }
    // The base may come first.
    EXPECT_EQ(run_quillon({"--base", "8", "--run", "-"}, "8").out,
              "REAL: 8." + zeros99 + "E+0\nIMAGINARY: 0." + zeros99 + "E+0\nOCTAL\nREAL: 10\nIMAGINARY: \n");
}

TEST_F(Batch, CalculatorErrorGoesToStandardErrorWithStatusOne) {
    const ProcessRun run = run_quillon({"--run", "-"}, "X = 1\n\n\n\nY = 2 + #\n");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "ERROR IN LINE  5:  SYNTAX ERROR\n");
    const ProcessRun empty = run_quillon({"--run", "-"}, "");
    EXPECT_EQ(empty.status, 1);
    EXPECT_EQ(empty.err, "ERROR IN LINE  2:  NOTHING TO CALCULATE\n");
}

TEST_F(Batch, LineNumbersAreThoseOfTheFileRecords) {
    // Records ending in carriage return + line feed read like plain lines, and
    // trailing blanks are dropped as Open drops them.
    const fs::path file = write_file("crlf.cal", "X = 1   \r\n! note\r\n\r\nDO I = 1, 2\r\nX = X + 1\r\n");
    const ProcessRun run = run_quillon({"--run", file.string()});
    EXPECT_EQ(run.status, 1);
    // Open ends the text with a line break, so the text has six lines.
    EXPECT_EQ(run.err, "ERROR IN LINE  7:  END DO STATEMENT NOT FOUND\n");
}

TEST_F(Batch, FileErrorsAreOneLineWithStatusTwo) {
    const fs::path missing = dir / "missing.cal";
    ProcessRun run = run_quillon({"--run", missing.string()});
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "CANNOT OPEN FILE " + missing.string() + "\n");

    // A directory given to --run is reported exactly like a missing file.
    run = run_quillon({"--run", dir.string()});
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err, "CANNOT OPEN FILE " + dir.string() + "\n");

    std::string lines;
    // 4097 one-character records, and below one 33000-character record, are both rejected as too
    // long with status 2.
    for (int k = 0; k < 4097; ++k) lines += "1\n";
    const fs::path long_file = write_file("long.cal", lines);
    run = run_quillon({"--run", long_file.string()});
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err, "FILE TOO LONG: " + long_file.string() + "\n");

    const fs::path wide_file = write_file("wide.cal", std::string(33000, '1') + "\n");
    run = run_quillon({"--run", wide_file.string()});
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err, "FILE TOO LONG: " + wide_file.string() + "\n");

    // On standard input the file is named "-" in the message.
    run = run_quillon({"--run", "-"}, lines);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err, "FILE TOO LONG: -\n");
}

TEST_F(Batch, UsageErrorsAreOneLineWithStatusTwo) {
    // Covered cases: base 1 or 37, a base that is not a number, a negative base, --base with no
    // value, --run with no file, an unknown option, --run twice, --base without --run, and an
    // extra argument.
    const std::vector<std::vector<std::string>> bad = {
        {"--run", "-", "--base", "1"}, {"--run", "-", "--base", "37"}, {"--run", "-", "--base", "x"},
        {"--run", "-", "--base", "-5"}, {"--run", "-", "--base"},        {"--run"},
        {"--frobnicate"},               {"--run", "-", "--run", "-"},    {"--base", "10"},
        {"--run", "-", "extra"}};
    for (const auto& args : bad) {
        const ProcessRun run = run_quillon(args, "1");
        std::string joined;
        for (const auto& a : args) joined += a + " ";
        EXPECT_EQ(run.status, 2) << joined;
        EXPECT_EQ(run.out, "") << joined;
        ASSERT_FALSE(run.err.empty()) << joined;
        // Exactly one line: the only line feed is the last character.
        EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << joined << ": " << run.err;
    }
}

TEST_F(Batch, WriteLinesWriteUpperCasedNamesInTheCurrentDirectory) {
    // dir becomes the child's working directory, so relative WRITE names land in it.
    const ProcessRun run = run_quillon({"--run", "-"}, "x = 2\nwrite 'out.txt'\nx\n", dir);
    EXPECT_EQ(run.status, 0);
    EXPECT_TRUE(fs::exists(dir / "OUT.TXT"));
    EXPECT_FALSE(fs::exists(dir / "out.txt"));
    // The first 12 characters are the echoed line followed by the start of the "Real: " record.
    EXPECT_EQ(read_file(dir / "OUT.TXT").substr(0, 12), "X = 2\nReal: ");
}

TEST_F(Batch, PackageWarningsDoNotChangeTheStatus) {
    // The loop end "N" is no number: the package warns, the loop runs once.
    const ProcessRun run = run_quillon({"--run", "-"}, "N = 3\nDO I = 1, N\nX = I\nEND DO\nX\n");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out.substr(0, 10), "REAL: 1.00");
}

// Every example runs as its expected output says, and writes the files its
// expected folder holds, and no others.
TEST_F(Batch, Examples) {
    // Each .CAL example runs in its own empty directory under dir. Its standard output must equal
    // expected/<stem>.out, and each file in expected/<stem>/ must equal the file of the same name
    // in the work directory.
    const fs::path examples = fs::path(QUILLON_SOURCE_DIR) / "examples";
    int seen = 0;
    for (const auto& entry : fs::directory_iterator(examples)) {
        // The comparison is case-sensitive: only an upper-case .CAL extension counts.
        if (entry.path().extension() != ".CAL") continue;
        ++seen;
        const std::string stem = entry.path().stem().string();
        const fs::path work = dir / stem;
        fs::create_directory(work);
        const ProcessRun run = run_quillon({"--run", entry.path().string()}, "", work);
        EXPECT_EQ(run.status, 0) << stem << ": " << run.err;
        EXPECT_EQ(run.out, read_file(examples / "expected" / (stem + ".out"))) << stem;
        const fs::path files = examples / "expected" / stem;
        std::size_t expected_files = 0;
        if (fs::is_directory(files)) {
            for (const auto& f : fs::directory_iterator(files)) {
                ++expected_files;
                EXPECT_EQ(read_file(work / f.path().filename()), read_file(f.path())) << f.path();
            }
        }
        // Counting the work directory's entries makes any extra written file fail the test.
        EXPECT_EQ(static_cast<std::size_t>(std::distance(fs::directory_iterator(work), fs::directory_iterator{})),
                  expected_files)
            << stem;
    }
    // At least four examples must be found, so an empty or misplaced folder cannot pass with no
    // checks.
    EXPECT_GE(seen, 4);
}

}  // namespace
