// Text files and program files: what Open reads, what Save writes, and that a
// file which does not fit, or a save that fails, never loses anything.
#include "app/program_file.h"
#include "platform/platform.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Each test gets a fresh directory under the system temp path, removed again in TearDown, so files
// from one test never reach another.
class FilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::random_device rd;
        // The random suffix keeps concurrent test runs from sharing a directory.
        dir_ = fs::temp_directory_path() / ("quillon_files_" + std::to_string(rd()));
        fs::create_directories(dir_);
    }
    void TearDown() override {
        std::error_code ec;
        // The error_code overload keeps a failed removal from throwing out of TearDown.
        fs::remove_all(dir_, ec);
    }
    std::string path(const std::string& name) const { return (dir_ / name).string(); }
    void put(const std::string& name, const std::string& bytes) const {
        // Binary mode writes the bytes exactly as given, so CR LF and lone LF cases reach the code
        // under test unchanged.
        std::ofstream(path(name), std::ios::binary) << bytes;
    }
    std::string get(const std::string& name) const {
        std::ifstream in(path(name), std::ios::binary);
        // Reads the whole file as raw bytes; a missing file yields an empty string.
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // Names in the directory, to see that no temporary file is left behind.
    std::vector<std::string> listing() const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(dir_)) names.push_back(e.path().filename().string());
        // Sorting makes the listing independent of directory order, so it can be compared with a
        // fixed vector.
        std::sort(names.begin(), names.end());
        return names;
    }
    fs::path dir_;
};

// Every line gets its own "\n", so lines(3, "A") is "A\nA\nA\n".
std::string lines(int count, const std::string& line) {
    std::string s;
    for (int i = 0; i < count; ++i) s += line + "\n";
    return s;
}

TEST_F(FilesTest, TextFileReadsLinesWithEitherEnding) {
    // Mixed CR LF and LF endings, an empty line, trailing blanks and a last line with no ending;
    // TextFile keeps the blanks and still returns the last line.
    put("a.txt", "one\r\ntwo\n\nthree  \r\nlast without end");
    platform::TextFile f;
    ASSERT_TRUE(f.open(path("a.txt"), platform::TextFile::Mode::read));
    std::vector<std::string> got;
    std::string line;
    while (f.read_line(line) == platform::TextFile::Read::line) got.push_back(line);
    EXPECT_EQ(got, (std::vector<std::string>{"one", "two", "", "three  ", "last without end"}));
    EXPECT_TRUE(f.close());
}

TEST_F(FilesTest, TextFileLimitsAndRefusals) {
    put("long.txt", "abcd\r\nabcde\nab\n");
    platform::TextFile f;
    ASSERT_TRUE(f.open(path("long.txt"), platform::TextFile::Mode::read));
    std::string line;
    // The "\r" of a line that just fits does not count against the limit.
    EXPECT_EQ(f.read_line(line, 4), platform::TextFile::Read::line);
    EXPECT_EQ(line, "abcd");
    // "abcde" has five characters, one over the limit of 4.
    EXPECT_EQ(f.read_line(line, 4), platform::TextFile::Read::too_long);
    // The rest of the long line is skipped, not read as a line of its own.
    EXPECT_EQ(f.read_line(line, 4), platform::TextFile::Read::line);
    EXPECT_EQ(line, "ab");
    EXPECT_EQ(f.read_line(line, 4), platform::TextFile::Read::end);

    platform::TextFile g;
    // A missing file, a directory and an empty name are all refused.
    EXPECT_FALSE(g.open(path("missing.txt"), platform::TextFile::Mode::read));
    EXPECT_FALSE(g.open(dir_.string(), platform::TextFile::Mode::read));
    EXPECT_FALSE(g.open("", platform::TextFile::Mode::write));
    EXPECT_FALSE(platform::file_exists(path("missing.txt")));
    EXPECT_TRUE(platform::file_exists(path("long.txt")));
}

TEST_F(FilesTest, TextFileAppendsAndCreatesOnlyNewFiles) {
    platform::TextFile f;
    ASSERT_TRUE(f.open(path("w.txt"), platform::TextFile::Mode::write));
    EXPECT_TRUE(f.write_line("first"));
    EXPECT_TRUE(f.close());
    ASSERT_TRUE(f.open(path("w.txt"), platform::TextFile::Mode::append));
    EXPECT_TRUE(f.write_line(""));
    EXPECT_TRUE(f.write_line("third"));
    EXPECT_TRUE(f.close());
    EXPECT_EQ(get("w.txt"), "first\n\nthird\n");
    // Create mode refuses a file that already exists and leaves its contents as they were.
    EXPECT_FALSE(f.open(path("w.txt"), platform::TextFile::Mode::create));
    EXPECT_EQ(get("w.txt"), "first\n\nthird\n");
}

TEST_F(FilesTest, ReadProgramFileBuildsTheEditText) {
    struct Case {
        const char* file;
        const char* text;
    };
    // Trailing blanks go, every record ends in CR LF, a missing final line end is added and an
    // empty file stays empty.
    const Case cases[] = {
        {"", ""},
        {"\n", "\r\n"},
        {"X = 1   \nX + 2\n", "X = 1\r\nX + 2\r\n"},
        {"A\r\n\r\n  B \r\n", "A\r\n\r\n  B\r\n"},
        {"no end", "no end\r\n"},
        {"tab\t \n", "tab\t\r\n"},  // only blanks are trailing blanks
    };
    for (const Case& c : cases) {
        put("p.cal", c.file);
        // The text starts non-empty so a successful read can be seen to replace it, including with
        // "" for an empty file.
        std::string text = "unchanged";
        EXPECT_EQ(READ_PROGRAM_FILE(path("p.cal"), text), ProgramFileStatus::ok) << c.file;
        EXPECT_EQ(text, c.text) << c.file;
    }
}

TEST_F(FilesTest, ReadProgramFileRefusesWholeWhatDoesNotFit) {
    struct Case {
        const char* what;
        std::string file;
        ProgramFileStatus status;
    };
    // 32768 characters hold 4096 records of 6 characters plus their CR LF.
    const Case cases[] = {
        {"4096 records", lines(4096, "A"), ProgramFileStatus::ok},
        {"4097 records", lines(4097, "A"), ProgramFileStatus::too_long},
        {"4097 empty records", lines(4097, ""), ProgramFileStatus::too_long},
        {"buffer exactly full", lines(4096, "ABCDEF"), ProgramFileStatus::ok},
        {"one character over", lines(4095, "ABCDEF") + "ABCDEFG\n", ProgramFileStatus::too_long},
        {"trailing blanks are not counted", lines(4096, "ABCDEF      "), ProgramFileStatus::ok},
        {"one record too long", std::string(40000, 'x') + "\n", ProgramFileStatus::too_long},
        {"binary without line ends", std::string(3 << 20, '\x01'), ProgramFileStatus::too_long},
    };
    // Records of 6 characters take 8 with CR LF, and 8 times 4096 is 32768; the "one character
    // over" case needs 4095 times 8 plus 9, which is 32769. The 4097 empty records need only 8194
    // characters, so the count of records is limited on its own.
    for (const Case& c : cases) {
        put("big.cal", c.file);
        std::string text = "kept";
        EXPECT_EQ(READ_PROGRAM_FILE(path("big.cal"), text), c.status) << c.what;
        // A refused file must leave the caller's text exactly as it was.
        if (c.status != ProgramFileStatus::ok) EXPECT_EQ(text, "kept") << c.what;
        else EXPECT_LE(text.size(), 32768u) << c.what;
    }
    std::string text = "kept";
    // A missing file and a directory both give cannot_open without touching the text.
    EXPECT_EQ(READ_PROGRAM_FILE(path("none.cal"), text), ProgramFileStatus::cannot_open);
    EXPECT_EQ(READ_PROGRAM_FILE(dir_.string(), text), ProgramFileStatus::cannot_open);
    EXPECT_EQ(text, "kept");
}

TEST(ProgramFileMessage, NamesTheFile) {
    EXPECT_EQ(PROGRAM_FILE_MESSAGE(ProgramFileStatus::cannot_open, "/x/A.CAL"), "CANNOT OPEN FILE /x/A.CAL");
    EXPECT_EQ(PROGRAM_FILE_MESSAGE(ProgramFileStatus::too_long, "B.CAL"), "FILE TOO LONG: B.CAL");
    EXPECT_EQ(PROGRAM_FILE_MESSAGE(ProgramFileStatus::cannot_save, "C.CAL"), "CANNOT SAVE FILE C.CAL");
    // The ok status has no message.
    EXPECT_EQ(PROGRAM_FILE_MESSAGE(ProgramFileStatus::ok, "D.CAL"), "");
}

TEST(ProgramFileRecords, CutsTheEditText) {
    struct Case {
        std::string text;
        std::vector<std::string> records;
    };
    const Case cases[] = {
        {"", {}},
        {"   ", {}},
        {"A", {"A"}},
        {"A\r\n", {"A"}},
        {"A\r\n\r\n", {"A", ""}},
        {"\r\n", {""}},
        {"A   \r\nB\r\n   ", {"A", "B"}},
        {"X\t= 1\r\n\tY", {"X = 1", " Y"}},
        {"A\t\r\n", {"A"}},                          // a tab becomes a blank, then a trailing one
        {"A\nB", {"A B"}},                            // a lone line feed is a control character
        {std::string("A\0B\x7f\xe9", 5), {"A B"}},   // NUL, DEL and codes above 126
        {"A\rB", {"A"}},                              // the character after a CR is skipped
    };
    // Records are cut at each CR and the character after it is skipped; tabs and other control or
    // non-ASCII bytes become blanks, trailing blanks are cut, and a last piece that is blank with
    // no CR gives no record.
    for (const Case& c : cases) EXPECT_EQ(PROGRAM_FILE_RECORDS(c.text), c.records) << c.text;
}

TEST_F(FilesTest, OpenThenSaveGivesBackTheFileMinusTrailingBlanks) {
    const std::string original = "! a program  \nZ = (1, 2)   \n\nDO I = 1, 3\r\n  Z = Z * I \nEND DO\n";
    // Leading blanks stay; only trailing blanks and CR characters disappear, and every line ends
    // in a lone LF.
    const std::string expected = "! a program\nZ = (1, 2)\n\nDO I = 1, 3\n  Z = Z * I\nEND DO\n";
    put("r.cal", original);
    std::string text;
    ASSERT_EQ(READ_PROGRAM_FILE(path("r.cal"), text), ProgramFileStatus::ok);
    ASSERT_EQ(WRITE_PROGRAM_FILE(path("r.cal"), text), ProgramFileStatus::ok);
    EXPECT_EQ(get("r.cal"), expected);
    // A second round changes nothing more.
    ASSERT_EQ(READ_PROGRAM_FILE(path("r.cal"), text), ProgramFileStatus::ok);
    ASSERT_EQ(WRITE_PROGRAM_FILE(path("r.cal"), text), ProgramFileStatus::ok);
    EXPECT_EQ(get("r.cal"), expected);
    // Only the saved file remains, so the save left no temporary file in the directory.
    EXPECT_EQ(listing(), std::vector<std::string>{"r.cal"});
}

TEST_F(FilesTest, SaveKeepsPermissionsAndSymbolicLinks) {
    put("real.cal", "OLD\n");
    // An unusual mode is set so that a save which replaced the file with default permissions would
    // be detected.
    fs::permissions(path("real.cal"), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    fs::create_directory(dir_ / "sub");
    // The link target is relative to sub, so the save must follow it there rather than write
    // beside the link.
    fs::create_symlink("../real.cal", dir_ / "sub" / "link.cal");

    ASSERT_EQ(WRITE_PROGRAM_FILE(path("sub/link.cal"), "NEW\r\n"), ProgramFileStatus::ok);
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(dir_ / "sub" / "link.cal")));
    EXPECT_EQ(get("real.cal"), "NEW\n");
    EXPECT_EQ(fs::status(path("real.cal")).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    // Nothing extra appears at the top level of the directory after saving through the link.
    EXPECT_EQ(listing(), (std::vector<std::string>{"real.cal", "sub"}));

    // A new file is created; a name in a missing folder or a folder is refused.
    EXPECT_EQ(WRITE_PROGRAM_FILE(path("fresh.cal"), "A"), ProgramFileStatus::ok);
    // A text with no line end still gets a final LF on disk.
    EXPECT_EQ(get("fresh.cal"), "A\n");
    EXPECT_EQ(WRITE_PROGRAM_FILE(path("nowhere/x.cal"), "A"), ProgramFileStatus::cannot_save);
    // A name that is a directory is refused, and the check below shows the directory survives.
    EXPECT_EQ(WRITE_PROGRAM_FILE(path("sub"), "A"), ProgramFileStatus::cannot_save);
    EXPECT_EQ(WRITE_PROGRAM_FILE("", "A"), ProgramFileStatus::cannot_save);
    EXPECT_TRUE(fs::is_directory(dir_ / "sub"));
}

// A save that runs out of room part way (here: the process's file size limit,
// which holds even for root) leaves the old file whole and no debris.
TEST_F(FilesTest, FailedSaveLeavesTheOldFileWhole) {
    const std::string old = "X = 1\nX\n";
    put("keep.cal", old);
    std::string big;
    // Each line is 20 characters, so the text is 40000 characters, far past the 4096 byte limit
    // set below.
    for (int i = 0; i < 2000; ++i) big += "Y = Y + 1234567890\r\n";

    struct rlimit saved;
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // With SIGXFSZ ignored, passing the size limit makes the write fail instead of killing the
    // test process.
    auto previous = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved;
    // Only the soft limit is lowered, so the saved limits can be put back.
    small.rlim_cur = 4096;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    ProgramFileStatus status = WRITE_PROGRAM_FILE(path("keep.cal"), big);
    // The limit and the signal handler are restored before any assertion, since a failed ASSERT
    // returns early and would leave them in force.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous);

    EXPECT_EQ(status, ProgramFileStatus::cannot_save);
    EXPECT_EQ(get("keep.cal"), old);
    // The failed save left no partial or temporary file beside the original.
    EXPECT_EQ(listing(), std::vector<std::string>{"keep.cal"});
}

}  // namespace
