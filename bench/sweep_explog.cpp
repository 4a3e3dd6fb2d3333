// Sweep of the exponential, logarithms and powers against MPFR: thousands of
// random arguments per routine at NDIG 18 (and fewer at 256), reporting the
// worst error in units of the last digit and the rate of correctly rounded
// results.  Usage: sweep_explog [cases at NDIG 18] [cases at NDIG 256]
#include <mpfr.h>

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>

#include "common/fixture.h"
#include "common/oracle.h"
#include "fm/fmnumber.h"
#include "fm/machine.h"
#include "fmfunc/constants.h"
#include "fmfunc/exp.h"
#include "fmfunc/log.h"
#include "fmfunc/power.h"

namespace {

// Running counts for one routine at one precision. worst keeps the largest error in units of the
// last digit seen so far.
struct Tally {
    long cases = 0, misrounded = 0, over_one_ulp = 0, bad_flag = 0;
    double worst = 0;
};

// One case: `fm` computes into got, `ref` the MPFR value (at high precision).
void tally(Tally& t, const FMNumber& got, const mpfr_t ref, int ndig) {
    ++t.cases;
    // Reads FM.KFLAG as left by the routine under test, so tally must follow that call before any
    // other FM call.
    if (FM.KFLAG != 0) ++t.bad_flag;
    const double err = testutil::strict_ulp_error(got, ref, ndig);
    if (err > t.worst) t.worst = err;
    if (err > 1.0) ++t.over_one_ulp;
    if (!oracle::correctly_rounded(got, ref, ndig)) ++t.misrounded;
}

void print(const char* name, int ndig, const Tally& t) {
    // The divisor falls back to 1 when there were no cases, so count 0 prints 0% instead of
    // dividing by zero.
    std::printf("%-7s NDIG %3d  %7ld cases  correctly rounded %8.4f%%  worst %.3f ulp  >1 ulp %ld  KFLAG!=0 %ld\n",
                name, ndig, t.cases, 100.0 * (t.cases - t.misrounded) / (t.cases ? t.cases : 1), t.worst,
                t.over_one_ulp, t.bad_flag);
    std::fflush(stdout);
}

void sweep(int ndig, long count) {
    FMSET(112);
    // FMSET prepares the environment, then NDIG is forced to the swept word count.
    FM.NDIG = ndig;
    // The reference carries far more bits than the result it checks: 592 bits at NDIG 18 and 6304
    // at NDIG 256.
    const mpfr_prec_t bits = static_cast<mpfr_prec_t>(ndig * 24 + 160);
    mpfr_t a, b, r;
    mpfr_inits2(bits, a, b, r, nullptr);
    oracle::FMRandom rng(1000 + ndig);

    struct Unary {
        const char* name;
        void (*fm)(FMNumber&, FMNumber&);
        int (*ref)(mpfr_ptr, mpfr_srcptr, mpfr_rnd_t);
        double lo, hi;
        bool negative;
    };
    // Only FMEXP draws negative arguments. The logarithms get positive ones.
    const Unary unary[] = {{"FMEXP", FMEXP, mpfr_exp, -50, 8.9, true},
                           {"FMLN", FMLN, mpfr_log, -50, 50, false},
                           {"FMLG10", FMLG10, mpfr_log10, -50, 50, false}};
    for (const auto& u : unary) {
        Tally t;
        for (long k = 0; k < count; ++k) {
            FMNumber x, y;
            rng.magnitude(x, ndig, u.lo, u.hi, u.negative);
            oracle::fm_to_mpfr(x, ndig, a);
            u.ref(r, a, MPFR_RNDN);
            u.fm(x, y);
            tally(t, y, r, ndig);
        }
        print(u.name, ndig, t);
    }

    {
        Tally t;
        for (long k = 0; k < count; ++k) {
            FMNumber x, y, z;
            rng.magnitude(x, ndig, -50, 50, false);
            // Every fifth case flips the sign of x[1] to give a negative base. It pairs it with an
            // integer exponent in [-40, 40], where a real power exists.
            if (k % 5 == 4) {
                x[1] = -x[1];
                FMI2M(rng.uniform(-40, 40), y);
            } else {
                rng.magnitude(y, ndig, -6, 1.5, true);
            }
            oracle::fm_to_mpfr(x, ndig, a);
            oracle::fm_to_mpfr(y, ndig, b);
            mpfr_pow(r, a, b, MPFR_RNDN);
            FMPWR(x, y, z);
            tally(t, z, r, ndig);
        }
        print("FMPWR", ndig, t);
    }
    {
        Tally t;
        for (long k = 0; k < count; ++k) {
            // One case in three uses a small n in 2..1000; the rest range up to INT_MAX.
            const int n = k % 3 == 0 ? rng.uniform(2, 1000) : rng.uniform(2, INT_MAX);
            FMNumber y;
            FMLNI(n, y);
            mpfr_set_si(r, n, MPFR_RNDN);
            mpfr_log(r, r, MPFR_RNDN);
            tally(t, y, r, ndig);
        }
        print("FMLNI", ndig, t);
    }
    {
        Tally t;
        for (long k = 0; k < count; ++k) {
            FMNumber x, y;
            rng.magnitude(x, ndig, -30, 30, false);
            const int i = rng.uniform(-50, 50);
            // OR-ing with 1 makes j odd, for example 8 becomes 9, so j lies in 1..41.
            const int j = rng.uniform(1, 40) | 1;  // odd: negative bases allowed
            if (k % 2) x[1] = -x[1];
            FMRPWR(x, i, j, y);
            oracle::fm_to_mpfr(x, ndig, a);
            // The reference is built from |x| as (|x|**(1/j))**i. Because j is odd, the sign of
            // the result is sign(x)**i. For example x = -8, i = 1, j = 3 gives 2, then -2.
            mpfr_abs(b, a, MPFR_RNDN);
            mpfr_rootn_ui(b, b, static_cast<unsigned long>(j), MPFR_RNDN);
            mpfr_pow_si(r, b, i, MPFR_RNDN);
            if (mpfr_sgn(a) < 0 && (std::abs(i) % 2 == 1)) mpfr_neg(r, r, MPFR_RNDN);
            // For i = 0 the expected value is exactly 1 whatever x is.
            if (i == 0) mpfr_set_ui(r, 1, MPFR_RNDN);
            tally(t, y, r, ndig);
        }
        print("FMRPWR", ndig, t);
    }
    mpfr_clears(a, b, r, nullptr);
}

}  // namespace

int main(int argc, char** argv) {
    oracle::init();
    const long n18 = argc > 1 ? std::atol(argv[1]) : 20000;
    const long n256 = argc > 2 ? std::atol(argv[2]) : 500;
    sweep(18, n18);
    sweep(256, n256);
    // pi at every precision a caller may set.
    long bad = 0;
    for (int ndig = 2; ndig <= 256; ++ndig) {
        // Each NDIG from 2 to 256 starts from the same FMSET state before NDIG is overridden.
        FMSET(112);
        FM.NDIG = ndig;
        FMNumber p;
        FMPI(p);
        mpfr_t r;
        mpfr_init2(r, ndig * 24 + 160);
        mpfr_const_pi(r, MPFR_RNDN);
        if (!oracle::correctly_rounded(p, r, ndig)) {
            ++bad;
            std::printf("FMPI not correctly rounded at NDIG %d\n", ndig);
        }
        mpfr_clear(r);
    }
    std::printf("FMPI    NDIG 2..256: %ld not correctly rounded\n", bad);
    return 0;
}
