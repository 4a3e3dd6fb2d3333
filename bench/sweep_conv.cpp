// Sweep of the conversions, the square root and the integer parts against
// exact and correctly rounded references: thousands of random cases each.
//
//   sweep_conv [cases]     (default 5000 per routine and precision)
//
// Prints one line per routine and precision; exits 1 when any result is
// beyond its bound (square root or FMDP2M more than one unit in the last
// digit off, or an integer part or remainder not exact).
#include <gmp.h>
#include <mpfr.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "common/oracle.h"
#include "fm/fmnumber.h"
#include "fm/intpart.h"
#include "fm/machine.h"

namespace {

int g_failures = 0;

void report(const char* what, int ndig, int cases, int exact, int bad, double worst) {
    std::printf("%-28s NDIG %3d  cases %6d  exact/correctly rounded %6d  beyond bound %d  worst %.3f ulp\n",
                what, ndig, cases, exact, bad, worst);
    g_failures += bad;
}

void sweep_sqrt(int ndig, int cases) {
    oracle::FMRandom rng(1000 + ndig);
    mpfr_t a, r;
    mpfr_inits2(static_cast<mpfr_prec_t>(ndig * 24 + 128), a, r, nullptr);
    int exact = 0, bad = 0;
    double worst = 0;
    for (int k = 0; k < cases; ++k) {
        FMNumber x, y;
        const int e = rng.uniform(-50, 50);
        rng.number_at(x, ndig, e, 1);
        oracle::fm_to_mpfr(x, ndig, a);
        mpfr_sqrt(r, a, MPFR_RNDN);
        FMSQRT(x, y);
        const double err = oracle::ulp_error(y, r, ndig);
        worst = std::fmax(worst, err);
        if (oracle::correctly_rounded(y, r, ndig)) ++exact;
        if (err > 1.0 || FM.KFLAG != 0) ++bad;
        // Far out in the exponent range the exact reference is too costly: the
        // root there must be this one shifted by half the exponent difference.
        if (k % 4 == 0) {
            const int h = rng.uniform(-(FM.MEXPMX - 60) / 2, (FM.MEXPMX - 60) / 2);
            FMNumber xf = x, yf;
            xf[0] = e + 2 * h;
            FMSQRT(xf, yf);
            bool same = FM.KFLAG == 0 && yf[0] == y[0] + h;
            for (int w = 1; w <= ndig; ++w) same = same && yf[w] == y[w];
            if (!same) ++bad;
        }
    }
    mpfr_clears(a, r, nullptr);
    report("FMSQRT vs mpfr_sqrt", ndig, cases, exact, bad, worst);
}

double random_double(oracle::FMRandom& rng) {
    switch (rng.uniform(0, 4)) {
        case 0: return std::trunc(std::ldexp(rng.unit(), rng.uniform(0, 62))) * (rng.chance(0.5) ? 1 : -1);
        case 1: return std::ldexp(rng.unit(), -1022 - rng.uniform(1, 52));
        default: return std::ldexp(1 + rng.unit(), rng.uniform(-1022, 1023)) * (rng.chance(0.5) ? 1 : -1);
    }
}

void sweep_dp2m(int ndig, int cases) {
    oracle::FMRandom rng(2000 + ndig);
    mpfr_t v, back;
    mpfr_init2(v, 64);
    mpfr_init2(back, static_cast<mpfr_prec_t>(ndig * 24 + 2200));
    int fitting = 0, exact = 0, bad = 0;
    double worst = 0;
    for (int k = 0; k < cases; ++k) {
        const double x = random_double(rng);
        FMNumber m, r{};
        FMDP2M(x, m);
        mpfr_set_d(v, x, MPFR_RNDN);
        oracle::mpfr_to_fm(v, ndig, r);
        oracle::fm_to_mpfr(r, ndig, back);
        const bool fits = mpfr_equal_p(back, v) != 0;
        const double err = oracle::ulp_error(m, v, ndig);
        worst = std::fmax(worst, err);
        const bool same = oracle::correctly_rounded(m, v, ndig);
        if (fits) ++fitting;
        if (same) ++exact;
        if (FM.KFLAG != 0 || (fits && !same) || err > 1.0) ++bad;
    }
    mpfr_clears(v, back, nullptr);
    char what[64];
    std::snprintf(what, sizeof what, "FMDP2M (%d fit NDIG)", fitting);
    report(what, ndig, cases, exact, bad, worst);
}

// x = N * MBASE**E exactly, as a fraction num / MBASE**den_power (den_power >= 0).
void exact_value(const FMNumber& x, int ndig, mpz_t num, long& den_power) {
    long E;
    oracle::fm_to_mpz(x, ndig, num, E);
    if (E >= 0) {
        mpz_t p;
        mpz_init(p);
        mpz_ui_pow_ui(p, static_cast<unsigned long>(FM.MBASE), static_cast<unsigned long>(E));
        mpz_mul(num, num, p);
        mpz_clear(p);
        den_power = 0;
    } else {
        den_power = -E;
    }
}

// num / MBASE**dp  ==  value of got?
bool equals(const FMNumber& got, int ndig, mpz_t num, long dp) {
    if (oracle::is_special(got)) return false;
    mpz_t g, a, b, p;
    mpz_inits(g, a, b, p, nullptr);
    long gdp;
    exact_value(got, ndig, g, gdp);
    // Compare g / B**gdp with num / B**dp by cross-multiplying powers.
    mpz_set(a, g);
    mpz_set(b, num);
    if (dp > gdp) {
        mpz_ui_pow_ui(p, static_cast<unsigned long>(FM.MBASE), static_cast<unsigned long>(dp - gdp));
        mpz_mul(a, a, p);
    } else if (gdp > dp) {
        mpz_ui_pow_ui(p, static_cast<unsigned long>(FM.MBASE), static_cast<unsigned long>(gdp - dp));
        mpz_mul(b, b, p);
    }
    const bool eq = mpz_cmp(a, b) == 0;
    mpz_clears(g, a, b, p, nullptr);
    return eq;
}

void sweep_integer_parts(int ndig, int cases) {
    oracle::FMRandom rng(3000 + ndig);
    int ok_int = 0, ok_nint = 0, ok_mod = 0, too_long = 0;
    mpz_t nx, ny, q, d, r, p;
    mpz_inits(nx, ny, q, d, r, p, nullptr);
    for (int k = 0; k < cases; ++k) {
        FMNumber x, y, res;
        const int e = rng.uniform(-3, ndig + 3);
        rng.number(x, ndig, e, e);
        if (k % 5 == 0 && e >= 1 && e < ndig) {  // an exact half
            for (int w = e + 1; w <= ndig; ++w) x[w] = 0;
            x[e + 1] = FM.MBASE / 2;
        }
        long dx;
        exact_value(x, ndig, nx, dx);
        mpz_ui_pow_ui(d, static_cast<unsigned long>(FM.MBASE), static_cast<unsigned long>(dx));

        mpz_tdiv_q(q, nx, d);
        FMINT(x, res);
        if (FM.KFLAG == 0 && equals(res, ndig, q, 0)) ++ok_int;

        // Nearest, halves away from zero: sign(x) floor((|x| B**dx + B**dx / 2) / B**dx).
        mpz_abs(q, nx);
        mpz_fdiv_q_ui(p, d, 2);
        if (dx > 0) mpz_add(q, q, p);
        mpz_fdiv_q(q, q, d);
        if (mpz_sgn(nx) < 0) mpz_neg(q, q);
        FMNINT(x, res);
        if (FM.KFLAG == 0 && equals(res, ndig, q, 0)) ++ok_nint;

        // Remainder: small integer, large integer and general divisors.
        switch (k % 3) {
            case 0: FMI2M(rng.uniform(2, 94906264) * (rng.chance(0.5) ? 1 : -1), y); break;
            case 1: {
                rng.number(y, ndig, 3, ndig);
                for (int w = static_cast<int>(y[0]) + 1; w <= ndig; ++w) y[w] = 0;
                rng.number(x, ndig, static_cast<int>(y[0]), static_cast<int>(y[0]) + 30);
                break;
            }
            default: {
                const int ey = rng.uniform(-30, 30);
                rng.number(y, ndig, ey, ey);
                rng.number(x, ndig, ey - 1, ey + 40);
            }
        }
        long ex, ey;
        exact_value(x, ndig, nx, ex);
        exact_value(y, ndig, ny, ey);
        const long common = ex > ey ? ex : ey;
        mpz_ui_pow_ui(p, static_cast<unsigned long>(FM.MBASE), static_cast<unsigned long>(common - ex));
        mpz_mul(nx, nx, p);
        mpz_ui_pow_ui(p, static_cast<unsigned long>(FM.MBASE), static_cast<unsigned long>(common - ey));
        mpz_mul(ny, ny, p);
        mpz_tdiv_r(r, nx, ny);
        // A non-integer quotient longer than NDG2MX digits (with the two
        // guard digits) cannot be formed: UNKNOWN with KFLAG = -9 is the answer.
        const bool needs_too_many = x[1] != 0 && ndig + 2 + (x[0] - y[0]) > NDG2MX;
        FMMOD(x, y, res);
        if (FM.KFLAG == 0 && equals(res, ndig, r, common)) ++ok_mod;
        if (FM.KFLAG == -9 && needs_too_many && res[0] == FM.MEXUNK) ++too_long;
    }
    mpz_clears(nx, ny, q, d, r, p, nullptr);
    report("FMINT vs GMP", ndig, cases, ok_int, cases - ok_int, 0);
    report("FMNINT vs GMP", ndig, cases, ok_nint, cases - ok_nint, 0);
    char what[64];
    std::snprintf(what, sizeof what, "FMMOD vs GMP (%d need > NDG2MX)", too_long);
    report(what, ndig, cases, ok_mod, cases - ok_mod - too_long, 0);
}

}  // namespace

int main(int argc, char** argv) {
    const int cases = argc > 1 ? std::atoi(argv[1]) : 5000;
    oracle::init();
    // The expected -9 warnings of FMMOD would drown the figures.
    FMSETSINK([](const char*, int, void*) {}, nullptr);
    for (int nprec : {112, 1780}) {
        FMSET(nprec);
        const int ndig = FM.NDIG;
        sweep_sqrt(ndig, ndig > 100 ? cases / 5 : cases);
        sweep_dp2m(ndig, cases);
        sweep_integer_parts(ndig, ndig > 100 ? cases / 5 : cases);
    }
    std::printf("%d results beyond their bound\n", g_failures);
    return g_failures == 0 ? 0 : 1;
}
