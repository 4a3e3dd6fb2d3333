// Warnings, result limits and trace output on unit 6.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "common/fixture.h"
#include "fm/fmnumber.h"
#include "fm/messages.h"

namespace {

// Captures unit 6 line by line for the life of a test.
class Unit6 : public testutil::FMLinesFixture {};

using testutil::number;

// FMNAME records the name for the current call level, so the level is set around the call and then
// restored. This lets a test fill the name stack at any depth without changing KLEVEL.
void set_name(int level, const char* name) {
    const int saved = FM.KLEVEL;
    FM.KLEVEL = level;
    FMNAME(name);
    FM.KLEVEL = saved;
}

// ---- FMWMSG ----------------------------------------------------------------

struct WarningCase {
    // lines are the expected lines that follow the blank line, the head line and a second blank
    // line; the test prepends all three.
    int kflag;
    const char* routine;
    std::vector<std::string> lines;  // after the common three-line head
};

// The head puts KFLAG in a 3-wide field and takes the routine name already padded by the caller.
std::string head(int kflag, const char* padded_name) {
    char buf[100];
    std::snprintf(buf, sizeof buf, " Error of type KFLAG =%3d in FM package in routine %s", kflag, padded_name);
    return buf;
}

TEST_F(Unit6, EveryWarningTextByteForByte) {
    const std::vector<WarningCase> cases = {
        {-1, "FMADD", {" NDIG must be between 2 and       256", ""}},
        {-2, "FMMPY", {" MBASE must be between 2 and  94906265", ""}},
        {-3, "FMDIV",
         {" An input argument is not a valid FM number.  Its exponent is out of range.", "",
          " UNKNOWN has been returned.", ""}},
        {-4, "FMSQRT", {" Invalid input argument for this routine.", "", " UNKNOWN has been returned.", ""}},
        {-5, "FMEXP", {" The result has overflowed.", ""}},
        {-6, "FMLN", {" The result has underflowed.", ""}},
        {-7, "FMINP", {" Invalid input argument for this routine.", "", " UNKNOWN has been returned.", ""}},
        {-8, "FMOUT",
         {" The result array is not big enough to hold the output character string", " in the current format.",
          " The result '***...***' has been returned.", ""}},
        {-8, "FMREAD",
         {" The CMBUFF array is not big enough to hold the input character string", " UNKNOWN has been returned.",
          ""}},
        {-8, "FMST2M", {}},
        {-9, "FMSIN",
         {" Precision could not be raised enough to provide all requested guard digits.", "",
          "                      18 digits were requested (NDIG).",
          " Maximum number of digits currently available (NDG2MX) is    326.", "", " UNKNOWN has been returned.",
          ""}},
        {-10, "FMM2SP",
         {" An FM number was too small in magnitude to convert to single precision.", "",
          " Zero has been returned.", ""}},
        {-10, "FMM2DP",
         {" An FM number was too small in magnitude to convert to double precision.", "",
          " Zero has been returned.", ""}},
    };
    for (const auto& c : cases) {
        // Each case starts from empty capture, so the comparison covers exactly one warning.
        lines.clear();
        FM.KLEVEL = 1;
        FM.KFLAG = c.kflag;
        set_name(1, c.routine);
        FMWMSG();
        char padded[8];
        // The name is padded to 6 characters; the 8-byte buffer holds that and the terminator.
        std::snprintf(padded, sizeof padded, "%-6s", c.routine);
        std::vector<std::string> expected = {"", head(c.kflag, padded), ""};
        expected.insert(expected.end(), c.lines.begin(), c.lines.end());
        EXPECT_EQ(lines, expected) << "KFLAG " << c.kflag << " in " << c.routine;
        // Writing a warning must change neither the call level nor KFLAG.
        EXPECT_EQ(FM.KLEVEL, 1) << "the warning leaves the call level alone";
        EXPECT_EQ(FM.KFLAG, c.kflag);
    }
}

// A warning is written only at call level 1, with a nonzero KWMODE and a negative KFLAG. Levels 0,
// 2 and 3, mode 0, and KFLAG 0 or 1 all stay silent.
TEST_F(Unit6, WarningOnlyForTheRoutineTheCallerCalled) {
    struct Case {
        int klevel, kwmode, kflag;
        bool written;
    };
    const Case cases[] = {
        {1, 1, -4, true},  {1, 5, -4, false},  // 5: stops; see the death test
        {0, 1, -4, false}, {2, 1, -4, false}, {3, 1, -5, false},
        {1, 0, -4, false}, {1, 1, 0, false},  {1, 1, 1, false},
    };
    for (const auto& c : cases) {
        // Modes 2 and above end the process, so they cannot run in this loop.
        if (c.kwmode >= 2) continue;
        lines.clear();
        FM.KLEVEL = c.klevel;
        FM.KWMODE = c.kwmode;
        FM.KFLAG = c.kflag;
        set_name(1, "FMADD");
        FMWMSG();
        EXPECT_EQ(!lines.empty(), c.written) << "level " << c.klevel << " mode " << c.kwmode << " flag " << c.kflag;
    }
}

TEST_F(Unit6, TheNameIsTheOneAtCallLevelOne) {
    // A failure deep inside is reported by the outermost routine under its name.
    set_name(1, "FMLG10");
    set_name(2, "FMLN");
    set_name(3, "FMDIV");
    FM.KLEVEL = 1;
    FM.KFLAG = -4;
    FMWMSG();
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[1], head(-4, "FMLG10"));
}

// The child runs without the fixture, so it sets its own precision. EXPECT_EXIT matches the regex
// against the child's stderr, so the overflow message must be the last thing written before exit
// code 1. The line "went on" must never appear.
TEST(WarningStop, WarningModeTwoStopsAfterTheMessage) {
    EXPECT_EXIT(
        {
            FMSET(112);
            FM.KWMODE = 2;
            FM.KLEVEL = 1;
            FM.KFLAG = -5;
            FMNAME("FMMPY");
            FMWMSG();
            std::fprintf(stderr, "went on\n");
            std::exit(0);
        },
        ::testing::ExitedWithCode(1), "routine FMMPY[ \n]+ The result has overflowed\\.\n\n$");
}

// ---- FMLIMT ------------------------------------------------------------------

TEST_F(Unit6, ResultLimits) {
    // An exponent above MEXPMX + 1 becomes OVERFLOW, and one below -MEXPMX becomes UNDERFLOW. In
    // both cases the sign moves to the first digit as +/-1, the other digits are zeroed and the
    // accuracy is reset. Level 0 and UNKNOWN are left as they are.
    const double mx = FM.MEXPMX;
    const double ovf = FM.MEXOVF, unf = FM.MEXUNF, unk = FM.MEXUNK;
    // This is the accuracy word expected after a limit is applied: NDIG x ALG2MB rounded to the
    // nearest integer.
    const double acc = std::round(static_cast<float>(FM.NDIG) * FM.ALG2MB);
    struct Case {
        int klevel;
        double e, d1;
        double want_e, want_d1;  // want_e 0 with d1 0: unchanged
        int kflag;
    };
    const Case cases[] = {
        {1, mx + 2, 3, ovf, 1, -5},
        {1, mx + 2, -3, ovf, -1, -5},
        {1, 3 * mx, -9999999, ovf, -1, -5},
        {1, -mx - 1, 4, unf, 1, -6},
        {1, -mx - 1, -4, unf, -1, -6},
        {1, mx + 1, 7, mx + 1, 7, 0},  // the largest finite exponent
        {1, -mx, -7, -mx, -7, 0},      // the smallest
        {0, mx + 2, 3, mx + 2, 3, 0},  // internal callers at level 0 are not limited
        {0, -mx - 5, 3, -mx - 5, 3, 0},
        {2, mx + 2, 3, ovf, 1, -5},
        {1, unk, 1, unk, 1, 0},  // UNKNOWN is not an overflow
    };
    for (const auto& c : cases) {
        // The accuracy 77 and the last digit 9 are markers: they must survive when no limit
        // applies and must be reset to acc and 0 when one does.
        FMNumber x = number(c.e, {c.d1, 5, 6}, 77);
        x[FM.NDIG] = 9;
        FM.KLEVEL = c.klevel;
        FM.KFLAG = 0;
        FMLIMT(x);
        SCOPED_TRACE(testing::Message() << "level " << c.klevel << " exponent " << c.e << " d1 " << c.d1);
        EXPECT_EQ(x[0], c.want_e);
        EXPECT_EQ(x[1], c.want_d1);
        EXPECT_EQ(FM.KFLAG, c.kflag);
        if (c.kflag != 0) {
            EXPECT_EQ(x[-1], acc);
            for (int k = 2; k <= FM.NDIG; ++k) EXPECT_EQ(x[k], 0) << "digit " << k;
        } else {
            EXPECT_EQ(x[-1], 77);
            EXPECT_EQ(x[2], 5);
        }
    }
    // FMLIMT itself writes nothing; the warning is left to the routine that produced the result.
    EXPECT_TRUE(lines.empty()) << "the routine that moved the result reports, not FMLIMT";
}

// ---- Trace -------------------------------------------------------------------

TEST_F(Unit6, ExitLineLayout) {
    // An exit line with KFLAG 0 uses the wide layout. A nonzero KFLAG switches to a tighter layout
    // that ends in a 3-wide KFLAG field, and a two-digit level fills the level field, as in "Call
    // level =12".
    FM.KTRACE = -1;
    FM.KLEVEL = 1;
    FMNAME("FMADD");
    FM.KFLAG = 0;
    FMTRACE_HEAD(1);
    FM.KFLAG = -4;
    FMTRACE_HEAD(1);
    FM.KLEVEL = 12;
    FMNAME("FMSQRT");
    FM.KFLAG = -10;
    FMTRACE_HEAD(1);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], " FMADD                Call level = 1     MBASE =  10000000     NDIG =    18");
    EXPECT_EQ(lines[1], " FMADD       Call level = 1    MBASE =  10000000    NDIG =    18    KFLAG = -4");
    EXPECT_EQ(lines[2], " FMSQRT      Call level =12    MBASE =  10000000    NDIG =    18    KFLAG =-10");
}

TEST_F(Unit6, RawWordsFollowTheScreenWidth) {
    FMNumber x = number(-3, {});
    // The first digit carries the sign. Words at or above MBASE are printed as they are, so the
    // width of every field can be checked.
    for (int k = 1; k <= FM.NDIG; ++k) x[k] = k == 1 ? -1234567 : 9999990 + k;

    // MBASE 10**7: fields of 9; 80 columns give 6 digits a line.
    FMTRCR(x, FM.NDIG);
    // With 80 columns, (80 - 22) / 9 gives 6 fields a line. The exponent takes a 20-character
    // field on the first line, and continuation lines are indented 22 columns, so 18 words take 3
    // lines.
    const std::vector<std::string> at80 = {
        "                  -3 -1234567  9999992  9999993  9999994  9999995  9999996",
        "                        9999997  9999998  9999999 10000000 10000001 10000002",
        "                       10000003 10000004 10000005 10000006 10000007 10000008",
    };
    EXPECT_EQ(lines, at80);

    // 200 columns: 19 fields fit, cut to 15 (a multiple of 5 above 10).
    lines.clear();
    FM.KSCRWD = 200;
    FMTRCR(x, FM.NDIG);
    ASSERT_EQ(lines.size(), 2u);
    // The 15 fields on the first line leave 3 words for the second.
    EXPECT_EQ(lines[0].size(), 20u + 15 * 9);
    EXPECT_EQ(lines[1], std::string(22, ' ') + " 10000006 10000007 10000008");

    // A number that fits on one line is one line.
    lines.clear();
    FMTRCR(x, 4);
    EXPECT_EQ(lines, std::vector<std::string>{"                  -3 -1234567  9999992  9999993  9999994"});

    // A screen narrower than one field still shows every word, one a line.
    lines.clear();
    FM.KSCRWD = 10;
    FMTRCR(x, 3);
    EXPECT_EQ(lines, (std::vector<std::string>{"                  -3 -1234567", std::string(22, ' ') + "  9999992",
                                               std::string(22, ' ') + "  9999993"}));

    // Another base changes the field width: MBASE 10 gives fields of 3, 19 a line -> 15.
    lines.clear();
    FM.KSCRWD = 80;
    FM.MBASE = 10;
    FMNumber y = number(FM.MEXUNK, {1});
    // With field width 3, (80 - 22) / 3 gives 19 fields, cut to 15, so 16 digits take 15 on the
    // first line and 1 on the second.
    FMTRCR(y, 16);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "           117498965  1  0  0  0  0  0  0  0  0  0  0  0  0  0  0");
    EXPECT_EQ(lines[1], std::string(22, ' ') + "  0");
}

// KTRACE 0 turns tracing off. -1 traces exits only (kind 1), and -2 also traces inputs (kind 2).
// Nothing is written when KLEVEL exceeds KTRLVL. A raw number at NDIG 18 is 19 fields, which take
// 3 lines at 80 columns.
TEST_F(Unit6, TraceOnlyWhenAskedAndDeepEnough) {
    FMNumber a = number(1, {2}), b = number(1, {3});
    struct Case {
        int ktrace, ktrlvl, klevel, kind;
        size_t lines;  // header + numbers (raw numbers at NDIG 18 take 3 lines each)
    };
    const Case cases[] = {
        {0, 1, 1, 2, 0},  {0, 1, 1, 1, 0},   // off
        {-1, 1, 1, 2, 0},                    // results only
        {-1, 1, 1, 1, 1 + 3 * 2},            // exit line, two numbers
        {-2, 1, 1, 2, 1 + 3 * 2},            // arguments too
        {-2, 1, 2, 2, 0}, {-2, 1, 2, 1, 0},  // deeper than KTRLVL
        {-2, 3, 2, 2, 1 + 3 * 2},
    };
    for (const auto& c : cases) {
        lines.clear();
        FM.KTRACE = c.ktrace;
        FM.KTRLVL = c.ktrlvl;
        FM.KLEVEL = c.klevel;
        FMNAME("FMMPY");
        FMTRCN(c.kind, a, b, 2);
        EXPECT_EQ(lines.size(), c.lines) << "KTRACE " << c.ktrace << " KTRLVL " << c.ktrlvl << " level "
                                         << c.klevel << " kind " << c.kind;
    }
}

TEST_F(Unit6, MachineNumbersInTheirFields) {
    FM.KTRACE = -2;
    FM.KLEVEL = 1;
    FMNAME("FMI2M");
    // Machine arguments are traced after an input header, an integer right-justified, and a double
    // in E format with 17 significant digits.
    FMTRCI(2, -2147483647);
    FMTRCD(2, 0.1);
    const std::vector<std::string> want = {
        " Input to FMI2M ",
        "        -2147483647",
        " Input to FMI2M ",
        "        1.0000000000000001E-01",
    };
    EXPECT_EQ(lines, want);
}

TEST_F(Unit6, FrameRaisesAndLowersTheCallLevel) {
    FMNumber a = number(1, {2}), b = number(1, {3});

    // Trace off: only the level moves, and the name stack is left alone.
    FM.KLEVEL = 0;
    // With tracing off, FMENTER only raises the level; name slot 1 keeps the default "MAIN  ".
    FMENTER("FMADD", a, b);
    EXPECT_EQ(FM.KLEVEL, 1);
    EXPECT_STREQ(FM.CNAMES[1], "MAIN  ");
    FMLEAVE(a);
    EXPECT_EQ(FM.KLEVEL, 0);
    EXPECT_TRUE(lines.empty());

    // Trace on: the routine names itself, traces arguments and result.
    FM.KTRACE = -2;
    FMENTER("FMMPYI", a, 7);
    EXPECT_EQ(FM.KLEVEL, 1);
    EXPECT_STREQ(FM.CNAMES[1], "FMMPYI");
    FMLEAVE(b);
    EXPECT_EQ(FM.KLEVEL, 0);
    // The count is the input header, a in raw form (3 lines), the integer 7 (1 line), the exit
    // header, and b in raw form (3 lines).
    ASSERT_EQ(lines.size(), 1u + 3 + 1 + 1 + 3);
    EXPECT_EQ(lines[0], " Input to FMMPYI");
    EXPECT_EQ(lines[4], "                  7");
    EXPECT_EQ(lines[5], " FMMPYI               Call level = 1     MBASE =  10000000     NDIG =    18");

    // Nested calls past KTRLVL are silent but still counted.
    lines.clear();
    // FMDIV at level 2 is deeper than the trace level, so only FMLN is traced, although both calls
    // move KLEVEL.
    FMENTER("FMLN", a);
    FMENTER("FMDIV", a, b);
    EXPECT_EQ(FM.KLEVEL, 2);
    FMLEAVE(a);
    FMLEAVE(a);
    EXPECT_EQ(FM.KLEVEL, 0);
    EXPECT_EQ(lines.size(), 1u + 3 + 1 + 3) << "only FMLN at level 1 is traced";
}

// A value is truncated toward zero and right-justified in the width: 2.9 gives 2, and -0.0 gives
// 0. A value that does not fit, and NaN, fill the field with stars.
TEST(IntegerField, RightJustifiedOrStars) {
    struct Case {
        double value;
        int width;
        const char* text;
    };
    const Case cases[] = {
        {-4, 3, " -4"},           {-10, 3, "-10"},       {-100, 3, "***"},       {256, 10, "       256"},
        {94906265, 10, "  94906265"}, {1e10, 10, "**********"}, {-117498965, 10, "-117498965"},
        {2.9, 4, "   2"},         {-0.0, 2, " 0"},       {std::nan(""), 4, "****"}, {1e300, 6, "******"},
    };
    for (const auto& c : cases) {
        char out[48];
        FMFORMAT_INT(c.value, c.width, out);
        EXPECT_STREQ(out, c.text) << c.value << " in " << c.width;
    }
}

}  // namespace

#include "fm/arith.h"
#include "fm/textio.h"

namespace {

TEST_F(Unit6, DecimalTraceThroughTheArithmetic) {
    FMNumber a = number(1, {5}), b = number(1, {3}), c{};
    a[-1] = b[-1] = 400;

    // What FMPRNT writes for each number, in the same settings.
    auto printed = [&](FMNumber& x) {
        std::vector<std::string> saved;
        saved.swap(lines);
        FMPRNT(x);
        std::vector<std::string> out;
        out.swap(lines);
        lines.swap(saved);
        return out;
    };
    FMNumber eight = number(1, {8});
    std::vector<std::string> want = {" Input to FMADD "};
    for (auto* x : {&a, &b}) {
        auto p = printed(*x);
        want.insert(want.end(), p.begin(), p.end());
    }
    want.push_back(" FMADD                Call level = 1     MBASE =  10000000     NDIG =    18");
    auto p = printed(eight);
    want.insert(want.end(), p.begin(), p.end());
    ASSERT_FALSE(p.empty());

    // A positive KTRACE traces in decimal, as FMPRNT prints. At 2, arguments and the result of 5 +
    // 3 = 8 are traced; at 1, only results.
    FM.KTRACE = 2;
    FMADD(a, b, c);
    EXPECT_EQ(lines, want);
    EXPECT_EQ(FM.KLEVEL, 0);

    // Results only, and a nested call traced once KTRLVL reaches it.
    lines.clear();
    FM.KTRACE = 1;
    FMDIV(a, b, c);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0], " FMDIV                Call level = 1     MBASE =  10000000     NDIG =    18");
    // The trace is exactly the exit header followed by the printed quotient.
    EXPECT_EQ(lines.size(), 1 + printed(c).size());
}

}  // namespace
