// WRITE lines: the records appended to result files.
#include "calculator_fixture.h"

namespace calc_test {
namespace {

class WriteLines : public Calculator {
protected:
    ScratchDirectory scratch;

    // The two records of a value: "Real: " and "Imag: " followed by the
    // 120-character exponential texts without trailing blanks.
    static std::string records(const char* re, const char* im) {
        auto field = [](const char* value) {
            std::string text = exponential_text(value);
            if (text[0] != '-') text = " " + text;
            return std::string(120 - text.size(), ' ') + text;
        };
        return "Real: " + field(re) + "\nImag: " + field(im) + "\n";
    }
};

TEST_F(WriteLines, AppendThePreviousLineAndTheCurrentValue) {
    const Outcome outcome = run("x = 2 ! two\nwrite 'out.txt'\nY = (1, -1)\nWRITE \"out.txt\"  ! again");
    EXPECT_EQ(outcome.re, exponential_text("1"));
    // The name was upper-cased with the program; no other file was made.  A
    // line after the first keeps the blank its line feed became.
    EXPECT_EQ(file_contents("OUT.TXT"), "X = 2 ! TWO\n" + records("2", "0") + " Y = (1, -1)\n" + records("1", "-1"));
    EXPECT_FALSE(std::filesystem::exists("out.txt"));
    // A later run appends.
    run("WRITE 'X'\nWRITE 'OUT.TXT'\n3");
    EXPECT_EQ(file_contents("OUT.TXT"), "X = 2 ! TWO\n" + records("2", "0") + " Y = (1, -1)\n" + records("1", "-1") +
                                            "WRITE 'X'\n" + records("1", "-1"));
}

TEST_F(WriteLines, EveryPassOfALoopWrites) {
    run("DO I = 1, 3\nX = I * I\nWRITE 'SQUARES'\nEND DO");
    EXPECT_EQ(file_contents("SQUARES"), " X = I * I\n" + records("1", "0") + " X = I * I\n" + records("4", "0") +
                                            " X = I * I\n" + records("9", "0"));
}

TEST_F(WriteLines, ResultTextsOfAnEarlierRunAreTheCurrentOnes) {
    run("X = 7");
    EXPECT_EQ(run("! note\nWRITE 'A''B.TXT'").error, "ERROR IN LINE  3:  NOTHING TO CALCULATE");
    // The name lies between the first and the last quote, quotes inside kept.
    EXPECT_EQ(file_contents("A''B.TXT"), "! NOTE\n" + records("7", "0"));
}

TEST_F(WriteLines, BeforeAnyValueTheTextsAreEmpty) {
    run("\nWRITE 'E.TXT'\n1");
    EXPECT_EQ(file_contents("E.TXT"), "\nReal: \nImag: \n");
}

TEST_F(WriteLines, LinesThatWriteNothing) {
    run("WRITE 'FIRST.TXT'\nX = 1\nWRITE 'ONE.TXT\nWRITE NOTHING");
    EXPECT_TRUE(std::filesystem::is_empty(scratch.path()));
}

TEST_F(WriteLines, AFileThatCannotBeWrittenStopsTheRunAndKeepsEarlierRecords) {
    const struct {
        const char* line;
        const char* error;
    } cases[] = {{"WRITE 'NO/SUCH/DIR.TXT'", "ERROR IN LINE  3:  CANNOT WRITE TO FILE NO/SUCH/DIR.TXT"},
                 {"WRITE '.'", "ERROR IN LINE  3:  CANNOT WRITE TO FILE ."},
                 {"WRITE ''", "ERROR IN LINE  3:  CANNOT WRITE TO FILE"}};
    for (const auto& c : cases) {
        std::filesystem::remove("KEPT.TXT");
        const Outcome outcome = run(std::string("X = 1\nWRITE 'KEPT.TXT'\n") + c.line + "\nX = 2");
        EXPECT_EQ(outcome.error, c.error);
        EXPECT_EQ(outcome.dialogs, 1);
        EXPECT_EQ(file_contents("KEPT.TXT"), "X = 1\n" + records("1", "0"));
    }
}

// However a run stops, the texts a later WRITE sees are those of the last
// value that passed its check, even where the evaluator had already stored a
// newer value in the results (the 40-variable limit is found after that).
TEST_F(WriteLines, TheTextsAreThoseOfTheLastCheckedValueWhereverTheRunStops) {
    std::string full_table;
    for (int k = 1; k <= 38; ++k) full_table += "A" + std::to_string(k) + " = (" + std::to_string(k) + ", -1)\n";
    const struct {
        std::string program;
        const char* error;
        const char* re;
        const char* im;
    } cases[] = {
        {"X = (1, 2)\nY = X +", "ERROR IN LINE  2:  MISSING OPERAND FOR + OR -", "1", "2"},
        {"DO I = 1, 3\nX = I / 4\nEND DO\nY = (", "ERROR IN LINE  4:  INVALID EXPRESSION", "0.75", "0"},
        {"X = 2\nDO I = 1, 3, 1 2\nEND DO\n", "", "2", "0"},
        {full_table + "A39 = 5", "ERROR IN LINE 39:  NO MORE THAN 40 VARIABLES ALLOWED", "38", "-1"},
    };
    for (const auto& c : cases) {
        reset_calculator();
        std::filesystem::remove("T.TXT");
        EXPECT_EQ(run(c.program).error, c.error) << c.program;
        run("\nWRITE 'T.TXT'");
        EXPECT_EQ(file_contents("T.TXT"), "\n" + records(c.re, c.im)) << c.program;
    }
    // A special value is formatted and checked at once: its texts stay.
    reset_calculator();
    run("X = 1\nY = 1/0");
    EXPECT_NE(std::string(RESULT_TEXT_RE, RESULT_TEXT_LENGTH).find("UNKNOWN"), std::string::npos);
}

}  // namespace
}  // namespace calc_test
