// Shared test scaffolding; see fixture.h.
#include "common/fixture.h"

#include <mpfr.h>

#include <cmath>

#include "common/oracle.h"
#include "fm/special.h"

namespace testutil {

// Unit 6 sink: appends the line and a newline to the std::string context.
void FMFixture::sink(const char* line, int length, void* context) {
    // context must point to a std::string that the caller owns; every line gains a trailing '\n'.
    auto* s = static_cast<std::string*>(context);
    s->append(line, static_cast<size_t>(length));
    s->push_back('\n');
}

void FMFixture::SetUp() {
    // The oracle is set up before FMSET, and the sink is attached last. FMLinesFixture below skips
    // oracle::init.
    oracle::init();
    FMSET(112);
    FMSETSINK(sink, &unit6);
}

void FMFixture::TearDown() {
    // The sink is detached before FMSET runs again and before the string it points to is destroyed
    // with the fixture.
    FMSETSINK(nullptr, nullptr);
    FMSET(112);
}

// Unit 6 sink: one std::string per line into the std::vector context.
void FMLinesFixture::sink(const char* line, int length, void* context) {
    static_cast<std::vector<std::string>*>(context)->emplace_back(line, static_cast<size_t>(length));
}

void FMLinesFixture::SetUp() {
    FMSET(112);
    FMSETSINK(sink, &lines);
}

void FMLinesFixture::TearDown() {
    FMSETSINK(nullptr, nullptr);
    FMSET(112);
}

std::string FMLinesFixture::text() const {
    std::string all;
    for (const auto& l : lines) all += l + "\n";
    return all;
}

FMNumber number(double e, std::vector<double> digits, double acc) {
    FMNumber x{};
    // Word -1 holds the accuracy and word 0 the exponent; digits start at word 1.
    x[-1] = acc;
    x[0] = e;
    for (size_t k = 0; k < digits.size(); ++k) x[static_cast<int>(k) + 1] = digits[k];
    return x;
}

double strict_ulp_error(const FMNumber& got, const mpfr_t ref, int ndig) {
    // A zero result (leading word 0) against a nonzero reference counts as infinitely wrong.
    if (!oracle::is_special(got) && !mpfr_zero_p(ref) && got[1] == 0) return INFINITY;
    return oracle::ulp_error(got, ref, ndig);
}

// got's digits as an integer n; ref scaled by MBASE**(nd - exponent) to the
// same scale; |ref - n| rounded once to double.
double ulp_of_got(const FMNumber& got, const mpfr_t ref, int nd) {
    // The working precision is 64 bits above ref's.
    const mpfr_prec_t p = mpfr_get_prec(ref) + 64;
    mpfr_t s, b, n;
    mpfr_inits2(p, s, b, n, nullptr);
    mpfr_set_d(b, FM.MBASE, MPFR_RNDN);
    // Multiplying by MBASE**(nd - exponent) scales ref so that one unit in got's last digit
    // becomes 1.
    mpfr_pow_si(b, b, nd - static_cast<long>(got[0]), MPFR_RNDN);
    mpfr_mul(s, ref, b, MPFR_RNDN);
    mpfr_set_ui(n, 0, MPFR_RNDN);
    // n is built word by word from absolute values, and the sign comes from the leading word.
    for (int k = 1; k <= nd; ++k) {
        mpfr_mul_d(n, n, FM.MBASE, MPFR_RNDN);
        mpfr_add_d(n, n, std::fabs(got[k]), MPFR_RNDN);
    }
    if (got[1] < 0) mpfr_neg(n, n, MPFR_RNDN);
    mpfr_sub(s, s, n, MPFR_RNDN);
    const double d = std::fabs(mpfr_get_d(s, MPFR_RNDN));
    mpfr_clears(s, b, n, nullptr);
    return d;
}

bool same(const FMNumber& a, const FMNumber& b, int ndig) {
    // A value of 0 means the current NDIG. Only words 0..ndig are compared, so the accuracy word
    // -1 is ignored.
    if (ndig == 0) ndig = FM.NDIG;
    for (int k = 0; k <= ndig; ++k)
        if (a[k] != b[k]) return false;
    return true;
}

FMNumber special(int code) {
    FMNumber x{};
    FMSETSPECIAL(x, code, 100);
    return x;
}

FMNumber special_full(int code) {
    FMNumber x{};
    // The accuracy word is NDIG * ALG2MB rounded to the nearest integer.
    FMSETSPECIAL(x, code, std::nearbyint(FM.NDIG * static_cast<double>(FM.ALG2MB)));
    return x;
}

int special_code(std::string_view name) {
    if (name == "UNKNOWN") return KSP_UNKNOWN;
    if (name == "+OVERFLOW") return KSP_POS_OVERFLOW;
    if (name == "-OVERFLOW") return KSP_NEG_OVERFLOW;
    if (name == "+UNDERFLOW") return KSP_POS_UNDERFLOW;
    if (name == "-UNDERFLOW") return KSP_NEG_UNDERFLOW;
    // Any other text, including the empty one, gives KSP_COMPUTE.
    return KSP_COMPUTE;
}

// Text to FMNumber through MPFR; exact up to the two roundings.
FMNumber from_text(const char* text, long bits, int ndig) {
    if (ndig == 0) ndig = FM.NDIG;
    mpfr_t v;
    mpfr_init2(v, static_cast<mpfr_prec_t>(bits));
    // This is the first rounding, to `bits` bits; mpfr_to_fm then rounds a second time, to ndig
    // digits.
    mpfr_set_str(v, text, 10, MPFR_RNDN);
    FMNumber x{};
    oracle::mpfr_to_fm(v, ndig, x);
    mpfr_clear(v);
    return x;
}

}  // namespace testutil
