// Multiple-precision integers: conversions, comparison, division signs, the
// digit limit, bad arrays, text, and random exact checks against GMP.
#include <gtest/gtest.h>

#include <gmp.h>

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "common/fixture.h"
#include "common/oracle.h"
#include "fm/arith.h"
#include "fm/fmnumber.h"
#include "fm/machine.h"
#include "fm/special.h"
#include "fm/textio.h"
#include "im/im.h"

namespace {

class IM : public testutil::FMFixture {
protected:
    void TearDown() override {
        EXPECT_EQ(FM.KLEVEL, 0);
        FMFixture::TearDown();
    }
    static void use_base(double base) {
        FM.MBASE = base;
        FMBCON();
    }

    // Random operands of 1..max_digits digits, biased toward short ones and
    // toward the digits where carries and borrows live.
    oracle::FMRandom rng{2024};
    static IMNumber zero() {
        IMNumber z{};
        IMI2M(0, z);
        return z;
    }
    // The shared generator's digit bias assumes a large radix; these digits
    // stay valid in radix 2 and 3 too.
    double digit() {
        const int base = static_cast<int>(FM.MBASE);
        switch (rng.uniform(0, 5)) {
            case 0: return 0;
            case 1: return base - 1;
            case 2: return base / 2;
            default: return rng.uniform(0, base - 1);
        }
    }
    // Builds a random integer directly in the word layout. Word 0 holds the digit count n, word 1
    // holds the nonzero leading digit and carries the sign, and words 2..n hold plain digits.
    // Starting from zero() leaves every word past n at 0, which expect_normal requires of word 2
    // when n is 1. A final 5% draw replaces the value by zero, so zero operands still turn up.
    void operand(IMNumber& x, int max_digits) {
        // About 30% of operands get 1..3 digits whatever max_digits is, so short values appear
        // even when max_digits is IMDMAX.
        const int n = rng.chance(0.3) ? rng.uniform(1, 3) : rng.uniform(1, max_digits);
        x = zero();
        x[0] = n;
        // The leading digit is drawn from 1..MBASE-1, so it is never 0. Otherwise the digit count
        // in word 0 would overstate the value.
        x[1] = rng.uniform(1, static_cast<int>(FM.MBASE) - 1);
        for (int k = 2; k <= n; ++k) x[k] = digit();
        if (rng.chance(0.5)) x[1] = -x[1];
        if (rng.chance(0.05)) x = zero();
    }
};

// The value of a finite IMNumber from its words, independent of the package.
void to_mpz(const IMNumber& x, mpz_t out) {
    mpz_set_ui(out, 0);
    const int n = static_cast<int>(x[0]);
    for (int k = 1; k <= n; ++k) {
        mpz_mul_ui(out, out, static_cast<unsigned long>(FM.MBASE));
        mpz_add_ui(out, out, static_cast<unsigned long>(std::fabs(x[k])));
    }
    if (x[1] < 0) mpz_neg(out, out);
}

// v as an IMNumber built digit by digit (at most IMDMAX digits).
IMNumber from_mpz(const mpz_t v) {
    IMNumber x{};
    mpz_t q;
    mpz_init_set(q, v);
    mpz_abs(q, q);
    std::vector<double> low;
    while (mpz_sgn(q) != 0) low.push_back(static_cast<double>(mpz_fdiv_q_ui(q, q, static_cast<unsigned long>(FM.MBASE))));
    mpz_clear(q);
    // Word -1 gets the same float-rounded value of NDIG*ALG2MB that ToRealRoundsToNearestAtNdig
    // expects in word -1 of a converted real.
    x[-1] = std::round(static_cast<float>(FM.NDIG) * FM.ALG2MB);
    x[0] = static_cast<double>(low.size());
    for (size_t k = 0; k < low.size(); ++k) x[static_cast<int>(k) + 1] = low[low.size() - 1 - k];
    if (mpz_sgn(v) < 0) x[1] = -x[1];
    return x;
}

IMNumber from_string(const char* decimal) {
    mpz_t v;
    mpz_init_set_str(v, decimal, 10);
    IMNumber x = from_mpz(v);
    mpz_clear(v);
    return x;
}

// Only word 0 is tested for UNKNOWN here; every other value is read through to_mpz. The string
// from mpz_get_str is released with GMP's own free function and its allocated size, strlen + 1.
std::string decimal(const IMNumber& x) {
    if (x[0] == FM.MEXUNK) return "UNKNOWN";
    mpz_t v;
    mpz_init(v);
    to_mpz(x, v);
    char* s = mpz_get_str(nullptr, 10, v);
    std::string out = s;
    void (*release)(void*, size_t);
    mp_get_memory_functions(nullptr, nullptr, &release);
    release(s, std::strlen(s) + 1);
    mpz_clear(v);
    return out;
}

IMNumber im(int v) {
    IMNumber x{};
    IMI2M(v, x);
    return x;
}

// The full UNKNOWN pattern: word 0 MEXUNK, word 1 = 1, word 2 = 0. Tests that build UNKNOWN by
// hand use the same three words.
bool is_unknown(const IMNumber& x) { return x[0] == FM.MEXUNK && x[1] == 1 && x[2] == 0; }

// A value must be in the package's own form: N digits, the first nonzero.
void expect_normal(const IMNumber& x) {
    const int n = static_cast<int>(x[0]);
    ASSERT_GE(n, 0);
    ASSERT_LE(n, IMDMAX);
    if (n == 0) {
        EXPECT_EQ(x[1], 0);
    } else {
        EXPECT_NE(x[1], 0);
    }
    if (n <= 1) {
        EXPECT_EQ(x[2], 0);
    }
    for (int k = 2; k <= n; ++k) {
        EXPECT_GE(x[k], 0);
        EXPECT_LT(x[k], FM.MBASE);
    }
}

// ---- Conversions ---------------------------------------------------------

TEST_F(IM, MachineIntegersConvertExactlyInEveryBase) {
    // INT_MIN is included because its magnitude is one past INTLIM. It converts to an IMNumber
    // exactly, but not back to int.
    const int values[] = {0, 1, -1, 9, 10, -99999, 123456789, -987654321, INT_MAX, INT_MIN};
    for (double base : {2.0, 10.0, 1.0e7, 94906265.0}) {
        use_base(base);
        for (int v : values) {
            IMNumber x = im(v);
            EXPECT_EQ(FM.KFLAG, 0);
            expect_normal(x);
            EXPECT_EQ(decimal(x), std::to_string(v)) << "base " << base;
            // Back to a machine integer by FMM2I's rule: |value| <= INTLIM.
            int back = 7;
            IMM2I(x, back);
            EXPECT_EQ(back, v == INT_MIN ? FM.IUNKNV : v) << "base " << base;
            EXPECT_EQ(FM.KFLAG, v == INT_MIN ? -4 : 0);
        }
    }
    // In radix 2 INT_MIN needs 32 digits, INT_MAX 31 ones.
    use_base(2);
    IMNumber x = im(INT_MIN);
    EXPECT_EQ(x[0], 32);
    x = im(INT_MAX);
    EXPECT_EQ(x[0], 31);
    // 2**31 - 1 is 31 binary ones, so every word from 1 to 31 is 1 and word 1 stays positive.
    for (int k = 1; k <= 31; ++k) EXPECT_EQ(x[k], 1);
}

TEST_F(IM, MachineIntegerBeyondIntlimIsIunknvWithWarning) {
    // 2147483648 is INT_MAX + 1. It is the first magnitude above INTLIM, and its warning names
    // IMM2I in the text written to unit6.
    IMNumber big = from_string("2147483648");
    int v = 0;
    IMM2I(big, v);
    EXPECT_EQ(v, FM.IUNKNV);
    EXPECT_EQ(FM.KFLAG, -4);
    EXPECT_NE(unit6.find("in routine IMM2I"), std::string::npos) << unit6;

    // The limit is INTLIM on either side.
    IMNumber low = from_string("-2147483647");
    // -2147483647 is -INT_MAX, the most negative value accepted, so INT_MIN is the only int that
    // fails.
    IMM2I(low, v);
    EXPECT_EQ(v, -INT_MAX);
    EXPECT_EQ(FM.KFLAG, 0);
}

TEST_F(IM, IntegerPartOfRealValues) {
    struct Case {
        const char* text;
        const char* expected;
    } cases[] = {
        {"-7.9", "-7"},  {"7.9", "7"},   {"0.99", "0"},  {"-0.5", "0"},  {"0", "0"},
        {"1E20", "100000000000000000000"},  {"-123456789012345.75", "-123456789012345"},
    };
    // The integer part truncates toward zero: -7.9 gives -7 and -0.5 gives 0. expect_normal then
    // checks that the 0 has word 1 equal to 0, not a signed zero.
    for (const Case& c : cases) {
        FMNumber x;
        FMST2M(c.text, x);
        IMNumber y;
        IMFM2I(x, y);
        EXPECT_EQ(FM.KFLAG, 0) << c.text;
        expect_normal(y);
        EXPECT_EQ(decimal(y), c.expected) << c.text;
    }
    // A value whose integer part has more digits than NDIG holds: the digits
    // past NDIG are zeros.
    FMNumber x;
    // In the default radix 10**7, 1.5E300 is the leading word 1500000 followed by 42 zero words.
    // Those 43 digits exceed NDIG = 18, yet the conversion is exact because all the low words are
    // 0.
    FMST2M("1.5E300", x);
    IMNumber y;
    IMFM2I(x, y);
    expect_normal(y);
    EXPECT_EQ(decimal(y), "15" + std::string(299, '0'));
}

TEST_F(IM, ToRealRoundsToNearestAtNdig) {
    // 30 radix digits read at NDIG = 18: rounded once, to nearest.
    for (int trial = 0; trial < oracle::sample(200); ++trial) {
        IMNumber a;
        operand(a, 40);
        FMNumber got;
        IMI2FM(a, got);
        EXPECT_EQ(FM.KFLAG, 0);
        mpz_t v;
        mpz_init(v);
        to_mpz(a, v);
        mpfr_t ref;
        // Each radix-10**7 digit needs under 24 bits (2**24 > 10**7), so 40 digits fit in 960
        // bits. The 64 extra bits make mpfr_set_z exact, so the only rounding in the comparison is
        // the package's own.
        mpfr_init2(ref, 40 * 24 + 64);
        mpfr_set_z(ref, v, MPFR_RNDN);
        EXPECT_TRUE(oracle::correctly_rounded(got, ref, FM.NDIG)) << decimal(a) << "\n" << oracle::words(got, FM.NDIG);
        EXPECT_EQ(got[-1], std::round(static_cast<float>(FM.NDIG) * FM.ALG2MB));
        mpfr_clear(ref);
        mpz_clear(v);
    }
}

TEST_F(IM, CopyMovesOnlyTheWordsInUse) {
    IMNumber a = from_string("123456789012345678901234567890");
    IMNumber b;
    // Every word of b is preset to 42, so any word IMCOPY writes past a's last digit shows up.
    for (auto& w : b.w) w = 42;
    IMCOPY(a, b);
    const int n = static_cast<int>(a[0]);
    for (int k = -1; k <= n; ++k) EXPECT_EQ(b[k], a[k]);
    EXPECT_EQ(b[n + 1], 42);

    // One digit: words up to 2.  A special value: words up to 2 as well.
    IMNumber one = im(5), c;
    for (auto& w : c.w) w = 42;
    IMCOPY(one, c);
    // im(5) has a zero word 2, so seeing 0 here proves word 2 was copied, while word 3 keeps the
    // 42.
    EXPECT_EQ(c[2], 0);
    EXPECT_EQ(c[3], 42);
    IMNumber u;
    u[-1] = 0;
    u[0] = FM.MEXUNK;
    u[1] = 1;
    u[2] = 0;
    IMCOPY(u, c);
    EXPECT_TRUE(is_unknown(c));
    EXPECT_EQ(c[3], 42);
}

// ---- Comparison ----------------------------------------------------------

TEST_F(IM, ComparisonRelationsAndCases) {
    // small and large differ in sign and magnitude, and same has large's value in a separate
    // array. The relation names are accepted in all upper or all lower case.
    IMNumber small = from_string("-12345678901234567890"), large = from_string("12345678901234567891");
    IMNumber same = from_string("12345678901234567891");
    struct Case {
        IMNumber* a;
        const char* rel;
        IMNumber* b;
        bool expected;
    } cases[] = {
        {&small, "LT", &large, true},  {&small, "lt", &large, true},  {&large, "GT", &small, true},
        {&large, "ge", &same, true},   {&large, "GE", &same, true},   {&large, "EQ", &same, true},
        {&large, "NE", &same, false},  {&small, "GE", &large, false}, {&large, "le", &same, true},
        {&large, "NE", &small, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IMCOMP(*c.a, c.rel, *c.b), c.expected) << c.rel;
        EXPECT_EQ(FM.KFLAG, 0);
    }
    // Digit count decides before digits, sign before magnitude.
    IMNumber nine = from_string("99999999999999"), ten = from_string("100000000000000");
    EXPECT_TRUE(IMCOMP(nine, "LT", ten));
    IMNumber mnine = from_string("-99999999999999"), mten = from_string("-100000000000000");
    EXPECT_TRUE(IMCOMP(mnine, "GT", mten));
    IMNumber zero = im(0);
    EXPECT_TRUE(IMCOMP(zero, "GT", mten));
    // None of the comparisons above may write a message to unit6.
    EXPECT_TRUE(unit6.empty()) << unit6;
}

TEST_F(IM, UnrecognizedRelationWarnsInComparisonLayout) {
    IMNumber a = im(3), b = im(4);
    EXPECT_FALSE(IMCOMP(a, "XY", b));
    EXPECT_EQ(FM.KFLAG, -4);
    // The warning layout is checked character for character: header line, blank line, explanation,
    // blank line, then the returned value.
    EXPECT_EQ(unit6,
              "\n Error of type KFLAG = -4 in FM package in routine IMCOMP\n\n"
              " XY is not one of the six recognized comparisons.\n\n .FALSE. has been returned.\n\n");
    unit6.clear();
    EXPECT_FALSE(IMCOMP(a, "Ge", b));  // mixed case is not a relation
    EXPECT_EQ(FM.KFLAG, -4);
}

TEST_F(IM, SameOverflowCategoryCannotBeCompared) {
    // Both values are overflow with the same sign, so neither can be ordered against the other and
    // even EQ reports an error.
    IMNumber a, b;
    for (IMNumber* x : {&a, &b}) {
        (*x)[-1] = 0;
        (*x)[0] = FM.MEXOVF;
        (*x)[1] = 1;
        (*x)[2] = 0;
    }
    EXPECT_FALSE(IMCOMP(a, "EQ", b));
    EXPECT_EQ(FM.KFLAG, -4);
    EXPECT_EQ(unit6,
              "\n Error of type KFLAG = -4 in FM package in routine IMCOMP\n\n"
              " Two numbers in the same overflow or underflow category cannot be compared.\n\n"
              " .FALSE. has been returned.\n\n");
    // Overflow values of opposite signs, or against an integer, are ordered.
    b[1] = -1;
    unit6.clear();
    // With b's sign flipped to -1, the sign alone orders the two overflows without a message.
    // Against IMBIG, positive overflow lies above the largest representable value and negative
    // overflow lies below it.
    EXPECT_TRUE(IMCOMP(a, "GT", b));
    IMNumber big;
    IMBIG(big);
    EXPECT_TRUE(IMCOMP(b, "LT", big));
    EXPECT_TRUE(IMCOMP(a, "GT", big));
    EXPECT_TRUE(unit6.empty());
}

TEST_F(IM, UnknownComparesFalseQuietly) {
    IMNumber u, a = im(1);
    // UNKNOWN is produced by a real division by zero, and that warning is then cleared. What
    // follows checks only the comparison's own behaviour.
    IMDIVI(a, 0, u);
    unit6.clear();
    for (const char* rel : {"EQ", "NE", "LT", "GT", "LE", "GE"}) {
        // Every relation, including NE, is false against UNKNOWN. KFLAG is -4, but unlike the
        // overflow case no message is written.
        EXPECT_FALSE(IMCOMP(u, rel, a)) << rel;
        EXPECT_EQ(FM.KFLAG, -4);
    }
    EXPECT_TRUE(unit6.empty());
}

// ---- Division signs ------------------------------------------------------

TEST_F(IM, DivisionTruncatesAndRemainderTakesTheDividendsSign) {
    struct Case {
        int a, b, quotient, remainder;
    } cases[] = {
        {-7, 2, -3, -1}, {7, -2, -3, 1}, {7, 2, 3, 1}, {-7, -2, 3, -1},
        {6, 3, 2, 0},    {-6, 3, -2, 0}, {0, 5, 0, 0}, {2, 7, 0, 2}, {INT_MIN, -1, 0, 0},
    };
    for (const Case& c : cases) {
        IMNumber a = im(c.a), b = im(c.b), q, r, q2, r2, qi;
        IMDIV(a, b, q);
        IMMOD(a, b, r);
        IMDIVR(a, b, q2, r2);
        IMDIVI(a, c.b, qi);
        int irem = 0;
        IMNumber qv;
        IMDVIR(a, c.b, qv, irem);
        // The quotient is computed in long long because INT_MIN / -1 is 2147483648, which
        // overflows int. For that case the table's quotient and remainder fields are not compared.
        const long long expect_q = static_cast<long long>(c.a) / c.b;  // INT_MIN / -1 overflows int
        EXPECT_EQ(decimal(q), std::to_string(expect_q)) << c.a << " / " << c.b;
        EXPECT_EQ(decimal(qi), std::to_string(expect_q)) << c.a << " / " << c.b;
        EXPECT_EQ(decimal(q2), std::to_string(expect_q)) << c.a << " / " << c.b;
        EXPECT_EQ(decimal(qv), std::to_string(expect_q)) << c.a << " / " << c.b;
        if (c.a != INT_MIN) {
            EXPECT_EQ(decimal(q), std::to_string(c.quotient));
            EXPECT_EQ(decimal(r), std::to_string(c.remainder)) << c.a << " mod " << c.b;
        }
        // All four division routines must agree on the quotient, and IMDIVR's remainder and
        // IMDVIR's integer remainder must match IMMOD. This holds for every row, INT_MIN included,
        // whose remainder is 0.
        EXPECT_EQ(decimal(r2), decimal(r));
        EXPECT_EQ(std::to_string(irem), decimal(r));
        for (IMNumber* x : {&q, &r, &q2, &r2, &qi, &qv}) expect_normal(*x);
    }
}

TEST_F(IM, DivisionByZeroIsUnknownWithWarning) {
    IMNumber a = im(7), zero = im(0), r, s;
    struct Op {
        const char* name;
        // std::function lets one table hold lambdas that capture the shared operands by reference.
        // result points at the output that must become UNKNOWN.
        std::function<void()> call;
        IMNumber* result;
    } ops[] = {
        {"IMDIV", [&] { IMDIV(a, zero, r); }, &r},
        {"IMMOD", [&] { IMMOD(a, zero, r); }, &r},
        {"IMDIVI", [&] { IMDIVI(a, 0, r); }, &r},
        {"IMDIVR", [&] { IMDIVR(a, zero, r, s); }, &s},
        {"IMMPYM", [&] { IMMPYM(a, a, zero, r); }, &r},
        {"IMPMOD", [&] { IMPMOD(a, a, zero, r); }, &r},
    };
    for (const Op& op : ops) {
        unit6.clear();
        op.call();
        EXPECT_TRUE(is_unknown(*op.result)) << op.name;
        EXPECT_EQ(FM.KFLAG, -4) << op.name;
        EXPECT_NE(unit6.find(std::string("in FM package in routine ") + op.name), std::string::npos) << unit6;
        EXPECT_NE(unit6.find("UNKNOWN has been returned."), std::string::npos);
    }
    int irem = 0;
    IMDVIR(a, 0, r, irem);
    EXPECT_TRUE(is_unknown(r));
    // IMDVIR reports the missing integer remainder as IUNKNV alongside the UNKNOWN quotient.
    EXPECT_EQ(irem, FM.IUNKNV);
}

// ---- The digit limit and bad arrays ----------------------------------------

TEST_F(IM, MoreThanTheDigitLimitIsUnknown) {
    IMNumber big, one = im(1), two = im(2), r;
    IMBIG(big);
    // IMBIG fills all IMDMAX digits, so adding one, subtracting from -1, doubling, squaring and
    // multiplying by -3 each need one more digit than the limit allows.
    EXPECT_EQ(big[0], IMDMAX);
    expect_normal(big);
    struct Op {
        const char* name;
        std::function<void()> call;
    } ops[] = {
        {"IMADD", [&] { IMADD(big, one, r); }},
        {"IMSUB", [&] { IMNumber m = im(-1); IMSUB(m, big, r); }},
        {"IMMPY", [&] { IMMPY(big, two, r); }},
        {"IMSQR", [&] { IMSQR(big, r); }},
        {"IMMPYI", [&] { IMMPYI(big, -3, r); }},
        {"IMPWR", [&] { IMNumber e = im(100000); IMPWR(two, e, r); }},
        {"IMPWR", [&] { IMNumber e = im(INT_MAX); IMPWR(two, e, r); }},
    };
    for (const Op& op : ops) {
        unit6.clear();
        op.call();
        EXPECT_TRUE(is_unknown(r)) << op.name;
        EXPECT_EQ(FM.KFLAG, -4) << op.name;
        EXPECT_NE(unit6.find(std::string("routine ") + op.name), std::string::npos) << unit6;
    }

    // Real values: 10**1792 has 257 digits of 10**7, 10**1791 has 256.
    FM.NDIG = 2;
    FMNumber x;
    // 1792 = 7*256, so 10**1792 is 1 followed by 256 zero radix digits, 257 in all. 1791 = 7*255 +
    // 6, so 10**1791 is the digit 10**6 followed by 255 zeros, 256 in all, which still fits.
    FMST2M("1E1792", x);
    unit6.clear();
    IMFM2I(x, r);
    EXPECT_TRUE(is_unknown(r));
    EXPECT_EQ(FM.KFLAG, -4);
    EXPECT_NE(unit6.find("routine IMFM2I"), std::string::npos);
    FMST2M("-1E1791", x);
    IMFM2I(x, r);
    EXPECT_EQ(FM.KFLAG, 0);
    EXPECT_EQ(r[0], 256);
    EXPECT_EQ(decimal(r), "-1" + std::string(1791, '0'));
    // NDIG goes back to 18, the value the trace test shows in its header line.
    FM.NDIG = 18;

    // Text that needs too many digits.
    std::string digits(1793, '9');
    IMST2M(digits, r);
    EXPECT_TRUE(is_unknown(r));
    EXPECT_EQ(FM.KFLAG, -4);
}

TEST_F(IM, UnknownAndMalformedOperandsGiveUnknown) {
    IMNumber u, a = im(5), r;
    u[-1] = 0;
    u[0] = FM.MEXUNK;
    u[1] = 1;
    u[2] = 0;
    IMNumber exponent_too_big = a;
    // Each array below breaks one rule of the layout: a digit count of 300, word 0 of 0 with a
    // nonzero word 1, a digit equal to MBASE, a NaN leading word, and a negative digit count.
    exponent_too_big[0] = 300;
    IMNumber fractional = a;
    fractional[0] = 0;  // 0.5 is no integer
    // 123456789012345678 has three radix-10**7 digits (1234, 5678901, 2345678), so word 2 exists
    // to be spoiled.
    IMNumber bad_digit = from_string("123456789012345678");
    bad_digit[2] = FM.MBASE;
    IMNumber not_a_number = a;
    not_a_number[1] = std::nan("");
    IMNumber negative_exponent = a;
    negative_exponent[0] = -3;
    for (IMNumber* bad : {&u, &exponent_too_big, &fractional, &bad_digit, &not_a_number, &negative_exponent}) {
        const std::function<void()> calls[] = {
            [&] { IMADD(*bad, a, r); },     [&] { IMSUB(a, *bad, r); },  [&] { IMMPY(*bad, a, r); },
            [&] { IMDIV(a, *bad, r); },     [&] { IMMOD(*bad, a, r); },  [&] { IMDIVI(*bad, 3, r); },
            [&] { IMMPYI(*bad, 3, r); },    [&] { IMABS(*bad, r); },     [&] { IMPWR(*bad, a, r); },
            [&] { IMGCD(a, *bad, r); },     [&] { IMSQR(*bad, r); },     [&] { IMSIGN(*bad, a, r); },
            [&] { IMDIM(a, *bad, r); },     [&] { IMMAX(*bad, a, r); },  [&] { IMMIN(a, *bad, r); },
        };
        for (const auto& call : calls) {
            unit6.clear();
            // r is reset to a valid value before each call, so a routine that leaves its result
            // untouched fails the UNKNOWN check.
            r = a;
            call();
            EXPECT_TRUE(is_unknown(r));
            EXPECT_EQ(FM.KFLAG, -4);
            EXPECT_NE(unit6.find("Invalid input argument for this routine."), std::string::npos);
        }
        FMNumber f;
        IMI2FM(*bad, f);
        EXPECT_EQ(f[0], FM.MEXUNK);
        EXPECT_EQ(FM.KFLAG, -4);
        int v = 0;
        IMM2I(*bad, v);
        EXPECT_EQ(v, FM.IUNKNV);
        // A malformed value is not even equal to itself.
        EXPECT_FALSE(IMCOMP(*bad, "EQ", *bad));
    }
}

// ---- Shared operands -----------------------------------------------------

TEST_F(IM, ResultMayBeAnOperand) {
    // The reference values are parsed from the package's own decimal text of a and b, so the GMP
    // results start from exactly the values the routines see.
    IMNumber a = from_string("-98765432109876543210"), b = from_string("12345678901");
    const std::string sa = decimal(a), sb = decimal(b);
    mpz_t va, vb, want;
    mpz_inits(va, vb, want, nullptr);
    mpz_set_str(va, sa.c_str(), 10);
    mpz_set_str(vb, sb.c_str(), 10);
    struct Case {
        const char* name;
        std::function<void(IMNumber&, IMNumber&)> call;  // result into the first
        std::function<void()> reference;
    } cases[] = {
        {"add", [](IMNumber& x, IMNumber& y) { IMADD(x, y, x); }, [&] { mpz_add(want, va, vb); }},
        {"sub", [](IMNumber& x, IMNumber& y) { IMSUB(x, y, x); }, [&] { mpz_sub(want, va, vb); }},
        {"mpy", [](IMNumber& x, IMNumber& y) { IMMPY(x, y, x); }, [&] { mpz_mul(want, va, vb); }},
        {"div", [](IMNumber& x, IMNumber& y) { IMDIV(x, y, x); }, [&] { mpz_tdiv_q(want, va, vb); }},
        {"mod", [](IMNumber& x, IMNumber& y) { IMMOD(x, y, x); }, [&] { mpz_tdiv_r(want, va, vb); }},
        {"mpy into second", [](IMNumber& x, IMNumber& y) { IMMPY(y, x, x); }, [&] { mpz_mul(want, va, vb); }},
        {"square", [](IMNumber& x, IMNumber&) { IMMPY(x, x, x); }, [&] { mpz_mul(want, va, va); }},
    };
    for (const Case& c : cases) {
        // Fresh copies per case, because each call overwrites x. IMMPY(x, x, x) makes all three
        // arguments the same array.
        IMNumber x = a, y = b;
        c.call(x, y);
        c.reference();
        char* s = mpz_get_str(nullptr, 10, want);
        EXPECT_EQ(decimal(x), s) << c.name;
        void (*release)(void*, size_t);
        mp_get_memory_functions(nullptr, nullptr, &release);
        release(s, std::strlen(s) + 1);
    }
    // Quotient and remainder into the two operands.
    IMNumber x = a, y = b;
    IMDIVR(x, y, x, y);
    // GMP allows aliasing, so the quotient goes to want and the remainder overwrites vb. This
    // mirrors IMDIVR writing its quotient into x and its remainder into y.
    mpz_tdiv_qr(want, vb, va, vb);
    EXPECT_EQ(decimal(x), decimal(from_mpz(want)));
    EXPECT_EQ(decimal(y), decimal(from_mpz(vb)));
    mpz_clears(va, vb, want, nullptr);
}

// ---- Random exact checks against GMP --------------------------------------

// Exact results in several radices.
class IMRandom : public IM {
protected:
    // Same GMP string handling as decimal: copy the text, then release it with GMP's free function
    // and the allocated size.
    static std::string str(const mpz_t v) {
        char* s = mpz_get_str(nullptr, 10, v);
        std::string out = s;
        void (*release)(void*, size_t);
        mp_get_memory_functions(nullptr, nullptr, &release);
        release(s, std::strlen(s) + 1);
        return out;
    }
    // A value fits when |v| < MBASE**IMDMAX, that is, when it has at most IMDMAX digits.
    static bool fits(const mpz_t v) {
        mpz_t limit;
        mpz_init(limit);
        mpz_ui_pow_ui(limit, static_cast<unsigned long>(FM.MBASE), IMDMAX);
        const bool ok = mpz_cmpabs(v, limit) < 0;
        mpz_clear(limit);
        return ok;
    }
    // The package's result against the exact one: equal when it fits,
    // UNKNOWN with KFLAG = -4 when it does not.
    void check(const char* what, const IMNumber& got, const mpz_t want, const IMNumber& a, const IMNumber& b) {
        if (fits(want)) {
            ASSERT_EQ(FM.KFLAG, 0) << what;
            expect_normal(got);
            ASSERT_EQ(decimal(got), str(want)) << what << "\n a = " << decimal(a) << "\n b = " << decimal(b);
        } else {
            ASSERT_TRUE(is_unknown(got)) << what;
            ASSERT_EQ(FM.KFLAG, -4) << what;
        }
    }
};

TEST_F(IMRandom, ArithmeticMatchesGmp) {
    mpz_t a, b, c, d;
    mpz_inits(a, b, c, d, nullptr);
    for (double base : {1.0e7, 10.0, 2.0, 94906265.0, 3.0, 65536.0}) {
        use_base(base);
        // Cleared per radix because results too large for the digit limit keep adding warnings.
        unit6.clear();
        for (int trial = 0; trial < oracle::sample(150); ++trial) {
            IMNumber x, y, r, s;
            operand(x, IMDMAX);
            // Half the divisors have at most 20 digits, so division also sees long quotients
            // rather than mostly small ones.
            operand(y, rng.chance(0.5) ? IMDMAX : 20);
            to_mpz(x, a);
            to_mpz(y, b);

            IMADD(x, y, r);
            mpz_add(c, a, b);
            check("add", r, c, x, y);
            IMSUB(x, y, r);
            mpz_sub(c, a, b);
            check("sub", r, c, x, y);
            IMMPY(x, y, r);
            mpz_mul(c, a, b);
            check("mpy", r, c, x, y);
            IMSQR(y, r);
            mpz_mul(c, b, b);
            check("sqr", r, c, y, y);
            // A zero divisor is skipped because GMP's division by zero is undefined. IMDIV and
            // IMMOD are then checked against the same c and d from mpz_tdiv_qr.
            if (mpz_sgn(b) != 0) {
                IMDIVR(x, y, r, s);
                mpz_tdiv_qr(c, d, a, b);
                check("divr quotient", r, c, x, y);
                check("divr remainder", s, d, x, y);
                IMDIV(x, y, r);
                check("div", r, c, x, y);
                IMMOD(x, y, r);
                check("mod", r, d, x, y);
                // The full product of two long operands, reduced.
                IMNumber z;
                operand(z, IMDMAX);
                if (z[1] != 0) {
                    // x*z can exceed the digit limit while the remainder mod y still fits. The GMP
                    // reference forms the full product before reducing, so check expects the exact
                    // remainder.
                    IMMPYM(x, z, y, r);
                    mpz_t zv;
                    mpz_init(zv);
                    to_mpz(z, zv);
                    mpz_mul(c, a, zv);
                    mpz_tdiv_r(c, c, b);
                    check("mpym", r, c, x, z);
                    mpz_clear(zv);
                }
            }
            IMGCD(x, y, r);
            mpz_gcd(c, a, b);
            check("gcd", r, c, x, y);

            // One draw in five uses INT_MIN or INT_MAX, the multipliers and divisors whose
            // magnitudes are hardest to hold in an int.
            const int iv = rng.chance(0.2) ? (rng.chance(0.5) ? INT_MIN : INT_MAX) : rng.uniform(-100000, 100000);
            IMMPYI(x, iv, r);
            mpz_mul_si(c, a, iv);
            check("mpyi", r, c, x, x);
            if (iv != 0) {
                int irem = 0;
                IMDVIR(x, iv, r, irem);
                mpz_set_si(d, iv);
                // d serves as both divisor and remainder output, which GMP permits. The integer
                // remainder from IMDVIR is compared through its decimal text.
                mpz_tdiv_qr(c, d, a, d);
                check("dvir", r, c, x, x);
                ASSERT_EQ(std::to_string(irem), str(d));
                IMDIVI(x, iv, s);
                check("divi", s, c, x, x);
            }
        }
    }
    mpz_clears(a, b, c, d, nullptr);
}

TEST_F(IMRandom, PowersMatchGmp) {
    mpz_t a, m, c, e;
    mpz_inits(a, m, c, e, nullptr);
    for (double base : {1.0e7, 2.0, 10.0}) {
        use_base(base);
        for (int trial = 0; trial < oracle::sample(60); ++trial) {
            IMNumber x, mod, r;
            operand(x, 12);
            operand(mod, 40);
            to_mpz(x, a);
            to_mpz(mod, m);
            const int n = rng.uniform(0, 200);
            IMNumber en = im(n);
            // 0**0 is skipped because the package answers UNKNOWN there, as PowersAtTheEdges
            // shows.
            if (mpz_sgn(a) != 0 || n > 0) {
                IMPWR(x, en, r);
                mpz_pow_ui(c, a, static_cast<unsigned long>(n));
                check("pwr", r, c, x, en);
            }
            if (mpz_sgn(m) != 0 && (mpz_sgn(a) != 0 || n > 0)) {
                IMNumber big_exponent;
                operand(big_exponent, 6);
                // The exponent is made nonnegative in place, so the GMP reference and IMPMOD see
                // the same e.
                IMABS(big_exponent, big_exponent);
                to_mpz(big_exponent, e);
                if (mpz_sgn(a) == 0 && mpz_sgn(e) == 0) continue;
                IMPMOD(x, big_exponent, mod, r);
                // Sign of the power, magnitude |a|**e mod |m|.
                mpz_t absa, absm;
                mpz_inits(absa, absm, nullptr);
                mpz_abs(absa, a);
                mpz_abs(absm, m);
                mpz_powm(c, absa, e, absm);
                // The reference follows truncated remainder signs, which take the sign of a**e.
                // For example, a = -3, e = 3, m = 5: |a|**e mod |m| = 27 mod 5 = 2, negated to -2
                // because a is negative and e odd, matching -27 truncated mod 5.
                if (mpz_sgn(a) < 0 && mpz_odd_p(e)) mpz_neg(c, c);
                check("pmod", r, c, x, big_exponent);
                mpz_clears(absa, absm, nullptr);
            }
        }
    }
    mpz_clears(a, m, c, e, nullptr);
}

TEST_F(IM, PowersAtTheEdges) {
    struct Case {
        int base, exponent;
        const char* expected;  // "UNKNOWN" for no answer
    } cases[] = {
        {2, 10, "1024"}, {-2, 3, "-8"}, {-2, 4, "16"}, {5, 0, "1"},     {0, 5, "0"},
        {0, 0, "UNKNOWN"}, {0, -1, "UNKNOWN"}, {2, -1, "0"}, {-1, -3, "-1"}, {1, -7, "1"},
        {-1, INT_MAX, "-1"}, {-1, INT_MIN, "1"}, {3, -2, "0"},
    };
    for (const Case& c : cases) {
        IMNumber a = im(c.base), e = im(c.exponent), r;
        IMPWR(a, e, r);
        EXPECT_EQ(decimal(r), c.expected) << c.base << " ** " << c.exponent;
        EXPECT_EQ(FM.KFLAG, std::string(c.expected) == "UNKNOWN" ? -4 : 0);
    }
    // The largest power of 2 that fits: 2**(256*log2(10**7)) has 256 digits.
    IMNumber two = im(2), r;
    IMNumber e = im(5952);  // 2**5952 < 10**1792
    IMPWR(two, e, r);
    EXPECT_EQ(FM.KFLAG, 0);
    EXPECT_EQ(r[0], 256);
    // 5954 * log10(2) is about 1792.3, above 1792, so 2**5954 needs 257 digits and returns
    // UNKNOWN.
    e = im(5954);
    IMPWR(two, e, r);
    EXPECT_TRUE(is_unknown(r));
}

TEST_F(IM, SmallRoutines) {
    IMNumber m7 = im(-7), p3 = im(3), zero = im(0), r;
    IMABS(m7, r);
    EXPECT_EQ(decimal(r), "7");
    // IMSIGN takes the magnitude of its first argument and the sign of its second. A zero second
    // argument counts as positive, so -7 with zero gives 7.
    IMSIGN(p3, m7, r);
    EXPECT_EQ(decimal(r), "-3");
    IMSIGN(m7, zero, r);
    EXPECT_EQ(decimal(r), "7");
    // IMDIM is the positive difference: 3 - (-7) = 10, while -7 - 3 is negative and gives 0.
    IMDIM(p3, m7, r);
    EXPECT_EQ(decimal(r), "10");
    IMDIM(m7, p3, r);
    EXPECT_EQ(decimal(r), "0");
    IMMAX(m7, p3, r);
    EXPECT_EQ(decimal(r), "3");
    IMMIN(m7, p3, r);
    EXPECT_EQ(decimal(r), "-7");
    IMGCD(zero, zero, r);
    EXPECT_EQ(decimal(r), "0");
    // The gcd is nonnegative whatever the operand signs, and gcd(0, 0) is 0.
    IMGCD(m7, zero, r);
    EXPECT_EQ(decimal(r), "7");
    IMNumber a = from_string("-123456789123456789"), b = from_string("1000000007");
    // a*a is positive, so the truncated remainder checked against GMP is nonnegative.
    IMMPYM(a, a, b, r);
    mpz_t va, vb;
    mpz_init_set_str(va, "-123456789123456789", 10);
    mpz_init_set_str(vb, "1000000007", 10);
    mpz_mul(va, va, va);
    mpz_tdiv_r(va, va, vb);
    EXPECT_EQ(decimal(r), decimal(from_mpz(va)));
    mpz_clears(va, vb, nullptr);
}

// ---- Text ----------------------------------------------------------------

TEST_F(IM, ReadingText) {
    struct Case {
        const char* text;
        const char* expected;
        int kflag;
    } cases[] = {
        {"12345678901234567890123", "12345678901234567890123", 0},
        {"  -42  ", "-42", 0},
        {"12 34", "1234", 0},
        {"-7.9", "-7", 0},
        {"1.5E3", "1500", 0},
        {"1.5e-1", "0", 0},
        {"123456.789D2", "12345678", 0},
        {"E5", "100000", 0},
        {".5", "0", 0},
        {"5.", "5", 0},
        {"000000000000000000000000012", "12", 0},
        {"0.000000000000000000000000001E30", "1000", 0},
        {"1E-999999999999999", "0", 0},
        {"+1", "1", 0},
        {"UNDERFLOW", "0", 0},
        {"UNKNOWN", "UNKNOWN", -4},
        {"+OVERFLOW", "UNKNOWN", -4},
        {"1E99999999999999999", "UNKNOWN", -4},
        {"1..2", "UNKNOWN", -7},
        {"--1", "UNKNOWN", -7},
        {"12A", "UNKNOWN", -7},
        {"5E", "UNKNOWN", -7},
        {".", "UNKNOWN", -7},
        {"", "UNKNOWN", -7},
        {"   ", "UNKNOWN", -7},
    };
    for (const Case& c : cases) {
        IMNumber x;
        IMST2M(c.text, x);
        EXPECT_EQ(FM.KFLAG, c.kflag) << c.text;
        EXPECT_EQ(decimal(x), c.expected) << c.text;
        if (c.kflag == 0) expect_normal(x);
    }
    // IMINP reads LINE(LA..LB).
    IMNumber x;
    // Characters 3 through 5 of "xx123yy" are '1', '2', '3', so the letters on either side are
    // never read.
    IMINP("xx123yy", x, 3, 5);
    EXPECT_EQ(decimal(x), "123");
}

TEST_F(IM, WritingText) {
    char line[40];
    IMNumber a = from_string("-1234567890123456789012345");
    IMOUT(a, line, 40);
    // The 26 characters of the value are followed by 14 blanks to fill the 40-character line.
    EXPECT_EQ(std::string(line, 40), "-1234567890123456789012345" + std::string(14, ' '));
    a = from_string("98765");
    IMOUT(a, line, 10);
    // A positive value takes a leading blank where the sign would go.
    EXPECT_EQ(std::string(line, 10), " 98765    ");
    IMOUT(a, line, 5);
    // Five characters cannot hold " 98765", so the whole field becomes asterisks and KFLAG is -8.
    EXPECT_EQ(std::string(line, 5), "*****");
    EXPECT_EQ(FM.KFLAG, -8);
    IMNumber u;
    IMDIVI(a, 0, u);
    IMOUT(u, line, 12);
    EXPECT_EQ(std::string(line, 12), "   UNKNOWN  ");

    char field[12];
    IMNumber m = im(-4321);
    // The second argument is the length of the format string: 2 for "I8", 7 for "1PE12.3", 5 for
    // "F10.1". The result is right-justified in the 12-character field.
    IMFORM("I8", 2, m, field, 12);
    EXPECT_EQ(std::string(field, 12), "       -4321");
    IMFORM("I4", 2, m, field, 12);
    EXPECT_EQ(std::string(field, 12), "************");
    IMFORM("1PE12.3", 7, m, field, 12);  // three significant digits
    // E format prints M where the exponent letter goes, keeping three significant digits of -4321.
    EXPECT_EQ(std::string(field, 12), "    -4.32M+3");
    IMFORM("F10.1", 5, m, field, 12);
    EXPECT_EQ(std::string(field, 12), "     -4321.0");

    unit6.clear();
    IMPRNT(m);
    EXPECT_EQ(unit6, "      -4321\n");

    // Round trip through IMWRIT and IMREAD in every base, long values included.
    for (double base : {1.0e7, 2.0, 10.0}) {
        use_base(base);
        for (int trial = 0; trial < oracle::sample(20); ++trial) {
            IMNumber x, y;
            operand(x, IMDMAX);
            // Each value is written with IMWRIT to a temporary file, rewound and read back with
            // IMREAD, then also passed through IMOUT's decimal text.
            std::FILE* f = std::tmpfile();
            ASSERT_NE(f, nullptr);
            IMWRIT(f, x);
            std::rewind(f);
            IMREAD(f, y);
            std::fclose(f);
            EXPECT_EQ(FM.KFLAG, 0);
            EXPECT_EQ(decimal(y), decimal(x));
            // And through the decimal text of IMOUT.
            static char text[2100];
            IMOUT(x, text, sizeof text);
            IMST2M(text, sizeof text, y);
            EXPECT_EQ(decimal(y), decimal(x));
        }
    }
}

// ---- Trace ---------------------------------------------------------------

TEST_F(IM, TraceShowsArgumentsAndResultInDecimal) {
    IMNumber a = im(12), b = im(-30), c;
    // KTRACE = 2 writes the inputs and the result in decimal. It is reset before the expectations
    // so later calls add nothing to unit6.
    FM.KTRACE = 2;
    unit6.clear();
    IMADD(a, b, c);
    FM.KTRACE = 0;
    // Names are six characters, blank padded.
    EXPECT_EQ(unit6, " Input to IMADD \n      12\n      -30\n IMADD " + std::string(15, ' ') +
                         "Call level = 1     MBASE =  10000000     NDIG =    18\n      -18\n");
}

}  // namespace
