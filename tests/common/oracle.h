// Oracles for the tests and sweep tools: exact values of FMNumbers through GMP,
// correctly rounded references through MPFR, and random FMNumbers that reach
// the hard paths.  Never linked into the product.
#pragma once

#include <gmp.h>
#include <mpfr.h>

#include <cstdint>
#include <random>
#include <string>

#include "fm/fmnumber.h"

namespace oracle {

// Widens MPFR's exponent range to the largest it allows, so that every finite
// FMNumber has a reference value.  Cheap; call it at the start of each test.
void init();

// n, or a tenth of n (at least 1) in the sanitizer build.
int sample(int n);

// True for UNKNOWN, +-OVERFLOW and +-UNDERFLOW.
bool is_special(const FMNumber& x);

// The exact value of a finite x with ndig digits: x = N * MBASE**E.
void fm_to_mpz(const FMNumber& x, int ndig, mpz_t N, long& E);

// x rounded to the precision out was initialised with.  With at least
// 24 * ndig + 64 bits the error is far below anything a test looks at.
void fm_to_mpfr(const FMNumber& x, int ndig, mpfr_t out);

// v rounded to nearest (ties to even) to ndig digits of MBASE, with the
// accuracy word a fresh value gets.  Exponents beyond the package's range are
// stored as they are, not as overflow or underflow.
void mpfr_to_fm(const mpfr_t v, int ndig, FMNumber& out);

// |got - ref| in units of the last digit of ref rounded to ndig digits.
// Infinite when got is a special value (or zero while ref is not).
double ulp_error(const FMNumber& got, const mpfr_t ref, int ndig);

// True when got has the digits and exponent of ref rounded to nearest.
bool correctly_rounded(const FMNumber& got, const mpfr_t ref, int ndig);

// Words -1..ndig, for failure messages.
std::string words(const FMNumber& x, int ndig);

// The value in decimal with about `digits` significant digits, for messages.
std::string decimal(const mpfr_t v, int digits = 40);

// Random FMNumbers.  Digits are drawn with a bias toward 0, MBASE - 1 and
// MBASE / 2, where carries, borrows and ties live.
class FMRandom {
public:
    explicit FMRandom(std::uint64_t seed = 12345) : gen_(seed) {}

    int uniform(int lo, int hi);        // lo..hi inclusive
    double unit();                      // [0, 1)
    bool chance(double p) { return unit() < p; }

    // A normalised number with ndig digits, exponent e and the given sign.
    void number_at(FMNumber& x, int ndig, int e, int sign);
    // As above with a random sign and exponent in [emin, emax].
    void number(FMNumber& x, int ndig, int emin, int emax);
    // A number whose decimal magnitude is 10**t with t uniform in [lo, hi].
    void magnitude(FMNumber& x, int ndig, double lo10, double hi10, bool allow_negative = true);

    std::mt19937_64& engine() { return gen_; }

private:
    int digit();
    std::mt19937_64 gen_;
};

}  // namespace oracle
