// Sine, cosine, tangent and their pair: accuracy against MPFR in radians and
// degrees, the angle reduction near multiples of pi/2, special arguments,
// precision limits, and every routine of the trigonometric, inverse and
// hyperbolic families on every kind of argument.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "common/fixture.h"
#include "common/oracle.h"
#include "fm/arith.h"
#include "fm/machine.h"
#include "fm/messages.h"
#include "fm/protocol.h"
#include "fm/special.h"
#include "fmfunc/hyperbolic.h"
#include "fmfunc/invtrig.h"
#include "fmfunc/trig.h"

namespace {

using FmUnary = void (*)(FMNumber&, FMNumber&);
using MpfrUnary = int (*)(mpfr_ptr, mpfr_srcptr, mpfr_rnd_t);

class TrigTest : public testutil::FMFixture {
protected:
    std::string& out = unit6;
};

mpfr_prec_t ref_bits() { return 24 * FM.NDIG + 192; }

// x from a decimal text, rounded to the current NDIG.
FMNumber number(const char* text) { return testutil::from_text(text, ref_bits()); }

FMNumber special(int code) { return testutil::special_full(code); }

using testutil::same;

struct Tally {
    int cases = 0;
    int rounded = 0;
    double worst = 0;
};

// f(x) against the MPFR value g(x): at most one unit in the last digit away
// (one of the two neighbours of the exact value), counted when correctly
// rounded.  g may be a degree-unit function through the wrapper below.
void compare(const char* name, FmUnary f, MpfrUnary g, FMNumber x, Tally& t) {
    const int nd = FM.NDIG;
    // x itself needs many more bits than the result: a decimal fraction is
    // inexact in binary, and near a multiple of pi/2 its error is magnified.
    mpfr_t xr, ref;
    mpfr_init2(xr, 2 * ref_bits() + 1024);
    mpfr_init2(ref, ref_bits());
    oracle::fm_to_mpfr(x, nd, xr);
    g(ref, xr, MPFR_RNDN);
    FMNumber y;
    FMNumber arg = x;
    f(arg, y);
    const double err = oracle::ulp_error(y, ref, nd);
    ++t.cases;
    if (oracle::correctly_rounded(y, ref, nd)) ++t.rounded;
    if (err > t.worst) t.worst = err;
    EXPECT_LE(err, 1.0) << name << " NDIG " << nd << " x = " << oracle::words(x, nd)
                        << "\n got " << oracle::words(y, nd) << "\n ref " << oracle::decimal(ref, 60);
    EXPECT_EQ(FM.KFLAG, 0) << name << " x = " << oracle::words(x, nd);
    mpfr_clears(xr, ref, nullptr);
}

int mpfr_sin_deg(mpfr_ptr r, mpfr_srcptr x, mpfr_rnd_t m) { return mpfr_sinu(r, x, 360, m); }
int mpfr_cos_deg(mpfr_ptr r, mpfr_srcptr x, mpfr_rnd_t m) { return mpfr_cosu(r, x, 360, m); }
int mpfr_tan_deg(mpfr_ptr r, mpfr_srcptr x, mpfr_rnd_t m) { return mpfr_tanu(r, x, 360, m); }

void cos_of_pair(FMNumber& x, FMNumber& c) {
    FMNumber s;
    FMCSSN(x, c, s);
}
void sin_of_pair(FMNumber& x, FMNumber& s) {
    FMNumber c;
    FMCSSN(x, c, s);
}

struct Routine {
    const char* name;
    FmUnary f;
    MpfrUnary g;
};
const Routine kRoutines[] = {
    {"FMSIN", FMSIN, mpfr_sin},
    {"FMCOS", FMCOS, mpfr_cos},
    {"FMTAN", FMTAN, mpfr_tan},
    {"FMCSSN cos", cos_of_pair, mpfr_cos},
    {"FMCSSN sin", sin_of_pair, mpfr_sin},
};

// An argument within 10**-100..10**-110 of k pi/2, k up to 10**20.
FMNumber near_right_angle(oracle::FMRandom& rnd) {
    mpfr_t v, d;
    mpfr_inits2(ref_bits() + 128, v, d, nullptr);
    mpfr_const_pi(v, MPFR_RNDN);
    mpfr_div_ui(v, v, 2, MPFR_RNDN);
    const double k = std::floor(std::pow(10.0, 20 * rnd.unit())) + 1;
    mpfr_mul_d(v, v, k, MPFR_RNDN);
    mpfr_set_d(d, 10.0, MPFR_RNDN);
    mpfr_pow_si(d, d, -100 - rnd.uniform(0, 10), MPFR_RNDN);
    mpfr_mul_d(d, d, rnd.chance(0.5) ? 1 + rnd.unit() : -1 - rnd.unit(), MPFR_RNDN);
    mpfr_add(v, v, d, MPFR_RNDN);
    if (rnd.chance(0.5)) mpfr_neg(v, v, MPFR_RNDN);
    FMNumber x;
    oracle::mpfr_to_fm(v, FM.NDIG, x);
    mpfr_clears(v, d, nullptr);
    return x;
}

void accuracy_run(int ndig, int random_cases, int near_cases, double min_rate) {
    FM.NDIG = ndig;
    for (const Routine& r : kRoutines) {
        oracle::FMRandom rnd(ndig * 31 + 7);
        Tally t;
        FMNumber x;
        for (int i = 0; i < random_cases; ++i) {
            rnd.magnitude(x, ndig, -50, 30);
            compare(r.name, r.f, r.g, x, t);
        }
        for (int i = 0; i < near_cases; ++i) compare(r.name, r.f, r.g, near_right_angle(rnd), t);
        EXPECT_GE(t.rounded, min_rate * t.cases) << r.name << " NDIG " << ndig;
        std::printf("  %-11s NDIG %3d: %d cases, %.2f%% correctly rounded, worst %.3f ulp\n", r.name,
                    ndig, t.cases, 100.0 * t.rounded / t.cases, t.worst);
    }
}

TEST_F(TrigTest, AccurateAtTheCalculatorsPrecision) {
    accuracy_run(18, oracle::sample(300), oracle::sample(100), 0.99);
}

TEST_F(TrigTest, AccurateAtTheLargestUserPrecision) {
    accuracy_run(256, oracle::sample(30), oracle::sample(15), 0.9);
}

// The reduction either side of 51 digits and for a few odd precisions, where
// the method and the guard digits change.
TEST_F(TrigTest, AccurateAcrossMethodBoundaries) {
    for (int nd : {2, 3, 5, 49, 50, 51, 52, 100}) {
        FM.NDIG = nd;
        oracle::FMRandom rnd(nd);
        for (const Routine& r : kRoutines) {
            Tally t;
            FMNumber x;
            for (int i = 0; i < oracle::sample(20); ++i) {
                rnd.magnitude(x, nd, -12, 6);
                compare(r.name, r.f, r.g, x, t);
            }
            compare(r.name, r.f, r.g, near_right_angle(rnd), t);
            // Reduced arguments near 1/MBASE, where a sine taken as the root
            // of 1 - cos**2 would lose a radix digit: sin 1e-7 < 1e-7.
            for (const char* a : {"1e-7", "1.0000001e-7", "9.999999e-8", "3e-7", "0.001", "0.01",
                                  "1.5707962267948966192313216916397514420985846996875529"}) {
                compare(r.name, r.f, r.g, number(a), t);
            }
        }
    }
}

// The second reduction pass recovers the digits that x - k pi loses.
TEST_F(TrigTest, ReductionRecoversDigitsLostNearMultiplesOfPi) {
    Tally t;
    for (const char* k : {"1", "2", "3", "1000001", "123456789012345678901234567890"}) {
        mpfr_t v;
        mpfr_init2(v, ref_bits() + 256);
        mpfr_const_pi(v, MPFR_RNDN);
        mpfr_t kk;
        mpfr_init2(kk, 200);
        mpfr_set_str(kk, k, 10, MPFR_RNDN);
        mpfr_mul(v, v, kk, MPFR_RNDN);
        for (int half = 0; half < 2; ++half) {
            if (half) mpfr_div_ui(v, v, 2, MPFR_RNDN);
            FMNumber x;
            oracle::mpfr_to_fm(v, FM.NDIG, x);  // the FMNumber nearest to k pi (k pi/2)
            for (const Routine& r : kRoutines) compare(r.name, r.f, r.g, x, t);
        }
        mpfr_clears(v, kk, nullptr);
    }
    // sin of the rounded pi is tiny: the whole result lies beyond the digits of x.
    FMNumber x = number("3.14159265358979323846264338327950288419716939937510582097494459230781640628620899862803482534211706798214808651328230664709384460955058223172535940812848111745028410270193852110555964462294895493038196");
    FMNumber s;
    FMSIN(x, s);
    EXPECT_LT(s[0], -15);
    EXPECT_NE(s[1], 0);
}

// The worst case of the reduction: x near the top of its exponent range
// (many periods taken away, so pi's rounding counts most) and a reduced value
// that begins with the digit 1.  Results must be far better than one unit:
// within a thousandth of the rounding boundary.
TEST_F(TrigTest, ReductionKeepsDigitsForLargeArgumentsAndSmallRemainders) {
    for (int nd : {18, 40}) {
        FM.NDIG = nd;
        oracle::FMRandom rnd(nd + 11);
        for (int j : {1, 2, 7, 14}) {
            for (int trial = 0; trial < 4; ++trial) {
                mpfr_t v, d;
                mpfr_inits2(ref_bits() + 256, v, d, nullptr);
                mpfr_const_pi(v, MPFR_RNDN);
                mpfr_div_ui(v, v, 2, MPFR_RNDN);
                // k pi/2 just below 10**14 (the top of exponent 2), k odd.
                const double k = std::floor(0.99e14 / 1.5707963267948966 / 2) * 2 + 1 - 2 * trial;
                mpfr_mul_d(v, v, k, MPFR_RNDN);
                mpfr_set_d(d, FM.MBASE, MPFR_RNDN);
                mpfr_pow_si(d, d, -j - 1, MPFR_RNDN);
                mpfr_mul_d(d, d, 1.2 + rnd.unit() / 10, MPFR_RNDN);
                mpfr_add(v, v, d, MPFR_RNDN);
                FMNumber x;
                oracle::mpfr_to_fm(v, nd, x);
                mpfr_clears(v, d, nullptr);
                for (const Routine& r : kRoutines) {
                    mpfr_t xr, ref;
                    mpfr_init2(xr, 2 * ref_bits() + 1024);
                    mpfr_init2(ref, ref_bits());
                    oracle::fm_to_mpfr(x, nd, xr);
                    r.g(ref, xr, MPFR_RNDN);
                    FMNumber y, arg = x;
                    r.f(arg, y);
                    EXPECT_LE(oracle::ulp_error(y, ref, nd), 0.501)
                        << r.name << " NDIG " << nd << " x = " << oracle::words(x, nd);
                    mpfr_clears(xr, ref, nullptr);
                }
            }
        }
    }
    // Found by the sweep: tan was rounded the wrong way.
    const double w[] = {2, 8366905, 9422106, 3790079, 78891,   3130426, 5272827, 6008370, 4850690, 1950937,
                        7339957, 1541795, 115677,  3133838, 3429776, 337827, 3909682, 3423973, 8992069};
    FM.NDIG = 18;
    FMNumber x = number("0");
    for (int k = 0; k <= 18; ++k) x[k] = w[k];
    x[-1] = std::nearbyint(18 * static_cast<double>(FM.ALG2MB));
    Tally t;
    compare("FMTAN", FMTAN, mpfr_tan, x, t);
    EXPECT_EQ(t.rounded, 1);
}

TEST_F(TrigTest, DegreeModeIsExactAtSpecialAngles) {
    FM.KANGLE = 0;
    struct Row {
        FmUnary f;
        const char* x;
        const char* expected;
    } rows[] = {
        {FMSIN, "30", "0.5"},    {FMCOS, "60", "0.5"},   {FMTAN, "45", "1"},
        {FMSIN, "390", "0.5"},   {FMSIN, "-30", "-0.5"}, {FMSIN, "180", "0"},
        {FMCOS, "90", "0"},      {FMCOS, "180", "-1"},   {FMSIN, "270", "-1"},
        {FMTAN, "-45", "-1"},    {FMTAN, "135", "-1"},   {FMCOS, "-120", "-0.5"},
        {FMSIN, "1e20", ""},     {FMTAN, "180", "0"},    {FMSIN, "150", "0.5"},
    };
    for (const Row& r : rows) {
        FMNumber x = number(r.x), y;
        r.f(x, y);
        EXPECT_EQ(FM.KFLAG, 0) << r.x;
        if (*r.expected) {
            FMNumber e = number(r.expected);
            EXPECT_TRUE(same(y, e)) << r.x << ": " << oracle::words(y, FM.NDIG);
        }
    }
    // 10**20 degrees is 280 degrees: the reduction by 360 is exact.
    FMNumber big = number("1e20"), ref = number("280"), a, b;
    FMSIN(big, a);
    FMSIN(ref, b);
    EXPECT_TRUE(same(a, b));
    // sin 390 is sin 30 word for word.
    FMNumber x390 = number("390"), x30 = number("30");
    FMCOS(x390, a);
    FMCOS(x30, b);
    EXPECT_TRUE(same(a, b));
    EXPECT_TRUE(out.empty()) << out;
}

TEST_F(TrigTest, DegreeModeAccuracy) {
    FM.KANGLE = 0;
    const Routine degree[] = {
        {"FMSIN deg", FMSIN, mpfr_sin_deg},
        {"FMCOS deg", FMCOS, mpfr_cos_deg},
        {"FMTAN deg", FMTAN, mpfr_tan_deg},
        {"FMCSSN sin deg", sin_of_pair, mpfr_sin_deg},
    };
    for (int nd : {18, 60}) {
        FM.NDIG = nd;
        oracle::FMRandom rnd(99 + nd);
        for (const Routine& r : degree) {
            Tally t;
            FMNumber x;
            for (int i = 0; i < oracle::sample(60); ++i) {
                rnd.magnitude(x, nd, -20, 25);
                compare(r.name, r.f, r.g, x, t);
            }
            EXPECT_GE(t.rounded, 0.95 * t.cases) << r.name;
        }
    }
}

TEST_F(TrigTest, TangentAtAnExactRightAngleIsUnknown) {
    FM.KANGLE = 0;
    for (const char* a : {"90", "-270", "450"}) {
        out.clear();
        FMNumber x = number(a), y;
        FMTAN(x, y);
        EXPECT_EQ(y[0], FM.MEXUNK) << a;
        EXPECT_EQ(FM.KFLAG, -4) << a;
        EXPECT_NE(out.find("KFLAG = -4 in FM package in routine FMTAN"), std::string::npos) << out;
    }
    // In radians the nearest number to pi/2 has a large finite tangent.
    FM.KANGLE = 1;
    Tally t;
    compare("FMTAN", FMTAN, mpfr_tan, number("1.570796326794896619231321691639751442098584699687552910487472296153908203143104499314017412671058533991074043256641153323546922304775291115862679704064240558725142051350969260552779822311474477465191"), t);
}

struct SpecialRow {
    const char* name;
    FmUnary f;
    int arg;  // special code of the argument, or 0 for zero, -1 tiny, -2 huge
    int result;  // special code of the result, 11 zero, 8 one, -1 the argument itself
    int kflag;
    bool message;
};

FMNumber argument_of(int code) {
    if (code > 0) return special(code);
    if (code == 0) return number("0");
    FMNumber x = number("1.5");
    x[0] = code == -1 ? -FM.MEXPMX + 10 : FM.MEXPMX - 5;  // near underflow / near overflow
    return x;
}

TEST_F(TrigTest, SpecialArguments) {
    const SpecialRow rows[] = {
        {"FMSIN", FMSIN, KSP_POS_OVERFLOW, KSP_UNKNOWN, -4, true},
        {"FMSIN", FMSIN, KSP_NEG_OVERFLOW, KSP_UNKNOWN, -4, true},
        {"FMSIN", FMSIN, -2, KSP_UNKNOWN, -4, true},
        {"FMSIN", FMSIN, KSP_POS_UNDERFLOW, KSP_POS_UNDERFLOW, -6, false},
        {"FMSIN", FMSIN, KSP_NEG_UNDERFLOW, KSP_NEG_UNDERFLOW, -6, false},
        {"FMSIN", FMSIN, 0, KSP_ZERO, 0, false},
        {"FMSIN", FMSIN, KSP_UNKNOWN, KSP_UNKNOWN, -4, false},
        {"FMSIN", FMSIN, -1, -1, 0, false},
        {"FMCOS", FMCOS, 0, KSP_PLUS_ONE, 0, false},
        {"FMCOS", FMCOS, KSP_NEG_UNDERFLOW, KSP_PLUS_ONE, 0, false},
        {"FMCOS", FMCOS, -1, KSP_PLUS_ONE, 0, false},
        {"FMCOS", FMCOS, KSP_POS_OVERFLOW, KSP_UNKNOWN, -4, true},
        {"FMCOS", FMCOS, -2, KSP_UNKNOWN, -4, true},
        {"FMTAN", FMTAN, 0, KSP_ZERO, 0, false},
        {"FMTAN", FMTAN, KSP_NEG_UNDERFLOW, KSP_NEG_UNDERFLOW, -6, false},
        {"FMTAN", FMTAN, KSP_NEG_OVERFLOW, KSP_UNKNOWN, -4, true},
        {"FMTAN", FMTAN, -1, -1, 0, false},
        {"FMCSSN sin", sin_of_pair, KSP_POS_UNDERFLOW, KSP_POS_UNDERFLOW, -6, false},
        {"FMCSSN cos", cos_of_pair, KSP_POS_UNDERFLOW, KSP_PLUS_ONE, -6, false},
        {"FMCSSN cos", cos_of_pair, KSP_UNKNOWN, KSP_UNKNOWN, -4, false},
        {"FMCSSN sin", sin_of_pair, KSP_UNKNOWN, KSP_UNKNOWN, -4, false},
        {"FMCSSN cos", cos_of_pair, KSP_POS_OVERFLOW, KSP_UNKNOWN, -4, true},
    };
    for (const SpecialRow& r : rows) {
        out.clear();
        FMNumber x = argument_of(r.arg), y;
        r.f(x, y);
        FMNumber expected = r.result == -1    ? argument_of(r.arg)
                            : r.result == 11  ? number("0")
                            : r.result == 8   ? number("1")
                                              : special(r.result);
        EXPECT_TRUE(same(y, expected)) << r.name << " arg " << r.arg << ": " << oracle::words(y, FM.NDIG);
        EXPECT_EQ(FM.KFLAG, r.kflag) << r.name << " arg " << r.arg;
        EXPECT_EQ(!out.empty(), r.message) << r.name << " arg " << r.arg << "\n" << out;
        if (r.message) {
            const std::string routine = std::string(r.name).substr(0, 6);
            EXPECT_NE(out.find("in routine " + routine), std::string::npos) << out;
        }
    }
}

TEST_F(TrigTest, PairGivesTheSameValuesAsSeparateCalls) {
    oracle::FMRandom rnd(5);
    std::vector<FMNumber> args;
    for (const char* t : {"0.5", "-0.5", "0.7853981633974483", "2", "-3", "1e-9", "100", "-1e25", "0.75"})
        args.push_back(number(t));
    for (int i = 0; i < 20; ++i) {
        FMNumber x;
        rnd.magnitude(x, FM.NDIG, -10, 10);
        args.push_back(x);
    }
    for (int degrees = 0; degrees < 2; ++degrees) {
        FM.KANGLE = degrees ? 0 : 1;
        for (FMNumber& x : args) {
            FMNumber c, s, c1, s1;
            FMCSSN(x, c, s);
            FMCOS(x, c1);
            FMSIN(x, s1);
            EXPECT_TRUE(same(c, c1)) << oracle::words(x, FM.NDIG);
            EXPECT_TRUE(same(s, s1)) << oracle::words(x, FM.NDIG);
        }
    }
}

TEST_F(TrigTest, ResultMayBeTheArgument) {
    FMNumber x = number("1.25"), y = x, c = x;
    FMSIN(x, x);
    FMNumber s;
    FMSIN(y, s);
    EXPECT_TRUE(same(x, s));
    FMNumber sin_out;
    FMCSSN(c, c, sin_out);
    FMCOS(y, s);
    EXPECT_TRUE(same(c, s));
}

TEST_F(TrigTest, PrecisionBeyondTheLimitIsReported) {
    // No room for the guard digits.
    FMNumber x = number("1.5"), y;
    FM.NDIG = NDG2MX - 1;
    x = number("1.5");
    FMSIN(x, y);
    EXPECT_EQ(y[0], FM.MEXUNK);
    EXPECT_EQ(FM.KFLAG, -9);
    EXPECT_NE(out.find("Precision could not be raised"), std::string::npos) << out;
    EXPECT_NE(out.find("in routine FMSIN"), std::string::npos) << out;

    // Room for the guard digits, but not for the integer digits of x.
    out.clear();
    FM.NDIG = NDG2MX - 8;
    x = number("1e45");
    FMCOS(x, y);
    EXPECT_EQ(y[0], FM.MEXUNK);
    EXPECT_EQ(FM.KFLAG, -9);
    EXPECT_NE(out.find("in routine FMCOS"), std::string::npos) << out;

    // The second reduction pass of the nearest number to pi at 256 digits
    // needs about 2 x 256 digits.
    out.clear();
    FM.NDIG = 256;
    mpfr_t v;
    mpfr_init2(v, ref_bits());
    mpfr_const_pi(v, MPFR_RNDN);
    oracle::mpfr_to_fm(v, 256, x);
    mpfr_clear(v);
    FMTAN(x, y);
    EXPECT_EQ(y[0], FM.MEXUNK);
    EXPECT_EQ(FM.KFLAG, -9);
    EXPECT_NE(out.find("in routine FMTAN"), std::string::npos) << out;

    // The pair reports through the two routines it stands for.
    out.clear();
    FM.NDIG = NDG2MX - 1;
    x = number("0.5");
    FMNumber c, s;
    FMCSSN(x, c, s);
    EXPECT_EQ(c[0], FM.MEXUNK);
    EXPECT_EQ(s[0], FM.MEXUNK);
    EXPECT_EQ(FM.KFLAG, -9);
    EXPECT_NE(out.find("routine FMCOS"), std::string::npos) << out;
    EXPECT_NE(out.find("routine FMSIN"), std::string::npos) << out;
    EXPECT_EQ(FM.KLEVEL, 0);
}

// Radices other than 10**7: pi, the guard digits and the series plans
// follow MBASE.
TEST_F(TrigTest, OtherRadices) {
    const Routine routines[] = {
        {"FMSIN", FMSIN, mpfr_sin},   {"FMCOS", FMCOS, mpfr_cos},   {"FMTAN", FMTAN, mpfr_tan},
        {"FMATAN", FMATAN, mpfr_atan}, {"FMASIN", FMASIN, mpfr_asin}, {"FMACOS", FMACOS, mpfr_acos},
    };
    for (auto [base, nd] : {std::pair{10.0, 40}, {100.0, 30}, {1000.0, 25}}) {
        FM.MBASE = base;
        FM.NDIG = nd;
        oracle::FMRandom rnd(static_cast<int>(base) + 1);
        for (const Routine& r : routines) {
            Tally t;
            FMNumber x;
            for (int i = 0; i < oracle::sample(15); ++i) {
                rnd.magnitude(x, nd, -20, r.f == FMASIN || r.f == FMACOS ? -0.01 : 20);
                compare(r.name, r.f, r.g, x, t);
            }
        }
    }
}

// SUM + TERM as the series did before terms were added in place: the term's
// stale words cleared, then FMADD at P digits.
bool series_add_by_core(FMNumber& SUM, FMNumber& TERM, int P) {
    for (int k = FM.NDIG + 1; k <= P; ++k) TERM[k] = 0;
    FM.NDIG = P;
    FMADD(SUM, TERM, SUM);
    return FM.KFLAG == 1;
}

// The series addition FMSADD, which adds most terms in place, against the
// plain way through FMADD: every word of the sum and of the term, the
// returned stop, KFLAG and NDIG.  Hand-made cases sit at the edges (a carry
// out of the first digit, a borrow that empties it, rounding on the word past
// the last with ties to even, a difference whose borrow comes from two words
// past the last, a term reaching further), then random ones in radices with
// one guard word (10**7, 10**4, 3) and more (2).
TEST_F(TrigTest, SeriesAdditionInPlaceMatchesTheCoreAddition) {
    struct Operand {
        double exponent;
        std::vector<double> digits;  // first digit signed
    };
    const auto make = [](const Operand& o, FMNumber& x) {
        for (int j = -1; j <= 40; ++j) x[j] = 0;
        x[-1] = 60;
        x[0] = o.exponent;
        for (size_t j = 0; j < o.digits.size(); ++j) x[static_cast<int>(j) + 1] = o.digits[j];
    };
    int failures = 0;
    // Runs both at call level 1, as inside a routine; nd is the term's
    // precision.
    const auto check = [&](FMNumber S, FMNumber T, int nd, int P, const char* what) {
        FMNumber S2 = S, T2 = T;
        ++FM.KLEVEL;
        FM.NDIG = nd;
        FM.KFLAG = -7;
        const bool stop1 = FMSADD(S, T, P);
        const int k1 = FM.KFLAG, n1 = FM.NDIG;
        FM.NDIG = nd;
        FM.KFLAG = -7;
        const bool stop2 = series_add_by_core(S2, T2, P);
        const int k2 = FM.KFLAG, n2 = FM.NDIG;
        --FM.KLEVEL;
        bool same_words = stop1 == stop2 && k1 == k2 && n1 == n2;
        for (int j = -1; j <= P; ++j) same_words = same_words && S[j] == S2[j] && T[j] == T2[j];
        if (!same_words && ++failures <= 5) ADD_FAILURE() << what << ": differs from the addition by FMADD";
    };

    const double B = FM.MBASE, H = B / 2, M = B - 1;
    struct Case {
        const char* what;
        Operand sum, term;
        int nd;
    };
    const Case cases[] = {
        {"carry out of the first digit", {1, {M, M, M, M, M}}, {0, {H, 0, 0, 0}}, 4},
        {"borrow empties the first digit", {1, {1, 0, 0, 0, 0}}, {0, {-1, 0, 0, 0}}, 4},
        {"tie on the word past the last, last digit even", {1, {1, 0, 0, 0, 4}}, {0, {1, 0, 0, 0, H}}, 5},
        {"tie on the word past the last, last digit odd", {1, {1, 0, 0, 0, 3}}, {0, {1, 0, 0, 0, H}}, 5},
        {"rounding up carries to the first digit", {1, {1, M, M, M, M}}, {0, {1, 0, 0, 0, H + 1}}, 5},
        {"difference borrowing from two words past", {1, {1, 0, 0, 0, 0}}, {-1, {-1, 0, 0, 0, 1}}, 5},
        {"difference rounding a tie after a borrow", {1, {2, 0, 0, 0, 7}}, {-1, {-1, 0, 0, H, 0}}, 5},
        {"term reaching past the kept words", {1, {3, 1, 4, 1, 5}}, {-2, {-9, 2, 6, 5, 3}}, 5},
        {"term one word below, carries inside", {1, {1, M, M, 5, 5}}, {0, {2, 0, M, M}}, 4},
        {"term as long as the sum", {0, {-7, 1, 2, 3, 4}}, {-1, {-6, 5, 6, 7, 8}}, 5},
    };
    for (const Case& c : cases) {
        FMNumber S, T;
        make(c.sum, S);
        make(c.term, T);
        check(S, T, c.nd, 5, c.what);
    }

    for (double base : {1.0e7, 1.0e4, 3.0, 2.0}) {
        FM.MBASE = base;
        FMBCON();
        std::mt19937_64 gen(static_cast<unsigned>(base) + 5);
        const double top = base - 1;
        // Digits with the values where carries, borrows and ties happen.
        const auto digit = [&] {
            switch (gen() % 6) {
                case 0: return top;
                case 1: return 0.0;
                case 2: return std::floor(base / 2);
                default: return static_cast<double>(gen() % static_cast<unsigned long>(base));
            }
        };
        for (int i = 0; i < oracle::sample(20000); ++i) {
            const int P = 2 + static_cast<int>(gen() % 25);
            const int gap = static_cast<int>(gen() % (P + 2));
            const int nd = 2 + static_cast<int>(gen() % (P - 1));
            FMNumber S, T;
            for (int j = -1; j <= 40; ++j) S[j] = T[j] = 0;
            S[-1] = 60;
            T[-1] = 50;
            S[0] = static_cast<double>(gen() % 5) - 2;
            T[0] = S[0] - gap;
            S[1] = gen() % 4 == 0 ? top : 1 + static_cast<double>(gen() % static_cast<unsigned long>(top));
            T[1] = 1 + static_cast<double>(gen() % static_cast<unsigned long>(top));
            for (int j = 2; j <= P; ++j) S[j] = digit();
            for (int j = 2; j <= nd; ++j) T[j] = digit();
            // Words past the term's precision are stale in a series.
            for (int j = nd + 1; j <= P; ++j) T[j] = digit();
            if (gen() % 2) S[1] = -S[1];
            if (gen() % 2) T[1] = -T[1];
            check(S, T, nd, P, "random case");
        }
    }
    EXPECT_EQ(failures, 0);
}

TEST_F(TrigTest, PairTracesBothResults) {
    FM.KTRACE = 1;
    FMNumber x = number("0.5"), c, s;
    FMCSSN(x, c, s);
    FM.KTRACE = 0;
    EXPECT_NE(out.find("FMCSSN"), std::string::npos) << out;
    // the call-level line, the cosine, then the sine
    const auto c_at = out.find("8.775825618"), s_at = out.find("4.794255386");
    EXPECT_NE(c_at, std::string::npos) << out;
    EXPECT_NE(s_at, std::string::npos) << out;
    EXPECT_LT(c_at, s_at) << out;
}

// ---- every routine of the three families on every kind of argument --------

bool well_formed(const FMNumber& y, int nd) {
    if (std::fabs(y[0]) >= FM.MEXOVF) {
        if (y[0] != FM.MEXOVF && y[0] != FM.MEXUNF && y[0] != FM.MEXUNK) return false;
        return std::fabs(y[1]) == 1;
    }
    if (y[1] == 0) {
        for (int k = 2; k <= nd; ++k)
            if (y[k] != 0) return false;
        return y[0] == 0;
    }
    if (std::fabs(y[1]) < 1 || std::fabs(y[1]) >= FM.MBASE) return false;
    if (std::fabs(y[0]) > FM.MEXPMX + 1) return false;
    for (int k = 2; k <= nd; ++k)
        if (y[k] < 0 || y[k] >= FM.MBASE || y[k] != std::floor(y[k])) return false;
    return true;
}

void atan2_yx(FMNumber& y, FMNumber& r) {
    FMNumber x;
    FMI2M(-3, x);
    FMATN2(y, x, r);
}
void atan2_xy(FMNumber& x, FMNumber& r) {
    FMNumber y;
    FMI2M(2, y);
    FMATN2(y, x, r);
}
void atan2_self(FMNumber& x, FMNumber& r) {
    FMNumber y = x;
    FMATN2(y, x, r);
}
void cosh_of_pair(FMNumber& x, FMNumber& c) {
    FMNumber s;
    FMCHSH(x, c, s);
}
void sinh_of_pair(FMNumber& x, FMNumber& s) {
    FMNumber c;
    FMCHSH(x, c, s);
}

TEST_F(TrigTest, EveryRoutineGivesAWellFormedResultForEveryKindOfArgument) {
    const Routine all[] = {
        {"FMSIN", FMSIN, nullptr},       {"FMCOS", FMCOS, nullptr},
        {"FMTAN", FMTAN, nullptr},       {"FMCSSN cos", cos_of_pair, nullptr},
        {"FMCSSN sin", sin_of_pair, nullptr}, {"FMATAN", FMATAN, nullptr},
        {"FMASIN", FMASIN, nullptr},     {"FMACOS", FMACOS, nullptr},
        {"FMATN2 y", atan2_yx, nullptr}, {"FMATN2 x", atan2_xy, nullptr},
        {"FMATN2 xx", atan2_self, nullptr}, {"FMSINH", FMSINH, nullptr},
        {"FMCOSH", FMCOSH, nullptr},     {"FMTANH", FMTANH, nullptr},
        {"FMCHSH cosh", cosh_of_pair, nullptr}, {"FMCHSH sinh", sinh_of_pair, nullptr},
    };
    FMSETSINK([](const char*, int, void*) {}, nullptr);
    for (int nd : {2, 3, 7, 18, 50, 51, 256}) {
        for (int degrees = 0; degrees < 2; ++degrees) {
            FM.NDIG = nd;
            FM.KANGLE = degrees ? 0 : 1;
            oracle::FMRandom rnd(nd * 2 + degrees);
            std::vector<FMNumber> args;
            for (int code : {KSP_UNKNOWN, KSP_POS_OVERFLOW, KSP_NEG_OVERFLOW, KSP_POS_UNDERFLOW,
                             KSP_NEG_UNDERFLOW})
                args.push_back(special(code));
            for (const char* t : {"0", "1", "-1", "0.5", "-0.9999999", "1.0000001", "3", "45", "90",
                                  "-180", "1e-7", "1e7", "1e30", "-1e100", "1e-100"})
                args.push_back(number(t));
            for (int e : {-FM.MEXPMX, -FM.MEXFST - 1, -FM.MEXFST, -1000, 1000, FM.MEXFST,
                          FM.MEXFST + 1, FM.MEXPMX + 1}) {
                FMNumber x;
                rnd.number_at(x, nd, e, rnd.chance(0.5) ? 1 : -1);
                args.push_back(x);
            }
            for (int i = 0; i < 6; ++i) {
                FMNumber x;
                rnd.number(x, nd, -3, 4);
                args.push_back(x);
            }
            for (const Routine& r : all) {
                for (FMNumber& x : args) {
                    FMNumber arg = x, y;
                    r.f(arg, y);
                    EXPECT_TRUE(well_formed(y, nd)) << r.name << " NDIG " << nd << " x = "
                                                    << oracle::words(x, nd) << "\n got "
                                                    << oracle::words(y, nd);
                    EXPECT_TRUE(FM.KFLAG == 0 || FM.KFLAG == -4 || FM.KFLAG == -5 ||
                                FM.KFLAG == -6 || FM.KFLAG == -9)
                        << r.name << " KFLAG " << FM.KFLAG;
                    EXPECT_EQ(FM.NDIG, nd);
                    EXPECT_EQ(FM.KLEVEL, 0);
                    EXPECT_EQ(FM.KANGLE, degrees ? 0 : 1);
                    EXPECT_EQ(FM.MEXPMX, 58455923);
                }
            }
        }
    }
}

}  // namespace
