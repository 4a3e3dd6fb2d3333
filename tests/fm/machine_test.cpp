// Conversions between FMNumbers and machine integers, singles and doubles.
#include <gtest/gtest.h>

#include <gmp.h>
#include <mpfr.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "common/fixture.h"
#include "common/oracle.h"
#include "fm/fmnumber.h"
#include "fm/intpart.h"
#include "fm/machine.h"
#include "fm/special.h"

namespace {

// Fixture for the conversion tests. Its warned helper searches the captured unit-6 text for "in
// routine " followed by a routine name, so a test can check which routine, if any, wrote a
// warning.
class Machine : public testutil::FMFixture {
protected:
    // This is a substring search, so a name that is a prefix of a longer routine name would also
    // match.
    bool warned(const char* routine) const {
        return unit6.find(std::string("in routine ") + routine) != std::string::npos;
    }
};

using testutil::from_text;

using testutil::special;

// The UNKNOWN special value is recognised by its exponent word MEXUNK and first digit 1; no other
// words are checked.
bool is_unknown(const FMNumber& x) { return x[0] == FM.MEXUNK && x[1] == 1; }

// The exact value of x as an integer, or false when it is not one.
bool exact_integer(const FMNumber& x, mpz_t out) {
    // The oracle splits x into an integer in out and a power E, and the value is out x MBASE**E;
    // the branches below scale out by that power.
    long E;
    oracle::fm_to_mpz(x, FM.NDIG, out, E);
    // With a negative power the value is an integer only when MBASE**(-E) divides out exactly. For
    // example, with MBASE 10**7, out = 15 and E = -1 give 1.5e-6, which is not divisible, so the
    // result is false and out keeps the unscaled digits.
    if (E < 0) {
        mpz_t p;
        mpz_init(p);
        mpz_ui_pow_ui(p, static_cast<unsigned long>(FM.MBASE), static_cast<unsigned long>(-E));
        const bool divisible = mpz_divisible_p(out, p);
        if (divisible) mpz_divexact(out, out, p);
        mpz_clear(p);
        return divisible;
    }
    mpz_t p;
    mpz_init(p);
    // With E >= 0 the value is always an integer: out x MBASE**E.
    mpz_ui_pow_ui(p, static_cast<unsigned long>(FM.MBASE), static_cast<unsigned long>(E));
    mpz_mul(out, out, p);
    mpz_clear(p);
    return true;
}

// ---- Machine integers --------------------------------------------------------

TEST_F(Machine, EveryKindOfIntegerConvertsExactlyAndBack) {
    // The values sit on both sides of the two-word boundary in radix 10**7 (9999999 fits one
    // digit, 10000000 needs two). INT_MIN is left out because its magnitude is not an int; the
    // next test covers it.
    std::vector<int> values = {0, 1, -1, 2, 9999999, 10000000, -10000000, 10000001,
                               123456789, -123456789, INT_MAX, INT_MAX - 1,
                               INT_MIN + 1, -INT_MAX};
    // A fixed seed makes the random sample the same on every run.
    oracle::FMRandom rng(7);
    // The lower bound INT_MIN + 1 keeps INT_MIN out of the random values as well.
    for (int k = 0; k < oracle::sample(500); ++k) values.push_back(rng.uniform(INT_MIN + 1, INT_MAX));
    // NDIG 2 and 256 are the ends of the range that FMWMSG reports for KFLAG -1, so conversion is
    // checked at the smallest and largest precision.
    for (int ndig : {2, 3, 18, 256}) {
        FM.NDIG = ndig;
        for (int v : values) {
            FMNumber x;
            // KFLAG is preset to a nonzero value, so the check below proves that FMI2M itself set
            // it to 0.
            FM.KFLAG = 99;
            FMI2M(v, x);
            EXPECT_EQ(FM.KFLAG, 0);
            // Word -1 holds the accuracy in bits, the nearest integer to NDIG x ALG2MB. For
            // example, NDIG 2 with log2(10**7) of about 23.2535 gives 46.507, which rounds to 47.
            EXPECT_EQ(x[-1], std::nearbyint(ndig * static_cast<double>(FM.ALG2MB)));
            mpz_t n;
            mpz_init(n);
            // If the result is not an integer, comparing n would be meaningless, so the test stops
            // here.
            ASSERT_TRUE(exact_integer(x, n)) << v;
            EXPECT_EQ(mpz_cmp_si(n, v), 0) << v << " at NDIG " << ndig << ": " << oracle::words(x, ndig);
            mpz_clear(n);
            int back = 0;
            FMM2I(x, back);
            EXPECT_EQ(back, v);
            EXPECT_EQ(FM.KFLAG, 0);
        }
    }
    EXPECT_TRUE(unit6.empty()) << unit6;
}

TEST_F(Machine, MostNegativeIntegerConvertsExactly) {
    // Its magnitude is INTLIM + 1: the conversion may not negate it as an int.
    for (int ndig : {2, 18}) {
        FM.NDIG = ndig;
        FMNumber x;
        FMI2M(INT_MIN, x);
        mpz_t n;
        mpz_init(n);
        ASSERT_TRUE(exact_integer(x, n));
        EXPECT_EQ(mpz_cmp_si(n, INT_MIN), 0) << oracle::words(x, ndig);
        mpz_clear(n);
        EXPECT_EQ(FM.KFLAG, 0);
    }
    // The way back is limited to |MA| <= INTLIM.
    FMNumber x;
    // NDIG is still 18 from the last pass of the loop.
    FMI2M(INT_MIN, x);
    int back = 0;
    FMM2I(x, back);
    // FMI2M accepts INT_MIN, but FMM2I refuses it and returns IUNKNV with KFLAG -4.
    EXPECT_EQ(back, FM.IUNKNV);
    EXPECT_EQ(FM.KFLAG, -4);
}

TEST_F(Machine, ResultMayBeTheInputOfAnotherConversion) {
    FMNumber x;
    FMI2M(-42, x);
    FMI2M(7, x);  // overwrites every word it owns
    int back = 0;
    FMM2I(x, back);
    EXPECT_EQ(back, 7);
}

// Truncation goes toward zero: -2.7 gives -2, and 2147483647.999 still gives INT_MAX. Anything
// beyond +/-INT_MAX, and each overflow special, gives IUNKNV with a warning. The underflow
// specials give 0 silently, and UNKNOWN gives IUNKNV with KFLAG -4 and no message.
TEST_F(Machine, TruncationToIntegerAndItsFailures) {
    struct Case {
        const char* text;  // nullptr: use `code`
        int code;
        int expected;      // 0 with kflag -4 means IUNKNV
        int kflag;
        bool message;
    };
    const int unk = 0;
    const std::vector<Case> cases = {
        {"-2.7", 0, -2, 0, false},
        {"0.9", 0, 0, 0, false},
        {"-0.9", 0, 0, 0, false},
        {"2147483647", 0, INT_MAX, 0, false},
        {"2147483647.999", 0, INT_MAX, 0, false},
        {"-2147483647.5", 0, -INT_MAX, 0, false},
        {"2147483648", 0, unk, -4, true},
        {"-2147483648", 0, unk, -4, true},
        {"1e40", 0, unk, -4, true},
        {"12345678901234567", 0, unk, -4, true},
        {"1e-40", 0, 0, 0, false},
        {"10000000", 0, 10000000, 0, false},
        {nullptr, KSP_POS_OVERFLOW, unk, -4, true},
        {nullptr, KSP_NEG_OVERFLOW, unk, -4, true},
        {nullptr, KSP_POS_UNDERFLOW, 0, 0, false},
        {nullptr, KSP_NEG_UNDERFLOW, 0, 0, false},
        {nullptr, KSP_UNKNOWN, unk, -4, false},
    };
    for (const auto& c : cases) {
        // Clearing the captured text lets warned see only the output of this case.
        unit6.clear();
        FMNumber x = c.text ? from_text(c.text) : special(c.code);
        // v is preset to a nonzero value, so the cases expecting 0 prove that FMM2I wrote the
        // result.
        int v = 12345;
        FMM2I(x, v);
        const std::string what = c.text ? c.text : std::to_string(c.code);
        EXPECT_EQ(FM.KFLAG, c.kflag) << what;
        EXPECT_EQ(v, c.kflag == -4 ? FM.IUNKNV : c.expected) << what;
        EXPECT_EQ(warned("FMM2I"), c.message) << what << "\n" << unit6;
        // Each call must return the call level to 0, including the calls that fail.
        EXPECT_EQ(FM.KLEVEL, 0);
    }
}

// ---- Doubles to FMNumbers ----------------------------------------------------

// The exact value of a double, to any precision.
void exact_double(double x, mpfr_t out) {
    // 64 bits of mantissa hold all 53 bits of a double, so mpfr_set_d is exact here. The caller
    // must clear out.
    mpfr_init2(out, 64);
    mpfr_set_d(out, x, MPFR_RNDN);
}

// True when the double's exact value has at most NDIG radix digits.
bool fits(double x, int ndig) {
    // The oracle converts the exact value to ndig radix digits and back, and the test checks that
    // it comes back unchanged. 30 bits per word exceeds log2(MBASE) for any radix below 2**30, so
    // the return trip itself loses nothing.
    mpfr_t v;
    exact_double(x, v);
    FMNumber r{};
    oracle::mpfr_to_fm(v, ndig, r);
    mpfr_t back;
    mpfr_init2(back, 200 + 30 * ndig);
    oracle::fm_to_mpfr(r, ndig, back);
    const bool same = mpfr_equal_p(back, v) != 0;
    mpfr_clears(v, back, nullptr);
    return same;
}

// Case 0 gives an integer of up to 60 bits with a random sign. Case 1 gives a value scaled below
// 2**-1022. Case 2 gives a 12-bit integer over a power of two up to 2**30, which is short and
// exact. Every other draw gives a normal double with a mantissa in [1, 2) and an exponent of
// +/-1020, which keeps it from overflowing.
double random_double(oracle::FMRandom& rng) {
    switch (rng.uniform(0, 5)) {
        case 0:  // an integer
            return std::trunc(std::ldexp(rng.unit(), rng.uniform(0, 60))) * (rng.chance(0.5) ? 1 : -1);
        case 1:  // subnormal
            return std::ldexp(rng.unit(), -1022 - rng.uniform(1, 50));
        case 2:  // a short binary fraction
            return std::ldexp(std::trunc(rng.unit() * 4096), -rng.uniform(1, 30));
        default: {
            const double m = 1 + rng.unit();
            return std::ldexp(m, rng.uniform(-1020, 1020)) * (rng.chance(0.5) ? 1 : -1);
        }
    }
}

TEST_F(Machine, ExactDoubleConversionAgainstTheBinaryValue) {
    oracle::FMRandom rng(11);
    for (int ndig : {18, 256}) {
        // FMSET's argument is not a digit count; the assertion pins that 112 and 1780 select NDIG
        // 18 and 256.
        FMSET(ndig == 18 ? 112 : 1780);
        ASSERT_EQ(FM.NDIG, ndig);
        int exact_cases = 0;
        for (int k = 0; k < oracle::sample(400); ++k) {
            // The first three draws are fixed edge values: 0.1 (inexact in binary), the largest
            // double, and the smallest subnormal.
            const double x = k == 0 ? 0.1 : (k == 1 ? DBL_MAX : (k == 2 ? DBL_TRUE_MIN : random_double(rng)));
            FMNumber m;
            FMDP2M(x, m);
            ASSERT_EQ(FM.KFLAG, 0);
            // FMDP2M may work at a raised precision, but it must restore NDIG before it returns.
            ASSERT_EQ(FM.NDIG, ndig);
            mpfr_t v;
            exact_double(x, v);
            // When the exact binary value fits in ndig digits, every word must match the oracle.
            // Otherwise the result may be off by at most one unit in the last place.
            if (fits(x, ndig)) {
                ++exact_cases;
                FMNumber r{};
                oracle::mpfr_to_fm(v, ndig, r);
                for (int w = 0; w <= ndig; ++w)
                    ASSERT_EQ(m[w], r[w]) << x << " word " << w << "\n" << oracle::words(m, ndig);
            } else {
                EXPECT_LE(oracle::ulp_error(m, v, ndig), 1.0) << x << "\n" << oracle::words(m, ndig);
            }
            mpfr_clear(v);
        }
        // This keeps the exact-comparison branch from passing vacuously.
        EXPECT_GT(exact_cases, 10);
    }
}

TEST_F(Machine, ExactDoubleConversionShowsTheBinaryValueOfATenth) {
    FMNumber m;
    FMDP2M(0.1, m);
    // 0.1000000000000000055511151231257827...: in radix 10**7 the digits
    // 1000000 0000000 0005551 1151231 2578270 ...
    EXPECT_EQ(m[0], 0);
    // The leading digit 1000000 is 0.1 in radix 10**7 with exponent 0. Word 2 is zero because the
    // binary error of 0.1 begins near the 17th decimal place.
    EXPECT_EQ(m[1], 1000000);
    EXPECT_EQ(m[2], 0);
    EXPECT_EQ(m[3], 5551);
    EXPECT_EQ(m[4], 1151231);
}

TEST_F(Machine, FastDoubleConversionKeepsItsDigits) {
    // The fast routines keep nint(DDIGDP) + 3 words of the value and zero the rest.
    const int kept = static_cast<int>(std::nearbyint(FM.DDIGDP)) + 3;
    oracle::FMRandom rng(5);
    for (int k = 0; k < oracle::sample(400); ++k) {
        const double x = random_double(rng);
        for (int single = 0; single < 2; ++single) {
            // For the single path, the reference uses the float-rounded value, because that is
            // what FMSP2M receives.
            const double arg = single ? static_cast<double>(static_cast<float>(x)) : x;
            // Doubles that overflow to infinity or flush to zero as floats are skipped; the
            // non-finite cases are tested separately.
            if (single && (!std::isfinite(arg) || arg == 0)) continue;
            FMNumber m;
            if (single) {
                FMSP2M(static_cast<float>(x), m);
            } else {
                FMDPM(x, m);
            }
            ASSERT_EQ(FM.KFLAG, 0);
            mpfr_t v;
            exact_double(arg, v);
            // Digits past the kept ones are zero, and the kept ones are the
            // exact value rounded to nearest.
            for (int w = kept + 1; w <= FM.NDIG; ++w) ASSERT_EQ(m[w], 0) << arg;
            EXPECT_TRUE(oracle::correctly_rounded(m, v, kept)) << arg << "\n" << oracle::words(m, kept);
            mpfr_clear(v);
        }
    }
}

// Each value is exact both as a float and as a double: 1048575 is 2**20 - 1, within a float's 24
// bits, and the fractions are short powers of two. So the fast paths must reproduce the exact
// decimal in every word.
TEST_F(Machine, FastConversionIsExactForSmallIntegersAndSixtyFourths) {
    struct Case {
        double x;
        const char* exact;
    };
    const std::vector<Case> cases = {
        {0.25, "0.25"}, {-0.75, "-0.75"}, {1.0 / 4096, "0.000244140625"}, {0, "0"},
        {1048575, "1048575"}, {-1048575, "-1048575"}, {3, "3"}, {0.5, "0.5"},
    };
    for (const auto& c : cases) {
        FMNumber m;
        FMDPM(c.x, m);
        FMNumber r = from_text(c.exact);
        for (int w = 0; w <= FM.NDIG; ++w) ASSERT_EQ(m[w], r[w]) << c.x << " word " << w;
        FMSP2M(static_cast<float>(c.x), m);
        for (int w = 0; w <= FM.NDIG; ++w) ASSERT_EQ(m[w], r[w]) << c.x << " (single) word " << w;
    }
}

// NaN becomes UNKNOWN with KFLAG -4, and +/-infinity becomes +/-OVERFLOW with KFLAG -5. Each of
// the three routines must warn under its own name.
TEST_F(Machine, NonFiniteDoublesBecomeSpecialValuesWithAWarning) {
    struct Case {
        double x;
        int code;
        int kflag;
    };
    const double inf = std::numeric_limits<double>::infinity();
    const std::vector<Case> cases = {
        {std::numeric_limits<double>::quiet_NaN(), KSP_UNKNOWN, -4},
        {inf, KSP_POS_OVERFLOW, -5},
        {-inf, KSP_NEG_OVERFLOW, -5},
    };
    for (const auto& c : cases) {
        // The cases are checked in order: 0 is FMDP2M, 1 is FMDPM and 2 is FMSP2M.
        for (int routine = 0; routine < 3; ++routine) {
            unit6.clear();
            FMNumber m;
            const char* name = routine == 0 ? "FMDP2M" : (routine == 1 ? "FMDPM" : "FMSP2M");
            if (routine == 0) FMDP2M(c.x, m);
            if (routine == 1) FMDPM(c.x, m);
            if (routine == 2) FMSP2M(static_cast<float>(c.x), m);
            FMNumber expect = special(c.code);
            EXPECT_EQ(m[0], expect[0]) << name << " " << c.x;
            EXPECT_EQ(m[1], expect[1]) << name << " " << c.x;
            EXPECT_EQ(FM.KFLAG, c.kflag) << name;
            EXPECT_TRUE(warned(name)) << name << "\n" << unit6;
            EXPECT_EQ(FM.KLEVEL, 0);
        }
    }
}

TEST_F(Machine, ExactConversionNeedsRoomForItsGuardDigit) {
    // At NDG2MX there is no room above NDIG for the guard digit. FMDP2M must then return UNKNOWN
    // with KFLAG -9, leave NDIG unchanged and report that precision could not be raised.
    FM.NDIG = NDG2MX;
    FMNumber m;
    FMDP2M(1.5, m);
    EXPECT_TRUE(is_unknown(m));
    EXPECT_EQ(FM.KFLAG, -9);
    EXPECT_EQ(FM.NDIG, NDG2MX);
    EXPECT_TRUE(warned("FMDP2M")) << unit6;
    EXPECT_NE(unit6.find("Precision could not be raised"), std::string::npos);
}

// ---- FMNumbers to doubles and singles ----------------------------------------

TEST_F(Machine, DoubleOfRandomValuesIsWithinTwoUnitsOfTheNearest) {
    oracle::FMRandom rng(3);
    for (int k = 0; k < oracle::sample(600); ++k) {
        FMNumber x;
        rng.magnitude(x, FM.NDIG, -73, 73);
        double d = 0;
        FMM2DP(x, d);
        ASSERT_EQ(FM.KFLAG, 0) << oracle::words(x, FM.NDIG);
        mpfr_t v;
        mpfr_init2(v, 800);
        oracle::fm_to_mpfr(x, FM.NDIG, v);
        const double ref = mpfr_get_d(v, MPFR_RNDN);
        // Agreement within two units of the nearest double, relative to the reference value.
        EXPECT_LE(std::fabs(d - ref), 2 * std::fabs(ref) * DBL_EPSILON) << oracle::decimal(v);
        float s = 0;
        FMM2SP(x, s);
        // Singles are checked only well inside the float range, so no case here should give KFLAG
        // -4 or -10.
        if (std::fabs(ref) < 1e37 && std::fabs(ref) > 1e-37) {
            ASSERT_EQ(FM.KFLAG, 0) << oracle::decimal(v);
            const float sref = mpfr_get_flt(v, MPFR_RNDN);
            EXPECT_LE(std::fabs(s - sref), std::fabs(sref) * FLT_EPSILON) << oracle::decimal(v);
        }
        mpfr_clear(v);
    }
}

TEST_F(Machine, IntegersConvertToDoublesExactly) {
    // 16777217 is 2**24 + 1: it has no exact float but is exact as a double.
    for (int v : {0, 1, -1, 10000000, INT_MAX, -INT_MAX, 16777217}) {
        FMNumber x;
        FMI2M(v, x);
        double d = -1;
        FMM2DP(x, d);
        EXPECT_EQ(d, static_cast<double>(v));
        EXPECT_EQ(FM.KFLAG, 0);
    }
}

// The cases bound the double conversion: 9.9e73 and -1.5e-73 convert, 1e80 and -1e75 are refused
// with KFLAG -4, and 1e-80 gives zero with KFLAG -10. Singles accept 9e36 and 2e-37. An UNKNOWN
// argument is refused silently, but the overflow and underflow specials are refused with a
// warning.
TEST_F(Machine, DoubleAndSingleLimits) {
    struct Case {
        const char* text;  // nullptr: use code
        int code;
        bool single;
        double expected;   // NaN: RUNKNV
        int kflag;
        const char* message;  // substring of unit 6, or nullptr for silence
    };
    // A NaN in expected marks the cases whose result must equal RUNKNV.
    const double runknv = std::numeric_limits<double>::quiet_NaN();
    const std::vector<Case> cases = {
        {"1e-400", 0, false, 0, -10, "too small in magnitude to convert to double precision"},
        {"1e-80", 0, false, 0, -10, "too small in magnitude to convert to double precision"},
        {"1e80", 0, false, runknv, -4, "Invalid input argument"},
        {"-1e75", 0, false, runknv, -4, "Invalid input argument"},
        {"9.9e73", 0, false, 9.9e73, 0, nullptr},
        {"-1.5e-73", 0, false, -1.5e-73, 0, nullptr},
        {"1e40", 0, true, runknv, -4, "Invalid input argument"},
        {"1e-40", 0, true, 0, -10, "too small in magnitude to convert to single precision"},
        {"9e36", 0, true, 9e36, 0, nullptr},
        {"2e-37", 0, true, 2e-37, 0, nullptr},
        {nullptr, KSP_UNKNOWN, false, runknv, -4, nullptr},
        {nullptr, KSP_UNKNOWN, true, runknv, -4, nullptr},
        {nullptr, KSP_POS_OVERFLOW, false, runknv, -4, "Invalid input argument"},
        {nullptr, KSP_NEG_UNDERFLOW, true, runknv, -4, "Invalid input argument"},
    };
    for (const auto& c : cases) {
        unit6.clear();
        FMNumber x = c.text ? from_text(c.text) : special(c.code);
        double d = 12345;
        if (c.single) {
            float s = 12345;
            FMM2SP(x, s);
            // Widening the float to a double lets both kinds share the checks below.
            d = s;
        } else {
            FMM2DP(x, d);
        }
        const std::string what = std::string(c.text ? c.text : std::to_string(c.code)) +
                                 (c.single ? " single" : " double");
        EXPECT_EQ(FM.KFLAG, c.kflag) << what;
        if (std::isnan(c.expected)) {
            EXPECT_EQ(d, static_cast<double>(FM.RUNKNV)) << what;
        } else if (c.expected == 0) {
            EXPECT_EQ(d, 0) << what;
        } else {
            // The tolerance is one float epsilon for singles and two double epsilons for doubles,
            // relative to the expected value.
            const double tol = (c.single ? FLT_EPSILON : 2 * DBL_EPSILON) * std::fabs(c.expected);
            EXPECT_NEAR(d, c.expected, tol) << what;
        }
        if (c.message) {
            EXPECT_NE(unit6.find(c.message), std::string::npos) << what << "\n" << unit6;
            EXPECT_TRUE(warned(c.single ? "FMM2SP" : "FMM2DP")) << what << "\n" << unit6;
        } else {
            EXPECT_TRUE(unit6.empty()) << what << "\n" << unit6;
        }
        EXPECT_EQ(FM.KLEVEL, 0);
    }
}

}  // namespace

namespace {

// Words that no routine produces: every entry point that reads them refuses
// them (UNKNOWN or IUNKNV/RUNKNV with a negative KFLAG) instead of looping or
// computing on them.
TEST_F(Machine, MalformedNumbersAreRefused) {
    // Word 0 (the exponent) and word 1 (the first digit) are overwritten with values that no
    // routine produces. The test checks that conversion, a square root and integer-part extraction
    // all refuse them.
    struct Bad {
        const char* what;
        double exponent;
        double first;
    };
    const std::vector<Bad> bad = {
        {"NaN exponent", std::numeric_limits<double>::quiet_NaN(), 5},
        {"fractional exponent", 2.5, 5},
        {"exponent beyond the range", 1e12, 5},
        {"first digit = MBASE", 1, 10000000},
        {"NaN first digit", 1, std::numeric_limits<double>::quiet_NaN()},
    };
    for (const auto& b : bad) {
        // Starting from a valid 3 keeps every other word well formed, so only the two bad words
        // are under test.
        FMNumber x = from_text("3");
        x[0] = b.exponent;
        x[1] = b.first;
        FMNumber y;
        int i = 0;
        // a is reset from x before each routine, so one routine's handling of its argument cannot
        // affect the next.
        FMNumber a = x;
        FMM2I(a, i);
        EXPECT_EQ(i, FM.IUNKNV) << b.what;
        EXPECT_LT(FM.KFLAG, 0) << b.what;
        double d = 0;
        a = x;
        FMM2DP(a, d);
        EXPECT_EQ(d, static_cast<double>(FM.RUNKNV)) << b.what;
        EXPECT_LT(FM.KFLAG, 0) << b.what;
        a = x;
        FMSQRT(a, y);
        EXPECT_EQ(y[0], FM.MEXUNK) << b.what;
        EXPECT_LT(FM.KFLAG, 0) << b.what;
        a = x;
        FMINT(a, y);
        EXPECT_EQ(y[0], FM.MEXUNK) << b.what;
        EXPECT_LT(FM.KFLAG, 0) << b.what;
        EXPECT_EQ(FM.KLEVEL, 0) << b.what;
        // No refusal may leave NDIG raised.
        EXPECT_EQ(FM.NDIG, 18) << b.what;
    }
}

}  // namespace
