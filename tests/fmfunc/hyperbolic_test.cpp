// Hyperbolic sine, cosine, tangent and their pair: accuracy against MPFR up
// to the overflow threshold, symmetry, special arguments, overflow, other
// radices and the precision limit.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "common/fixture.h"
#include "common/oracle.h"
#include "fm/special.h"
#include "fmfunc/hyperbolic.h"

namespace {

using FmUnary = void (*)(FMNumber&, FMNumber&);
using MpfrUnary = int (*)(mpfr_ptr, mpfr_srcptr, mpfr_rnd_t);

// Fixture for the hyperbolic routines; out is the only member it adds.
class HyperbolicTest : public testutil::FMFixture {
protected:
    // Alias of the fixture's unit6, where the routines' messages land; tests clear it before a
    // call so that a search for "in routine ..." sees only that call's text.
    std::string& out = unit6;
};

// Reference precision in bits: 24 bits per word covers a radix of 10**7 (about 2**23.3), plus 192
// spare bits. For NDIG 18 this is 624 bits.
mpfr_prec_t ref_bits() { return 24 * FM.NDIG + 192; }

FMNumber special(int code) { return testutil::special_full(code); }

// A special value by name, "tiny"/"huge" (near the ends of the exponent
// range), or a decimal number, at the current NDIG.
FMNumber value(const std::string& text) {
    // special_code gives 0 for a text that names no special value, so only then does the text go
    // on to be read as a number.
    if (const int code = testutil::special_code(text)) return special(code);
    // find rather than ==, so "-tiny", "tiny" and "-huge" are all caught.
    const bool tiny = text.find("tiny") != std::string::npos;
    const bool huge = text.find("huge") != std::string::npos;
    mpfr_t v;
    mpfr_init2(v, ref_bits());
    // For tiny and huge only the digits of +-1.5 are wanted; the sign comes from a leading '-',
    // and the exponent is overwritten below.
    mpfr_set_str(v, tiny || huge ? (text[0] == '-' ? "-1.5" : "1.5") : text.c_str(), 10, MPFR_RNDN);
    FMNumber x;
    oracle::mpfr_to_fm(v, FM.NDIG, x);
    mpfr_clear(v);
    // x[0] holds the exponent in powers of MBASE; tiny sits ten steps above the lowest exponent
    // and huge five below the highest.
    if (tiny) x[0] = -FM.MEXPMX + 10;
    if (huge) x[0] = FM.MEXPMX - 5;
    return x;
}

using testutil::same;

// Adapters that keep one result of FMCHSH and drop the other, so the pair fits FmUnary and can sit
// in the same tables as the single routines.
void cosh_of_pair(FMNumber& x, FMNumber& c) {
    FMNumber s;
    FMCHSH(x, c, s);
}
void sinh_of_pair(FMNumber& x, FMNumber& s) {
    FMNumber c;
    FMCHSH(x, c, s);
}

// An FM routine with the MPFR function it is checked against; name appears in messages and its
// first six letters are matched in the routines' output.
struct Routine {
    const char* name;
    FmUnary f;
    MpfrUnary g;
};
// Order matters: OverflowThreshold takes entries 0 and 1 as sinh and cosh, and the precision-limit
// test takes the first three as routines that report under their own names.
const Routine kRoutines[] = {
    {"FMSINH", FMSINH, mpfr_sinh},
    {"FMCOSH", FMCOSH, mpfr_cosh},
    {"FMTANH", FMTANH, mpfr_tanh},
    {"FMCHSH cosh", cosh_of_pair, mpfr_cosh},
    {"FMCHSH sinh", sinh_of_pair, mpfr_sinh},
};

// |got - ref| in units of the last digit of got.  Powers of MBASE are formed
// in floating point, so results near the overflow threshold cost no more than
// small ones.
double ulp_distance(const FMNumber& got, const mpfr_t ref, int nd) {
    // Special values and a zero first digit give HUGE_VAL, which fails the one-unit check whenever
    // such a result turns up in the finite band.
    if (oracle::is_special(got) || got[1] == 0) return HUGE_VAL;
    return testutil::ulp_of_got(got, ref, nd);
}

// overflows are kept apart so the correctly-rounded rate is taken over finite cases only.
struct Tally {
    int cases = 0;
    int rounded = 0;
    int overflows = 0;
    double worst = 0;
};

// f(x) against MPFR: within one unit in the last digit, or +-OVERFLOW with
// KFLAG -5 when the exact value lies beyond the exponent range.
void compare(const Routine& r, FMNumber x, Tally& t) {
    const int nd = FM.NDIG;
    mpfr_t xr, ref;
    mpfr_inits2(ref_bits(), xr, ref, nullptr);
    oracle::fm_to_mpfr(x, nd, xr);
    r.g(ref, xr, MPFR_RNDN);
    FMNumber y, arg = x;
    r.f(arg, y);
    // Exponent of the reference in powers of MBASE.
    const double e = mpfr_inf_p(ref) ? HUGE_VAL : std::floor(mpfr_get_exp(ref) / std::log2(FM.MBASE)) + 1;
    ++t.cases;
    // Beyond MEXPMX + 2 the exact value cannot be held, so the result must be the overflow code
    // with its sign in the first digit word and KFLAG -5.
    if (e > FM.MEXPMX + 2) {
        ++t.overflows;
        EXPECT_EQ(y[0], FM.MEXOVF) << r.name << " x = " << oracle::words(x, nd);
        EXPECT_EQ(y[1], mpfr_sgn(ref) < 0 ? -1 : 1) << r.name;
        EXPECT_EQ(FM.KFLAG, -5) << r.name;
    } else if (e < FM.MEXPMX - 1) {
        const double err = ulp_distance(y, ref, nd);
        if (oracle::correctly_rounded(y, ref, nd)) ++t.rounded;
        if (err > t.worst) t.worst = err;
        EXPECT_LE(err, 1.0) << r.name << " NDIG " << nd << " x = " << oracle::words(x, nd)
                            << "\n got " << oracle::words(y, nd) << "\n ref " << oracle::decimal(ref, 60);
        EXPECT_EQ(FM.KFLAG, 0) << r.name << " x = " << oracle::words(x, nd);
    }
    mpfr_clears(xr, ref, nullptr);
}

void accuracy_run(int ndig, int cases, double min_rate) {
    FM.NDIG = ndig;
    for (const Routine& r : kRoutines) {
        // Each routine gets a fresh generator with the same seed (235 at NDIG 18), so all five see
        // the same arguments.
        oracle::FMRandom rnd(ndig * 13 + 1);
        Tally t;
        FMNumber x;
        for (int i = 0; i < cases; ++i) {
            // tanh over the whole range; sinh and cosh mostly where finite.
            const bool tanh = r.f == FMTANH;
            // tanh is finite everywhere and is drawn over 10**-50..10**50; sinh and cosh use that
            // range only every tenth case and otherwise stay below 10**9.
            rnd.magnitude(x, ndig, -50, tanh || i % 10 == 0 ? 50 : 9);
            compare(r, x, t);
        }
        const int finite = t.cases - t.overflows;
        // With 300 cases of which 20 overflow, a rate of 0.99 needs at least 277.2, so 278
        // correctly rounded results.
        EXPECT_GE(t.rounded, min_rate * finite) << r.name << " NDIG " << ndig;
        std::printf("  %-11s NDIG %3d: %d cases (%d overflow), %.2f%% correctly rounded, worst %.3f ulp\n",
                    r.name, ndig, t.cases, t.overflows, 100.0 * t.rounded / finite, t.worst);
    }
}

TEST_F(HyperbolicTest, AccurateAtTheCalculatorsPrecision) { accuracy_run(18, oracle::sample(300), 0.99); }

TEST_F(HyperbolicTest, AccurateAtTheLargestUserPrecision) { accuracy_run(256, oracle::sample(30), 0.9); }

// Around the changes of method: |x| near 1/100, 1 and 10, and digit counts
// either side of 50 and 51.
TEST_F(HyperbolicTest, AccurateAcrossMethodBoundaries) {
    // Each text is also tried negated, which gives both sides of |x| = 0.01, 1 and 10, and points
    // near 10**-7.
    const char* args[] = {"0.0099999", "0.01", "0.0100001", "0.9999999", "1", "1.0000001",
                          "9.9999999", "10", "10.000001", "1e-7",      "1.2e-7",
                          "9.99e-8",   "0.5",  "3",         "25",        "300"};
    // Small precisions, those either side of 50 and 51, and 100.
    for (int nd : {2, 3, 5, 18, 48, 49, 50, 51, 52, 100}) {
        FM.NDIG = nd;
        for (const Routine& r : kRoutines) {
            Tally t;
            for (const char* a : args) {
                compare(r, value(a), t);
                compare(r, value(std::string("-") + a), t);
            }
        }
    }
}

TEST_F(HyperbolicTest, OddAndEvenSymmetry) {
    // tiny checks that the sign change keeps an argument near underflow intact.
    for (const char* a : {"1e-30", "0.001", "0.3", "1", "2.5", "11", "99.5", "1000", "1e5", "tiny"}) {
        FMNumber x = value(a), mx = value(a), p, q;
        // The sign of an FMNumber lives in its first digit word, so negating x[1] negates the
        // value exactly.
        mx[1] = -mx[1];
        FMSINH(x, p);
        FMSINH(mx, q);
        // sinh and tanh are odd, so the negated result must equal the first word for word; cosh is
        // even, so no flip is needed.
        q[1] = -q[1];
        EXPECT_TRUE(same(p, q)) << "sinh " << a;
        FMCOSH(x, p);
        FMCOSH(mx, q);
        EXPECT_TRUE(same(p, q)) << "cosh " << a;
        FMTANH(x, p);
        FMTANH(mx, q);
        q[1] = -q[1];
        EXPECT_TRUE(same(p, q)) << "tanh " << a;
    }
}

TEST_F(HyperbolicTest, SpecialArgumentsAndOverflow) {
    // One special or edge argument: routine, argument text, expected result text, expected KFLAG,
    // and whether any message is written.
    struct Row {
        const char* name;
        FmUnary f;
        const char* x;
        const char* expected;
        int kflag;
        bool message;
    } rows[] = {
        {"FMSINH", FMSINH, "0", "0", 0, false},
        {"FMSINH", FMSINH, "+OVERFLOW", "+OVERFLOW", -5, false},
        {"FMSINH", FMSINH, "-huge", "-OVERFLOW", -5, true},
        {"FMSINH", FMSINH, "tiny", "tiny", 0, false},
        {"FMSINH", FMSINH, "-UNDERFLOW", "-UNDERFLOW", -6, false},
        {"FMSINH", FMSINH, "1e10", "+OVERFLOW", -5, true},
        {"FMSINH", FMSINH, "-1e10", "-OVERFLOW", -5, true},
        {"FMSINH", FMSINH, "UNKNOWN", "UNKNOWN", -4, false},
        {"FMCOSH", FMCOSH, "0", "1", 0, false},
        {"FMCOSH", FMCOSH, "-OVERFLOW", "+OVERFLOW", -5, false},
        {"FMCOSH", FMCOSH, "huge", "+OVERFLOW", -5, true},
        {"FMCOSH", FMCOSH, "-tiny", "1", 0, false},
        {"FMCOSH", FMCOSH, "+UNDERFLOW", "1", 0, false},
        {"FMCOSH", FMCOSH, "-1e10", "+OVERFLOW", -5, true},
        {"FMTANH", FMTANH, "0", "0", 0, false},
        {"FMTANH", FMTANH, "+OVERFLOW", "1", 0, false},
        {"FMTANH", FMTANH, "-huge", "-1", 0, false},
        {"FMTANH", FMTANH, "-tiny", "-tiny", 0, false},
        {"FMTANH", FMTANH, "-1000", "-1", 0, false},
        {"FMTANH", FMTANH, "1e10", "1", 0, false},
        {"FMTANH", FMTANH, "+UNDERFLOW", "+UNDERFLOW", -6, false},
        {"FMCHSH cosh", cosh_of_pair, "-OVERFLOW", "+OVERFLOW", -5, false},
        {"FMCHSH sinh", sinh_of_pair, "-OVERFLOW", "-OVERFLOW", -5, false},
        {"FMCHSH cosh", cosh_of_pair, "1e10", "+OVERFLOW", -5, true},
        {"FMCHSH sinh", sinh_of_pair, "-1e10", "-OVERFLOW", -5, true},
        {"FMCHSH cosh", cosh_of_pair, "0", "1", 0, false},
        {"FMCHSH sinh", sinh_of_pair, "0", "0", 0, false},
        {"FMCHSH sinh", sinh_of_pair, "UNKNOWN", "UNKNOWN", -4, false},
    };
    for (const Row& r : rows) {
        // Cleared on each row so the message check sees only this call's output.
        out.clear();
        FMNumber x = value(r.x), y;
        r.f(x, y);
        FMNumber e = value(r.expected);
        EXPECT_TRUE(same(y, e)) << r.name << "(" << r.x << ") = " << oracle::words(y, FM.NDIG);
        EXPECT_EQ(FM.KFLAG, r.kflag) << r.name << "(" << r.x << ")";
        EXPECT_EQ(!out.empty(), r.message) << r.name << "(" << r.x << ")\n" << out;
        if (r.message) {
            // substr(0, 6) turns "FMCHSH cosh" into "FMCHSH"; a name of six letters such as
            // "FMSINH" is unchanged.
            EXPECT_NE(out.find(std::string("in routine ") + std::string(r.name).substr(0, 6)),
                      std::string::npos)
                << out;
        }
    }
}

// Just below the overflow threshold the result is finite; just above it
// overflows through the exponential.
TEST_F(HyperbolicTest, OverflowThreshold) {
    // Builds t = the x at which cosh reaches MBASE**(MEXPMX + 1).
    mpfr_t t;
    mpfr_init2(t, ref_bits());
    // cosh x = MBASE**(MEXPMX + 1) at x = (MEXPMX + 1) ln MBASE + ln 2.
    mpfr_set_ui(t, static_cast<unsigned long>(FM.MBASE), MPFR_RNDN);
    mpfr_log(t, t, MPFR_RNDN);
    mpfr_mul_ui(t, t, FM.MEXPMX + 1, MPFR_RNDN);
    mpfr_t ln2;
    mpfr_init2(ln2, ref_bits());
    mpfr_const_log2(ln2, MPFR_RNDN);
    mpfr_add(t, t, ln2, MPFR_RNDN);
    FMNumber x;
    // 100 below the threshold the value is smaller by e**100, about 10**43.4. That is some six
    // powers of 10**7, so the reference exponent is near MEXPMX - 5, inside the checked finite
    // band.
    mpfr_sub_ui(t, t, 100, MPFR_RNDN);
    oracle::mpfr_to_fm(t, FM.NDIG, x);
    Tally tally;
    compare(kRoutines[0], x, tally);
    compare(kRoutines[1], x, tally);
    EXPECT_EQ(tally.overflows, 0);
    // Now 100 above the threshold, near MEXPMX + 7, in the overflow band for both sinh and cosh.
    mpfr_add_ui(t, t, 200, MPFR_RNDN);
    oracle::mpfr_to_fm(t, FM.NDIG, x);
    compare(kRoutines[0], x, tally);
    compare(kRoutines[1], x, tally);
    // The two overflows come from this second pair of calls, since the first pair must add none.
    EXPECT_EQ(tally.overflows, 2);
    mpfr_clears(t, ln2, nullptr);
}

TEST_F(HyperbolicTest, PairGivesTheSameValuesAsSeparateCalls) {
    std::vector<std::string> args = {"0",   "0.001", "-0.009", "0.011", "0.5",  "-1", "2",
                                     "-9.5", "10",   "37",     "-200",  "1e-9", "tiny",
                                     "1e10", "-1e10", "+OVERFLOW", "-UNDERFLOW", "UNKNOWN"};
    oracle::FMRandom rnd(3);
    for (int i = 0; i < 20; ++i) {
        FMNumber x;
        // Random arguments first, then the named ones, which include specials and overflowing
        // values.
        rnd.magnitude(x, FM.NDIG, -10, 3);
        FMNumber c1, s1, c, s;
        FMCHSH(x, c, s);
        FMCOSH(x, c1);
        FMSINH(x, s1);
        EXPECT_TRUE(same(c, c1)) << oracle::words(x, FM.NDIG);
        EXPECT_TRUE(same(s, s1)) << oracle::words(x, FM.NDIG);
    }
    for (const std::string& a : args) {
        FMNumber x = value(a), c1, s1, c, s;
        FMCOSH(x, c1);
        const int kc = FM.KFLAG;
        FMSINH(x, s1);
        const int ks = FM.KFLAG;
        FMCHSH(x, c, s);
        EXPECT_TRUE(same(c, c1)) << a;
        EXPECT_TRUE(same(s, s1)) << a;
        // The pair's KFLAG must agree with one of the separate calls, so each KFLAG is saved right
        // after its call.
        EXPECT_TRUE(FM.KFLAG == kc || FM.KFLAG == ks) << a;
    }
}

TEST_F(HyperbolicTest, ResultMayBeTheArgument) {
    FMNumber x = value("1.75"), y = x, r;
    // The same object is passed as argument and result; the answer must match a call with distinct
    // objects.
    FMTANH(x, x);
    FMTANH(y, r);
    EXPECT_TRUE(same(x, r));
    FMNumber c = value("12.5"), s;
    // c is both the argument and the cosine output.
    FMCHSH(c, c, s);
    FMNumber a = value("12.5");
    FMCOSH(a, r);
    EXPECT_TRUE(same(c, r));
}

// Radices other than 10**7: the extra guard digit of sinh and cosh (below
// 10**5) and the exponential route from |x| = 1 (radices up to 99).
TEST_F(HyperbolicTest, OtherRadices) {
    // Each radix is paired with its own precision; MBASE and NDIG are set directly on FM.
    for (auto [base, nd] : {std::pair{10.0, 40}, {100.0, 30}, {1000.0, 25}}) {
        FM.MBASE = base;
        FM.NDIG = nd;
        oracle::FMRandom rnd(static_cast<int>(base));
        for (const Routine& r : kRoutines) {
            Tally t;
            FMNumber x;
            for (int i = 0; i < oracle::sample(20); ++i) {
                rnd.magnitude(x, nd, -20, 3);
                compare(r, x, t);
            }
            // Fixed arguments on both sides of 1 and 10, where the method for |x| changes.
            for (const char* a : {"0.5", "1", "1.5", "9", "11", "-2"}) compare(r, value(a), t);
        }
    }
}

TEST_F(HyperbolicTest, PrecisionBeyondTheLimitIsReported) {
    // NDG2MX - 1 leaves no room to raise the precision for guard digits, so each routine must give
    // UNKNOWN with KFLAG -9.
    FM.NDIG = NDG2MX - 1;
    // Only the three single routines, since their names are the ones written in the message.
    for (const Routine& r : {kRoutines[0], kRoutines[1], kRoutines[2]}) {
        const char* name = r.name;
        FmUnary f = r.f;
        out.clear();
        FMNumber x = value("0.5"), y;
        f(x, y);
        EXPECT_EQ(y[0], FM.MEXUNK) << name;
        EXPECT_EQ(FM.KFLAG, -9) << name;
        EXPECT_NE(out.find(std::string("in routine ") + name), std::string::npos) << out;
    }
    out.clear();
    FMNumber x = value("0.5"), c, s;
    FMCHSH(x, c, s);
    EXPECT_EQ(c[0], FM.MEXUNK);
    EXPECT_EQ(s[0], FM.MEXUNK);
    EXPECT_EQ(FM.KFLAG, -9);
    // The pair reports through FMCOSH and FMSINH, not under its own name.
    EXPECT_NE(out.find("routine FMCOSH"), std::string::npos) << out;
    EXPECT_NE(out.find("routine FMSINH"), std::string::npos) << out;
    // The call level must be back at 0 after the failure.
    EXPECT_EQ(FM.KLEVEL, 0);
}

}  // namespace
