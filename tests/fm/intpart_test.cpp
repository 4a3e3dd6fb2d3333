// Integer part, nearest integer, remainder, sign transfer, positive difference.
#include <gtest/gtest.h>

#include <mpfr.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "common/fixture.h"
#include "common/oracle.h"
#include "fm/fmnumber.h"
#include "fm/intpart.h"
#include "fm/ipwr.h"
#include "fm/machine.h"
#include "fm/special.h"

namespace {

// Tests in this class read and clear unit6, the captured message text supplied by the fixture, and
// check the global FM settings after each call; the class adds no members of its own.
class IntPart : public testutil::FMFixture {
protected:
};

using testutil::special;

// A special value by name, or a decimal number at the current NDIG.
FMNumber num(const char* text) {
    // A nonzero code from special_code selects a named special value such as +OVERFLOW or UNKNOWN;
    // any other text is parsed as a number.
    if (const int code = testutil::special_code(text)) return special(code);
    return testutil::from_text(text, 8000);
}

// Same value and form: exponent and digits, and no negative zero.
::testing::AssertionResult same(const FMNumber& got, const FMNumber& want) {
    // Words 0 through NDIG hold the exponent and the digits, so the accuracy word at index -1 is
    // not compared. The signbit test is needed because == treats -0.0 and 0.0 as equal, so
    // FMINT(-0.99) must yield a positive zero word to pass.
    for (int w = 0; w <= FM.NDIG; ++w) {
        if (got[w] != want[w] || std::signbit(got[w]) != std::signbit(want[w]))
            return ::testing::AssertionFailure() << "got " << oracle::words(got, FM.NDIG) << "\nwant "
                                                 << oracle::words(want, FM.NDIG);
    }
    return ::testing::AssertionSuccess();
}

// One table row: the arguments as text, the expected result as text, the expected KFLAG, and
// whether a message naming the routine must appear in unit6.
struct Case {
    const char* x;
    const char* y;  // unused by one-argument routines
    const char* result;
    int kflag;
    bool message;
};

using Binary = std::function<void(FMNumber&, FMNumber&, FMNumber&)>;

// Each row clears unit6 first, so the message check sees only this call's output. After the call
// the row also requires KLEVEL 0, NDIG 18 and MEXPMX 58455923, so a routine that changes these
// settings and does not put them back fails here.
void run_table(const char* routine, const std::vector<Case>& cases, const Binary& f, std::string& unit6) {
    for (const auto& c : cases) {
        unit6.clear();
        // For one-argument routines the row's y is "" and the lambda ignores it.
        FMNumber x = num(c.x), y = num(c.y), r;
        f(x, y, r);
        const std::string what = std::string(routine) + "(" + c.x + ", " + c.y + ")";
        EXPECT_TRUE(same(r, num(c.result))) << what;
        EXPECT_EQ(FM.KFLAG, c.kflag) << what;
        // Presence of the message must match c.message both ways, so a message the row does not
        // expect is a failure too.
        EXPECT_EQ(unit6.find(std::string("in routine ") + routine) != std::string::npos, c.message)
            << what << "\n" << unit6;
        EXPECT_EQ(FM.KLEVEL, 0) << what;
        EXPECT_EQ(FM.NDIG, 18) << what;
        EXPECT_EQ(FM.MEXPMX, 58455923) << what;
    }
}

// FMINT truncates toward zero: -2.7 gives -2, and -0.99 gives a positive 0. An underflow becomes
// 0, while UNKNOWN passes through with KFLAG -4 and no message.
TEST_F(IntPart, IntegerPartTable) {
    const std::vector<Case> cases = {
        {"-2.7", "", "-2", 0, false},
        {"0.99", "", "0", 0, false},
        {"-0.99", "", "0", 0, false},
        {"10000000.5", "", "10000000", 0, false},
        {"123456789012345678901234567890123456789012345678901234567890123456789012345678901234567890"
         "123456789012345678901234567890123",
         "", "123456789012345678901234567890123456789012345678901234567890123456789012345678901234567890"
             "123456789012345678901234567890123", 0, false},
        {"1e200", "", "1e200", 0, false},
        {"1e-200", "", "0", 0, false},
        {"+OVERFLOW", "", "+OVERFLOW", 0, false},
        {"-UNDERFLOW", "", "0", 0, false},
        {"UNKNOWN", "", "UNKNOWN", -4, false},
    };
    run_table("FMINT", cases, [](FMNumber& x, FMNumber&, FMNumber& r) { FMINT(x, r); }, unit6);
}

// FMNINT rounds halves away from zero: 2.5 gives 3 and -2.5 gives -3. In 9999999.5 the round-up
// carries the integer part from seven decimal digits to eight.
TEST_F(IntPart, NearestIntegerTable) {
    const std::vector<Case> cases = {
        {"2.5", "", "3", 0, false},
        {"-2.5", "", "-3", 0, false},
        {"-0.4", "", "0", 0, false},
        {"0.5", "", "1", 0, false},
        {"0.49999999999999999999999999999999999", "", "0", 0, false},
        {"9999999.5", "", "10000000", 0, false},
        {"-99999999999999.5", "", "-100000000000000", 0, false},
        {"1e-300", "", "0", 0, false},
        {"1e300", "", "1e300", 0, false},
        {"+UNDERFLOW", "", "0", 0, false},
        {"-OVERFLOW", "", "-OVERFLOW", 0, false},
        {"UNKNOWN", "", "UNKNOWN", -4, false},
    };
    run_table("FMNINT", cases, [](FMNumber& x, FMNumber&, FMNumber& r) { FMNINT(x, r); }, unit6);
}

// FMSIGN gives |x| with the sign of y. A zero y counts as positive, so (-3, 0) gives 3, and a zero
// x stays 0 even when y is negative.
TEST_F(IntPart, SignTransferTable) {
    const std::vector<Case> cases = {
        {"-3", "0", "3", 0, false},
        {"3", "-1", "-3", 0, false},
        {"-3", "-0.5", "-3", 0, false},
        {"0", "-1", "0", 0, false},
        {"+OVERFLOW", "-2", "-OVERFLOW", 0, false},
        {"-UNDERFLOW", "+UNDERFLOW", "+UNDERFLOW", 0, false},
        {"UNKNOWN", "1", "UNKNOWN", -4, false},
        {"1", "UNKNOWN", "UNKNOWN", -4, false},
    };
    run_table("FMSIGN", cases, [](FMNumber& x, FMNumber& y, FMNumber& r) { FMSIGN(x, y, r); }, unit6);
}

// FMDIM gives x - y when that is positive and 0 otherwise. In the row 1 - 1e-300, the difference
// rounds back to 1 at 18 digits.
TEST_F(IntPart, PositiveDifferenceTable) {
    const std::vector<Case> cases = {
        {"2", "5", "0", 0, false},
        {"5", "2", "3", 0, false},
        {"1.5", "1.5", "0", 0, false},
        {"-1", "-3", "2", 0, false},
        {"1e-30", "-1e-30", "2e-30", 0, false},
        {"1", "1e-300", "1", 0, false},
        {"1e300", "-1e300", "2e300", 0, false},
        {"UNKNOWN", "1", "UNKNOWN", -4, false},
        {"1", "UNKNOWN", "UNKNOWN", -4, false},
    };
    run_table("FMDIM", cases, [](FMNumber& x, FMNumber& y, FMNumber& r) { FMDIM(x, y, r); }, unit6);
}

// The remainder takes the sign of x and ignores the sign of y, so -7 mod 3 is -1 and 7 mod -3 is
// 1. A zero divisor, an overflow x or an underflow y gives UNKNOWN with KFLAG -4 and a message.
TEST_F(IntPart, RemainderTable) {
    const std::vector<Case> cases = {
        {"7", "3", "1", 0, false},
        {"-7", "3", "-1", 0, false},
        {"7", "-3", "1", 0, false},
        {"-7", "-3", "-1", 0, false},
        {"5.5", "2", "1.5", 0, false},
        {"2", "7", "2", 0, false},
        {"-2", "7", "-2", 0, false},
        {"5.75", "1", "0.75", 0, false},
        {"-5.75", "-1", "-0.75", 0, false},
        {"12.5", "0.5", "0", 0, false},
        {"0", "3", "0", 0, false},
        {"0", "0.5", "0", 0, false},
        {"3e200", "8", "0", 0, false},
        {"1e300", "7", "1", 0, false},     // 10**300 = 1 (mod 7): 10**6 = 1 (mod 7)
        {"-1e300", "3", "-1", 0, false},
        {"1e300", "1e-300", "0", 0, false},
        {"10", "0", "UNKNOWN", -4, true},
        {"0", "0", "UNKNOWN", -4, true},
        {"+OVERFLOW", "3", "UNKNOWN", -4, true},
        {"+OVERFLOW", "2.5", "UNKNOWN", -4, true},
        {"2.5", "+UNDERFLOW", "UNKNOWN", -4, true},
        {"1e2000", "1.5e-200", "UNKNOWN", -9, true},
        {"UNKNOWN", "3", "UNKNOWN", -4, false},
        {"3", "UNKNOWN", "UNKNOWN", -4, false},
    };
    run_table("FMMOD", cases, [](FMNumber& x, FMNumber& y, FMNumber& r) { FMMOD(x, y, r); }, unit6);
}

// Each routine writes its result over an argument, including FMMOD over its divisor: -7.25 = -3 x
// 2 - 1.25, so the remainder is -1.25.
TEST_F(IntPart, ResultsMayOverwriteArguments) {
    FMNumber x = num("-7.25"), y = num("2");
    FMMOD(x, y, x);
    EXPECT_TRUE(same(x, num("-1.25")));
    x = num("-7.25");
    FMMOD(x, y, y);
    EXPECT_TRUE(same(y, num("-1.25")));
    x = num("-7.25");
    FMINT(x, x);
    EXPECT_TRUE(same(x, num("-7")));
    x = num("-7.5");
    FMNINT(x, x);
    EXPECT_TRUE(same(x, num("-8")));
    x = num("-7.5");
    y = num("1");
    FMSIGN(x, y, y);
    EXPECT_TRUE(same(y, num("7.5")));
    x = num("9");
    y = num("4");
    FMDIM(x, y, x);
    EXPECT_TRUE(same(x, num("5")));
}

// ---- Random arguments against MPFR (all results are exact) -----------------

class Exact {
public:
    // The MPFR precision grows with ndig plus a 400-digit margin. At that precision truncation,
    // rounding and fmod of the converted operands come out exact, before the result is rounded
    // back to NDIG digits.
    explicit Exact(int ndig) : ndig_(ndig) {
        const mpfr_prec_t p = static_cast<mpfr_prec_t>((ndig + 400) * 24);
        mpfr_inits2(p, a_, b_, r_, nullptr);
    }
    // Each helper call builds one Exact, and the destructor frees its three MPFR variables.
    ~Exact() { mpfr_clears(a_, b_, r_, nullptr); }

    // The reference for op(x[, y]) rounded to NDIG digits; all of them are exact here.
    FMNumber reference(FMNumber& x, FMNumber* y, int (*op1)(mpfr_ptr, mpfr_srcptr),
                       int (*op2)(mpfr_ptr, mpfr_srcptr, mpfr_srcptr, mpfr_rnd_t)) {
        // When y is present the two-argument op2 is used with round-to-nearest; otherwise the
        // one-argument op1 is used.
        oracle::fm_to_mpfr(x, ndig_, a_);
        if (y) {
            oracle::fm_to_mpfr(*y, ndig_, b_);
            op2(r_, a_, b_, MPFR_RNDN);
        } else {
            op1(r_, a_);
        }
        FMNumber out{};
        oracle::mpfr_to_fm(r_, ndig_, out);
        return out;
    }

private:
    int ndig_;
    mpfr_t a_, b_, r_;
};

int trunc_op(mpfr_ptr r, mpfr_srcptr a) { return mpfr_trunc(r, a); }
int round_op(mpfr_ptr r, mpfr_srcptr a) { return mpfr_round(r, a); }

// Each sample is compared against both MPFR truncation and MPFR rounding, and each call must leave
// KFLAG 0.
void integer_parts_against_mpfr(int ndig, int count, std::uint64_t seed) {
    Exact ex(ndig);
    oracle::FMRandom rng(seed);
    for (int k = 0; k < count; ++k) {
        FMNumber x, r;
        // Exponents around 0 and NDIG, where digits are cut.
        const int e = rng.uniform(-3, ndig + 3);
        rng.number(x, ndig, e, e);
        // With exponent e, words 1..e are the integer part and word e + 1 is the first fraction
        // word. Zeroing the words after it and setting it to MBASE/2 makes x exactly n + 1/2. This
        // only happens when a fraction word exists, 1 <= e < ndig.
        if (k % 7 == 0) {  // an exact half: x.5
            rng.number(x, ndig, e, e);
            if (e >= 1 && e < ndig) {
                for (int w = e + 1; w <= ndig; ++w) x[w] = 0;
                x[e + 1] = FM.MBASE / 2;
            }
        }
        FMINT(x, r);
        ASSERT_EQ(FM.KFLAG, 0);
        ASSERT_TRUE(same(r, ex.reference(x, nullptr, trunc_op, nullptr))) << "FMINT " << oracle::words(x, ndig);
        FMNINT(x, r);
        ASSERT_EQ(FM.KFLAG, 0);
        ASSERT_TRUE(same(r, ex.reference(x, nullptr, round_op, nullptr))) << "FMNINT " << oracle::words(x, ndig);
    }
}

TEST_F(IntPart, IntegerPartsAgainstMpfr) {
    integer_parts_against_mpfr(18, oracle::sample(600), 1);
    FMSET(1780);
    integer_parts_against_mpfr(256, oracle::sample(150), 2);
}

void remainders_against_mpfr(int ndig, int count, std::uint64_t seed) {
    Exact ex(ndig);
    oracle::FMRandom rng(seed);
    const int small_divisors[] = {2, 3, 5, 7, 8, 10, 16, 125, 625, 1000, 9999991, 10000000, 94906263};
    for (int k = 0; k < count; ++k) {
        FMNumber x, y, r;
        // k % 5 picks one of five kinds of operands, so every kind recurs throughout the run.
        switch (k % 5) {
            case 0:  // integer x, possibly past NDIG digits; small integer y
            case 1: {
                const int e = rng.uniform(1, ndig + 30);
                rng.number(x, ndig, e, e);
                if (e < ndig)
                    for (int w = e + 1; w <= ndig; ++w) x[w] = 0;
                // Odd k draws y from the 13 entries of small_divisors at indices 0..12; even k
                // draws any integer from 2 to 94906264.
                const int n = k % 2 ? small_divisors[rng.uniform(0, 12)] : rng.uniform(2, 94906264);
                FMI2M(rng.chance(0.5) ? n : -n, y);
                break;
            }
            case 2: {  // non-integer x, small integer y: the quotient's digits must fit NDG2MX
                const int e = rng.uniform(-2, std::min(ndig - 1, NDG2MX - ndig - 3));
                rng.number(x, ndig, e, e);
                // OR-ing with 1 makes y odd and never zero, in the range -999 to 1001.
                FMI2M(rng.uniform(-1000, 1000) | 1, y);
                break;
            }
            case 3: {  // large integer y, larger x
                rng.number(y, ndig, 3, ndig);
                // y[0] is the exponent, so zeroing the digit words past it makes y an integer of 3
                // to ndig words. x then gets an exponent from y's up to 25 words larger.
                for (int w = static_cast<int>(y[0]) + 1; w <= ndig; ++w) y[w] = 0;
                rng.number(x, ndig, static_cast<int>(y[0]), static_cast<int>(y[0]) + 25);
                break;
            }
            default: {  // general y, x up to 40 radix digits larger
                const int ey = rng.uniform(-30, 30);
                rng.number(y, ndig, ey, ey);
                // The lower bound ey - 1 lets x be smaller than y, in which case the remainder is
                // x itself.
                rng.number(x, ndig, ey - 1, ey + 40);
                break;
            }
        }
        FMMOD(x, y, r);
        ASSERT_EQ(FM.KFLAG, 0) << oracle::words(x, ndig) << " mod " << oracle::words(y, ndig);
        ASSERT_TRUE(same(r, ex.reference(x, &y, nullptr, mpfr_fmod)))
            << oracle::words(x, ndig) << " mod " << oracle::words(y, ndig);
    }
}

TEST_F(IntPart, RemaindersAgainstMpfr) {
    remainders_against_mpfr(18, oracle::sample(800), 3);
    FMSET(1780);
    remainders_against_mpfr(256, oracle::sample(150), 4);
    // No random remainder at either precision may print a message.
    EXPECT_TRUE(unit6.empty()) << unit6;
}

}  // namespace

// ---- Integer power ---------------------------------------------------------------

namespace {

// n = 0 gives 1, except for 0**0, which is UNKNOWN. With x = -1 the parity of n decides the sign,
// so the even INT_MIN gives 1 and the odd INT_MAX gives -1. Overflow and underflow inputs keep
// that parity rule and set KFLAG -5 or -6 without a message. A finite 1e100 pushed out of range
// does print a message.
TEST_F(IntPart, IntegerPowerTable) {
    struct PowCase {
        const char* x;
        int n;
        const char* result;
        int kflag;
        bool message;
    };
    const std::vector<PowCase> cases = {
        {"-8", 3, "-512", 0, false},
        {"-8", 0, "1", 0, false},
        {"2.5", 1, "2.5", 0, false},
        {"4", -1, "0.25", 0, false},
        {"-2", -3, "-0.125", 0, false},
        {"10", 300, "1e300", 0, false},
        {"1", INT_MIN, "1", 0, false},
        {"-1", INT_MAX, "-1", 0, false},
        {"-1", INT_MIN, "1", 0, false},
        {"0", 2, "0", 0, false},
        {"0", 0, "UNKNOWN", -4, true},
        {"0", -1, "UNKNOWN", -4, true},
        {"UNKNOWN", 2, "UNKNOWN", -4, false},
        {"UNKNOWN", 0, "UNKNOWN", -4, false},
        {"+OVERFLOW", 2, "+OVERFLOW", -5, false},
        {"-OVERFLOW", 3, "-OVERFLOW", -5, false},
        {"-OVERFLOW", 2, "+OVERFLOW", -5, false},
        {"-OVERFLOW", -3, "-UNDERFLOW", -6, false},
        {"+UNDERFLOW", 2, "+UNDERFLOW", -6, false},
        {"-UNDERFLOW", -2, "+OVERFLOW", -5, false},
        {"1e100", 5000000, "+OVERFLOW", -5, true},
        {"1e100", -5000000, "+UNDERFLOW", -6, true},
    };
    for (const auto& c : cases) {
        unit6.clear();
        FMNumber x = num(c.x), r;
        FMIPWR(x, c.n, r);
        const std::string what = std::string("FMIPWR(") + c.x + ", " + std::to_string(c.n) + ")";
        EXPECT_TRUE(same(r, num(c.result))) << what;
        EXPECT_EQ(FM.KFLAG, c.kflag) << what;
        EXPECT_EQ(unit6.find("in routine FMIPWR") != std::string::npos, c.message) << what << "\n" << unit6;
        EXPECT_EQ(FM.KLEVEL, 0) << what;
        EXPECT_EQ(FM.NDIG, 18) << what;
    }
}

TEST_F(IntPart, IntegerPowersAgainstMpfr) {
    for (int nprec : {112, 1780}) {
        FMSET(nprec);
        const int ndig = FM.NDIG;
        oracle::FMRandom rng(nprec);
        mpfr_t a, r;
        mpfr_inits2(static_cast<mpfr_prec_t>(ndig * 24 + 256), a, r, nullptr);
        int misrounded = 0;
        // Fewer samples are drawn at the larger precision, 60 against 300.
        const int count = oracle::sample(ndig > 100 ? 60 : 300);
        for (int k = 0; k < count; ++k) {
            FMNumber x, y;
            rng.number(x, ndig, -2, 2);
            const int n = k % 4 == 0 ? rng.uniform(-40, 40) : rng.uniform(-3000, 3000);
            oracle::fm_to_mpfr(x, ndig, a);
            mpfr_pow_si(r, a, n, MPFR_RNDN);
            FMIPWR(x, n, y);
            // A zero x with a nonzero n can be drawn, and its flag is not checked here, because a
            // negative power of zero sets KFLAG -4, as the table shows.
            if (n == 0 || x[1] != 0) {
                ASSERT_EQ(FM.KFLAG, 0) << n;
            }
            EXPECT_LE(oracle::ulp_error(y, r, ndig), 1.0) << oracle::words(x, ndig) << " ** " << n;
            if (!oracle::correctly_rounded(y, r, ndig)) ++misrounded;
        }
        // Every result must be within one unit, and at most one in fifty may be misrounded: for
        // example, 300 samples allow 6.
        EXPECT_LE(misrounded * 50, count) << misrounded << " of " << count << " at NDIG " << ndig;
        mpfr_clears(a, r, nullptr);
    }
}

// With NDIG two below NDG2MX, the result is UNKNOWN, whose exponent word is MEXUNK. KFLAG is -9,
// the same flag as the FMMOD row 1e2000 mod 1.5e-200, a message is printed, and NDIG is left as it
// was set.
TEST_F(IntPart, IntegerPowerNeedsRoomForItsGuardDigits) {
    FM.NDIG = NDG2MX - 2;
    FMNumber x = num("1.5"), y;
    FMIPWR(x, 1000, y);
    EXPECT_EQ(y[0], FM.MEXUNK);
    EXPECT_EQ(FM.KFLAG, -9);
    EXPECT_EQ(FM.NDIG, NDG2MX - 2);
    EXPECT_NE(unit6.find("in routine FMIPWR"), std::string::npos) << unit6;
}

}  // namespace
