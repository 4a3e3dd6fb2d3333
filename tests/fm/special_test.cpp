// The argument check, the argument classes and the special results: every
// entry of every table goes through FMCHKA and FMSPRS.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "common/fixture.h"
#include "fm/arith.h"
#include "fm/fmnumber.h"
#include "fm/messages.h"
#include "fm/special.h"

namespace {

// FMCHKA is checked at KLEVEL 1, the level of a routine the user called directly. The tests below
// expect warnings only at this level; level 0, level 2 and KWMODE 0 stay silent.
class Check : public testutil::FMLinesFixture {
protected:
    void SetUp() override {
        FMLinesFixture::SetUp();
        FM.KLEVEL = 1;  // as inside a routine the caller called
    }
};

using testutil::number;

// The band edge of FMKLAS: trunc(MEXPIN / 2.01).
double band() { return std::trunc(FM.MEXPIN / 2.01); }

// A representative number of each class 1..15 at the current NDIG.
FMNumber of_class(int klass, double acc = 100) {
    // K is the band edge. Classes 1..7 are negative: overflow, large, above one in size, exactly
    // -1, below one in size, tiny, underflow. Class 8 is zero, and 9..15 mirror 7..1 with a
    // positive sign. Example: class 13 folds to k = 3 with sign +1, giving exponent 3 with digits
    // 5, 6.
    const double n = FM.NDIG, K = band();
    const int k = klass <= 8 ? klass : 16 - klass;
    const double sign = klass < 8 ? -1 : 1;
    switch (k) {
        case 1: return number(FM.MEXOVF, {sign}, acc);
        case 2: return number(K - n + 1, {sign * 5, 6}, acc);
        case 3: return number(3, {sign * 5, 6}, acc);
        case 4: return number(1, {sign}, acc);
        case 5: return number(0, {sign * 5, 6}, acc);
        case 6: return number(n - K - 1, {sign * 5, 6}, acc);
        case 7: return number(FM.MEXUNF, {sign}, acc);
        default: return number(0, {}, acc);
    }
}

// Turns a table into rows of ints, one per text line. Blank lines, such as the one after a raw
// string's opening delimiter, are dropped, so a table yields only its data rows.
std::vector<std::vector<int>> parse(const char* rows) {
    std::vector<std::vector<int>> t;
    std::istringstream in(rows);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream cells(line);
        std::vector<int> row;
        for (int v; cells >> v;) row.push_back(v);
        if (!row.empty()) t.push_back(row);
    }
    return t;
}

// The expected codes, rows by class of the first argument.
const char* kAdd = R"(
     3  3  3  3  3  3  3  3  3  3  3  3  3 12 12
     3  0  0  0  0  0  1  1  1  0  0  0  0  0 12
     3  0  0  0  0  0  1  1  1  0  0  0  0  0  4
     3  0  0  0  0  0  1  1  1  0  0  0  0  0  4
     3  0  0  0  0  0  1  1  1  0  0  0  0  0  4
     3  0  0  0  0  0 12  1 12  0  0  0  0  0  4
     3  2  2  2  2 12 12  5 12 12  2  2  2  2  4
     3  2  2  2  2  2  5  2  6  2  2  2  2  2  4
     3  2  2  2  2 12 12  6 12 12  2  2  2  2  4
     3  0  0  0  0  0 12  1 12  0  0  0  0  0  4
     3  0  0  0  0  0  1  1  1  0  0  0  0  0  4
     3  0  0  0  0  0  1  1  1  0  0  0  0  0  4
     3  0  0  0  0  0  1  1  1  0  0  0  0  0  4
    12  0  0  0  0  0  1  1  1  0  0  0  0  0  4
    12 12  4  4  4  4  4  4  4  4  4  4  4  4  4
)";
// Rows follow the first argument's class, columns the second's. 0 means compute; 1 and 2 return
// the first or second argument. 3/4 are -/+OVERFLOW, 5/6 -/+UNDERFLOW, 7/8 are -1/+1, 11 is zero
// and 12 is UNKNOWN. The routine builds codes 9, 10, 13, 14 and 15 itself. Here row 8 is all 11,
// so zero times even an overflow is zero.
const char* kMpy = R"(
     4  4  4  4 12 12 12 11 12 12 12  3  3  3  3
     4  0  0  0  0  0 12 11 12  0  0  1  0  0  3
     4  0  0  0  0  0 12 11 12  0  0  1  0  0  3
     4  0  0  0  0  0  6 11  5  0  0  1  0  0  3
    12  0  0  0  0  0  6 11  5  0  0  1  0  0 12
    12  0  0  0  0  0  6 11  5  0  0  1  0  0 12
    12 12 12  6  6  6  6 11  5  5  5  5 12 12 12
    11 11 11 11 11 11 11 11 11 11 11 11 11 11 11
    12 12 12  5  5  5  5 11  6  6  6  6 12 12 12
    12  0  0  0  0  0  5 11  6  0  0  1  0  0 12
    12  0  0  0  0  0  5 11  6  0  0  1  0  0 12
     3  2  2  2  2  2  5 11  6  2  2  2  2  2  4
     3  0  0  0  0  0 12 11 12  0  0  1  0  0  4
     3  0  0  0  0  0 12 11 12  0  0  1  0  0  4
     3  3  3  3 12 12 12 11 12 12 12  4  4  4  4
)";
// Column 8 is all 12, so division by zero is UNKNOWN for every dividend. Row 8 gives zero except
// for 0 / 0.
const char* kDiv = R"(
    12 12 12  4  4  4  4 12  3  3  3  3 12 12 12
    12  0  0  0  0  0  4 12  3  0  0  1  0  0 12
    12  0  0  0  0  0  4 12  3  0  0  1  0  0 12
     6  0  0  0  0  0  4 12  3  0  0  1  0  0  5
     6  0  0  0  0  0 12 12 12  0  0  1  0  0  5
     6  0  0  0  0  0 12 12 12  0  0  1  0  0  5
     6  6  6  6 12 12 12 12 12 12 12  5  5  5  5
    11 11 11 11 11 11 11 12 11 11 11 11 11 11 11
     5  5  5  5 12 12 12 12 12 12 12  6  6  6  6
     5  0  0  0  0  0 12 12 12  0  0  1  0  0  6
     5  0  0  0  0  0 12 12 12  0  0  1  0  0  6
     5  0  0  0  0  0  3 12  4  0  0  1  0  0  6
    12  0  0  0  0  0  3 12  4  0  0  1  0  0 12
    12  0  0  0  0  0  3 12  4  0  0  1  0  0 12
    12 12 12  3  3  3  3 12  4  4  4  4 12 12 12
)";
// Column 8 gives +1 for a power of zero except 0 ** 0, which is UNKNOWN. Row 12, exactly +1, gives
// +1 for every exponent.
const char* kPwr = R"(
    12 12  0  5 12 12 12  8 12 12 12  3  0 12 12
    12 12  0  0 12 12 12  8 12 12 12  1  0 12 12
    12 12  0  0 12 12 12  8 12 12 12  1  0 12 12
    12 12  0  0 12 12 12  8 12 12 12  1  0 12 12
    12 12  0  0 12 12 12  8 12 12 12  1  0 12 12
    12 12  0  0 12 12 12  8 12 12 12  1  0 12 12
    12 12  0  3 12 12 12  8 12 12 12  5  0 12 12
    12 12 12 12 12 12 12 12 11 11 11 11 11 11 11
     4  4  4  4 12 12 12  8 12 12 12  6  6  6  6
     4  4  0  0  0  8  8  8  8  0  0  1  0  6  6
     4  4  0  0  0  8  8  8  8  0  0  1  0  6  6
     8  8  8  8  8  8  8  8  8  8  8  8  8  8  8
     6  6  0  0  0  8  8  8  8  8  0  1  0  4  4
     6  6  0  0  0  8  8  8  8  8  0  1  0  4  4
     6  6  6  6 12 12 12  8 12 12 12  4  4  4  4
)";
// One row per routine, by class of the argument.
const char* kUnaryNames[] = {"FMSQRT", "FMEXP",  "FMLN",   "FMLG10", "FMSIN",  "FMCOS", "FMTAN",
                             "FMASIN", "FMACOS", "FMATAN", "FMSINH", "FMCOSH", "FMTANH"};
// One row per name in kUnaryNames, in the same order, with columns by the argument's class. For
// example, the FMEXP row gives +1 for zero, +OVERFLOW for classes 14 and 15 and +UNDERFLOW for
// classes 1 and 2.
const char* kUnary = R"(
    12 12 12 12 12 12 12 11 12  0  0  8  0  0 12
     6  6  0  0  0  8  8  8  8  8  0  0  0  4  4
    12 12 12 12 12 12 12 12 12  0  0 11  0  0 12
    12 12 12 12 12 12 12 12 12  0  0 11  0  0 12
    12 12  0  0  0  0  5 11  6  0  0  0  0 12 12
    12 12  0  0  0  8  8  8  8  8  0  0  0 12 12
    12 12  0  0  0  0  5 11  6  0  0  0  0 12 12
    12 12 12  9  0  0  5 11  6  0  0 10 12 12 12
    12 12 12 13  0 10 10 10 10 10  0 11 12 12 12
     9  9  0 14  0  0  5 11  6  0  0 15  0 10 10
     3  3  0  0  0  1  5 11  6  1  0  0  0  4  4
     4  4  0  0  0  8  8  8  8  8  0  0  0  4  4
     7  7  0  0  0  1  5 11  6  1  0  0  0  8  8
)";

// Classes 1, 7, 9 and 15 are the overflow and underflow values themselves. An overflow or
// underflow code reached from one of them is passed on without a warning.
bool is_ovun_class(int k) { return k == 1 || k == 7 || k == 9 || k == 15; }

// What a code leaves in KFLAG once FMSPRS has stored the result.
int kflag_of(int code, const char* routine) {
    const std::string r = routine;
    // Code 1 for FMADD or FMSUB, x ± 0, gives KFLAG 1, as does code 2 for FMADD. Code 2 for FMSUB,
    // 0 - x, leaves 0.
    switch (code) {
        case 12: return -4;
        case 3: case 4: return -5;
        case 5: case 6: return -6;
        case 1: return r == "FMADD" || r == "FMSUB" ? 1 : 0;
        case 2: return r == "FMADD" ? 1 : 0;
        default: return 0;
    }
}

// Compares words 0..NDIG of the result with the value a code names.
void expect_result(const FMNumber& got, int code, const FMNumber& a, const FMNumber& b, const FMNumber& before,
                   const char* routine, bool two_args) {
    // The expected value starts as the untouched result, so code 0 and the codes a routine builds
    // itself must write nothing. A two-argument result carries the smaller accuracy: 60 and 45
    // give 45.
    FMNumber want = before;
    const double acc = two_args ? std::fmin(a[-1], b[-1]) : a[-1];
    auto special = [&](double e, double d1) {
        want = number(e, {d1}, acc);
    };
    switch (code) {
        case 1: want = a; want[-1] = acc; break;
        case 2:
            // For FMSUB the copied second argument is negated unless its first digit is zero, so 0
            // - 0 stays +0 rather than -0.
            want = b;
            want[-1] = acc;
            if (std::string(routine) == "FMSUB" && want[1] != 0) want[1] = -want[1];
            break;
        case 3: special(FM.MEXOVF, -1); break;
        case 4: special(FM.MEXOVF, 1); break;
        case 5: special(FM.MEXUNF, -1); break;
        case 6: special(FM.MEXUNF, 1); break;
        case 7: special(1, -1); break;
        case 8: special(1, 1); break;
        case 11: special(0, 0); break;
        case 12: special(FM.MEXUNK, 1); break;
        default: break;  // 0 and the codes the routines build: untouched
    }
    // Word -1 is the accuracy, word 0 the exponent and words 1..NDIG the digits.
    for (int k = -1; k <= FM.NDIG; ++k) {
        ASSERT_EQ(got[k], want[k]) << "word " << k << " for code " << code;
    }
    // -0.0 == 0 holds, so signbit is needed to catch a negative zero.
    ASSERT_FALSE(std::signbit(got[1]) && got[1] == 0) << "a negative zero";
}

struct Binary {
    const char* routine;
    const char* table;
};

// For each routine and each of the 225 class pairs, FMCHKA must choose the table's code and
// FMSPECIAL_CODE must agree. FMSPRS must then store the named result and set KFLAG, with a warning
// only where expected.
TEST_F(Check, EveryEntryOfTheTwoArgumentTables) {
    const Binary tables[] = {{"FMADD", kAdd}, {"FMSUB", kAdd}, {"FMMPY", kMpy}, {"FMDIV", kDiv}, {"FMPWR", kPwr}};
    for (const auto& t : tables) {
        const auto codes = parse(t.table);
        ASSERT_EQ(codes.size(), 15u);
        const bool sub = std::string(t.routine) == "FMSUB";
        for (int i = 1; i <= 15; ++i) {
            ASSERT_EQ(codes[i - 1].size(), 15u);
            for (int j = 1; j <= 15; ++j) {
                SCOPED_TRACE(testing::Message() << t.routine << " classes " << i << ", " << j);
                // a - b is read as a + (-b), and negating moves class j to 16 - j, so FMSUB reads
                // index 15 - j of kAdd. Example: j = 1 (-OVERFLOW) reads the last column
                // (+OVERFLOW).
                const int code = codes[i - 1][sub ? 15 - j : j - 1];  // FMSUB reads the mirrored column
                // Unequal accuracies, 60 and 45, show in the result whether an argument was copied
                // and that the smaller accuracy was kept.
                FMNumber a = of_class(i, 60), b = of_class(j, 45);
                const FMNumber a0 = a, b0 = b;
                // Confirms that of_class really built the intended classes at this NDIG before the
                // tables are tested.
                ASSERT_EQ(FMKLAS(a), i);
                ASSERT_EQ(FMKLAS(b), j);
                lines.clear();
                int kspcas = -1;
                FMCHKA(t.routine, 2, a, b, kspcas);
                EXPECT_EQ(kspcas, code);
                EXPECT_EQ(FMSPECIAL_CODE(t.routine, 2, i, j), code);
                // A recognisable pattern with accuracy -1, so any write the code did not call for
                // is caught.
                FMNumber c = number(-77, {3, 1, 4, 1, 5}, -1);
                const FMNumber c0 = c;
                if (kspcas != 0) {
                    // Raised only around FMSPRS and put back to 1, so the next FMCHKA runs at the
                    // caller's level again.
                    FM.KLEVEL = 2;
                    FMSPRS(a, b, c, kspcas);
                    FM.KLEVEL = 1;
                }
                EXPECT_EQ(FM.KFLAG, kflag_of(code, t.routine));
                // Code 12 always warns. An overflow or underflow code warns only when both
                // arguments are finite, that is newly produced and not passed on.
                const bool message = code == 12 || ((code >= 3 && code <= 6) && !is_ovun_class(i) &&
                                                    !is_ovun_class(j));
                EXPECT_EQ(!lines.empty(), message);
                expect_result(c, code, a0, b0, c0, t.routine, true);
                // A check that accepts its arguments must leave every word of them unchanged.
                for (int k = -1; k <= FM.NDIG; ++k) {
                    ASSERT_EQ(a[k], a0[k]) << "valid arguments are not touched";
                    ASSERT_EQ(b[k], b0[k]) << "valid arguments are not touched";
                }
            }
        }
    }
}

// The second argument is an UNKNOWN value; any use of it would turn the code into 12, so matching
// codes show it is ignored.
TEST_F(Check, EveryEntryOfTheOneArgumentTables) {
    const auto codes = parse(kUnary);
    ASSERT_EQ(codes.size(), std::size(kUnaryNames));
    for (size_t r = 0; r < codes.size(); ++r) {
        const char* routine = kUnaryNames[r];
        ASSERT_EQ(codes[r].size(), 15u);
        for (int i = 1; i <= 15; ++i) {
            SCOPED_TRACE(testing::Message() << routine << " class " << i);
            const int code = codes[r][i - 1];
            FMNumber a = of_class(i, 60);
            FMNumber junk = number(FM.MEXUNK, {1}, 1);  // a one-argument check never looks at MB
            const FMNumber a0 = a;
            lines.clear();
            int kspcas = -1;
            FMCHKA(routine, 1, a, junk, kspcas);
            EXPECT_EQ(kspcas, code);
            FMNumber c = number(-77, {3, 1, 4, 1, 5}, -1);
            const FMNumber c0 = c;
            if (kspcas != 0) FMSPRS(a, junk, c, kspcas);
            EXPECT_EQ(FM.KFLAG, kflag_of(code, routine));
            const bool message = code == 12 || ((code >= 3 && code <= 6) && !is_ovun_class(i));
            EXPECT_EQ(!lines.empty(), message);
            expect_result(c, code, a0, a0, c0, routine, false);
        }
    }
}

// In degree mode FMATAN and FMASIN give UNKNOWN with a warning for ±UNDERFLOW, where their table
// rows give an underflow or code 10. Their other entries and the other routines' rows are
// unchanged.
TEST_F(Check, DegreeModeHasNoUnderflowShortcutForArctanAndArcsin) {
    FM.KANGLE = 0;
    const struct {
        const char* routine;
        int klass, code;
    } cases[] = {
        {"FMATAN", 7, 12}, {"FMATAN", 9, 12}, {"FMASIN", 7, 12}, {"FMASIN", 9, 12},
        {"FMATAN", 8, 11}, {"FMASIN", 12, 10}, {"FMATAN", 14, 10},  // the rest of their tables stands
        {"FMSIN", 7, 5},   {"FMTAN", 9, 6},    {"FMACOS", 7, 10},   // other routines keep the underflow codes
    };
    for (const auto& c : cases) {
        FMNumber a = of_class(c.klass);
        lines.clear();
        int kspcas = -1;
        FMCHKA(c.routine, 1, a, a, kspcas);
        EXPECT_EQ(kspcas, c.code) << c.routine << " class " << c.klass;
        EXPECT_EQ(FM.KFLAG, kflag_of(c.code, c.routine));
        EXPECT_EQ(!lines.empty(), c.code == 12);
    }
}

TEST_F(Check, ClassBoundaries) {
    // The class is set by exponent, first digit and, for ±1, the trailing digits. Example:
    // exponent K - n + 1 with first digit -2 is large (2), while one lower is class 3. An exponent
    // below -MEXPIN, or MEXUNK, gives 16, outside the fifteen table classes.
    const double n = FM.NDIG, K = band(), in = FM.MEXPIN;
    struct Case {
        double e;
        std::vector<double> digits;
        int klass;
    };
    const std::vector<Case> cases = {
        {K - n + 1, {-2}, 2},  {K - n, {-2}, 3},      {1, {-2}, 3},         {1, {-1}, 4},
        {1, {-1, 0, 1}, 3},    {2, {-1}, 3},          {0, {-9999999}, 5},   {n - K, {-2}, 5},
        {n - K - 1, {-2}, 6},  {-in, {-2}, 6},        {-in - 1, {-2}, 16},  {K - n + 1, {2}, 14},
        {K - n, {2}, 13},      {1, {1}, 12},          {1, {1, 0, 0, 1}, 13}, {0, {1}, 11},
        {n - K, {2}, 11},      {n - K - 1, {2}, 10},  {-in, {2}, 10},       {-in - 1, {2}, 16},
        {0, {0}, 8},           {FM.MEXUNK * 1.0, {1}, 16},
        {FM.MEXOVF * 1.0, {-1}, 1}, {FM.MEXOVF * 1.0, {1}, 15}, {FM.MEXUNF * 1.0, {-1}, 7},
        {FM.MEXUNF * 1.0, {1}, 9},
    };
    for (const auto& c : cases) {
        FMNumber x = number(c.e, c.digits);
        EXPECT_EQ(FMKLAS(x), c.klass) << "exponent " << c.e << " first digit " << c.digits[0];
    }
    // The last digit decides whether the number is exactly one.
    FMNumber x = number(1, {1});
    // A nonzero last word makes the value just above one, so it is class 13, not exactly one (12).
    x[FM.NDIG] = 1;
    EXPECT_EQ(FMKLAS(x), 13);
    // The bands move with NDIG.
    FM.NDIG = 100;
    FMNumber y = number(K - 100 + 1, {3});
    EXPECT_EQ(FMKLAS(y), 14);
    y[0] = K - 100;
    EXPECT_EQ(FMKLAS(y), 13);
}

TEST_F(Check, UnknownArgumentIsSilentlyUnknown) {
    // An UNKNOWN argument gives code 12 and KFLAG -4 without the warning a table's 12 brings. This
    // also holds for FMSQR, which has no table.
    for (int which = 0; which < 2; ++which) {
        FMNumber a = of_class(11), b = of_class(13);
        (which == 0 ? a : b) = number(FM.MEXUNK, {1});
        FMNAME("MAIN");
        lines.clear();
        int kspcas = -1;
        FMCHKA("FMMPY", 2, a, b, kspcas);
        EXPECT_EQ(kspcas, 12);
        EXPECT_EQ(FM.KFLAG, -4);
        EXPECT_TRUE(lines.empty());
    }
    // Even for a routine without a table.
    FMNumber u = number(FM.MEXUNK, {1});
    int kspcas = -1;
    FMCHKA("FMSQR", 1, u, u, kspcas);
    EXPECT_EQ(kspcas, 12);
    EXPECT_EQ(FM.KFLAG, -4);
}

TEST_F(Check, RoutineWithoutATableComputes) {
    // Routines without a table get code 0 and write nothing even for overflow and zero arguments.
    // FMCHKA still records the routine name in CNAMES at level 1.
    FMNumber a = of_class(15), b = of_class(8);
    int kspcas = -1;
    FMCHKA("FMSQR", 1, a, a, kspcas);
    EXPECT_EQ(kspcas, 0);
    EXPECT_EQ(FM.KFLAG, 0);
    FMCHKA("FMDIVI", 2, a, b, kspcas);
    EXPECT_EQ(kspcas, 0);
    EXPECT_STREQ(FM.CNAMES[1], "FMDIVI") << "the check names the routine";
    EXPECT_TRUE(lines.empty());
}

TEST_F(Check, AdditionMirroredWhileSubtracting) {
    // The shared addition core may check under "FMADD" while KSUBFL says it subtracts.
    FMNumber a = of_class(15), b = of_class(15), c{};
    int kspcas = -1;
    // KSUBFL is read by both FMCHKA and FMSPRS: the code for 0 - x is 2 either way, but the stored
    // sign and KFLAG follow KSUBFL. So it must not change between the two calls.
    FM.KSUBFL = 1;
    FMCHKA("FMADD", 2, a, b, kspcas);
    EXPECT_EQ(kspcas, 12) << "+OVERFLOW - +OVERFLOW";
    FMNumber z = of_class(8), x = of_class(13);
    FMCHKA("FMADD", 2, z, x, kspcas);
    ASSERT_EQ(kspcas, 2);
    FMSPRS(z, x, c, kspcas);
    EXPECT_EQ(c[1], -5) << "0 - x is -x";
    EXPECT_EQ(FM.KFLAG, 0);
    FM.KSUBFL = 0;
    FMCHKA("FMADD", 2, z, x, kspcas);
    FMSPRS(z, x, c, kspcas);
    EXPECT_EQ(c[1], 5);
    EXPECT_EQ(FM.KFLAG, 1);
}

TEST_F(Check, SpecialResultMayBeAnArgument) {
    // Code 1 into the first argument, code 2 into the second, code 12 into either.
    FMNumber a = of_class(13, 70), b = of_class(8, 30);
    int kspcas = -1;
    FMCHKA("FMADD", 2, a, b, kspcas);
    ASSERT_EQ(kspcas, 1);
    // Code 1 written over the first argument keeps its exponent and digits and takes the smaller
    // accuracy, 30.
    FMSPRS(a, b, a, kspcas);
    EXPECT_EQ(a[0], 3);
    EXPECT_EQ(a[1], 5);
    EXPECT_EQ(a[2], 6);
    EXPECT_EQ(a[-1], 30);

    FMNumber z = of_class(8, 80), x = of_class(3, 20);
    FMCHKA("FMSUB", 2, z, x, kspcas);
    ASSERT_EQ(kspcas, 2);
    // 0 - (-5.6...) stored over x gives +5.6... with accuracy min(80, 20) = 20.
    FMSPRS(z, x, x, kspcas);
    EXPECT_EQ(x[1], 5) << "0 - (-x) is x, in place";
    EXPECT_EQ(x[-1], 20);

    // 0 - 0 through the shared core is +0, never -0.
    FMNumber z1 = of_class(8), z2 = of_class(8), r{};
    FMCHKA("FMSUB", 2, z1, z2, kspcas);
    ASSERT_EQ(kspcas, 2);
    FMSPRS(z1, z2, r, kspcas);
    EXPECT_EQ(r[1], 0);
    EXPECT_FALSE(std::signbit(r[1]));

    FMNumber o = of_class(1, 90), p = of_class(15, 10);
    FMCHKA("FMADD", 2, o, p, kspcas);
    ASSERT_EQ(kspcas, 12);
    // UNKNOWN written over the second argument keeps its accuracy of 10, the smaller of 90 and 10.
    FMSPRS(o, p, p, kspcas);
    EXPECT_EQ(p[0], FM.MEXUNK);
    EXPECT_EQ(p[1], 1);
    EXPECT_EQ(p[-1], 10);
}

// ---- Bad input -----------------------------------------------------------------

std::string changed(const char* what, int was, int now) {
    // Both numbers are right-justified in width 10. Example: 257 and 256 give " NDIG was
    // 257.  It has been changed to       256.".
    char buf[120];
    std::snprintf(buf, sizeof buf, " %s was%10d.  It has been changed to%10d.", what, was, now);
    return buf;
}

// At level 1, NDIG outside 2..256 is clamped, rejected with KFLAG -1 and reported in six lines. At
// level 2 with KCHECK the upper bound is 326. At level 0 the clamp and rejection happen without a
// report.
TEST_F(Check, PrecisionOutOfRange) {
    const struct {
        int klevel, kcheck, ndig, want_ndig;
        bool rejected, message;
    } cases[] = {
        {1, 0, 1, 2, true, true},       {1, 0, 257, 256, true, true},   {1, 0, -5, 2, true, true},
        {1, 0, 256, 256, false, false}, {1, 0, 2, 2, false, false},
        {2, 0, 257, 257, false, false},  // nested calls are not checked without KCHECK
        {2, 1, 300, 300, false, false},  // nor held to the caller's bound: guard digits go to NDG2MX
        {2, 1, 327, 326, true, false},   {0, 1, 1, 2, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "level " << c.klevel << " KCHECK " << c.kcheck << " NDIG " << c.ndig);
        // Reset for each case, since a clamping case changes NDIG and the cases set KLEVEL and
        // KCHECK.
        FMSET(112);
        FM.KLEVEL = c.klevel;
        FM.KCHECK = c.kcheck;
        FM.NDIG = c.ndig;
        FMNumber a = number(1, {2}), b = number(1, {3});
        lines.clear();
        int kspcas = -1;
        FMCHKA("FMADD", 2, a, b, kspcas);
        EXPECT_EQ(FM.NDIG, c.want_ndig);
        EXPECT_EQ(kspcas, c.rejected ? 12 : 0);
        EXPECT_EQ(FM.KFLAG, c.rejected ? -1 : 0);
        if (c.message) {
            const std::vector<std::string> want = {
                "", " Error of type KFLAG = -1 in FM package in routine FMADD ", "",
                " NDIG must be between 2 and       256", "", changed("NDIG", c.ndig, c.want_ndig)};
            EXPECT_EQ(lines, want);
        } else {
            EXPECT_TRUE(lines.empty());
        }
    }
}

// A base below 2, or NaN, becomes 2; one above 94906265 becomes 94906265. MBSAVD follows the new
// base, and even the valid argument is rejected with KFLAG -2.
TEST_F(Check, BaseOutOfRange) {
    const struct {
        double mbase, want;
    } cases[] = {{1, 2}, {0, 2}, {-10, 2}, {94906266, 94906265}, {1e12, 94906265}, {std::nan(""), 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "MBASE " << c.mbase);
        FMSET(112);
        FM.KLEVEL = 1;
        FM.MBASE = c.mbase;
        FMNumber a = number(1, {2});
        lines.clear();
        int kspcas = -1;
        FMCHKA("FMSQRT", 1, a, a, kspcas);
        EXPECT_EQ(FM.MBASE, c.want);
        EXPECT_EQ(FM.MBSAVD, c.want) << "base constants follow the new base";
        EXPECT_EQ(kspcas, 12);
        EXPECT_EQ(FM.KFLAG, -2);
        ASSERT_EQ(lines.size(), 6u);
        EXPECT_EQ(lines[1], " Error of type KFLAG = -2 in FM package in routine FMSQRT");
        EXPECT_EQ(lines[3], " MBASE must be between 2 and  94906265");
        char was[16];
        // The expected "was" field comes from FMFORMAT_INT at width 10 rather than being written
        // out, so it covers 1e12 and NaN.
        FMFORMAT_INT(c.mbase, 10, was);
        EXPECT_EQ(lines[5], std::string(" MBASE was") + was + ".  It has been changed to" +
                                (c.want == 2 ? "         2." : "  94906265."));
    }
}

// Exponents from -MEXPMX to MEXPMX + 1 pass. MEXOVF pairs with first digit -1 and MEXUNF with +1;
// -MEXUNK, NaN and infinity fail. A rejected argument, in either position, becomes UNKNOWN while
// the other is left as it was.
TEST_F(Check, ExponentOutOfRange) {
    const double mx = FM.MEXPMX;
    const struct {
        double e, d1;
        bool valid;
    } cases[] = {
        {mx + 1, 5, true},        {-mx, 5, true},           {mx + 2, 5, false},     {-mx - 1, 5, false},
        {FM.MEXOVF * 1.0, -1, true}, {FM.MEXUNF * 1.0, 1, true}, {FM.MEXOVF * 1.0, 2, false},
        {FM.MEXUNF * 1.0, 0, false}, {-FM.MEXUNK * 1.0, 1, false}, {std::nan(""), 1, false},
        {INFINITY, 1, false},
    };
    const std::vector<std::string> message = {
        "", " Error of type KFLAG = -3 in FM package in routine FMDIV ", "",
        " An input argument is not a valid FM number.  Its exponent is out of range.", "",
        " UNKNOWN has been returned.", ""};
    for (int which = 0; which < 2; ++which) {
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message() << (which ? "MB" : "MA") << " exponent " << c.e << " d1 " << c.d1);
            FMNumber good = number(1, {7}), bad = number(c.e, {c.d1, 3});
            FMNumber& a = which == 0 ? bad : good;
            FMNumber& b = which == 0 ? good : bad;
            lines.clear();
            int kspcas = -1;
            FMCHKA("FMDIV", 2, a, b, kspcas);
            if (c.valid) {
                // A valid case only has to avoid KFLAG -3; its code depends on the class and is
                // covered elsewhere.
                EXPECT_EQ(FM.KFLAG == -3, false);
                continue;
            }
            EXPECT_EQ(kspcas, 12);
            EXPECT_EQ(FM.KFLAG, -3);
            EXPECT_EQ(lines, message);
            EXPECT_EQ(bad[0], FM.MEXUNK) << "the bad argument itself becomes UNKNOWN";
            EXPECT_EQ(bad[1], 1);
            EXPECT_EQ(bad[2], 0);
            EXPECT_EQ(good[1], 7);
        }
    }
}

// Without KCHECK only the exponent and first digit are checked; the first digit must be integral
// and smaller in size than MBASE. With KCHECK each digit up to NDIG (18 here) must be integral and
// in 0..MBASE-1. Elements are reported one-based: word 5 is (6).
TEST_F(Check, NonIntegralWords) {
    const double mbase = FM.MBASE;
    const struct {
        int kcheck, word;  // word index: 0 exponent, 1 first digit, k digit k
        double value;
        const char* element;  // "" when accepted
    } cases[] = {
        {0, 0, 3.5, "(1) = 3.5"},
        {0, 1, 2.25, "(2) = 2.25"},
        {0, 1, -mbase, "(2) = -10000000"},
        {0, 1, mbase, "(2) = 10000000"},
        {0, 1, std::nan(""), "(2) = nan"},
        {0, 5, 0.5, ""},  // the other digits only under KCHECK
        {1, 5, 0.5, "(6) = 0.5"},
        {1, 18, -1, "(19) = -1"},
        {1, 2, mbase, "(3) = 10000000"},
        {1, 2, mbase - 1, ""},
        {1, 19, 0.5, ""},  // past NDIG nothing is read
    };
    for (int which = 0; which < 2; ++which) {
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message() << "KCHECK " << c.kcheck << " word " << c.word << " = " << c.value);
            FMSET(112);
            FM.KLEVEL = 1;
            FM.KCHECK = c.kcheck;
            FMNumber good = number(1, {7}), bad = number(2, {5, 4, 3, 2, 1});
            bad[c.word] = c.value;
            FMNumber& a = which == 0 ? bad : good;
            FMNumber& b = which == 0 ? good : bad;
            lines.clear();
            int kspcas = -1;
            FMCHKA("FMMPY", 2, a, b, kspcas);
            if (*c.element == '\0') {
                EXPECT_EQ(kspcas, 0);
                EXPECT_EQ(FM.KFLAG, 0);
                EXPECT_TRUE(lines.empty());
                continue;
            }
            EXPECT_EQ(kspcas, 12);
            EXPECT_EQ(FM.KFLAG, -4);
            const std::vector<std::string> want = {
                "", " Error of type KFLAG = -4 in FM package in routine FMMPY ", "",
                " Invalid input argument for this routine.", "", " UNKNOWN has been returned.", "",
                std::string(" First invalid array element:  ") + (which ? "MB" : "MA") + c.element};
            EXPECT_EQ(lines, want);
            EXPECT_EQ(bad[0], FM.MEXUNK);
            EXPECT_EQ(bad[1], 1);
            EXPECT_EQ(good[1], 7);
        }
    }
}

TEST_F(Check, NestedOrQuietFailuresWriteNothing) {
    // KFLAG and the UNKNOWN result are the same; only the report is left to
    // the outermost routine (or suppressed with KWMODE 0).
    const struct {
        int klevel, kwmode;
    } cases[] = {{2, 1}, {0, 1}, {1, 0}};
    // Three failures at level 2, level 0 and KWMODE 0: a non-integral digit (-4), an exponent out
    // of range (-3), and a table code 12. The last call is FMEXP of a large value (code 4, KFLAG
    // -5).
    for (const auto& c : cases) {
        FM.KLEVEL = c.klevel;
        FM.KWMODE = c.kwmode;
        lines.clear();
        FMNumber a = number(1, {2.5}), b = number(1, {3});
        int kspcas = -1;
        FMCHKA("FMADD", 2, a, b, kspcas);
        EXPECT_EQ(kspcas, 12);
        EXPECT_EQ(FM.KFLAG, -4);
        EXPECT_EQ(a[0], FM.MEXUNK);
        FMNumber c1 = number(1, {2}), d1 = number(FM.MEXPMX + 5.0, {1});
        FMCHKA("FMADD", 2, c1, d1, kspcas);
        EXPECT_EQ(kspcas, 12);
        EXPECT_EQ(FM.KFLAG, -3);
        EXPECT_EQ(d1[0], FM.MEXUNK);
        FMNumber o = of_class(1), p = of_class(15);
        FMCHKA("FMADD", 2, o, p, kspcas);
        EXPECT_EQ(kspcas, 12);
        FMNumber q = of_class(13), r = of_class(14);
        FMCHKA("FMEXP", 1, r, q, kspcas);
        EXPECT_EQ(FM.KFLAG, -5);
        EXPECT_TRUE(lines.empty()) << "level " << c.klevel << " mode " << c.kwmode;
    }
}

// Bodies of the death tests: each should stop inside FMCHKA.
void check_invalid_word_with_stop() {
    FMSET(112);
    // With KWMODE 2 the tests expect exit status 1 right after the report. The fprintf and exit(0)
    // below run only if FMCHKA returns, which fails that status.
    FM.KWMODE = 2;
    FM.KLEVEL = 1;
    FMNumber a = number(1, {4});
    FMNumber b = number(1, {0.5});
    int kspcas = 0;
    FMCHKA("FMDIV", 2, a, b, kspcas);
    std::fprintf(stderr, "went on\n");
    std::exit(0);
}

void check_bad_precision_with_stop() {
    FMSET(112);
    FM.KWMODE = 2;
    FM.KLEVEL = 1;
    // At level 1, 999 is clamped to 256, and that clamp line must be the last output before the
    // stop.
    FM.NDIG = 999;
    FMNumber a = number(1, {4});
    int kspcas = 0;
    FMCHKA("FMLN", 1, a, a, kspcas);
    std::exit(0);
}

TEST(CheckStop, InvalidWordStopsAfterNamingIt) {
    // The trailing $ makes the invalid-element line the final output.
    EXPECT_EXIT(check_invalid_word_with_stop(), ::testing::ExitedWithCode(1),
                "UNKNOWN has been returned\\.\n\n First invalid array element:  MB\\(2\\) = 0\\.5\n$");
}

TEST(CheckStop, ClampedPrecisionIsReportedBeforeTheStop) {
    EXPECT_EXIT(check_bad_precision_with_stop(), ::testing::ExitedWithCode(1),
                " NDIG was       999\\.  It has been changed to       256\\.\n$");
}

}  // namespace

// ---- Through the arithmetic, called from outside the package ----------------

namespace {

enum Op { ADD, SUB, MPY, DIV };

TEST_F(Check, SpecialResultsThroughTheArithmetic) {
    FM.KLEVEL = 0;
    const double K = band(), n = FM.NDIG;
    const FMNumber five = number(1, {5}), zero = number(0, {}), pov = of_class(15), nov = of_class(1),
                   pun = of_class(9), unk = number(FM.MEXUNK, {1}), big = number(K - n + 1, {5}),
                   tiny = number(n - K - 1, {5}), minus5 = number(1, {-5});
    const FMNumber one = number(1, {1}), half = number(0, {5000000});
    struct Case {
        const char* what;
        Op op;
        FMNumber a, b, want;
        int kflag;
        const char* reported;  // routine named in the warning, or nullptr
    };
    const std::vector<Case> cases = {
        {"+OVERFLOW + -OVERFLOW", ADD, pov, nov, unk, -4, "FMADD "},
        {"+OVERFLOW + 5", ADD, pov, five, pov, -5, nullptr},
        {"+OVERFLOW - +OVERFLOW", SUB, pov, pov, unk, -4, "FMSUB "},
        {"5 - -OVERFLOW", SUB, five, nov, pov, -5, nullptr},
        {"0 + 5", ADD, zero, five, five, 1, nullptr},
        {"0 - 5", SUB, zero, five, minus5, 0, nullptr},
        {"0 * +OVERFLOW", MPY, zero, pov, zero, 0, nullptr},
        {"0.5 * +UNDERFLOW", MPY, half, pun, pun, -6, nullptr},
        {"5 * +UNDERFLOW", MPY, five, pun, unk, -4, "FMMPY "},
        {"UNKNOWN * 5", MPY, unk, five, unk, -4, nullptr},
        {"huge * huge", MPY, big, big, pov, -5, "FMMPY "},
        {"0 / 0", DIV, zero, zero, unk, -4, "FMDIV "},
        {"5 / 0", DIV, five, zero, unk, -4, "FMDIV "},
        {"0 / 5", DIV, zero, five, zero, 0, nullptr},
        {"1 / +UNDERFLOW", DIV, one, pun, pov, -5, nullptr},
        {"tiny / huge", DIV, tiny, big, pun, -6, "FMDIV "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FMNumber a = c.a, b = c.b, r{};
        lines.clear();
        switch (c.op) {
            case ADD: FMADD(a, b, r); break;
            case SUB: FMSUB(a, b, r); break;
            case MPY: FMMPY(a, b, r); break;
            case DIV: FMDIV(a, b, r); break;
        }
        EXPECT_EQ(FM.KLEVEL, 0);
        EXPECT_EQ(FM.KFLAG, c.kflag);
        // Word -1, the accuracy, is left out; only exponent and digits are expected.
        for (int k = 0; k <= FM.NDIG; ++k) ASSERT_EQ(r[k], c.want[k]) << "word " << k;
        if (c.reported) {
            ASSERT_GE(lines.size(), 2u);
            char head[100];
            // The warning's second line puts KFLAG in width 3 and the routine name, padded to six
            // characters.
            std::snprintf(head, sizeof head, " Error of type KFLAG =%3d in FM package in routine %s", c.kflag,
                          c.reported);
            EXPECT_EQ(lines[1], head);
        } else {
            EXPECT_TRUE(lines.empty());
        }
    }
}

TEST_F(Check, BadArgumentThroughTheArithmetic) {
    FM.KLEVEL = 0;
    // An exponent beyond MEXPMX, passed through FMADD, gives KFLAG -3 and makes both the result
    // and the bad argument UNKNOWN.
    FMNumber a = number(1, {5}), b = number(FM.MEXPMX + 7.0, {3}), r{};
    FMADD(a, b, r);
    EXPECT_EQ(FM.KFLAG, -3);
    EXPECT_EQ(r[0], FM.MEXUNK);
    EXPECT_EQ(b[0], FM.MEXUNK) << "the invalid argument is overwritten";
    ASSERT_GE(lines.size(), 4u);
    EXPECT_EQ(lines[1], " Error of type KFLAG = -3 in FM package in routine FMADD ");
    EXPECT_EQ(lines[3], " An input argument is not a valid FM number.  Its exponent is out of range.");
    EXPECT_EQ(FM.KLEVEL, 0);

    // With KCHECK every digit is looked at, even on the fast path's operands.
    lines.clear();
    FM.KCHECK = 1;
    FMNumber c = number(1, {5, 2}), d = number(1, {3}), s{};
    // Word 4 is a digit past the first, so only KCHECK catches it; it is reported one-based as
    // MA(5).
    c[4] = 0.5;
    FMMPY(c, d, s);
    EXPECT_EQ(FM.KFLAG, -4);
    EXPECT_EQ(s[0], FM.MEXUNK);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), " First invalid array element:  MA(5) = 0.5");
}

}  // namespace
