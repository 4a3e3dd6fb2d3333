// The oracle must round-trip FMNumbers exactly, or every other test lies.
#include <gtest/gtest.h>

#include "common/oracle.h"

TEST(Oracle, FMNumbersSurviveTheRoundTripThroughMPFR) {
    oracle::init();
    FMSET(112);
    oracle::FMRandom r(1);
    for (int ndig : {2, 18, 256}) {
        for (int i = 0; i < oracle::sample(500); ++i) {
            FMNumber x;
            r.number(x, ndig, -1000, 1000);
            mpfr_t v;
            // The MPFR precision grows with ndig at 24 bits per digit plus 64 more, so ndig 2 gets
            // 112 bits, 18 gets 496 and 256 gets 6208.
            mpfr_init2(v, 24 * ndig + 64);
            oracle::fm_to_mpfr(x, ndig, v);
            // On failure the digit words of x are printed, so the sampled number that broke the
            // round trip can be read off the log.
            ASSERT_TRUE(oracle::correctly_rounded(x, v, ndig)) << oracle::words(x, ndig);
            ASSERT_LT(oracle::ulp_error(x, v, ndig), 1e-15);
            // Each sample has its own mpfr_t, so it is cleared inside the loop before the next
            // init.
            mpfr_clear(v);
        }
    }
}

TEST(Oracle, RoundsHalfwayCasesToEvenAndCarriesIntoANewDigit) {
    oracle::init();
    FMSET(112);
    mpfr_t v;
    mpfr_init2(v, 200);
    mpfr_set_d(v, 99999999999999.5, MPFR_RNDN);  // 9999999|9999999.5 -> rounds up to 1|0|0
    FMNumber x;
    oracle::mpfr_to_fm(v, 2, x);
    // With ndig 2 the carry needs one more word, so x[0] rises from 2 to 3 and the words read 1
    // then 0.
    EXPECT_EQ(x[0], 3);
    EXPECT_EQ(x[1], 1);
    EXPECT_EQ(x[2], 0);
    mpfr_set_d(v, 10000000.5, MPFR_RNDN);  // 1|0.5 -> tie, even: 1|0
    oracle::mpfr_to_fm(v, 2, x);
    // A tie rounds to the even last word and does not carry, so x[0] stays 2.
    EXPECT_EQ(x[0], 2);
    EXPECT_EQ(x[1], 1);
    EXPECT_EQ(x[2], 0);
    mpfr_clear(v);
}

TEST(Oracle, ExactPowersOfTheBaseKeepTheirExponentAtAnyPrecision) {
    oracle::init();
    FMSET(112);
    for (int ndig : {2, 3, 18}) {
        // Powers with k >= 0 are exact in binary; 1e28 at ndig 2 once came
        // back with exponent 4.
        for (int k : {0, 1, 4, 40}) {
            mpfr_t exact;
            mpfr_init2(exact, 400);
            mpfr_set_ui(exact, 10, MPFR_RNDN);
            mpfr_pow_si(exact, exact, 7 * k, MPFR_RNDN);
            FMNumber x;
            oracle::mpfr_to_fm(exact, ndig, x);
            // The expected x[0] is k + 1, so 10 to the 0 gives 1, 10 to the 7 gives 2 and 10 to
            // the 28 gives 5, with 1 as the leading word.
            EXPECT_EQ(x[0], k + 1) << "ndig " << ndig << " k " << k;
            EXPECT_EQ(x[1], 1);
            mpfr_clear(exact);
        }
    }
}
