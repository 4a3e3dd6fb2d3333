// The stored constants: the six 150-place strings, the saved values with
// their radix and digit keys, FMPI with the "NOEQ  " marker, and the series
// that take over beyond 150 places.
#include <gtest/gtest.h>

#include <mpfr.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>

#include "common/fixture.h"
#include "common/oracle.h"
#include "fm/arith.h"
#include "fm/fmnumber.h"
#include "fm/machine.h"
#include "fm/savedconst.h"
#include "fm/special.h"
#include "fmfunc/constants.h"
#include "fmfunc/exp.h"
#include "fmfunc/log.h"

namespace {

class Constants : public testutil::FMFixture {
protected:
};

enum Which { PI, E, LN2, LN3, LN5, LN7 };

void reference(Which c, mpfr_t r) {
    switch (c) {
        case PI: mpfr_const_pi(r, MPFR_RNDN); break;
        case E: mpfr_set_ui(r, 1, MPFR_RNDN); mpfr_exp(r, r, MPFR_RNDN); break;
        case LN2: mpfr_const_log2(r, MPFR_RNDN); break;
        case LN3: mpfr_set_ui(r, 3, MPFR_RNDN); mpfr_log(r, r, MPFR_RNDN); break;
        case LN5: mpfr_set_ui(r, 5, MPFR_RNDN); mpfr_log(r, r, MPFR_RNDN); break;
        case LN7: mpfr_set_ui(r, 7, MPFR_RNDN); mpfr_log(r, r, MPFR_RNDN); break;
    }
}

struct Stored {
    Which which;
    const char* text;
    const char* begins;
};

const Stored stored[] = {
    {PI, FMSTRING_PI, "3.14159265358979323846"},  {E, FMSTRING_E, "2.71828182845904523536"},
    {LN2, FMSTRING_LN2, "0.69314718055994530941"}, {LN3, FMSTRING_LN3, "1.09861228866810969139"},
    {LN5, FMSTRING_LN5, "1.60943791243410037460"}, {LN7, FMSTRING_LN7, "1.94591014905531330510"},
};

mpfr_prec_t reference_bits(int ndig) { return static_cast<mpfr_prec_t>(ndig * 24 + 160); }

TEST_F(Constants, StoredStringsCarryTheFirst150Decimals) {
    mpfr_t s, r, d;
    mpfr_inits2(2000, s, r, d, nullptr);
    for (const auto& c : stored) {
        ASSERT_EQ(std::strlen(c.text), 155u) << c.begins;
        EXPECT_EQ(std::strncmp(c.text, c.begins, std::strlen(c.begins)), 0) << c.text;
        EXPECT_TRUE(std::isdigit(static_cast<unsigned char>(c.text[0])));
        EXPECT_EQ(c.text[1], '.');
        for (int k = 2; k < 152; ++k) EXPECT_TRUE(std::isdigit(static_cast<unsigned char>(c.text[k]))) << k;
        EXPECT_STREQ(c.text + 152, "   ");
        // 0 <= constant - string < 10**-150: the first 150 places, cut off.
        std::string digits(c.text, 152);
        mpfr_set_str(s, digits.c_str(), 10, MPFR_RNDN);
        reference(c.which, r);
        mpfr_sub(d, r, s, MPFR_RNDN);
        EXPECT_GE(mpfr_sgn(d), 0) << c.begins;
        mpfr_mul_ui(d, d, 1, MPFR_RNDN);
        mpfr_t bound;
        mpfr_init2(bound, 2000);
        mpfr_set_str(bound, "1e-150", 10, MPFR_RNDN);
        EXPECT_LT(mpfr_cmp(d, bound), 0) << c.begins;
        mpfr_clear(bound);
    }
    mpfr_clears(s, r, d, nullptr);
}

// The saved value of a constant after the routine that makes it has run.
const FMNumber& saved(Which c) {
    switch (c) {
        case PI: return FM_SAVED_PI.value;
        case E: return FM_SAVED_E.value;
        case LN2: return FM_SAVED_LOGS.ln2;
        case LN3: return FM_SAVED_LOGS.ln3;
        case LN5: return FM_SAVED_LOGS.ln5;
        default: return FM_SAVED_LOGS.ln7;
    }
}
int saved_digits(Which c) {
    return c == PI ? FM_SAVED_PI.ndig : c == E ? FM_SAVED_E.ndig : FM_SAVED_LOGS.ndig;
}
double saved_radix(Which c) {
    return c == PI ? FM_SAVED_PI.radix : c == E ? FM_SAVED_E.radix : FM_SAVED_LOGS.radix;
}

// Makes the constant through its public route: FMPI, FMEXP(1), FMLNI(n).
void make(Which c, FMNumber& out) {
    FMNumber one;
    switch (c) {
        case PI: FMPI(out); break;
        case E: FMI2M(1, one); FMEXP(one, out); break;
        case LN2: FMLNI(2, out); break;
        case LN3: FMLNI(3, out); break;
        case LN5: FMLNI(5, out); break;
        case LN7: FMLNI(7, out); break;
    }
}

// Each constant at the given radix and precision: the result correctly
// rounded and the saved value right to within a unit of its own last digit.
void check_all(double radix, int ndig, const char* what) {
    FMSET(112);
    FM.MBASE = radix;
    FMBCON();
    FM.NDIG = ndig;
    for (const auto& c : stored) {
        FMNumber y;
        make(c.which, y);
        EXPECT_EQ(FM.KFLAG, 0) << what << " " << c.begins;
        EXPECT_EQ(FM.NDIG, ndig);
        EXPECT_EQ(FM.KLEVEL, 0);
        mpfr_t r;
        mpfr_init2(r, reference_bits(saved_digits(c.which) + 2));
        reference(c.which, r);
        EXPECT_TRUE(oracle::correctly_rounded(y, r, ndig))
            << what << " " << c.begins << " NDIG " << ndig << " " << oracle::words(y, ndig);
        ASSERT_GE(saved_digits(c.which), ndig) << what << " " << c.begins;
        EXPECT_EQ(saved_radix(c.which), radix);
        // A string conversion is right to its last digit; a series carries two
        // spare digits and may be a little off in the last one.
        const int S = static_cast<int>(345.38773f / FM.ALNMB);
        const bool from_string = saved_digits(c.which) == std::min(S, NDG2MX);
        EXPECT_LE(oracle::ulp_error(saved(c.which), r, saved_digits(c.which)), from_string ? 0.5 : FM.MBASE)
            << what << " " << c.begins << " saved at " << saved_digits(c.which);
        mpfr_clear(r);
    }
}

TEST_F(Constants, FromTheStringsAtTheUsualPrecisions) {
    for (int ndig : {2, 5, 16, 18, 19}) check_all(1e7, ndig, "radix 1e7");
    // 100 decimal digits in radix 10: 149 radix digits come from the strings.
    check_all(10, 100, "radix 10");
    EXPECT_EQ(FM_SAVED_PI.ndig, 149);
    EXPECT_EQ(FM_SAVED_E.ndig, 149);
    EXPECT_EQ(FM_SAVED_LOGS.ndig, 149);
}

TEST_F(Constants, FromTheSeriesBeyond150Places) {
    // Radix 10 at 200 digits and radix 10**7 at 256 (about 1800 places).
    check_all(10, 200, "radix 10 series");
    EXPECT_EQ(FM_SAVED_PI.ndig, 200 + 7 + 2);  // NDIG, guard digits, two for the series
    check_all(1e7, 256, "radix 1e7 series");
    // Radix 1000: the strings give 49 digits, kept whole for later requests.
    check_all(1000, 40, "radix 1000");
    EXPECT_EQ(FM_SAVED_PI.ndig, 49);
    check_all(100, 150, "radix 100 series");
}

TEST_F(Constants, SeriesForPiAtOddPrecisions) {
    for (int ndig : {2, 3, 9, 21, 22, 23, 64, 150, 326}) {
        FM.NDIG = ndig;
        FMNumber p;
        FMPIS(p);
        mpfr_t r;
        mpfr_init2(r, reference_bits(ndig));
        mpfr_const_pi(r, MPFR_RNDN);
        // Good to all but the last digit: the refresh runs it with two spare digits.
        EXPECT_LE(oracle::ulp_error(p, r, ndig), FM.MBASE) << "NDIG " << ndig;
        EXPECT_EQ(FM.NDIG, ndig);
        mpfr_clear(r);
    }
}

TEST_F(Constants, SecondCallReusesTheSavedValue) {
    FMNumber p1, p2;
    FMPI(p1);
    ASSERT_EQ(FM_SAVED_PI.ndig, 21);  // 345.38773 / ln 10**7 radix digits
    ASSERT_EQ(FM_SAVED_PI.radix, 1e7);
    // A marker in the saved value's accuracy word survives a reuse only.
    FM_SAVED_PI.value[-1] = 12345;
    FMPI(p2);
    EXPECT_EQ(FM_SAVED_PI.value[-1], 12345);
    for (int k = 0; k <= FM.NDIG; ++k) EXPECT_EQ(p1[k], p2[k]) << k;
    // A longer request replaces it: 19 digits plus guard digits need 21, so
    // 20 digits (22 with guard digits) go to the series.
    FM.NDIG = 20;
    FMPI(p2);
    EXPECT_NE(FM_SAVED_PI.value[-1], 12345);
    EXPECT_EQ(FM_SAVED_PI.ndig, 24);
}

TEST_F(Constants, ChangingTheRadixRefreshesTheConstants) {
    FMNumber y;
    FMPI(y);
    FMLNI(10, y);
    FMNumber one;
    FMI2M(1, one);
    FMEXP(one, y);
    ASSERT_EQ(FM_SAVED_PI.radix, 1e7);
    for (double radix : {1e4, 10.0, 9.0e7, 1e7}) {
        FM.MBASE = radix;  // FMBCON runs inside on the changed radix
        FM.NDIG = 18;
        for (const auto& c : stored) {
            make(c.which, y);
            mpfr_t r;
            mpfr_init2(r, 800);
            reference(c.which, r);
            EXPECT_TRUE(oracle::correctly_rounded(y, r, 18)) << radix << " " << c.begins << " "
                                                             << oracle::words(y, 18);
            EXPECT_EQ(saved_radix(c.which), radix) << c.begins;
            mpfr_clear(r);
        }
        // ln MBASE is saved by FMLN in the same way.
        FMNumber x;
        FMI2M(3, x);
        x[0] = 21;  // 3 MBASE**20, beyond the machine integers
        FMLN(x, y);
        EXPECT_EQ(FM_SAVED_LNMB.radix, radix);
        mpfr_t a, r;
        mpfr_inits2(800, a, r, nullptr);
        oracle::fm_to_mpfr(x, 18, a);
        mpfr_log(r, a, MPFR_RNDN);
        EXPECT_TRUE(oracle::correctly_rounded(y, r, 18)) << radix;
        mpfr_clears(a, r, nullptr);
    }
}

TEST_F(Constants, SetupEmptiesEveryRecord) {
    FMNumber y, one;
    FMPI(y);
    FMI2M(1, one);
    FMEXP(one, y);
    FMI2M(3, one);
    one[0] = 4;
    FMLN(one, y);
    ASSERT_GT(FM_SAVED_PI.ndig, 0);
    ASSERT_GT(FM_SAVED_E.ndig, 0);
    ASSERT_GT(FM_SAVED_LOGS.ndig, 0);
    ASSERT_GT(FM_SAVED_LNMB.ndig, 0);
    FMSET(50);
    for (const FMSavedConstant* c : {&FM_SAVED_PI, &FM_SAVED_E, &FM_SAVED_LNMB}) {
        EXPECT_EQ(c->ndig, 0);
        EXPECT_EQ(c->radix, 0);
    }
    EXPECT_EQ(FM_SAVED_LOGS.ndig, 0);
    EXPECT_EQ(FM_SAVED_LOGS.radix, 0);
}

TEST_F(Constants, NoEqMarkerOnlyRefreshesTheSavedPi) {
    // As the trigonometric functions call it: one level deeper, the marker in
    // CNAMES there, the saved pi itself as the argument.
    FM.NDIG = 40;
    ++FM.KLEVEL;
    FMNAME("NOEQ");
    FMPI(FM_SAVED_PI.value);
    --FM.KLEVEL;
    EXPECT_EQ(FM.KLEVEL, 0);
    EXPECT_EQ(FM.NDIG, 40);
    EXPECT_EQ(FM_SAVED_PI.radix, 1e7);
    ASSERT_EQ(FM_SAVED_PI.ndig, 42);  // no guard digits one level down; two for the series
    mpfr_t r;
    mpfr_init2(r, reference_bits(42));
    mpfr_const_pi(r, MPFR_RNDN);
    EXPECT_LE(oracle::ulp_error(FM_SAVED_PI.value, r, 42), 1.0);
    mpfr_clear(r);

    // With the marker and a valid saved pi nothing at all is written: not the
    // saved value (kept at 42 digits) and not a separate argument.
    FMNumber untouched{};
    untouched[0] = 777;
    FM.NDIG = 30;
    ++FM.KLEVEL;
    FMNAME("NOEQ");
    FMPI(untouched);
    --FM.KLEVEL;
    EXPECT_EQ(untouched[0], 777);
    EXPECT_EQ(FM_SAVED_PI.ndig, 42);

    // Without the marker the result is pi at the caller's precision.
    FMNumber p;
    ++FM.KLEVEL;
    FMNAME("OTHER");
    FMPI(p);
    --FM.KLEVEL;
    mpfr_init2(r, reference_bits(30));
    mpfr_const_pi(r, MPFR_RNDN);
    EXPECT_TRUE(oracle::correctly_rounded(p, r, 30)) << oracle::words(p, 30);
    mpfr_clear(r);
}

TEST_F(Constants, PiAtTheLimitOfPrecision) {
    FM.NDIG = NDG2MX - 1;
    FMNumber p;
    FMPI(p);
    EXPECT_EQ(FM.KFLAG, -9);
    EXPECT_EQ(p[0], FM.MEXUNK);
    EXPECT_NE(unit6.find("in routine FMPI"), std::string::npos) << unit6;
    EXPECT_EQ(FM.KLEVEL, 0);
    EXPECT_EQ(FM.NDIG, NDG2MX - 1);
    // One level down no guard digits are needed: the full 326 digits work.
    FM.NDIG = NDG2MX;
    ++FM.KLEVEL;
    FMPI(p);
    --FM.KLEVEL;
    EXPECT_EQ(FM.KFLAG, 0);
    mpfr_t r;
    mpfr_init2(r, reference_bits(NDG2MX));
    mpfr_const_pi(r, MPFR_RNDN);
    EXPECT_LE(oracle::ulp_error(p, r, NDG2MX), 1.0);
    mpfr_clear(r);
}

}  // namespace
