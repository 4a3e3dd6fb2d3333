// The core operations on zero and special values, their warnings byte for
// byte, bad input, precision change, comparison and the small routines
// (FMADDI, FMABS, FMMAX, FMMIN, FMCOPY), and the trace of the frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "common/fixture.h"
#include "common/oracle.h"
#include "fm/arith.h"
#include "fm/arith_cases.h"
#include "fm/machine.h"
#include "fm/special.h"

using namespace arith_cases;

namespace {

// Fixture shared by every test in this file. The tests read the lines written during a call
// through the inherited `lines` and `text()`, clearing `lines` before each call they check.
class CoreSpecial : public testutil::FMLinesFixture {
protected:
    // Initializes the oracle before the base fixture's own SetUp runs.
    void SetUp() override {
        oracle::init();
        FMLinesFixture::SetUp();
    }
};

// The values the special tables sort arguments into.
enum class Kind { ZERO, FIVE, MINUS_FIVE, POS_OVERFLOW, NEG_OVERFLOW, POS_UNDERFLOW, NEG_UNDERFLOW, UNKNOWN, OTHER };

// Builds one representative number per Kind, starting from the zero `number(0, {0})`. UNKNOWN and
// OTHER both reach the default branch, so `make(Kind::OTHER)` gives the same value as
// `make(Kind::UNKNOWN)`.
FMNumber make(Kind k) {
    FMNumber x = number(0, {0});
    switch (k) {
        case Kind::ZERO: break;
        case Kind::FIVE: x = number(1, {5}); break;
        case Kind::MINUS_FIVE: x = number(1, {-5}); break;
        // Each special value is set through FMSETSPECIAL, passing the number's own word -1
        // unchanged.
        case Kind::POS_OVERFLOW: FMSETSPECIAL(x, KSP_POS_OVERFLOW, x[-1]); break;
        case Kind::NEG_OVERFLOW: FMSETSPECIAL(x, KSP_NEG_OVERFLOW, x[-1]); break;
        case Kind::POS_UNDERFLOW: FMSETSPECIAL(x, KSP_POS_UNDERFLOW, x[-1]); break;
        case Kind::NEG_UNDERFLOW: FMSETSPECIAL(x, KSP_NEG_UNDERFLOW, x[-1]); break;
        default: FMSETSPECIAL(x, KSP_UNKNOWN, x[-1]); break;
    }
    return x;
}

// Classifies a result by comparing it with `same_value` against a freshly built number of each
// kind, in the listed order; the first match wins. OTHER is left out of the list because
// `make(OTHER)` would match as UNKNOWN, so OTHER is returned only when no listed kind matches.
Kind kind_of(const FMNumber& x) {
    for (Kind k : {Kind::ZERO, Kind::FIVE, Kind::MINUS_FIVE, Kind::POS_OVERFLOW, Kind::NEG_OVERFLOW,
                   Kind::POS_UNDERFLOW, Kind::NEG_UNDERFLOW, Kind::UNKNOWN}) {
        if (same_value(x, make(k))) return k;
    }
    return Kind::OTHER;
}

// Indexed by the enum's underlying value, so the nine names must stay in the order of the Kind
// declaration.
const char* kind_name(Kind k) {
    static const char* names[] = {"0", "5", "-5", "+OVERFLOW", "-OVERFLOW", "+UNDERFLOW", "-UNDERFLOW", "UNKNOWN",
                                  "other"};
    return names[static_cast<int>(k)];
}

// ---------------------------------------------------------------------------
// Zero and special operands through each operation.

TEST_F(CoreSpecial, ZeroAndSpecialOperands) {
    using K = Kind;
    // One row per call. For MPYI and DIVI, `ival` is the integer operand and `b` is always ZERO;
    // `message` says whether any line at all is expected to be written.
    struct Case {
        Op op;
        K a, b;
        int ival;
        K result;
        int kflag;
        bool message;
    };
    // Rows to read as examples: ADD(+OVERFLOW, -OVERFLOW) gives UNKNOWN with KFLAG -4 and a
    // warning. ADD(UNKNOWN, 5) also gives KFLAG -4 but writes nothing. Adding a zero operand gives
    // KFLAG 1 in the ADD rows, while SUB(0, 5) expects 0.
    const Case cases[] = {
        {Op::ADD, K::ZERO, K::FIVE, 0, K::FIVE, 1, false},
        {Op::SUB, K::ZERO, K::FIVE, 0, K::MINUS_FIVE, 0, false},
        {Op::ADD, K::FIVE, K::ZERO, 0, K::FIVE, 1, false},
        {Op::SUB, K::FIVE, K::ZERO, 0, K::FIVE, 1, false},
        {Op::SUB, K::ZERO, K::ZERO, 0, K::ZERO, 0, false},
        {Op::ADD, K::POS_OVERFLOW, K::NEG_OVERFLOW, 0, K::UNKNOWN, -4, true},
        {Op::ADD, K::POS_OVERFLOW, K::FIVE, 0, K::POS_OVERFLOW, -5, false},
        {Op::ADD, K::FIVE, K::POS_UNDERFLOW, 0, K::FIVE, 1, false},
        {Op::ADD, K::POS_UNDERFLOW, K::POS_UNDERFLOW, 0, K::UNKNOWN, -4, true},
        {Op::ADD, K::ZERO, K::POS_UNDERFLOW, 0, K::POS_UNDERFLOW, -6, false},
        {Op::ADD, K::UNKNOWN, K::FIVE, 0, K::UNKNOWN, -4, false},
        {Op::SUB, K::POS_OVERFLOW, K::POS_OVERFLOW, 0, K::UNKNOWN, -4, true},
        {Op::SUB, K::FIVE, K::POS_OVERFLOW, 0, K::NEG_OVERFLOW, -5, false},
        {Op::SUB, K::ZERO, K::POS_UNDERFLOW, 0, K::NEG_UNDERFLOW, -6, false},
        {Op::SUB, K::POS_UNDERFLOW, K::FIVE, 0, K::MINUS_FIVE, 0, false},
        {Op::MPY, K::ZERO, K::POS_OVERFLOW, 0, K::ZERO, 0, false},
        {Op::MPY, K::FIVE, K::ZERO, 0, K::ZERO, 0, false},
        {Op::MPY, K::POS_OVERFLOW, K::POS_UNDERFLOW, 0, K::UNKNOWN, -4, true},
        {Op::MPY, K::POS_OVERFLOW, K::MINUS_FIVE, 0, K::NEG_OVERFLOW, -5, false},
        {Op::MPY, K::POS_UNDERFLOW, K::FIVE, 0, K::UNKNOWN, -4, true},
        {Op::MPY, K::UNKNOWN, K::ZERO, 0, K::UNKNOWN, -4, false},
        {Op::DIV, K::FIVE, K::ZERO, 0, K::UNKNOWN, -4, true},
        {Op::DIV, K::ZERO, K::ZERO, 0, K::UNKNOWN, -4, true},
        {Op::DIV, K::ZERO, K::FIVE, 0, K::ZERO, 0, false},
        {Op::DIV, K::FIVE, K::POS_OVERFLOW, 0, K::UNKNOWN, -4, true},
        {Op::DIV, K::NEG_UNDERFLOW, K::MINUS_FIVE, 0, K::POS_UNDERFLOW, -6, false},
        {Op::DIV, K::UNKNOWN, K::ZERO, 0, K::UNKNOWN, -4, false},
        {Op::SQR, K::ZERO, K::ZERO, 0, K::ZERO, 0, false},
        {Op::SQR, K::NEG_OVERFLOW, K::ZERO, 0, K::POS_OVERFLOW, -5, false},
        {Op::SQR, K::NEG_UNDERFLOW, K::ZERO, 0, K::POS_UNDERFLOW, -6, false},
        {Op::SQR, K::UNKNOWN, K::ZERO, 0, K::UNKNOWN, -4, false},
        {Op::MPYI, K::ZERO, K::ZERO, 5, K::ZERO, 0, false},
        {Op::MPYI, K::MINUS_FIVE, K::ZERO, 0, K::ZERO, 0, false},
        {Op::MPYI, K::FIVE, K::ZERO, -1, K::MINUS_FIVE, 0, false},
        {Op::MPYI, K::UNKNOWN, K::ZERO, 5, K::UNKNOWN, -4, false},
        {Op::MPYI, K::POS_OVERFLOW, K::ZERO, -3, K::NEG_OVERFLOW, -5, false},
        {Op::MPYI, K::POS_OVERFLOW, K::ZERO, 1, K::POS_OVERFLOW, -5, false},
        {Op::MPYI, K::POS_UNDERFLOW, K::ZERO, 2, K::UNKNOWN, -4, true},
        {Op::MPYI, K::NEG_UNDERFLOW, K::ZERO, -1, K::POS_UNDERFLOW, -6, false},
        {Op::DIVI, K::FIVE, K::ZERO, 0, K::UNKNOWN, -4, true},
        {Op::DIVI, K::UNKNOWN, K::ZERO, 0, K::UNKNOWN, -4, false},
        {Op::DIVI, K::ZERO, K::ZERO, 7, K::ZERO, 0, false},
        {Op::DIVI, K::MINUS_FIVE, K::ZERO, -1, K::FIVE, 0, false},
        {Op::DIVI, K::POS_OVERFLOW, K::ZERO, -1, K::NEG_OVERFLOW, -5, false},
        {Op::DIVI, K::POS_UNDERFLOW, K::ZERO, 1, K::POS_UNDERFLOW, -6, false},
        {Op::DIVI, K::POS_UNDERFLOW, K::ZERO, -2, K::NEG_UNDERFLOW, -6, false},
        {Op::DIVI, K::NEG_OVERFLOW, K::ZERO, 2, K::UNKNOWN, -4, true},
    };
    // Clearing first means the `message` check sees only this call's output.
    for (const Case& t : cases) {
        lines.clear();
        FMNumber a = make(t.a), b = make(t.b), c;
        run(t.op, a, b, t.ival, c);
        // Labels the failure, e.g. "MPYI(+OVERFLOW, -3)", showing the integer in place of `b` for
        // the integer routines.
        const std::string what = std::string(op_name(t.op)) + "(" + kind_name(t.a) + ", " +
                                 (t.op == Op::MPYI || t.op == Op::DIVI ? std::to_string(t.ival) : kind_name(t.b)) +
                                 ")";
        // On a mismatch the first three words of `c` are printed.
        EXPECT_EQ(kind_of(c), t.result) << what << " gave " << oracle::words(c, 3);
        EXPECT_EQ(FM.KFLAG, t.kflag) << what;
        EXPECT_EQ(!lines.empty(), t.message) << what << "\n" << text();
        // Each public call must leave the call level back at 0.
        EXPECT_EQ(FM.KLEVEL, 0) << what;
    }
}

TEST_F(CoreSpecial, SumsThatChangeNothingAndExactCancellation) {
    // With 16 digits, the base implied by the next comment is 10**7: `number(-28, {1000})` is 1000
    // x MBASE**-29, which is 10**-200. KFLAG 1 marks the term as too small to change the sum.
    FM.NDIG = 16;
    // 1 + 10**-200: 10**-200 = 1000 x MBASE**-29.
    FMNumber one = number(1, {1}), tiny = number(-28, {1000}), c;
    FMADD(one, tiny, c);
    EXPECT_TRUE(same_value(c, one));
    EXPECT_EQ(FM.KFLAG, 1);
    FMSUB(one, tiny, c);  // 1 - 10**-200 also rounds to 1
    EXPECT_TRUE(same_value(c, one));
    EXPECT_EQ(FM.KFLAG, 1);
    // A term that changes the last digit is not negligible.
    FMNumber unit = number(-14, {1});
    FMADD(one, unit, c);
    EXPECT_EQ(FM.KFLAG, 0);
    // x - x is zero with exponent 0 and KFLAG 0.
    FMNumber x = number(5, {-1234567, 7654321, 1});
    FMSUB(x, x, c);
    EXPECT_TRUE(same_value(c, number(0, {0})));
    EXPECT_EQ(FM.KFLAG, 0);
    FMNumber minus_x = x;
    minus_x[1] = -minus_x[1];
    FMADD(x, minus_x, c);
    EXPECT_TRUE(same_value(c, number(0, {0})));
    // Adding x and -x must produce a zero whose sign word is not -0.0.
    EXPECT_FALSE(std::signbit(c[1]));  // zero is never negative
}

// ---------------------------------------------------------------------------
// Warnings: texts byte for byte, only for the routine the caller called.

TEST_F(CoreSpecial, WarningTexts) {
    // Each row calls a routine through a captureless lambda converted to a plain function pointer
    // and lists the exact lines expected, blank lines included. The routine name in the header is
    // padded to six characters, which is why "FMDIV " ends in a space and "FMCOMP" does not.
    struct Case {
        const char* what;
        void (*call)();
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"division by zero",
         [] {
             FMNumber a = number(1, {5}), z = number(0, {0}), c;
             FMDIV(a, z, c);
         },
         {"", " Error of type KFLAG = -4 in FM package in routine FMDIV ", "",
          " Invalid input argument for this routine.", "", " UNKNOWN has been returned.", ""}},
        {"a product past the largest exponent",
         [] {
             // Squaring a number with exponent 30000000 doubles the exponent to about 60000000,
             // which the row expects to overflow.
             FMNumber a = number(30000000, {5}), c;
             FMMPY(a, a, c);
         },
         {"", " Error of type KFLAG = -5 in FM package in routine FMMPY ", "", " The result has overflowed.", ""}},
        {"a quotient below the smallest exponent",
         [] {
             // Here the quotient's exponent is about -60000000, which the row expects to
             // underflow.
             FMNumber a = number(-30000000, {5}), b = number(30000000, {5}), c;
             FMDIV(a, b, c);
         },
         {"", " Error of type KFLAG = -6 in FM package in routine FMDIV ", "", " The result has underflowed.", ""}},
        {"an unknown relation",
         [] {
             FMNumber a = number(1, {5});
             // Mixed case is rejected here, while all-lowercase relations are accepted in
             // ComparisonTable.
             FMCOMP(a, "Ge", a);
         },
         {"", " Error of type KFLAG = -4 in FM package in routine FMCOMP", "",
          " Ge is not one of the six recognized comparisons.", "", " .FALSE. has been returned.", ""}},
        {"two overflows compared",
         [] {
             FMNumber a = make(Kind::POS_OVERFLOW);
             FMCOMP(a, "LT", a);
         },
         {"", " Error of type KFLAG = -4 in FM package in routine FMCOMP", "",
          " Two numbers in the same overflow or underflow category cannot be compared.", "",
          " .FALSE. has been returned.", ""}},
        {"precisions of FMEQU",
         [] {
             FMNumber a = number(1, {5}), b;
             // NDA = 0 is an invalid source precision. The message shows both precisions in
             // fixed-width fields.
             FMEQU(a, b, 0, 400);
         },
         {"", " Error of type KFLAG = -1 in FM package in routine FMEQU ", "",
          " The two precisions in FMEQU were NDA =         0 NDB =       400", ""}},
        {"an UNKNOWN operand is never reported",
         [] {
             // Four routines each receive an UNKNOWN operand, and none of them may write a line.
             FMNumber u = make(Kind::UNKNOWN), c;
             FMADD(u, u, c);
             FMSQR(u, c);
             FMDIVI(u, 0, c);
             FMCOMP(u, "EQ", u);
         },
         {}},
    };
    // Each row's output must match line for line, and the call level must return to 0.
    for (const Case& t : cases) {
        lines.clear();
        t.call();
        EXPECT_EQ(lines, t.expected) << t.what << ":\n" << text();
        EXPECT_EQ(FM.KLEVEL, 0) << t.what;
    }
    // The same failures inside the package (call level already 1) or with
    // warnings off write nothing.
    for (int mode = 0; mode < 2; ++mode) {
        // Replays every row twice: first with KLEVEL = 1, as if called from inside the package,
        // then with KWMODE = 0. In both modes nothing may be written.
        for (const Case& t : cases) {
            lines.clear();
            if (mode == 0) FM.KLEVEL = 1;
            else FM.KWMODE = 0;
            t.call();
            // Both settings are restored after each call so that the next row, and later tests,
            // start from KLEVEL 0 and KWMODE 1.
            FM.KLEVEL = 0;
            FM.KWMODE = 1;
            EXPECT_TRUE(lines.empty()) << t.what << (mode == 0 ? " nested" : " with KWMODE 0") << ":\n" << text();
        }
    }
}

TEST_F(CoreSpecial, SharedOperandRoutinesReportUnderTheirOwnName) {
    FMNumber a = number(1, {5}), b = number(1, {3}), z = number(0, {0}), d, e;
    // Dividing both a and b by zero makes both results UNKNOWN. The warning names FMDIVD, not the
    // routine it shares work with.
    FMDIVD(a, b, z, d, e);
    EXPECT_EQ(kind_of(d), Kind::UNKNOWN);
    EXPECT_EQ(kind_of(e), Kind::UNKNOWN);
    EXPECT_EQ(FM.KFLAG, -4);
    // The ASSERT stops the test before `lines[1]` could be read out of range.
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[1], " Error of type KFLAG = -4 in FM package in routine FMDIVD");
    lines.clear();
    FMNumber big = number(30000000, {5}), f, g, h;
    // `big` enters twice with exponent 30000000, so the product in `g` overflows, and the header
    // names FMMPYE.
    FMMPYE(big, a, big, b, f, g, h);
    EXPECT_EQ(kind_of(g), Kind::POS_OVERFLOW);
    EXPECT_EQ(FM.KFLAG, -5);
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[1], " Error of type KFLAG = -5 in FM package in routine FMMPYE");
    lines.clear();
    FMNumber u = make(Kind::UNKNOWN);
    // An UNKNOWN operand in FMMPYD gives an UNKNOWN result and, as in WarningTexts, no message.
    FMMPYD(u, a, b, f, g);
    EXPECT_EQ(kind_of(f), Kind::UNKNOWN);
    EXPECT_TRUE(lines.empty()) << text();
}

// ---------------------------------------------------------------------------
// Bad input: the careful path's KFLAG, result and warning; and never a crash
// or a word outside the arrays, whatever the words hold.

TEST_F(CoreSpecial, BadSettingsAndArguments) {
    // NDIG out of range at call level 1 (the careful path, here by KCHECK):
    // clamped, UNKNOWN, KFLAG = -1.  Beyond the arrays even the fast path checks.
    FM.KCHECK = 1;
    // NDIG 300 is above the 256-digit limit in the message. It is clamped to 256 and the result is
    // UNKNOWN with KFLAG -1.
    FM.NDIG = 300;
    FMNumber a = number(1, {5}), b = number(1, {3}), c;
    FMADD(a, b, c);
    EXPECT_EQ(FM.KFLAG, -1);
    EXPECT_EQ(FM.NDIG, 256);
    EXPECT_EQ(kind_of(c), Kind::UNKNOWN);
    EXPECT_NE(text().find("NDIG must be between 2 and       256"), std::string::npos) << text();
    FM.KCHECK = 0;
    lines.clear();
    // With KCHECK back at 0, an NDIG of 1000 is still caught, clamped to 256, and reported.
    FM.NDIG = 1000;
    FMDIV(a, b, c);
    EXPECT_EQ(FM.KFLAG, -1);
    EXPECT_EQ(FM.NDIG, 256);
    EXPECT_EQ(kind_of(c), Kind::UNKNOWN);
    EXPECT_FALSE(lines.empty());
    // NDIG is restored to a valid value before the next setting is broken.
    FM.NDIG = 18;

    // MBASE out of range: KFLAG = -2.
    lines.clear();
    // An MBASE of 1 gives KFLAG -2 and UNKNOWN. FMSET(112) runs afterwards, before the remaining
    // checks that use the package settings.
    FM.MBASE = 1;
    FMMPY(a, b, c);
    EXPECT_EQ(FM.KFLAG, -2);
    EXPECT_EQ(kind_of(c), Kind::UNKNOWN);
    EXPECT_NE(text().find("MBASE must be between 2 and"), std::string::npos) << text();
    FMSET(112);

    // An exponent out of range: the argument itself becomes UNKNOWN.
    lines.clear();
    // An exponent 10 past MEXPMX. The bad argument is rewritten to UNKNOWN in place, as well as
    // the result.
    FMNumber wild = number(FM.MEXPMX + 10, {5});
    FMDIV(wild, b, c);
    EXPECT_EQ(FM.KFLAG, -3);
    EXPECT_EQ(kind_of(c), Kind::UNKNOWN);
    EXPECT_EQ(kind_of(wild), Kind::UNKNOWN);
    EXPECT_NE(text().find("Its exponent is out of range."), std::string::npos) << text();

    // A digit that is not a whole number, found when KCHECK = 1.
    lines.clear();
    FM.KCHECK = 1;
    // A digit of 2.5 is found only because KCHECK is 1. KCHECK is reset to 0 afterwards.
    FMNumber frac = number(1, {5, 2.5});
    FMSQR(frac, c);
    EXPECT_EQ(FM.KFLAG, -4);
    EXPECT_EQ(kind_of(c), Kind::UNKNOWN);
    EXPECT_NE(text().find("First invalid array element"), std::string::npos) << text();
    FM.KCHECK = 0;
}

// Warnings are turned off so that only the absence of a crash or a stray write is under test. For
// each garbage value, word 0 (the exponent) and words 1 to 3 (digits) are corrupted in turn.
TEST_F(CoreSpecial, GarbageWordsNeverLeaveTheArrays) {
    FM.KWMODE = 0;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const double garbage[] = {nan, inf, -inf, 1e300, -3, 2.5, 1e16, -1e16};
    for (double g : garbage) {
        for (int word = 0; word <= 3; ++word) {
            FMNumber a = number(1, {5, 1, 2, 3}), b = number(1, {3, 9, 9, 9}), c;
            a[word] = g;
            // Every call gets a fresh copy `a1`, because a rejected argument may be rewritten to
            // UNKNOWN, as BadSettingsAndArguments shows, and would hide the garbage from the next
            // routine.
            FMNumber a1 = a;
            FMADD(a1, b, c);
            a1 = a;
            FMSUB(b, a1, c);
            a1 = a;
            FMMPY(a1, b, c);
            a1 = a;
            FMDIV(b, a1, c);
            a1 = a;
            FMDIV(a1, b, c);
            a1 = a;
            FMSQR(a1, c);
            a1 = a;
            FMMPYI(a1, 77777777, c);
            a1 = a;
            FMDIVI(a1, 77777, c);
            a1 = a;
            FMADDI(a1, 3);
            a1 = a;
            FMNumber d, e;
            FMMPYD(a1, b, b, d, e);
            a1 = a;
            FMDIVD(a1, b, b, d, e);
            a1 = a;
            // FMCOMP reuses `a1` as FMEQU left it; there is no fresh copy between these two calls.
            FMEQU(a1, c, 18, 4);
            FMCOMP(a1, "LE", b);
            // The only assertion is that the call level returns to 0; the rest of the check is
            // that the loop finishes.
            EXPECT_EQ(FM.KLEVEL, 0);
        }
    }
    // Precisions the arrays cannot hold, inside the package (where the
    // argument check does not look at NDIG): UNKNOWN, nothing written past
    // the arrays.
    for (int ndig : {0, 1000, -5}) {
        // Each NDIG here (0, 1000, -5) is run at KLEVEL 1, where, according to the section
        // comment, the argument check does not look at NDIG.
        FMNumber a = number(1, {5}), b = number(1, {3}), c;
        FM.NDIG = ndig;
        FM.KLEVEL = 1;
        FMADD(a, b, c);
        FMMPY(a, b, c);
        FMDIV(a, b, c);
        FMSQR(a, c);
        FMMPYI(a, 3, c);
        FMDIVI(a, 3, c);
        FMCOMP(a, "EQ", b);
        // KLEVEL and NDIG are restored before the assertion so that a failure does not leave the
        // package misconfigured.
        FM.KLEVEL = 0;
        FM.NDIG = 18;
        // `c` was last written by FMDIVI (FMCOMP does not take it), so its exponent word must hold
        // MEXUNK.
        EXPECT_EQ(c[0], FM.MEXUNK) << ndig;
    }
    FMNumber a = number(1, {5}), b;
    // A null or empty relation is rejected with KFLAG -4, like an unknown one.
    FMCOMP(a, nullptr, a);
    EXPECT_EQ(FM.KFLAG, -4);
    FMCOMP(a, "", a);
    EXPECT_EQ(FM.KFLAG, -4);
    // An NDA of 400 is rejected: KFLAG -1 and an UNKNOWN exponent word in b.
    FMEQU(a, b, 400, 18);
    EXPECT_EQ(FM.KFLAG, -1);
    EXPECT_EQ(b[0], FM.MEXUNK);
}

// ---------------------------------------------------------------------------
// Precision change.

TEST_F(CoreSpecial, PrecisionChangeTable) {
    // `h` stands in the first dropped digit for the exact half named in the first row labels. The
    // `digits` lambda builds a number with exponent `e`, first digit `first`, digits 2 to `count`
    // set to `fill`, and then the listed overrides.
    const double h = 5000000;
    struct Case {
        const char* what;
        FMNumber a;
        int nda, ndb;
        FMNumber expected;
    };
    auto digits = [](int e, int count, double first, double fill, std::initializer_list<std::pair<int, double>> set) {
        FMNumber x = number(e, {first});
        for (int k = 2; k <= count; ++k) x[k] = fill;
        for (auto [k, v] : set) x[k] = v;
        return x;
    };
    FM.NDIG = 20;
    // Worked row: 20 digits with digit 16 = 4, digit 17 = h and the rest zero drop exactly half,
    // and 4 is even, so it stays 4. With 3 in that place, it rounds up to 4. In the carry row,
    // -9999999 followed by all 9999999 rounds up into a new digit, giving exponent 4 and digits
    // -1, 0, ....
    const Case cases[] = {
        {"exact half, even last digit: down", digits(1, 20, 1, 0, {{16, 4}, {17, h}}), 20, 16,
         digits(1, 16, 1, 0, {{16, 4}})},
        {"exact half, odd last digit: up", digits(1, 20, 1, 0, {{16, 3}, {17, h}}), 20, 16,
         digits(1, 16, 1, 0, {{16, 4}})},
        {"half and a later digit: up", digits(1, 20, 1, 0, {{16, 4}, {17, h}, {20, 1}}), 20, 16,
         digits(1, 16, 1, 0, {{16, 5}})},
        {"below half: down", digits(1, 20, 1, 0, {{16, 4}, {17, h - 1}, {18, 9999999}}), 20, 16,
         digits(1, 16, 1, 0, {{16, 4}})},
        {"carry into a new leading digit", digits(3, 20, -9999999, 9999999, {}), 20, 16, digits(4, 16, -1, 0, {})},
        {"longer: zeros appended", digits(1, 16, 7, 3, {}), 16, 20, digits(1, 20, 7, 3, {{17, 0}, {18, 0}, {19, 0}, {20, 0}})},
        {"same precision", digits(-2, 20, 7, 3, {}), 20, 20, digits(-2, 20, 7, 3, {})},
        {"a special value keeps its kind", make(Kind::NEG_UNDERFLOW), 20, 16, make(Kind::NEG_UNDERFLOW)},
    };
    for (const Case& t : cases) {
        FMNumber a = t.a, b;
        // `b` is prefilled with 77 up to NDG2MX, so any word FMEQU fails to set would show up.
        for (int k = 1; k <= NDG2MX; ++k) b[k] = 77;
        FMEQU(a, b, t.nda, t.ndb);
        EXPECT_EQ(FM.KFLAG, 0) << t.what;
        // NDIG is set to the target precision before `same_value` and restored to 20 after each
        // row.
        FM.NDIG = t.ndb;
        EXPECT_TRUE(same_value(b, t.expected)) << t.what << ": " << oracle::words(b, t.ndb);
        // Word -1 must be copied from the source unchanged.
        EXPECT_EQ(b[-1], t.a[-1]) << t.what;
        // In place gives the same.
        FMEQU(a, a, t.nda, t.ndb);
        EXPECT_TRUE(same_value(a, t.expected)) << t.what << " in place";
        FM.NDIG = 20;
    }
    // KRNDMD = 0 chops at the caller's level.
    FM.KRNDMD = 0;
    // With KRNDMD = 0 the dropped 9999999 digits do not round up: two digits give 1, 9999999.
    FMNumber a = digits(1, 20, 1, 9999999, {}), b;
    FMEQU(a, b, 20, 2);
    FM.NDIG = 2;
    EXPECT_TRUE(same_value(b, number(1, {1, 9999999})));
}

TEST_F(CoreSpecial, PrecisionChangeIsExactRounding) {
    oracle::FMRandom rng(31);
    // Random source and target precisions from 1 to 60 digits each. The reference is computed
    // independently through GMP and MPFR.
    for (int i = 0; i < oracle::sample(300); ++i) {
        const int nda = rng.uniform(1, 60), ndb = rng.uniform(1, 60);
        FM.NDIG = nda;
        FMNumber a, b;
        rng.number(a, nda, -4, 4);
        FMEQU(a, b, nda, ndb);
        // Exact: a rounded to ndb digits, to nearest and ties to even.
        mpq_t x;
        // The source is converted exactly to a rational number, then set into an MPFR value of
        // 24*70+64 = 1744 bits with round-to-nearest. Finally, `oracle::mpfr_to_fm` turns it into
        // the `ndb`-digit reference.
        mpq_init(x);
        to_mpq(a, nda, x);
        mpfr_t v;
        mpfr_init2(v, 24 * 70 + 64);
        mpfr_set_q(v, x, MPFR_RNDN);
        FMNumber ref;
        oracle::mpfr_to_fm(v, ndb, ref);
        FM.NDIG = ndb;
        EXPECT_TRUE(same_value(b, ref)) << nda << " -> " << ndb << "\n  a " << oracle::words(a, nda) << "\n  got "
                                        << oracle::words(b, ndb) << "\n  want " << oracle::words(ref, ndb);
        // The MPFR and GMP values are cleared on each iteration.
        mpfr_clear(v);
        mpq_clear(x);
    }
}

// ---------------------------------------------------------------------------
// Comparison.

TEST_F(CoreSpecial, ComparisonTable) {
    // Ascending; each relation is checked against the positions.
    FM.NDIG = 4;
    // Thirteen values in strictly ascending order, from -OVERFLOW through the underflows and zero
    // to +OVERFLOW. Every pair is compared under every relation, and the expected answer comes
    // only from the two positions. For example, -UNDERFLOW (5) LT +UNDERFLOW (7) is true with
    // KFLAG 0.
    std::vector<FMNumber> ascending = {
        make(Kind::NEG_OVERFLOW), number(9, {-1, 2}),   number(1, {-5}), number(1, {-4, 9999999, 9999999, 9999999}),
        number(-3, {-7}),         make(Kind::NEG_UNDERFLOW), number(0, {0}),  make(Kind::POS_UNDERFLOW),
        number(-3, {7}),          number(-3, {7, 0, 0, 1}), number(1, {5}),  number(9, {1, 2}),
        make(Kind::POS_OVERFLOW),
    };
    const char* relations[] = {"EQ", "NE", "LT", "GT", "LE", "GE", "eq", "ne", "lt", "gt", "le", "ge"};
    for (size_t i = 0; i < ascending.size(); ++i) {
        for (size_t j = 0; j < ascending.size(); ++j) {
            // The only pairs that cannot be compared are a special value against itself. They must
            // give false with KFLAG -4.
            const bool same_special = i == j && oracle::is_special(ascending[i]);
            for (const char* rel : relations) {
                // Both characters are uppercased only to choose the expected relation; the call
                // itself gets `rel` as written.
                const std::string r = {static_cast<char>(std::toupper(rel[0])), static_cast<char>(std::toupper(rel[1]))};
                bool want = r == "EQ" ? i == j : r == "NE" ? i != j : r == "LT" ? i < j : r == "GT" ? i > j
                          : r == "LE" ? i <= j : i >= j;
                if (same_special) want = false;
                FMNumber a = ascending[i], b = ascending[j];
                lines.clear();
                EXPECT_EQ(FMCOMP(a, rel, b), want) << i << " " << rel << " " << j;
                EXPECT_EQ(FM.KFLAG, same_special ? -4 : 0) << i << " " << rel << " " << j;
            }
        }
    }
    // An UNKNOWN operand on either side gives false. The KFLAG check follows only the left-side
    // call.
    FMNumber u = make(Kind::UNKNOWN), five = number(1, {5});
    for (const char* rel : relations) {
        EXPECT_FALSE(FMCOMP(u, rel, five));
        EXPECT_EQ(FM.KFLAG, -4);
        EXPECT_FALSE(FMCOMP(five, rel, u));
    }
    // Mixed case, unknown letters, a single character and symbols are all rejected with KFLAG -4.
    for (const char* rel : {"Ge", "eQ", "XX", "G", "=="}) {
        EXPECT_FALSE(FMCOMP(five, rel, five)) << rel;
        EXPECT_EQ(FM.KFLAG, -4) << rel;
    }
    // "GEX" is accepted as GE, so 5 GE 5 is true.
    EXPECT_TRUE(FMCOMP(five, "GEX", five));  // only two characters are read
}

TEST_F(CoreSpecial, LargerSmallerAbsoluteCopy) {
    using K = Kind;
    struct Case {
        K a, b;
        K max, min;
        int kflag;
    };
    // FMMAX and FMMIN take the same row. An UNKNOWN operand makes both results UNKNOWN, and no row
    // writes a line.
    const Case cases[] = {
        {K::FIVE, K::MINUS_FIVE, K::FIVE, K::MINUS_FIVE, 0},
        {K::ZERO, K::MINUS_FIVE, K::ZERO, K::MINUS_FIVE, 0},
        {K::POS_UNDERFLOW, K::ZERO, K::POS_UNDERFLOW, K::ZERO, 0},  // the flag follows the result picked
        {K::UNKNOWN, K::FIVE, K::UNKNOWN, K::UNKNOWN, -4},
        {K::FIVE, K::UNKNOWN, K::UNKNOWN, K::UNKNOWN, -4},
        {K::POS_OVERFLOW, K::POS_OVERFLOW, K::POS_OVERFLOW, K::POS_OVERFLOW, -5},
    };
    for (const Case& t : cases) {
        lines.clear();
        FMNumber a = make(t.a), b = make(t.b), c;
        FMMAX(a, b, c);
        EXPECT_EQ(kind_of(c), t.max) << kind_name(t.a) << " " << kind_name(t.b);
        FMMIN(a, b, c);
        EXPECT_EQ(kind_of(c), t.min) << kind_name(t.a) << " " << kind_name(t.b);
        // In the +UNDERFLOW, 0 row, max and min pick different operands, so the flag differs
        // between the two calls and that row's `kflag` is not checked.
        if (t.a != K::POS_UNDERFLOW) {
            EXPECT_EQ(FM.KFLAG, t.kflag) << kind_name(t.a) << " " << kind_name(t.b);
        }
        EXPECT_TRUE(lines.empty()) << text();
    }
    struct AbsCase {
        K a, result;
        int kflag;
    };
    const AbsCase abs_cases[] = {
        {K::MINUS_FIVE, K::FIVE, 0},          {K::ZERO, K::ZERO, 0},
        {K::NEG_OVERFLOW, K::POS_OVERFLOW, -5}, {K::NEG_UNDERFLOW, K::POS_UNDERFLOW, -6},
        {K::UNKNOWN, K::UNKNOWN, -4},
    };
    // FMABS flips the sign of the overflow and underflow kinds, carries their KFLAG (-5 and -6),
    // and must give the same result when called in place.
    for (const AbsCase& t : abs_cases) {
        FMNumber a = make(t.a), c;
        FMABS(a, c);
        EXPECT_EQ(kind_of(c), t.result) << kind_name(t.a);
        EXPECT_EQ(FM.KFLAG, t.kflag) << kind_name(t.a);
        FMABS(a, a);
        EXPECT_EQ(kind_of(a), t.result) << kind_name(t.a) << " in place";
    }
    // FMCOPY: words -1..NDIG, no flag change.
    FM.KFLAG = 7;
    FMNumber x = number(2, {-3, 4, 5}), y;
    x[-1] = 99;
    FMCOPY(x, y);
    EXPECT_TRUE(same_value(x, y));
    EXPECT_EQ(y[-1], 99);
    EXPECT_EQ(FM.KFLAG, 7);
}

TEST_F(CoreSpecial, AddingMachineIntegers) {
    // With four digits, the first rows are expected to change one digit in place and the rest to
    // take the full addition. For example, `number(1, {9999999})` + 1 carries to `number(2, {1,
    // 0})`, and `number(0, {5000000})`, a fraction, + 1 gives `number(1, {1, 5000000})`.
    FM.NDIG = 4;
    struct Case {
        FMNumber a;
        int ival;
        FMNumber expected;
    };
    // The INT_MIN row, in base 10**7: INT_MIN is 214 x 10**7 + 7483648. 4 - 7483648 borrows to
    // 2516356, then 3 - 1 - 214 borrows to 9999788, then 2 - 1 leaves 1. Adding 1 to `number(6,
    // {1})` is below its fourth digit and changes nothing.
    const Case cases[] = {
        {number(1, {5}), 3, number(1, {8})},                  // in place
        {number(1, {5}), -3, number(1, {2})},
        {number(1, {-5}), 3, number(1, {-2})},
        {number(2, {3, 4}), 9999995, number(2, {3, 9999999})},
        {number(1, {5}), -5, number(0, {0})},                 // the rest through the addition
        {number(1, {5}), -8, number(1, {-3})},
        {number(1, {9999999}), 1, number(2, {1, 0})},
        {number(2, {3, 9999999}), 2, number(2, {4, 1})},
        {number(2, {-3, 1}), 2, number(2, {-2, 9999999})},
        {number(0, {5000000}), 1, number(1, {1, 5000000})},
        {number(0, {0}), -7, number(1, {-7})},
        {number(6, {1}), 1, number(6, {1})},
        {number(4, {1, 2, 3, 4}), INT_MIN, number(4, {1, 1, 9999788, 2516356})},
    };
    for (const Case& t : cases) {
        FMNumber a = t.a;
        FMADDI(a, t.ival);
        EXPECT_TRUE(same_value(a, t.expected)) << oracle::words(t.a, 4) << " + " << t.ival << " gave "
                                               << oracle::words(a, 4);
        EXPECT_EQ(FM.KFLAG, 0);
        EXPECT_EQ(FM.KLEVEL, 0);
    }
    // FMADDI on UNKNOWN keeps UNKNOWN and sets KFLAG -4 without writing anything.
    FMNumber u = make(Kind::UNKNOWN);
    FMADDI(u, 1);
    EXPECT_EQ(kind_of(u), Kind::UNKNOWN);
    EXPECT_EQ(FM.KFLAG, -4);
    EXPECT_TRUE(lines.empty()) << text();
}

// ---------------------------------------------------------------------------
// The frame: names and trace lines.

TEST_F(CoreSpecial, TraceOfThePublicRoutines) {
    FMNumber a = number(1, {2}), b = number(1, {3}), c;
    // At KTRACE 2 a call at level 1 writes an input header, with the name padded to six
    // characters, and a line with the name and the call level.
    FM.KTRACE = 2;
    FMADD(a, b, c);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front(), " Input to FMADD ");  // the six-character name
    EXPECT_NE(text().find(" FMADD" + std::string(16, ' ') + "Call level = 1"), std::string::npos) << text();
    lines.clear();
    // The FMCOMP trace shows the relation as written, here ".lt.", and ends with the result line
    // ".TRUE.".
    FMCOMP(a, "lt", b);
    EXPECT_EQ(lines.front(), " Input to FMCOMP");
    EXPECT_NE(std::find(lines.begin(), lines.end(), "       .lt."), lines.end()) << text();
    EXPECT_EQ(lines.back(), "       .TRUE.");
    lines.clear();
    FMNumber d, e;
    FMMPYD(a, b, c, d, e);
    EXPECT_EQ(lines.front(), " Input to FMMPYD");
    EXPECT_NE(text().find(" FMMPYD" + std::string(15, ' ') + "Call level = 1"), std::string::npos) << text();
    // Level 2 is below the traced depth.
    lines.clear();
    // Starting from KLEVEL 1 puts this call at level 2, which KTRACE 2 does not trace. KLEVEL and
    // KTRACE are then restored for the tests that follow.
    FM.KLEVEL = 1;
    FMMPY(a, b, c);
    FM.KLEVEL = 0;
    EXPECT_TRUE(lines.empty()) << text();
    FM.KTRACE = 0;
}

}  // namespace
