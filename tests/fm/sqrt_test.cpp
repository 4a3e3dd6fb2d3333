// Square root: random arguments against MPFR, the special-argument table.
#include <gtest/gtest.h>

#include <mpfr.h>

#include <cmath>
#include <string>
#include <vector>

#include "common/fixture.h"
#include "common/oracle.h"
#include "fm/arith.h"
#include "fm/fmnumber.h"
#include "fm/machine.h"
#include "fm/special.h"

namespace {

class Sqrt : public testutil::FMFixture {
protected:
};

using testutil::special;

using testutil::from_text;

struct Tally {
    int cases = 0;
    int misrounded = 0;
};

// Random positive arguments, both parities of the exponent, short and full
// digit strings.  Every third argument also gets a far exponent (up to the
// limits of the range): its root must be the near one's, shifted by half the
// exponent difference (the exact references cost too much out there).
Tally against_mpfr(int ndig, int count, std::uint64_t seed) {
    Tally t;
    oracle::FMRandom rng(seed);
    const mpfr_prec_t prec = static_cast<mpfr_prec_t>(ndig * 24 + 128);
    mpfr_t a, r;
    mpfr_inits2(prec, a, r, nullptr);
    for (int k = 0; k < count; ++k) {
        FMNumber x, y;
        const int e = rng.uniform(-40, 40);
        rng.number_at(x, ndig, e, 1);
        oracle::fm_to_mpfr(x, ndig, a);
        mpfr_sqrt(r, a, MPFR_RNDN);
        FMSQRT(x, y);
        EXPECT_EQ(FM.KFLAG, 0);
        const double err = oracle::ulp_error(y, r, ndig);
        EXPECT_LE(err, 1.0) << "sqrt of " << oracle::words(x, ndig) << "\n got " << oracle::words(y, ndig);
        ++t.cases;
        if (!oracle::correctly_rounded(y, r, ndig)) ++t.misrounded;
        if (k % 3 == 0) {
            const int h = rng.uniform(-(FM.MEXPMX - 50) / 2, (FM.MEXPMX - 50) / 2);
            FMNumber xf = x, yf;
            xf[0] = e + 2 * h;
            FMSQRT(xf, yf);
            EXPECT_EQ(FM.KFLAG, 0);
            EXPECT_EQ(yf[0], y[0] + h) << "exponent shift " << 2 * h;
            for (int w = 1; w <= ndig; ++w) EXPECT_EQ(yf[w], y[w]) << "exponent shift " << 2 * h;
        }
    }
    mpfr_clears(a, r, nullptr);
    return t;
}

TEST_F(Sqrt, RandomArgumentsAtEighteenDigits) {
    Tally t = against_mpfr(18, oracle::sample(1000), 101);
    EXPECT_LE(t.misrounded * 100, t.cases) << t.misrounded << " of " << t.cases << " not correctly rounded";
    EXPECT_EQ(FM.NDIG, 18);
    EXPECT_EQ(FM.KLEVEL, 0);
    EXPECT_TRUE(unit6.empty()) << unit6;
}

TEST_F(Sqrt, RandomArgumentsAtTwoHundredFiftySixDigits) {
    FMSET(1780);
    ASSERT_EQ(FM.NDIG, 256);
    Tally t = against_mpfr(256, oracle::sample(200), 202);
    EXPECT_LE(t.misrounded * 100, t.cases) << t.misrounded << " of " << t.cases << " not correctly rounded";
    EXPECT_EQ(FM.NDIG, 256);
}

TEST_F(Sqrt, SmallPrecisionsAndOtherRadicesStillConverge) {
    // A short ladder (NDIG 2..5) and a radix of 10 exercise the first guess
    // alone.  With so few digits the random digits (biased toward MBASE - 1)
    // put roots within a guard digit of a half unit more often: a few may
    // round the other way, always within one unit (checked in against_mpfr).
    for (int ndig : {2, 3, 5, 40}) {
        FM.NDIG = ndig;
        Tally t = against_mpfr(ndig, oracle::sample(100), 300 + ndig);
        EXPECT_LE(t.misrounded, t.cases / 20 + 1) << "NDIG " << ndig;
    }
    FMSET(112);
    FM.MBASE = 10;
    FM.NDIG = 60;
    FMBCON();
    Tally t = against_mpfr(60, oracle::sample(100), 400);
    EXPECT_LE(t.misrounded, t.cases / 20 + 1);
}

// Arguments next to powers of the radix: the Newton step's root and quotient
// then straddle a power, their sums run through words of MBASE - 1 and a
// carry may pass along all of them.
TEST_F(Sqrt, ArgumentsNextToPowersOfTheRadix) {
    enum Shape { kAbove, kBelow, kOneThenTop, kTopThenOne, kTopButOne };
    for (int ndig : {18, 256}) {
        if (ndig == 256) FMSET(1780);
        const double top = FM.MBASE - 1;
        const mpfr_prec_t prec = static_cast<mpfr_prec_t>(ndig * 24 + 128);
        mpfr_t a, r;
        mpfr_inits2(prec, a, r, nullptr);
        for (Shape shape : {kAbove, kBelow, kOneThenTop, kTopThenOne, kTopButOne})
            for (int e : {0, 1, 2, 7})
                for (int at : {2, 3, ndig / 2, ndig - 1, ndig}) {
                    FMNumber x, y;
                    x[-1] = 1e9;
                    x[0] = e;
                    for (int w = 1; w <= ndig; ++w) x[w] = shape == kTopButOne ? top : 0;
                    switch (shape) {
                        case kAbove: x[1] = 1; x[at] = 1; break;                        // 1 + tiny
                        case kBelow: for (int w = 1; w <= at; ++w) x[w] = top; break;  // 1 - tiny
                        case kOneThenTop: x[1] = 1; x[at] = top; break;
                        case kTopThenOne: x[1] = top; x[at] = 1; break;
                        case kTopButOne: x[at] = top - 1; break;
                    }
                    oracle::fm_to_mpfr(x, ndig, a);
                    mpfr_sqrt(r, a, MPFR_RNDN);
                    FMSQRT(x, y);
                    EXPECT_EQ(FM.KFLAG, 0);
                    EXPECT_LE(oracle::ulp_error(y, r, ndig), 1.0)
                        << "NDIG " << ndig << " sqrt of " << oracle::words(x, ndig) << "\n got " << oracle::words(y, ndig);
                    // Normalized: a carry left in a word would pass the value check.
                    bool normal = y[1] >= 1;
                    for (int w = 1; w <= ndig; ++w) normal = normal && y[w] >= 0 && y[w] <= top;
                    EXPECT_TRUE(normal) << "NDIG " << ndig << " sqrt of " << oracle::words(x, ndig) << "\n got "
                                        << oracle::words(y, ndig);
                }
        mpfr_clears(a, r, nullptr);
    }
}

TEST_F(Sqrt, ExactSquaresGiveExactRoots) {
    struct Case {
        const char* arg;
        const char* root;
    };
    const std::vector<Case> cases = {
        {"4", "2"}, {"1", "1"}, {"0.25", "0.5"}, {"1e-14", "1e-7"}, {"1e14", "1e7"},
        {"152415787532388367501905199875019052100", "12345678901234567890"},
        {"6.25e-300", "2.5e-150"},
    };
    for (const auto& c : cases) {
        FMNumber x = from_text(c.arg), y;
        FMSQRT(x, y);
        EXPECT_EQ(FM.KFLAG, 0) << c.arg;
        FMNumber r = from_text(c.root);
        for (int w = 0; w <= FM.NDIG; ++w) ASSERT_EQ(y[w], r[w]) << c.arg << " word " << w;
    }
}

TEST_F(Sqrt, ResultMayOverwriteItsArgument) {
    FMNumber x = from_text("2"), y;
    FMSQRT(x, y);
    FMSQRT(x, x);
    for (int w = -1; w <= FM.NDIG; ++w) EXPECT_EQ(x[w], y[w]) << w;
    mpfr_t r;
    mpfr_init2(r, 600);
    mpfr_sqrt_ui(r, 2, MPFR_RNDN);
    EXPECT_TRUE(oracle::correctly_rounded(x, r, FM.NDIG)) << oracle::words(x, FM.NDIG);
    mpfr_clear(r);
}

TEST_F(Sqrt, SpecialArgumentsFollowTheTable) {
    struct Case {
        const char* name;
        FMNumber arg;
        int result;  // special code of the expected result, 0: finite
        const char* finite;  // nullptr: compare with `root`
        FMNumber root;
        int kflag;
        bool message;
    };
    // Positive numbers near the overflow and underflow thresholds (classes 14
    // and 10, computed): 4 x MBASE**(e-1) with e - 1 even has the root
    // 2 x MBASE**((e-1)/2).
    const int ebig = FM.MEXPMX - 2, etiny = -FM.MEXPMX + 4;
    FMNumber big = from_text("4"), big_root = from_text("2");
    big[0] = ebig;
    big_root[0] = (ebig - 1) / 2 + 1;
    FMNumber tiny = from_text("4"), tiny_root = from_text("2");
    tiny[0] = etiny;
    tiny_root[0] = (etiny - 1) / 2 + 1;
    const std::vector<Case> cases = {
        {"-OVERFLOW", special(KSP_NEG_OVERFLOW), KSP_UNKNOWN, nullptr, {}, -4, true},
        {"-3", from_text("-3"), KSP_UNKNOWN, nullptr, {}, -4, true},
        {"-1", from_text("-1"), KSP_UNKNOWN, nullptr, {}, -4, true},
        {"-1e-30", from_text("-1e-30"), KSP_UNKNOWN, nullptr, {}, -4, true},
        {"-UNDERFLOW", special(KSP_NEG_UNDERFLOW), KSP_UNKNOWN, nullptr, {}, -4, true},
        {"0", from_text("0"), 0, "0", {}, 0, false},
        {"+UNDERFLOW", special(KSP_POS_UNDERFLOW), KSP_UNKNOWN, nullptr, {}, -4, true},
        {"+1", from_text("1"), 0, "1", {}, 0, false},
        {"+OVERFLOW", special(KSP_POS_OVERFLOW), KSP_UNKNOWN, nullptr, {}, -4, true},
        {"UNKNOWN", special(KSP_UNKNOWN), KSP_UNKNOWN, nullptr, {}, -4, false},
        {"near overflow", big, 0, nullptr, big_root, 0, false},
        {"near underflow", tiny, 0, nullptr, tiny_root, 0, false},
    };
    for (auto c : cases) {
        unit6.clear();
        FMNumber y;
        FMSQRT(c.arg, y);
        EXPECT_EQ(FM.KFLAG, c.kflag) << c.name;
        EXPECT_EQ(unit6.find("in routine FMSQRT") != std::string::npos, c.message) << c.name << "\n" << unit6;
        EXPECT_EQ(FM.KLEVEL, 0) << c.name;
        EXPECT_EQ(FM.NDIG, 18) << c.name;
        EXPECT_EQ(FM.MEXPMX, 58455923) << c.name;
        if (c.result) {
            FMNumber e = special(c.result);
            EXPECT_EQ(y[0], e[0]) << c.name;
            EXPECT_EQ(y[1], e[1]) << c.name;
        } else if (c.finite) {
            FMNumber r = from_text(c.finite);
            for (int w = 0; w <= FM.NDIG; ++w) EXPECT_EQ(y[w], r[w]) << c.name << " word " << w;
        } else {
            for (int w = 0; w <= FM.NDIG; ++w) EXPECT_EQ(y[w], c.root[w]) << c.name << " word " << w;
        }
    }
}

TEST_F(Sqrt, AccuracyWordFollowsTheArgument) {
    FMNumber x = from_text("2"), y;
    x[-1] = 50;
    FMSQRT(x, y);
    EXPECT_EQ(y[-1], 50);
    x[-1] = 1000;
    FMSQRT(x, y);
    // Never more than the caller's digits can carry.
    EXPECT_LE(y[-1], std::nearbyint(FM.NDIG * static_cast<double>(FM.ALG2MB)));
    EXPECT_GT(y[-1], (FM.NDIG - 1) * static_cast<double>(FM.ALG2MB));
}

TEST_F(Sqrt, NoRoomForGuardDigitsGivesUnknown) {
    FM.NDIG = NDG2MX - 1;
    FMNumber x = from_text("2"), y;
    FMSQRT(x, y);
    EXPECT_EQ(y[0], FM.MEXUNK);
    EXPECT_EQ(FM.KFLAG, -9);
    EXPECT_EQ(FM.NDIG, NDG2MX - 1);
    EXPECT_EQ(FM.KLEVEL, 0);
    EXPECT_NE(unit6.find("in routine FMSQRT"), std::string::npos) << unit6;
    EXPECT_NE(unit6.find("Precision could not be raised"), std::string::npos) << unit6;
}

}  // namespace
