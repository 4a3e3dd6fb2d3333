/*
 * Converts FMNumbers to exact GMP integers and to MPFR values and back, measures results against
 * MPFR references, and draws biased random FMNumbers. fm_to_mpz gives the exact value that
 * fm_to_mpfr scales. mpfr_to_fm rounds a reference to ndig digits for correctly_rounded and
 * ulp_error. Call init first so that extreme exponents stay finite in MPFR. FMRandom's number and
 * magnitude both fill through number_at, whose digits come from digit().
 */
#include "common/oracle.h"

#include <cmath>
#include <cstdio>
#include <limits>

namespace oracle {

void init() {
    mpfr_set_emax(mpfr_get_emax_max());
    mpfr_set_emin(mpfr_get_emin_min());
}

int sample(int n) {
#ifdef QUILLON_SANITIZE
    // For example, 25 gives 2 and 5 gives 1, so a loop always runs at least once.
    return n / 10 > 0 ? n / 10 : 1;
#else
    return n;
#endif
}

bool is_special(const FMNumber& x) {
    // Word 0 holds the exponent; a magnitude at or past MEXOVF marks the special values.
    const double e = std::fabs(x[0]);
    return e >= FM.MEXOVF;
}

void fm_to_mpz(const FMNumber& x, int ndig, mpz_t N, long& E) {
    mpz_set_ui(N, 0);
    const unsigned long base = static_cast<unsigned long>(FM.MBASE);
    // Horner evaluation in radix MBASE; digit 1 carries the sign, so its absolute value is used.
    // For MBASE 10**7 and digits 3, 5, N = 3 * 10**7 + 5.
    for (int k = 1; k <= ndig; ++k) {
        mpz_mul_ui(N, N, base);
        const double d = k == 1 ? std::fabs(x[1]) : x[k];
        mpz_add_ui(N, N, static_cast<unsigned long>(d));
    }
    if (x[1] < 0) mpz_neg(N, N);
    // The value is N * MBASE**E. With x[0] = 1 and ndig 2, E = -1, so the value is (3 * 10**7 + 5)
    // / 10**7.
    E = static_cast<long>(x[0]) - ndig;
    // Zero gets the single exponent 0 whatever x[0] held.
    if (mpz_sgn(N) == 0) E = 0;
}

// MBASE**k for k >= 0 as an exact integer.
static void base_power(mpz_t out, long k) {
    mpz_ui_pow_ui(out, static_cast<unsigned long>(FM.MBASE), static_cast<unsigned long>(k));
}

void fm_to_mpfr(const FMNumber& x, int ndig, mpfr_t out) {
    mpz_t N;
    mpz_init(N);
    long E;
    fm_to_mpz(x, ndig, N, E);
    // N is exact in num; MBASE**|E| carries 64 bits more than out, so the one
    // rounding of the product or quotient is all that reaches out.
    mpfr_t num, scale;
    const mpfr_prec_t p = mpfr_get_prec(out) + 64;
    // The extra bits let num hold N exactly, however long N is.
    const mpfr_prec_t pn = static_cast<mpfr_prec_t>(mpz_sizeinbase(N, 2)) + 2;
    mpfr_init2(num, pn > p ? pn : p);
    mpfr_init2(scale, p);
    mpfr_set_z(num, N, MPFR_RNDN);
    mpfr_set_ui(scale, static_cast<unsigned long>(FM.MBASE), MPFR_RNDN);
    mpfr_pow_si(scale, scale, E >= 0 ? E : -E, MPFR_RNDN);
    if (E >= 0) mpfr_mul(out, num, scale, MPFR_RNDN);
    else mpfr_div(out, num, scale, MPFR_RNDN);
    mpfr_clears(num, scale, nullptr);
    mpz_clear(N);
}

// Scales |v| by MBASE**(ndig - e) into `scaled` (precision p).
static void scale(mpfr_t scaled, const mpfr_t v, long shift) {
    mpfr_t b;
    mpfr_init2(b, mpfr_get_prec(scaled));
    mpfr_set_ui(b, static_cast<unsigned long>(FM.MBASE), MPFR_RNDN);
    mpfr_pow_si(b, b, shift, MPFR_RNDN);
    mpfr_mul(scaled, v, b, MPFR_RNDN);
    mpfr_abs(scaled, scaled, MPFR_RNDN);
    mpfr_clear(b);
}

void mpfr_to_fm(const mpfr_t v, int ndig, FMNumber& out) {
    for (auto& w : out.w) w = 0;
    // Word -1 is the accuracy word a fresh value gets; it is set even when v is zero.
    out[-1] = std::nearbyint(ndig * static_cast<double>(FM.ALG2MB));
    if (mpfr_zero_p(v)) return;
    const double lgb = std::log2(FM.MBASE);
    // Estimate the exponent e with MBASE**(e-1) <= |v| < MBASE**e, then correct it.
    long e = static_cast<long>(std::floor((mpfr_get_exp(v) - 1) / lgb)) + 1;
    const mpfr_prec_t p = mpfr_get_prec(v) + static_cast<mpfr_prec_t>(ndig * lgb) + 128;
    mpfr_t s;
    mpfr_init2(s, p);
    mpz_t N, lo, hi;
    mpz_inits(N, lo, hi, nullptr);
    base_power(lo, ndig - 1);
    base_power(hi, ndig);
    // The scale factor is rounded, so an exact power of MBASE may land a hair
    // below lo: anything within far less than v's own precision of lo counts
    // as lo, or the exponent would swing back and forth.
    mpfr_t floor_lo;
    mpfr_init2(floor_lo, p);
    mpfr_set_z(floor_lo, lo, MPFR_RNDN);
    // floor_lo becomes lo less lo * 2**-(p - 32), a tolerance far below p bits.
    mpfr_mul_2si(s, floor_lo, -(p - 32), MPFR_RNDN);
    mpfr_sub(floor_lo, floor_lo, s, MPFR_RNDN);
    // The loop makes at most eight corrections, each a single step of e.
    for (int tries = 0; tries < 8; ++tries) {
        scale(s, v, ndig - e);
        if (mpfr_cmp(s, floor_lo) < 0) { --e; continue; }
        if (mpfr_cmp_z(s, hi) >= 0) { ++e; continue; }
        break;
    }
    mpfr_clear(floor_lo);
    // Rounds to nearest, ties to even, to an integer of ndig digits.
    mpfr_rint(s, s, MPFR_RNDN);
    mpfr_get_z(N, s, MPFR_RNDN);
    // For example, s rounding to exactly MBASE**ndig becomes MBASE**(ndig - 1): digit 1 becomes 1
    // and the exponent goes up by one.
    if (mpz_cmp(N, hi) >= 0) {  // rounded up into a new leading digit
        mpz_tdiv_q_ui(N, N, static_cast<unsigned long>(FM.MBASE));
        ++e;
    }
    const unsigned long base = static_cast<unsigned long>(FM.MBASE);
    // Digits are peeled from the last word back to the first.
    for (int k = ndig; k >= 1; --k) out[k] = static_cast<double>(mpz_fdiv_q_ui(N, N, base));
    out[0] = static_cast<double>(e);
    if (mpfr_sgn(v) < 0) out[1] = -out[1];
    mpz_clears(N, lo, hi, nullptr);
    mpfr_clear(s);
}

double ulp_error(const FMNumber& got, const mpfr_t ref, int ndig) {
    if (is_special(got)) return std::numeric_limits<double>::infinity();
    if (mpfr_zero_p(ref)) return got[1] == 0 ? 0.0 : std::numeric_limits<double>::infinity();
    FMNumber r;
    mpfr_to_fm(ref, ndig, r);
    // Precision of about 24 bits per digit plus a margin, so g and d come out close to exact.
    const mpfr_prec_t p = mpfr_get_prec(ref) + static_cast<mpfr_prec_t>(ndig * 24) + 128;
    mpfr_t g, d, u;
    mpfr_inits2(p, g, d, u, nullptr);
    fm_to_mpfr(got, ndig, g);
    mpfr_sub(d, g, ref, MPFR_RNDN);
    mpfr_set_ui(u, static_cast<unsigned long>(FM.MBASE), MPFR_RNDN);
    // u is one unit in the last digit of ref rounded to ndig digits, taken from r's exponent and
    // not got's.
    mpfr_pow_si(u, u, static_cast<long>(r[0]) - ndig, MPFR_RNDN);
    mpfr_div(d, d, u, MPFR_RNDN);
    const double result = std::fabs(mpfr_get_d(d, MPFR_RNDN));
    mpfr_clears(g, d, u, nullptr);
    return result;
}

bool correctly_rounded(const FMNumber& got, const mpfr_t ref, int ndig) {
    if (is_special(got)) return false;
    FMNumber r;
    mpfr_to_fm(ref, ndig, r);
    // Compares the exponent and the digits; the accuracy word -1 is not compared.
    for (int k = 0; k <= ndig; ++k)
        if (got[k] != r[k]) return false;
    return true;
}

std::string words(const FMNumber& x, int ndig) {
    std::string s;
    char buf[40];
    for (int k = -1; k <= ndig; ++k) {
        // Word -1 opens the bracket, word 0 follows a bar, and the digits come after it, separated
        // by spaces.
        std::snprintf(buf, sizeof buf, k == -1 ? "[%.0f|" : (k == 0 ? "%.0f|" : " %.0f"), x[k]);
        s += buf;
    }
    return s + "]";
}

std::string decimal(const mpfr_t v, int digits) {
    char buf[400];
    // Capped at 300 digits so that the output fits the 400-byte buffer.
    mpfr_snprintf(buf, sizeof buf, "%.*Rg", digits < 300 ? digits : 300, v);
    return buf;
}

int FMRandom::uniform(int lo, int hi) {
    return std::uniform_int_distribution<int>(lo, hi)(gen_);
}

double FMRandom::unit() { return std::uniform_real_distribution<double>(0.0, 1.0)(gen_); }

int FMRandom::digit() {
    const int base = static_cast<int>(FM.MBASE);
    // Five of the eight cases favour edge digits; only three of eight are plain uniform.
    switch (uniform(0, 7)) {
        case 0: return 0;
        case 1: return base - 1;
        case 2: return base / 2;
        case 3: return uniform(0, 3);
        case 4: return base - 1 - uniform(0, 3);
        default: return uniform(0, base - 1);
    }
}

void FMRandom::number_at(FMNumber& x, int ndig, int e, int sign) {
    for (auto& w : x.w) w = 0;
    const int base = static_cast<int>(FM.MBASE);
    x[-1] = std::nearbyint(ndig * static_cast<double>(FM.ALG2MB));
    x[0] = e;
    int d1 = digit();
    // A normalised number needs a nonzero leading digit.
    if (d1 == 0) d1 = chance(0.5) ? 1 : uniform(1, base - 1);
    x[1] = sign < 0 ? -d1 : d1;
    // Sometimes a short number (trailing zero digits), sometimes a full one.
    const int used = chance(0.25) ? uniform(1, ndig) : ndig;
    for (int k = 2; k <= used; ++k) x[k] = digit();
}

void FMRandom::number(FMNumber& x, int ndig, int emin, int emax) {
    number_at(x, ndig, uniform(emin, emax), chance(0.5) ? 1 : -1);
}

void FMRandom::magnitude(FMNumber& x, int ndig, double lo10, double hi10, bool allow_negative) {
    const double t = lo10 + (hi10 - lo10) * unit();
    const double digits10 = std::log10(FM.MBASE);
    // 10**t = MBASE**(t / digits10): exponent and a leading digit near the right size.
    const double q = t / digits10;
    const int e = static_cast<int>(std::floor(q)) + 1;
    number_at(x, ndig, e, allow_negative && chance(0.5) ? -1 : 1);
    const double lead = std::pow(FM.MBASE, q - std::floor(q));
    double d1 = std::floor(lead);
    if (d1 < 1) d1 = 1;
    if (d1 > FM.MBASE - 1) d1 = FM.MBASE - 1;
    x[1] = x[1] < 0 ? -d1 : d1;
    // Trailing digits are uniform here, replacing the biased ones number_at drew.
    for (int k = 2; k <= ndig; ++k) x[k] = uniform(0, static_cast<int>(FM.MBASE) - 1);
}

}  // namespace oracle
