// The language end to end: programs and what the dialogs show for them.
#include "calculator_fixture.h"

namespace calc_test {
namespace {

// A program and either the value it shows (real and imaginary parts as exact
// decimals) or the error dialog's text.
struct ProgramCase {
    const char* program;
    const char* re;      // null when an error is expected
    // Imaginary part as an exact decimal; it is null together with re when an error is expected.
    const char* im;
    const char* error;   // null when a value is expected
};

// Google Test calls this to print a parameter in failure messages, so each failing case is named
// by its program text rather than by the raw bytes of the struct.
void PrintTo(const ProgramCase& c, std::ostream* os) { *os << '"' << c.program << '"'; }

// Value-parameterized fixture: each INSTANTIATE_TEST_SUITE_P below feeds its ProgramCase list
// through the one test, which runs on the Calculator fixture's state.
class Programs : public Calculator, public ::testing::WithParamInterface<ProgramCase> {};

TEST_P(Programs, ShowTheValueOrTheError) {
    const ProgramCase& c = GetParam();
    const Outcome outcome = run(c.program);
    // Checked before the branch, so an error run is held to the same dialog count as a value run.
    EXPECT_EQ(outcome.dialogs, 1) << "exactly one dialog ends a run";
    // A non-null error selects the error branch, and re and im are then not looked at.
    if (c.error != nullptr) {
        EXPECT_EQ(outcome.error, c.error);
    } else {
        // An empty error text means the run produced a value, not an error dialog.
        EXPECT_EQ(outcome.error, "");
        // Expected parts pass through exponential_text, so the comparison is with the exact text
        // the results dialog shows for that decimal, not with a number.
        EXPECT_EQ(outcome.re, exponential_text(c.re));
        EXPECT_EQ(outcome.im, exponential_text(c.im));
    }
}

// Statements, operators and the evaluator's reduction order.
INSTANTIATE_TEST_SUITE_P(Evaluator, Programs, ::testing::Values(
    ProgramCase{"X = 3", "3", "0", nullptr},
    ProgramCase{"X = 3\nX + X", "6", "0", nullptr},
    ProgramCase{"= 3", "3", "0", nullptr},
    ProgramCase{"= 3\nX", nullptr, nullptr, "ERROR IN LINE  2:  VARIABLE X HAS NOT BEEN ASSIGNED A VALUE"},
    ProgramCase{"Y = 4\nX = Y = 3\nX", "4", "0", nullptr},
    ProgramCase{"2(3)", "2", "0", nullptr},
    ProgramCase{"-2**2", "-4", "0", nullptr},
    ProgramCase{"2**3**2", "512", "0", nullptr},
    ProgramCase{"2*(-3)", "-6", "0", nullptr},
    ProgramCase{"2**(-1)", "0.5", "0", nullptr},
    ProgramCase{"7 - 2 - 1", "4", "0", nullptr},
    ProgramCase{"12 / 3 / 2", "2", "0", nullptr},
    ProgramCase{"1 + 2 * 3 ** 2", "19", "0", nullptr},
    ProgramCase{"(1 + 2) * 3", "9", "0", nullptr},
    ProgramCase{"(1,2)*(3,4)", "-5", "10", nullptr},
    ProgramCase{"1,2", "1", "2", nullptr},
    ProgramCase{"1 + 1, 2 * 3", "2", "6", nullptr},
    ProgramCase{"-(1,2)", "-1", "-2", nullptr},
    ProgramCase{"1.5E-3", "0.0015", "0", nullptr},
    ProgramCase{"1.5D+3", "1500", "0", nullptr},
    ProgramCase{"2M5", "200000", "0", nullptr},
    ProgramCase{"1 000 + .5", "1000.5", "0", nullptr},
    ProgramCase{"A B = 5\nAB", "5", "0", nullptr},
    ProgramCase{"SINX = 7\nSIN X", "7", "0", nullptr},
    ProgramCase{"x = 2\nx*x", "4", "0", nullptr},
    ProgramCase{"PI = 3\nPI * 2", "6", "0", nullptr},
    ProgramCase{"E = 2\nE", "2", "0", nullptr},
    ProgramCase{"$A = 5", "5", "0", nullptr},
    ProgramCase{"$A = 5\n1 + $A", nullptr, nullptr, "ERROR IN LINE  2:  INVALID OPERAND FOR + OR -"},
    ProgramCase{"$A = 5\n$A + 1", nullptr, nullptr, "ERROR IN LINE  2:  INVALID EXPRESSION"},
    ProgramCase{"$A", nullptr, nullptr, "ERROR IN LINE  1:  INVALID EXPRESSION"},
    ProgramCase{"2X", nullptr, nullptr, "ERROR IN LINE  1:  DOMAIN OR DIVIDE BY ZERO ERROR"},
    ProgramCase{"1/0", nullptr, nullptr, "ERROR IN LINE  1:  DOMAIN OR DIVIDE BY ZERO ERROR"},
    ProgramCase{"X = 1\nY = X/(X - 1)", nullptr, nullptr, "ERROR IN LINE  2:  DOMAIN OR DIVIDE BY ZERO ERROR"},
    ProgramCase{"1E100000000000", nullptr, nullptr, "ERROR IN LINE  1:  OVERFLOW"},
    ProgramCase{"-1E-100000000000", nullptr, nullptr, "ERROR IN LINE  1:  UNDERFLOW"}));

// Every evaluator error, with the line it is reported for.
INSTANTIATE_TEST_SUITE_P(EvaluatorErrors, Programs, ::testing::Values(
    ProgramCase{"X = 1\n2 + #", nullptr, nullptr, "ERROR IN LINE  2:  SYNTAX ERROR"},
    ProgramCase{"Y + 1", nullptr, nullptr, "ERROR IN LINE  1:  VARIABLE Y HAS NOT BEEN ASSIGNED A VALUE"},
    ProgramCase{"1 + X.Y", nullptr, nullptr, "ERROR IN LINE  1:  VARIABLE X.Y HAS NOT BEEN ASSIGNED A VALUE"},
    ProgramCase{"(2))", nullptr, nullptr, "ERROR IN LINE  1:  UNBALANCED PARENTHESES"},
    ProgramCase{"()", nullptr, nullptr, "ERROR IN LINE  1:  UNBALANCED PARENTHESES"},
    ProgramCase{"SIN(())", nullptr, nullptr, "ERROR IN LINE  1:  MISSING FUNCTION ARGUMENT"},
    ProgramCase{"SIN(1", nullptr, nullptr, "ERROR IN LINE  1:  INVALID FUNCTION ARGUMENT"},
    ProgramCase{"FOO(1)", nullptr, nullptr, "ERROR IN LINE  1:  UNRECOGNIZED FUNCTION: FOO"},
    ProgramCase{"X = 1\nX(2)", nullptr, nullptr, "ERROR IN LINE  2:  UNRECOGNIZED FUNCTION: X"},
    ProgramCase{"2**", nullptr, nullptr, "ERROR IN LINE  1:  MISSING EXPONENT FOR EXPONENTIATION"},
    ProgramCase{"2**-1", nullptr, nullptr, "ERROR IN LINE  1:  INVALID EXPONENT FOR EXPONENTIATION"},
    ProgramCase{"**2", nullptr, nullptr, "ERROR IN LINE  1:  MISSING BASE FOR EXPONENTIATION"},
    ProgramCase{"+**2", nullptr, nullptr, "ERROR IN LINE  1:  INVALID BASE FOR EXPONENTIATION"},
    ProgramCase{"2*", nullptr, nullptr, "ERROR IN LINE  1:  MISSING OPERAND FOR * OR /"},
    ProgramCase{"/2", nullptr, nullptr, "ERROR IN LINE  1:  MISSING OPERAND FOR * OR /"},
    ProgramCase{"2*-3", nullptr, nullptr, "ERROR IN LINE  1:  INVALID OPERAND FOR * OR /"},
    ProgramCase{"(*2", nullptr, nullptr, "ERROR IN LINE  1:  INVALID OPERAND FOR * OR /"},
    ProgramCase{"2+", nullptr, nullptr, "ERROR IN LINE  1:  MISSING OPERAND FOR + OR -"},
    ProgramCase{"1--2", nullptr, nullptr, "ERROR IN LINE  1:  INVALID OPERAND FOR + OR -"},
    ProgramCase{"1,", nullptr, nullptr, "ERROR IN LINE  1:  MISSING OPERAND FOR \",\""},
    ProgramCase{",1", nullptr, nullptr, "ERROR IN LINE  1:  MISSING OPERAND FOR \",\""},
    ProgramCase{"1,(", nullptr, nullptr, "ERROR IN LINE  1:  INVALID OPERAND FOR \",\""},
    ProgramCase{"(1,(2,3))", nullptr, nullptr,
                "ERROR IN LINE  1:  INVALID COMPLEX NUMBER. REAL AND IMAGINARY COMPONENTS MUST BOTH BE REAL"},
    ProgramCase{"ATAN2((1,1), 2)", nullptr, nullptr,
                "ERROR IN LINE  1:  INVALID COMPLEX NUMBER. REAL AND IMAGINARY COMPONENTS MUST BOTH BE REAL"},
    ProgramCase{"X =", nullptr, nullptr, "ERROR IN LINE  1:  MISSING EXPRESSION"},
    ProgramCase{"((2)", nullptr, nullptr, "ERROR IN LINE  1:  INVALID EXPRESSION"}));

// The driver: lines, comments, loops and the end of the text.
INSTANTIATE_TEST_SUITE_P(Driver, Programs, ::testing::Values(
    ProgramCase{"", nullptr, nullptr, "ERROR IN LINE  2:  NOTHING TO CALCULATE"},
    ProgramCase{"! a comment\n\n   ", nullptr, nullptr, "ERROR IN LINE  4:  NOTHING TO CALCULATE"},
    ProgramCase{"DO I=1,3\nEND DO", nullptr, nullptr, "ERROR IN LINE  3:  NOTHING TO CALCULATE"},
    ProgramCase{"X = 2 ! two\nX", "2", "0", nullptr},
    ProgramCase{"\tX\t=\t3\t", "3", "0", nullptr},
    ProgramCase{"X = 5\nDO I = 1, 2\nEND DO", "5", "0", nullptr},
    ProgramCase{"S = 0\nDO I = 1, 10, 3\nS = S + I\nEND DO\nS", "22", "0", nullptr},
    ProgramCase{"S = 0\nDO I = 1, 10, 3\nS = S + I\nEND DO\nI", "10", "0", nullptr},
    ProgramCase{"N = 0\nDO I = 10, 1, -1\nN = N + 1\nEND DO\nN", "10", "0", nullptr},
    ProgramCase{"N = 0\nDO I = 10, 1, -1\nN = N + 1\nEND DO\nI", "1", "0", nullptr},
    ProgramCase{"N = 0\nDO I = 5, 1\nN = N + 1\nEND DO\nN", "1", "0", nullptr},
    ProgramCase{"N = 0\nDO I = 1, 5, 0\nN = N + 1\nEND DO\nN", "1", "0", nullptr},
    ProgramCase{"N = 7\nC = 0\nDO I = 1, N\nC = C + 1\nEND DO\nC", "1", "0", nullptr},
    ProgramCase{"C = 0\nDO I = 1, 3 ! three\nC = C + 1\nEND DO\nC", "1", "0", nullptr},
    ProgramCase{"C = 0\nDO I = 1, 3\nI = 100\nC = C + 1\nEND DO\nC", "3", "0", nullptr},
    ProgramCase{"C = 0\nDO I = 0.5, 1.5, 0.25\nC = C + I\nEND DO\nC", "5", "0", nullptr},
    ProgramCase{"C = 0\nENDDO = 1\nDO I = 1, 2\nC = C + 1\nEND   DO\nC", nullptr, nullptr,
                "ERROR IN LINE  2:  NO MATCHING DO STATEMENT"},
    ProgramCase{"C = 0\ndo i = 1, 2\nc = c + 1\nenddo\nc", "2", "0", nullptr},
    ProgramCase{"DOG = 5", nullptr, nullptr, "ERROR IN LINE  1:  ERROR IN DO STATEMENT"},
    ProgramCase{"DO I 1 2", nullptr, nullptr, "ERROR IN LINE  1:  ERROR IN DO STATEMENT"},
    ProgramCase{"ENDX = DOSE", nullptr, nullptr, "ERROR IN LINE  1:  NO MATCHING DO STATEMENT"},
    ProgramCase{"X = 1\nDO I = 1, 2\nX = X + 1", nullptr, nullptr, "ERROR IN LINE  4:  END DO STATEMENT NOT FOUND"},
    ProgramCase{"C = 0\nDO I = 1, 2\nDO J = 1, 3\nC = C + 1\nEND DO\nEND DO", nullptr, nullptr,
                "ERROR IN LINE  6:  NO MATCHING DO STATEMENT"},
    ProgramCase{"C = 0\nDO I = 1, 2\nDO J = 1, 3\nC = C + 1\nEND DO\nC", "3", "0", nullptr},
    ProgramCase{"DO I = , 2\nEND DO", nullptr, nullptr, "ERROR IN LINE  1:  MISSING EXPRESSION"},
    ProgramCase{"DO $I = 1, 2\nX = 1\nEND DO", nullptr, nullptr, "ERROR IN LINE  3:  INVALID EXPRESSION"},
    ProgramCase{"WRITE 'OUT.TXT'\nX = 1", "1", "0", nullptr},
    ProgramCase{"X = 1\nWRITE 'OUT.TXT", "1", "0", nullptr},
    ProgramCase{"X = 1\nWRITEX = 2", "1", "0", nullptr},
    ProgramCase{"DO I = 1, 2, 1E-200\nX = I\nEND DO", nullptr, nullptr, "ERROR IN LINE  3:  LOOP STEP TOO SMALL"},
    ProgramCase{"DO I = 1E130, 1E131\nX = I\nEND DO", nullptr, nullptr, "ERROR IN LINE  3:  LOOP STEP TOO SMALL"}));

// The built-in functions whose values are exact.
INSTANTIATE_TEST_SUITE_P(Functions, Programs, ::testing::Values(
    ProgramCase{"ATAN2(1, 0)", "0", "0", nullptr},
    ProgramCase{"MOD(-7, 3)", "-1", "0", nullptr},
    ProgramCase{"MODULO(-7, 3)", "2", "0", nullptr},
    ProgramCase{"MODULO(7, -3)", "-2", "0", nullptr},
    ProgramCase{"SIGN(3, -2)", "-3", "0", nullptr},
    ProgramCase{"INT(-2.7)", "-2", "0", nullptr},
    ProgramCase{"NINT(-2.7)", "-3", "0", nullptr},
    ProgramCase{"NINT((2.6, 9))", "3", "0", nullptr},
    ProgramCase{"INT((2.7, 5))", "2", "0", nullptr},
    ProgramCase{"ABS((3, 4))", "5", "0", nullptr},
    ProgramCase{"REAL((3, 4))", "3", "0", nullptr},
    ProgramCase{"IMAG((3, 4))", "4", "0", nullptr},
    ProgramCase{"CMPLX(3, 4)", "3", "4", nullptr},
    ProgramCase{"CMPLX(2)", "2", "0", nullptr},
    ProgramCase{"CONJG((3, 4))", "3", "-4", nullptr},
    ProgramCase{"SQRT(-4)", "0", "2", nullptr},
    ProgramCase{"EXP(0)", "1", "0", nullptr},
    ProgramCase{"LOG10(1000)", "3", "0", nullptr},
    ProgramCase{"SINX(0)", "0", "0", nullptr},
    ProgramCase{"SIN(COS(0) - 1)", "0", "0", nullptr},
    ProgramCase{"2 * ABS((3, 4)) + 1", "11", "0", nullptr},
    ProgramCase{"LOG(0)", nullptr, nullptr, "ERROR IN LINE  1:  DOMAIN OR DIVIDE BY ZERO ERROR"},
    ProgramCase{"MOD(1, 0)", nullptr, nullptr, "ERROR IN LINE  1:  DOMAIN OR DIVIDE BY ZERO ERROR"}));

// The limits of the token arrays and of the variable table.
TEST_F(Calculator, TokenArraysHaveLimitsThatAreReported) {
    // Each +1 adds two tokens: 1 plus 65 pairs is 131 tokens, and the sum is 1 + 65 = 66.
    std::string sum = "1";
    for (int k = 0; k < 65; ++k) sum += "+1";  // 131 tokens
    EXPECT_EQ(run(sum).re, exponential_text("66"));
    // X and = add two tokens, making 133, which is refused just like the plain sum with one more
    // +1.
    EXPECT_EQ(run("X = " + sum).error, "ERROR IN LINE  1:  STATEMENT HAS TOO MANY TOKENS");  // 133
    EXPECT_EQ(run(sum + "+1").error, "ERROR IN LINE  1:  STATEMENT HAS TOO MANY TOKENS");

    // A name of 120 characters is still accepted as a variable; one more N, as in the next check,
    // makes 121 and is refused.
    const std::string name(120, 'N');
    EXPECT_EQ(run(name + " = 4\n" + name).re, exponential_text("4"));
    EXPECT_EQ(run(name + "N = 4").error, "ERROR IN LINE  1:  NAME OR NUMBER TOO LONG");
    // The same 120-character name is refused when a parenthesis follows it, though it is accepted
    // as a variable.
    EXPECT_EQ(run(name + "(1)").error, "ERROR IN LINE  1:  NAME OR NUMBER TOO LONG");
    // A 1 and 120 zeros is 121 characters, refused as a number.
    EXPECT_EQ(run("1" + std::string(120, '0')).error, "ERROR IN LINE  1:  NAME OR NUMBER TOO LONG");
    // Exponent letters and digits count toward the length: 1 + 117 + 5 is 123 characters and is
    // refused, while below 1 + 114 + 5 is 120 and yields 1E114 times 1E-114, which is 1.
    EXPECT_EQ(run("1" + std::string(117, '0') + "E-118").error, "ERROR IN LINE  1:  NAME OR NUMBER TOO LONG");
    EXPECT_EQ(run("1" + std::string(114, '0') + "E-114").re, exponential_text("1"));
}

TEST_F(Calculator, NamesAreTheirFirst64Characters) {
    const std::string stem(64, 'A');
    // All three names share their first 64 characters, so they reach one variable: the second
    // assignment overwrites the first and the third line reads 2.
    EXPECT_EQ(run(stem + "BBBBBB = 1\n" + stem + "CCCCCC = 2\n" + stem + "DDDDDD").re, exponential_text("2"));
    // Three entries: the one shared variable plus two that are present before any assignment, the
    // same two that let A1 to A38 fill all 40 slots below.
    EXPECT_EQ(VARIABLE_TABLE.NVARS, 3);
}

TEST_F(Calculator, FortyVariablesAtMost) {
    std::string program;
    // A1 to A38 take 38 entries; with the two present from the start the table is full at 40.
    for (int k = 1; k <= 38; ++k) program += "A" + std::to_string(k) + " = " + std::to_string(k) + "\n";
    program += "A39 = 39\n";
    // The 39th line needs a 41st entry and is refused; its number fits the three-character field
    // as 39.
    EXPECT_EQ(run(program).error, "ERROR IN LINE 39:  NO MORE THAN 40 VARIABLES ALLOWED");
    // The refused name was not added, so the count stays at the limit.
    EXPECT_EQ(VARIABLE_TABLE.NVARS, 40);
    // An existing name can still be assigned, and the failed one stays unknown.
    EXPECT_EQ(run("A38 = 5\nPI = A38 + A1").re, exponential_text("6"));
    EXPECT_EQ(run("A39").error, "ERROR IN LINE  1:  VARIABLE A39 HAS NOT BEEN ASSIGNED A VALUE");
}

TEST_F(Calculator, VariablesAndResultsOutliveTheRun) {
    // PI can be assigned like any name, replacing its constant; the shown value is that of the
    // last statement, X = 4.
    EXPECT_EQ(run("PI = 3\nX = 4").re, exponential_text("4"));
    // A second run without a reset still sees PI = 3 and X = 4: 3 * 4 = 12.
    EXPECT_EQ(run("PI * X").re, exponential_text("12"));
    // A statement the evaluator rejects stores nothing, but what came before
    // it stays.
    EXPECT_EQ(run("Y = 1\nX = 2 +").error, "ERROR IN LINE  2:  MISSING OPERAND FOR + OR -");
    // Y = 1 from the failed run and X = 4 from the first run remain: 4 + 1 = 5.
    EXPECT_EQ(run("X + Y").re, exponential_text("5"));
    // A special value is no evaluator error: it is stored, and reported
    // wherever it is shown.
    EXPECT_EQ(run("X = 1/0").error, "ERROR IN LINE  1:  DOMAIN OR DIVIDE BY ZERO ERROR");
    EXPECT_EQ(run("Z = 2\nX + Y").error, "ERROR IN LINE  2:  DOMAIN OR DIVIDE BY ZERO ERROR");
}

TEST_F(Calculator, ConstantsBeforeAnyAssignment) {
    const Outcome pi = run("PI");
    // PI must match the principal arc cosine of -1 as shown text, and also the 1000-bit MPFR pi
    // once both pass through exponential_text.
    EXPECT_EQ(pi.re, run("ACOS(-1)").re);
    mpfr_t v;
    mpfr_init2(v, 1000);
    mpfr_const_pi(v, MPFR_RNDN);
    EXPECT_EQ(pi.re, exponential_text(v));
    // E is checked against exp(1), computed in the same 1000-bit variable reused after pi.
    mpfr_set_ui(v, 1, MPFR_RNDN);
    mpfr_exp(v, v, MPFR_RNDN);
    EXPECT_EQ(run("E").re, exponential_text(v));
    mpfr_clear(v);
}

TEST_F(Calculator, TooManyLines) {
    std::string program;
    // 4094 line breaks before a last line give 4095 lines, which is accepted; one more break makes
    // 4096 and is refused.
    for (int k = 1; k < 4095; ++k) program += "\n";
    EXPECT_EQ(run(program + "X = 1").re, exponential_text("1"));  // 4095 lines
    EXPECT_EQ(run(program + "\nX = 1").error, "ERROR IN LINE***:  TOO MANY LINES");
    // ERROR_LINE still records 4096, although the dialog can show only ***.
    EXPECT_EQ(ERROR_LINE, 4096);
}

TEST_F(Calculator, TextBeyondTheBufferIsRefusedNotCut) {
    // After the first line's 7 characters, lines of 17 with their line break:
    // position 32769 falls in line 2 + (32769 - 8) / 17.
    std::string program;
    // Each line is 15 characters before its break; the break counts two in the edit box, giving
    // 17, and 2000 such lines push the text well past 32768 characters.
    for (int k = 0; k < 2000; ++k) program += "X = X + 1      \n";
    const Outcome outcome = run("X = 0\n" + program + "X");
    EXPECT_EQ(outcome.error, "ERROR IN LINE***:  PROGRAM TEXT TOO LONG");
    EXPECT_EQ(ERROR_LINE, 2 + (32769 - 8) / 17);
    // Trailing blanks beyond the buffer are no text at all.
    EXPECT_EQ(run("X = 8" + std::string(40000, ' ')).re, exponential_text("8"));
}

TEST_F(Calculator, LongTextsUseLinePositionsBeyond32767) {
    // The last line starts at position 32768, the end of a full buffer.
    std::string program = "X = 0\n";
    while (edit_box_text(program).size() < 32767 - 60) program += "! padding padding padding\n";
    // Each padding line counts 27 with its break, so the loop stops with the text between 32707
    // and 32733 characters; the final comment line gets 32764 minus that many blanks, 31 to 57,
    // and with its ! and break the text becomes exactly 32767 long.
    program += "!" + std::string(32767 - 2 - edit_box_text(program).size() - 1, ' ') + "\n";
    program += "9";
    // Assert rather than expect: if the padding arithmetic missed, the run would not place the
    // last line at 32768 at all.
    ASSERT_EQ(edit_box_text(program).size(), 32768u);
    EXPECT_EQ(run(program).re, exponential_text("9"));
}

TEST_F(Calculator, LoopVariableAssignmentsLeaveTheResultAlone) {
    // The results are those of the last ordinary statement, not of I = I + 1.
    const Outcome outcome = run("X = (1, 2)\nDO I = 1, 3\nEND DO");
    // Both parts come from X = (1, 2); the loop with an empty body changes only I.
    EXPECT_EQ(outcome.re, exponential_text("1"));
    EXPECT_EQ(outcome.im, exponential_text("2"));
}

TEST_F(Calculator, AnyBytesGiveOneDialog) {
    ScratchDirectory scratch;  // WRITE lines may appear
    // Fixed seed 7, so the same programs are generated on every run of the suite.
    oracle::FMRandom random(7);
    // Loops run three passes at most, so every program is quick.
    static const char* pieces[] = {"DO I = 1, 3, 1\n", "END DO", "(", ")", "*", "**", "/", "+", "-", ",", "=",
                                   "SIN", "LOG10", "X", "Y", "PI", "$", "1", "2.5E3", ".", "E", "!", "'",
                                   "WRITE", "\r\n", "\r", "\n", "\t", "\x7f", "\xff", "#", " ", "0", "D"};
    const int count = sizeof pieces / sizeof pieces[0];
    for (int n = 0; n < oracle::sample(300); ++n) {
        // Variables persist across runs, so state is reset before each program to keep one
        // program's assignments from shaping the next.
        reset_calculator();
        std::string program;
        // Lengths start at 0, so the empty program, which ends in the NOTHING TO CALCULATE dialog,
        // is among the cases.
        const int length = random.uniform(0, 30);
        for (int k = 0; k < length; ++k) {
            // About one piece in ten is a single raw byte from 0 to 255, NUL included, in place of
            // a listed piece.
            if (random.chance(0.1))
                program += static_cast<char>(random.uniform(0, 255));
            else
                program += pieces[random.uniform(0, count - 1)];
        }
        const Outcome outcome = run(program);
        // Whatever the bytes, a value, an evaluator error or a driver error must close with
        // exactly one dialog.
        EXPECT_EQ(outcome.dialogs, 1) << "program: " << program;
    }
}

}  // namespace
}  // namespace calc_test
