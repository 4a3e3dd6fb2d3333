// Arctangent, arcsine, arccosine and the angle of a point: accuracy against
// MPFR, the pi-based special results, the table of limits of FMATN2, degree
// mode and the precision limit.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "common/fixture.h"
#include "common/oracle.h"
#include "fm/special.h"
#include "fmfunc/invtrig.h"

namespace {

using FmUnary = void (*)(FMNumber&, FMNumber&);
using MpfrUnary = int (*)(mpfr_ptr, mpfr_srcptr, mpfr_rnd_t);

// Name and routine of a single-argument function, used by the precision-limit test.
struct Routine {
    const char* name;
    FmUnary f;
};

// Fixture for the inverse trigonometric routines, with unit6 bound to out.
class InvTrigTest : public testutil::FMFixture {
protected:
    std::string& out = unit6;
};

// Same rule as elsewhere: 24 bits per word plus 192 spare bits, 624 at NDIG 18.
mpfr_prec_t ref_bits() { return 24 * FM.NDIG + 192; }

// The value of a decimal text, or of "pi/4", "-3pi/4", ... (a rational
// multiple of pi), rounded to the current NDIG.
FMNumber number(const std::string& text) {
    mpfr_t v;
    mpfr_init2(v, ref_bits());
    const auto pi = text.find("pi");
    if (pi == std::string::npos) {
        mpfr_set_str(v, text.c_str(), 10, MPFR_RNDN);
    } else {
        mpfr_const_pi(v, MPFR_RNDN);
        std::string num = text.substr(0, pi);
        // "pi/4" leaves an empty numerator and "-pi/2" leaves "-", so both get a 1 to make them
        // parse as 1 and -1.
        if (num == "" || num == "-") num += "1";
        mpfr_mul_si(v, v, std::stol(num), MPFR_RNDN);
        // Anything after "pi" is taken as "/den", and the digits start at pi + 3. For "-3pi/4": pi
        // = 2, the numerator is "-3", the denominator is "4", and the result is -3pi/4.
        if (pi + 2 < text.size()) mpfr_div_si(v, v, std::stol(text.substr(pi + 3)), MPFR_RNDN);
    }
    FMNumber x;
    oracle::mpfr_to_fm(v, FM.NDIG, x);
    mpfr_clear(v);
    return x;
}

FMNumber special(int code) { return testutil::special_full(code); }

// A special value by name, or a number.
FMNumber value(const std::string& text) {
    if (const int code = testutil::special_code(text)) return special(code);
    // Unlike the hyperbolic tests, only these four exact names are accepted; the exponent then
    // replaces that of 1.5.
    if (text == "tiny" || text == "-tiny" || text == "huge" || text == "-huge") {
        FMNumber x = number(text[0] == '-' ? "-1.5" : "1.5");
        x[0] = text.find("tiny") != std::string::npos ? -FM.MEXPMX + 10 : FM.MEXPMX - 5;
        return x;
    }
    return number(text);
}

using testutil::same;

struct Tally {
    int cases = 0;
    int rounded = 0;
    double worst = 0;
};

// Checks one result against its MPFR reference: within one unit in the last
// digit, KFLAG 0, and counted when correctly rounded.
void check(const char* name, const FMNumber& y, mpfr_t ref, const std::string& args, Tally& t) {
    const int nd = FM.NDIG;
    const double err = oracle::ulp_error(y, ref, nd);
    ++t.cases;
    if (oracle::correctly_rounded(y, ref, nd)) ++t.rounded;
    if (err > t.worst) t.worst = err;
    EXPECT_LE(err, 1.0) << name << " NDIG " << nd << " " << args << "\n got "
                        << oracle::words(y, nd) << "\n ref " << oracle::decimal(ref, 60);
    EXPECT_EQ(FM.KFLAG, 0) << name << " " << args;
}

void compare(const char* name, FmUnary f, MpfrUnary g, FMNumber x, Tally& t) {
    // x itself needs many more bits than the result: a decimal fraction is
    // inexact in binary, and arcsine and arccosine magnify its error near 1.
    mpfr_t xr, ref;
    // At NDIG 18 xr gets 2272 bits and ref 624.
    mpfr_init2(xr, 2 * ref_bits() + 1024);
    mpfr_init2(ref, ref_bits());
    oracle::fm_to_mpfr(x, FM.NDIG, xr);
    g(ref, xr, MPFR_RNDN);
    FMNumber y, arg = x;
    f(arg, y);
    check(name, y, ref, "x = " + oracle::words(x, FM.NDIG), t);
    mpfr_clears(xr, ref, nullptr);
}

// Both coordinates go to MPFR at the reference precision; FMATN2 takes y first, like mpfr_atan2.
void compare_atan2(FMNumber y, FMNumber x, Tally& t) {
    mpfr_t yr, xr, ref;
    mpfr_inits2(ref_bits(), yr, xr, ref, nullptr);
    oracle::fm_to_mpfr(y, FM.NDIG, yr);
    oracle::fm_to_mpfr(x, FM.NDIG, xr);
    // KANGLE 1 is radians; otherwise the reference is in degrees, as mpfr_atan2u with 360 units to
    // a full turn.
    if (FM.KANGLE == 1) {
        mpfr_atan2(ref, yr, xr, MPFR_RNDN);
    } else {
        mpfr_atan2u(ref, yr, xr, 360, MPFR_RNDN);
    }
    FMNumber r;
    FMATN2(y, x, r);
    check("FMATN2", r, ref, "y = " + oracle::words(y, FM.NDIG) + " x = " + oracle::words(x, FM.NDIG), t);
    mpfr_clears(yr, xr, ref, nullptr);
}

void report(const char* name, const Tally& t) {
    std::printf("  %-7s NDIG %3d: %d cases, %.2f%% correctly rounded, worst %.3f ulp\n", name, FM.NDIG,
                t.cases, 100.0 * t.rounded / t.cases, t.worst);
}

// Arguments of arcsine and arccosine: magnitudes 10**-50 .. 1, and a share
// within 10**-k of 1 where the square root of (1 - x)(1 + x) is small.
void unit_interval(oracle::FMRandom& rnd, FMNumber& x) {
    if (rnd.chance(0.8)) {
        rnd.magnitude(x, FM.NDIG, -50, 0);
        return;
    }
    mpfr_t v;
    mpfr_init2(v, ref_bits());
    mpfr_set_d(v, 10.0, MPFR_RNDN);
    mpfr_pow_si(v, v, -rnd.uniform(1, 7 * FM.NDIG - 2), MPFR_RNDN);
    mpfr_mul_d(v, v, 1 + rnd.unit(), MPFR_RNDN);
    mpfr_ui_sub(v, 1, v, MPFR_RNDN);
    if (rnd.chance(0.5)) mpfr_neg(v, v, MPFR_RNDN);
    oracle::mpfr_to_fm(v, FM.NDIG, x);
    mpfr_clear(v);
}

// One generator serves all four routines in a fixed order of draws, so adding a draw shifts every
// later argument.
void accuracy_run(int ndig, int cases, double min_rate, bool print_rates = true) {
    FM.NDIG = ndig;
    oracle::FMRandom rnd(ndig * 17 + 3);
    FMNumber x, y;
    Tally atan, asin, acos, atan2;
    for (int i = 0; i < cases; ++i) {
        rnd.magnitude(x, ndig, -50, 50);
        compare("FMATAN", FMATAN, mpfr_atan, x, atan);
        unit_interval(rnd, x);
        compare("FMASIN", FMASIN, mpfr_asin, x, asin);
        unit_interval(rnd, x);
        compare("FMACOS", FMACOS, mpfr_acos, x, acos);
        rnd.magnitude(x, ndig, -50, 50);
        rnd.magnitude(y, ndig, -50, 50);
        compare_atan2(y, x, atan2);
    }
    // Pointers to the tallies, so the loop reads the tallies the calls above filled.
    for (auto [name, t] : {std::pair{"FMATAN", &atan}, {"FMASIN", &asin}, {"FMACOS", &acos},
                           {"FMATN2", &atan2}}) {
        EXPECT_GE(t->rounded, min_rate * t->cases) << name;
        if (print_rates) report(name, *t);
    }
}

TEST_F(InvTrigTest, AccurateAtTheCalculatorsPrecision) { accuracy_run(18, oracle::sample(300), 0.99); }

TEST_F(InvTrigTest, AccurateAtTheLargestUserPrecision) { accuracy_run(256, oracle::sample(30), 0.9); }

TEST_F(InvTrigTest, AccurateAtSmallAndOddPrecisions) {
    // With rate 0 only the one-unit and KFLAG checks of check apply; rates go unprinted.
    for (int nd : {2, 3, 4, 5, 9, 50, 51, 100}) accuracy_run(nd, oracle::sample(15), 0.0, false);
}

// One argument row: name, routine, argument text, expected text (which may be a multiple of pi),
// KFLAG and whether a message is written.
struct Row {
    const char* name;
    FmUnary f;
    const char* x;
    const char* expected;
    int kflag;
    bool message;
};

void run_rows(const Row* rows, int n, std::string& out) {
    for (int i = 0; i < n; ++i) {
        const Row& r = rows[i];
        out.clear();
        FMNumber x = value(r.x), y;
        r.f(x, y);
        FMNumber e = value(r.expected);
        EXPECT_TRUE(same(y, e)) << r.name << "(" << r.x << ") = " << oracle::words(y, FM.NDIG)
                                << "\n expected " << oracle::words(e, FM.NDIG);
        EXPECT_EQ(FM.KFLAG, r.kflag) << r.name << "(" << r.x << ")";
        EXPECT_EQ(!out.empty(), r.message) << r.name << "(" << r.x << ")\n" << out;
        if (r.message) {
            // The full name is searched, so r.name must be the routine's exact name.
            EXPECT_NE(out.find(std::string("in routine ") + r.name), std::string::npos) << out;
        }
    }
}

TEST_F(InvTrigTest, SpecialArgumentsInRadians) {
    const Row rows[] = {
        {"FMATAN", FMATAN, "1", "pi/4", 0, false},
        {"FMATAN", FMATAN, "-1", "-pi/4", 0, false},
        {"FMATAN", FMATAN, "+OVERFLOW", "pi/2", 0, false},
        {"FMATAN", FMATAN, "-huge", "-pi/2", 0, false},
        {"FMATAN", FMATAN, "+UNDERFLOW", "+UNDERFLOW", -6, false},
        {"FMATAN", FMATAN, "tiny", "tiny", 0, false},
        {"FMATAN", FMATAN, "0", "0", 0, false},
        {"FMATAN", FMATAN, "UNKNOWN", "UNKNOWN", -4, false},
        {"FMASIN", FMASIN, "1", "pi/2", 0, false},
        {"FMASIN", FMASIN, "-1", "-pi/2", 0, false},
        {"FMASIN", FMASIN, "0.5", "pi/6", 0, false},
        {"FMASIN", FMASIN, "1.0000001", "UNKNOWN", -4, true},
        {"FMASIN", FMASIN, "-2", "UNKNOWN", -4, true},
        {"FMASIN", FMASIN, "+OVERFLOW", "UNKNOWN", -4, true},
        {"FMASIN", FMASIN, "-UNDERFLOW", "-UNDERFLOW", -6, false},
        {"FMASIN", FMASIN, "0", "0", 0, false},
        {"FMACOS", FMACOS, "-1", "pi", 0, false},
        {"FMACOS", FMACOS, "1", "0", 0, false},
        {"FMACOS", FMACOS, "0", "pi/2", 0, false},
        {"FMACOS", FMACOS, "tiny", "pi/2", 0, false},
        {"FMACOS", FMACOS, "-UNDERFLOW", "pi/2", 0, false},
        {"FMACOS", FMACOS, "-0.5", "2pi/3", 0, false},
        {"FMACOS", FMACOS, "0.5", "pi/3", 0, false},
        {"FMACOS", FMACOS, "-1.0000001", "UNKNOWN", -4, true},
        {"FMACOS", FMACOS, "UNKNOWN", "UNKNOWN", -4, false},
    };
    run_rows(rows, sizeof rows / sizeof rows[0], out);
}

// With KCHECK every call takes the careful path, so arctan(+-1) comes from
// the table's codes 15 and 14 rather than from Newton's iteration.
TEST_F(InvTrigTest, CarefulPathGivesThePiBasedCodes) {
    // KCHECK stays 1 for the whole test, including the random compares and the degree rows.
    FM.KCHECK = 1;
    const Row rows[] = {
        {"FMATAN", FMATAN, "1", "pi/4", 0, false},
        {"FMATAN", FMATAN, "-1", "-pi/4", 0, false},
        {"FMASIN", FMASIN, "-1", "-pi/2", 0, false},
        {"FMACOS", FMACOS, "-1", "pi", 0, false},
    };
    run_rows(rows, sizeof rows / sizeof rows[0], out);
    Tally t;
    // Ordinary arguments must still be within one unit on the careful path.
    for (const char* a : {"0.5", "-3", "1e-45"}) compare("FMATAN", FMATAN, mpfr_atan, number(a), t);
    // Degrees: the same codes must give -45 and 180.
    FM.KANGLE = 0;
    const Row degrees[] = {
        {"FMATAN", FMATAN, "-1", "-45", 0, false},
        {"FMACOS", FMACOS, "-1", "180", 0, false},
    };
    run_rows(degrees, sizeof degrees / sizeof degrees[0], out);
}

TEST_F(InvTrigTest, SpecialArgumentsInDegrees) {
    FM.KANGLE = 0;
    const Row rows[] = {
        {"FMATAN", FMATAN, "1", "45", 0, false},
        {"FMATAN", FMATAN, "-1", "-45", 0, false},
        {"FMATAN", FMATAN, "-OVERFLOW", "-90", 0, false},
        {"FMATAN", FMATAN, "+UNDERFLOW", "UNKNOWN", -4, true},
        {"FMATAN", FMATAN, "0", "0", 0, false},
        {"FMASIN", FMASIN, "1", "90", 0, false},
        {"FMASIN", FMASIN, "-1", "-90", 0, false},
        {"FMASIN", FMASIN, "0.5", "30", 0, false},
        {"FMASIN", FMASIN, "-UNDERFLOW", "UNKNOWN", -4, true},
        {"FMACOS", FMACOS, "-1", "180", 0, false},
        {"FMACOS", FMACOS, "0", "90", 0, false},
        {"FMACOS", FMACOS, "0.5", "60", 0, false},
        {"FMACOS", FMACOS, "-0.5", "120", 0, false},
    };
    run_rows(rows, sizeof rows / sizeof rows[0], out);
}

// One FMATN2 case: y and x texts, expected result, KFLAG and whether a message is written.
struct Atan2Case {
    const char* y;
    const char* x;
    const char* expected;
    int kflag;
    bool message;
};

// Only whether a message is written is checked, not which routine it names.
void run_atan2(const Atan2Case* cases, int n, std::string& out) {
    for (int i = 0; i < n; ++i) {
        const Atan2Case& c = cases[i];
        out.clear();
        FMNumber y = value(c.y), x = value(c.x), r;
        FMATN2(y, x, r);
        FMNumber e = value(c.expected);
        EXPECT_TRUE(same(r, e)) << "atan2(" << c.y << ", " << c.x << ") = " << oracle::words(r, FM.NDIG);
        EXPECT_EQ(FM.KFLAG, c.kflag) << "atan2(" << c.y << ", " << c.x << ")";
        EXPECT_EQ(!out.empty(), c.message) << "atan2(" << c.y << ", " << c.x << ")\n" << out;
    }
}

TEST_F(InvTrigTest, AngleOfAPointFollowsItsTableOfLimits) {
    // Signs of y and x pick the quadrant, and specials on either side pick a limit: a tiny or
    // underflowed y against a negative x gives +-pi by the sign of y.
    const Atan2Case cases[] = {
        {"1", "-1", "3pi/4", 0, false},
        {"-1", "-1", "-3pi/4", 0, false},
        {"0", "-2", "pi", 0, false},
        {"0", "2", "0", 0, false},
        {"1", "0", "pi/2", 0, false},
        {"-1", "0", "-pi/2", 0, false},
        {"0", "0", "UNKNOWN", -4, true},
        {"UNKNOWN", "1", "UNKNOWN", -4, false},
        {"1", "UNKNOWN", "UNKNOWN", -4, false},
        {"+OVERFLOW", "1", "pi/2", 0, false},
        {"-OVERFLOW", "-5", "-pi/2", 0, false},
        {"+UNDERFLOW", "-1", "pi", 0, false},
        {"-UNDERFLOW", "-1", "-pi", 0, false},
        {"1", "-OVERFLOW", "pi", 0, false},
        {"-1", "-OVERFLOW", "-pi", 0, false},
        {"0", "+UNDERFLOW", "0", 0, false},
        {"0", "-UNDERFLOW", "pi", 0, false},
        {"1", "+UNDERFLOW", "pi/2", 0, false},
        {"-1", "-UNDERFLOW", "-pi/2", 0, false},
        {"1", "+OVERFLOW", "+UNDERFLOW", -6, false},
        {"+OVERFLOW", "+OVERFLOW", "UNKNOWN", -4, true},
        {"huge", "tiny", "pi/2", 0, false},
        {"-tiny", "-1", "-pi", 0, false},
    };
    run_atan2(cases, sizeof cases / sizeof cases[0], out);
}

TEST_F(InvTrigTest, AngleOfAPointInDegrees) {
    FM.KANGLE = 0;
    const Atan2Case cases[] = {
        {"1", "0", "90", 0, false},
        {"1", "1", "45", 0, false},
        {"1", "-1", "135", 0, false},
        {"0", "-1", "180", 0, false},
        {"-1", "-1", "-135", 0, false},
        {"-OVERFLOW", "2", "-90", 0, false},
        {"-1", "-OVERFLOW", "-180", 0, false},
        // An underflowed angle has no degree value.
        {"1", "+OVERFLOW", "UNKNOWN", -4, true},
    };
    run_atan2(cases, sizeof cases / sizeof cases[0], out);
}

// One tally covers both FMATN2 and FMATAN in degrees, and at least 98% of results must be
// correctly rounded.
TEST_F(InvTrigTest, DegreeModeAccuracy) {
    FM.KANGLE = 0;
    oracle::FMRandom rnd(8);
    Tally t;
    for (int i = 0; i < oracle::sample(100); ++i) {
        FMNumber x, y;
        rnd.magnitude(x, FM.NDIG, -20, 20);
        rnd.magnitude(y, FM.NDIG, -20, 20);
        compare_atan2(y, x, t);
        mpfr_t xr, ref;
        mpfr_inits2(ref_bits(), xr, ref, nullptr);
        oracle::fm_to_mpfr(x, FM.NDIG, xr);
        mpfr_atanu(ref, xr, 360, MPFR_RNDN);
        FMNumber r;
        FMATAN(x, r);
        check("FMATAN deg", r, ref, oracle::words(x, FM.NDIG), t);
        mpfr_clears(xr, ref, nullptr);
    }
    EXPECT_GE(t.rounded, 0.98 * t.cases);
    // The routines must leave KANGLE as they found it.
    EXPECT_EQ(FM.KANGLE, 0);
}

TEST_F(InvTrigTest, ResultMayBeTheArgument) {
    FMNumber x = number("0.25"), y = x, r;
    FMATAN(x, x);
    FMATAN(y, r);
    EXPECT_TRUE(same(x, r));
    FMNumber a = number("3"), b = number("-4"), c;
    FMATN2(a, b, c);
    // a is both the first argument and the result, checked against the call into c.
    FMATN2(a, b, a);
    EXPECT_TRUE(same(a, c));
}

TEST_F(InvTrigTest, PrecisionBeyondTheLimitIsReported) {
    // NDG2MX - 1 leaves no room for guard digits, so every routine must give UNKNOWN with KFLAG -9
    // and a message naming itself.
    FM.NDIG = NDG2MX - 1;
    for (const Routine& r : {Routine{"FMATAN", FMATAN}, Routine{"FMASIN", FMASIN}, Routine{"FMACOS", FMACOS}}) {
        const char* name = r.name;
        FmUnary f = r.f;
        out.clear();
        FMNumber x = number("0.5"), y;
        f(x, y);
        EXPECT_EQ(y[0], FM.MEXUNK) << name;
        EXPECT_EQ(FM.KFLAG, -9) << name;
        EXPECT_NE(out.find(std::string("in routine ") + name), std::string::npos) << out;
    }
    out.clear();
    // FMATN2 is tested apart, since it takes two arguments.
    FMNumber y = number("1"), x = number("2"), r;
    FMATN2(y, x, r);
    EXPECT_EQ(r[0], FM.MEXUNK);
    EXPECT_EQ(FM.KFLAG, -9);
    EXPECT_NE(out.find("in routine FMATN2"), std::string::npos) << out;
}

}  // namespace
