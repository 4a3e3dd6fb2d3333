// Exponential, logarithms and powers: random arguments against MPFR, the
// special-argument tables, the overflow edges, precision failures, and the
// internal series that the hyperbolic functions share.
#include <gtest/gtest.h>

#include <mpfr.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "common/fixture.h"
#include "common/oracle.h"
#include "fm/arith.h"
#include "fm/fmnumber.h"
#include "fm/ipwr.h"
#include "fm/machine.h"
#include "fm/protocol.h"
#include "fm/savedconst.h"
#include "fm/special.h"
#include "fmfunc/constants.h"
#include "fmfunc/exp.h"
#include "fmfunc/log.h"
#include "fmfunc/power.h"

namespace {

// Adds a count of the warnings in unit6, the text the shared fixture collects from the package's
// messages, so tests can require exactly one message or none.
class ExpLog : public testutil::FMFixture {
protected:
    // Number of warnings written since the last clear.
    int warnings() const {
        // Counts each occurrence of the heading that starts every warning. The search resumes one
        // character past each hit, so no hit is counted twice: two warnings give 2.
        int n = 0;
        for (size_t p = unit6.find("Error of type"); p != std::string::npos;
             p = unit6.find("Error of type", p + 1))
            ++n;
        return n;
    }
};

using MpfrUnary = int (*)(mpfr_ptr, mpfr_srcptr, mpfr_rnd_t);
using FmUnary = void (*)(FMNumber&, FMNumber&);

// Sizes the MPFR reference for an NDIG-word result. 24 bits per word is more than log2 of 10**7
// (about 23.3), and 160 spare bits absorb the reference's own rounding. At NDIG 18 this is 18*24 +
// 160 = 592 bits.
mpfr_prec_t reference_bits(int ndig) { return static_cast<mpfr_prec_t>(ndig * 24 + 160); }

using testutil::special;

FMNumber from_text(const char* text, int ndig = 0) { return testutil::from_text(text, 4000, ndig); }

// The conversion uses FM.NDIG at the time of the call, so a test that changes NDIG must convert
// afterwards.
FMNumber from_mpfr(const mpfr_t v) {
    FMNumber x{};
    oracle::mpfr_to_fm(v, FM.NDIG, x);
    return x;
}

bool same_words(const FMNumber& a, const FMNumber& b, int ndig) { return testutil::same(a, b, ndig); }

// Per-run totals. A case is counted as misrounded whenever its result is not the correctly rounded
// one, even if it is within one ulp. `worst` keeps the largest strict ulp error seen.
struct Tally {
    int cases = 0;
    int misrounded = 0;
    double worst = 0;
};

// The settings every public routine must hand back unchanged.
void expect_settings_restored(int ndig, const char* what) {
    // KLEVEL 0 means the call returned to the outermost level. The exponent limit, KACCTR and
    // KWMODE must match what the fixture set up; a routine that changed them and failed to restore
    // them shows up here.
    EXPECT_EQ(FM.NDIG, ndig) << what;
    EXPECT_EQ(FM.KLEVEL, 0) << what;
    EXPECT_EQ(FM.MEXPMX, 58455923) << what;
    EXPECT_EQ(FM.KACCTR, 0) << what;
    EXPECT_EQ(FM.KWMODE, 1) << what;
}

// One routine of one argument against its MPFR counterpart on arguments drawn
// by `draw`, which returns false to skip a draw.
Tally unary_vs_mpfr(FmUnary fm, MpfrUnary ref, int ndig, int count, std::uint64_t seed,
                    const std::function<void(oracle::FMRandom&, FMNumber&)>& draw,
                    const char* name) {
    // Every draw goes through the same steps. The FM argument is converted to MPFR at ndig words
    // so the reference sees exactly the value FM sees. MPFR rounds to nearest, and FM's result
    // must then be within one ulp. Misrounding is only tallied, so each caller can set its own
    // tolerance.
    Tally t;
    oracle::FMRandom rng(seed);
    mpfr_t a, r;
    mpfr_inits2(reference_bits(ndig), a, r, nullptr);
    for (int k = 0; k < count; ++k) {
        FMNumber x, y;
        draw(rng, x);
        oracle::fm_to_mpfr(x, ndig, a);
        ref(r, a, MPFR_RNDN);
        // The FM call comes after the reference, so KFLAG checked below is the one this call left.
        fm(x, y);
        EXPECT_EQ(FM.KFLAG, 0) << name << " of " << oracle::words(x, ndig);
        const double err = testutil::strict_ulp_error(y, r, ndig);
        EXPECT_LE(err, 1.0) << name << " of " << oracle::words(x, ndig) << "\n got "
                            << oracle::words(y, ndig) << "\n ref " << oracle::decimal(r, 60);
        ++t.cases;
        if (!oracle::correctly_rounded(y, r, ndig)) ++t.misrounded;
        if (err > t.worst) t.worst = err;
    }
    mpfr_clears(a, r, nullptr);
    // Checked once after the whole run, so a leak of settings by any one call still fails here.
    expect_settings_restored(ndig, name);
    return t;
}

// Magnitudes 10**-50 .. 10**50 (exp: as far as the result stays finite).
void draw_exp(oracle::FMRandom& rng, FMNumber& x) { rng.magnitude(x, FM.NDIG, -50, 8.9, true); }
// Logarithm arguments cover the full -50 .. 50 span of magnitudes. Exponential arguments stop near
// 8.9 so the result stays finite.
void draw_log(oracle::FMRandom& rng, FMNumber& x) { rng.magnitude(x, FM.NDIG, -50, 50, false); }

// Pairs an FM routine with its MPFR counterpart and the argument drawer that keeps it in its
// domain.
struct UnaryRoutine {
    const char* name;
    FmUnary fm;
    MpfrUnary ref;
    void (*draw)(oracle::FMRandom&, FMNumber&);
};

// FMLG10 shares the logarithm drawer, since both need positive arguments.
const UnaryRoutine unary_routines[] = {
    {"FMEXP", FMEXP, mpfr_exp, draw_exp},
    {"FMLN", FMLN, mpfr_log, draw_log},
    {"FMLG10", FMLG10, mpfr_log10, draw_log},
};

// The divisor falls back to 1 so an empty tally prints 0% instead of dividing by zero.
void report(const char* name, int ndig, const Tally& t) {
    std::printf("    %-7s NDIG %3d: %d cases, %d not correctly rounded (%.2f%%), worst %.3f ulp\n", name,
                ndig, t.cases, t.misrounded, 100.0 * t.misrounded / (t.cases ? t.cases : 1), t.worst);
}

TEST_F(ExpLog, RandomArgumentsAtEighteenDigitsAreCorrectlyRounded) {
    for (const auto& r : unary_routines) {
        // Setup runs again for each routine, so saved constants and settings left by the previous
        // routine cannot help or hurt the next.
        FMSET(112);
        ASSERT_EQ(FM.NDIG, 18);
        Tally t = unary_vs_mpfr(r.fm, r.ref, 18, oracle::sample(400), 11, r.draw, r.name);
        report(r.name, 18, t);
        // At most 1% may miss correct rounding: with 400 cases, 4 are allowed. Every case must
        // still be within one ulp.
        EXPECT_LE(t.misrounded * 100, t.cases) << r.name;
    }
    EXPECT_TRUE(unit6.empty()) << unit6;
}

TEST_F(ExpLog, RandomArgumentsAtTwoHundredFiftySixDigits) {
    for (const auto& r : unary_routines) {
        // This setup gives 256 digits, as the assertion checks. Only the one-ulp bound per case
        // applies here, because the sample is small.
        FMSET(1780);
        ASSERT_EQ(FM.NDIG, 256);
        Tally t = unary_vs_mpfr(r.fm, r.ref, 256, oracle::sample(40), 22, r.draw, r.name);
        report(r.name, 256, t);
    }
    EXPECT_TRUE(unit6.empty()) << unit6;
}

// Across the switch between the methods of FMEXP (51 digits), the shortest
// precisions and a radix of 10 (seven guard digits, long ladders).
TEST_F(ExpLog, OtherPrecisionsAndRadix) {
    // The seed changes with the precision so each precision gets fresh arguments. Up to 10%
    // misrounding is allowed at these sizes.
    for (int ndig : {2, 3, 7, 48, 49, 50, 51, 80}) {
        for (const auto& r : unary_routines) {
            FMSET(112);
            FM.NDIG = ndig;
            Tally t = unary_vs_mpfr(r.fm, r.ref, ndig, oracle::sample(40), 33 + ndig, r.draw, r.name);
            EXPECT_LE(t.misrounded * 10, t.cases) << r.name << " NDIG " << ndig;
        }
    }
    // Radix 10 keeps the exponent limit of radix 10**7: e**x overflows
    // beyond about 1.3e8 there.
    auto draw_exp10 = [](oracle::FMRandom& rng, FMNumber& x) { rng.magnitude(x, FM.NDIG, -50, 7, true); };
    for (const auto& r : unary_routines) {
        FMSET(112);
        // The radix is changed first, then FMBCON recomputes the radix-dependent values for it.
        FM.MBASE = 10;
        FM.NDIG = 60;
        FMBCON();
        // The routine is matched by function pointer: only FMEXP gets the narrower drawer.
        Tally t = unary_vs_mpfr(r.fm, r.ref, 60, oracle::sample(40), 44,
                                r.fm == FMEXP ? draw_exp10 : r.draw, r.name);
        EXPECT_LE(t.misrounded * 10, t.cases) << r.name << " radix 10";
    }
}

// x**y for positive x over 10**-50 .. 10**50 and y with a finite result,
// negative x with whole-number y, against mpfr_pow.
Tally power_vs_mpfr(int ndig, int count, std::uint64_t seed) {
    // MPFR's pow supplies the reference. FM's result must be within one ulp of it, and misrounding
    // is tallied as in the unary runs.
    Tally t;
    oracle::FMRandom rng(seed);
    mpfr_t a, b, r, lx;
    mpfr_inits2(reference_bits(ndig), a, b, r, lx, nullptr);
    for (int k = 0; k < count; ++k) {
        FMNumber x, y, z;
        // Every fifth draw uses a negative base. Word 1 carries the sign, so negating it negates
        // x. The exponent is then a whole number, so the power is real.
        const bool negative_base = k % 5 == 4;
        rng.magnitude(x, ndig, -50, 50, false);
        if (negative_base) {
            x[1] = -x[1];
            FMI2M(rng.uniform(-40, 40), y);
        } else {
            // Positive bases get exponents of magnitude up to about 10**1.5 and either sign.
            rng.magnitude(y, ndig, -6, 1.5, true);
        }
        oracle::fm_to_mpfr(x, ndig, a);
        oracle::fm_to_mpfr(y, ndig, b);
        mpfr_pow(r, a, b, MPFR_RNDN);
        FMPWR(x, y, z);
        EXPECT_EQ(FM.KFLAG, 0);
        const double err = testutil::strict_ulp_error(z, r, ndig);
        EXPECT_LE(err, 1.0) << oracle::words(x, ndig) << " ** " << oracle::words(y, ndig) << "\n got "
                            << oracle::words(z, ndig) << "\n ref " << oracle::decimal(r, 60);
        ++t.cases;
        if (!oracle::correctly_rounded(z, r, ndig)) ++t.misrounded;
        if (err > t.worst) t.worst = err;
    }
    mpfr_clears(a, b, r, lx, nullptr);
    expect_settings_restored(ndig, "FMPWR");
    return t;
}

TEST_F(ExpLog, PowerOfRandomArguments) {
    // Runs at the fixture's settings, which must give NDIG 18, since the helper checks that NDIG
    // 18 came back.
    Tally t = power_vs_mpfr(18, oracle::sample(400), 55);
    report("FMPWR", 18, t);
    EXPECT_LE(t.misrounded * 100, t.cases);
    // This setup gives 256 digits for the second run.
    FMSET(1780);
    t = power_vs_mpfr(256, oracle::sample(30), 66);
    report("FMPWR", 256, t);
    EXPECT_TRUE(unit6.empty()) << unit6;
}

// ---- Exponential ----------------------------------------------------------

TEST_F(ExpLog, ExpOfZeroIsExactlyOneAndNegationGivesTheReciprocal) {
    // exp(0) must be exactly 1, word for word, with no flag.
    FMNumber zero{}, y;
    FMI2M(0, zero);
    FMEXP(zero, y);
    EXPECT_TRUE(same_words(y, from_text("1"), FM.NDIG)) << oracle::words(y, FM.NDIG);
    EXPECT_EQ(FM.KFLAG, 0);
    // Integer arguments (the split has no fraction) and their negatives.
    mpfr_t r;
    mpfr_init2(r, 800);
    // With whole-number arguments the reduction has no fraction part. The negative values check
    // the reciprocal path.
    for (int n : {1, 2, 10, 1000, 123456, -1, -7, -5000}) {
        FMNumber x;
        FMI2M(n, x);
        FMEXP(x, y);
        mpfr_set_si(r, n, MPFR_RNDN);
        mpfr_exp(r, r, MPFR_RNDN);
        EXPECT_TRUE(oracle::correctly_rounded(y, r, FM.NDIG)) << n << " " << oracle::words(y, FM.NDIG);
    }
    mpfr_clear(r);
}

TEST_F(ExpLog, ExpOverflowAndUnderflowAtTheEdgesOfTheRange) {
    // e**x has exponent MEXPMX + 1 (the largest allowed) up to
    // x = (MEXPMX + 1) ln MBASE, and -MEXPMX (the smallest) down to its negative.
    mpfr_t edge, x, r;
    // Builds edge = (MEXPMX + 1) ln MBASE, the argument at which e**x leaves the largest exponent.
    mpfr_inits2(900, edge, x, r, nullptr);
    mpfr_set_ui(edge, static_cast<unsigned long>(FM.MBASE), MPFR_RNDN);
    mpfr_log(edge, edge, MPFR_RNDN);
    mpfr_mul_ui(edge, edge, static_cast<unsigned long>(FM.MEXPMX + 1), MPFR_RNDN);
    struct Case {
        double offset;  // x = sign (edge + offset)
        int sign;
        int kflag;
        int special_code;  // 0: a finite value, compared with MPFR
    };
    // Just below the edge the result is finite, with exponent MEXPMX + 1 for +x and -MEXPMX for
    // -x. Just above the edge, +x overflows (KFLAG -5) and -x underflows (KFLAG -6), each with one
    // warning.
    const Case cases[] = {
        {-1e-6, +1, 0, 0},
        {+1e-6, +1, -5, KSP_POS_OVERFLOW},
        {-1e-6, -1, 0, 0},
        {+1e-6, -1, -6, KSP_POS_UNDERFLOW},
    };
    for (const auto& c : cases) {
        unit6.clear();
        mpfr_set_d(x, c.offset, MPFR_RNDN);
        mpfr_add(x, x, edge, MPFR_RNDN);
        if (c.sign < 0) mpfr_neg(x, x, MPFR_RNDN);
        FMNumber a = from_mpfr(x), y;
        // Converted back, so the reference uses the rounded argument FM actually received, not the
        // exact edge ± 1e-6.
        oracle::fm_to_mpfr(a, FM.NDIG, x);
        FMEXP(a, y);
        EXPECT_EQ(FM.KFLAG, c.kflag) << c.offset << " " << c.sign;
        if (c.special_code == 0) {
            mpfr_exp(r, x, MPFR_RNDN);
            EXPECT_LE(testutil::strict_ulp_error(y, r, FM.NDIG), 1.0) << oracle::words(y, FM.NDIG);
            // The exponent word is the check that the result sits right at the limit of the range.
            EXPECT_EQ(std::fabs(y[0]), FM.MEXPMX + (c.sign > 0 ? 1 : 0));
            EXPECT_EQ(warnings(), 0) << unit6;
        } else {
            FMNumber s = special(c.special_code);
            EXPECT_EQ(y[0], s[0]);
            EXPECT_EQ(y[1], s[1]);
            EXPECT_EQ(warnings(), 1) << unit6;
            EXPECT_NE(unit6.find("in routine FMEXP"), std::string::npos) << unit6;
        }
        expect_settings_restored(18, "edge");
    }
    mpfr_clears(edge, x, r, nullptr);
}

TEST_F(ExpLog, ExpAroundTheEarlyOverflowEstimate) {
    // The estimate ln(1.01 MEXPIN) + ln ln MBASE cuts the work short; on both
    // sides of it the result is out of range, reported once.
    const double xmax = std::exp(std::log(1.01 * FM.MEXPIN) + std::log(std::log(FM.MBASE)));
    for (double factor : {0.98, 0.999, 1.001, 1.5, 1e3, 1e30}) {
        for (int sign : {+1, -1}) {
            unit6.clear();
            char text[64];
            // %.17g keeps enough digits for the text to give back the same double.
            std::snprintf(text, sizeof text, "%.17g", sign * factor * xmax);
            FMNumber a = from_text(text), y;
            FMEXP(a, y);
            FMNumber s = special(sign > 0 ? KSP_POS_OVERFLOW : KSP_POS_UNDERFLOW);
            EXPECT_EQ(y[0], s[0]) << text;
            EXPECT_EQ(y[1], s[1]) << text;
            EXPECT_EQ(FM.KFLAG, sign > 0 ? -5 : -6) << text;
            EXPECT_EQ(warnings(), 1) << text << "\n" << unit6;
            expect_settings_restored(18, text);
        }
    }
}

TEST_F(ExpLog, ExpSpecialArguments) {
    struct Case {
        const char* name;
        FMNumber arg;
        int result;      // special code, or 8 / 11 for 1 / 0
        int kflag;
        bool message;
    };
    // Leading word 5 with the exponent set two words inside each limit. These are finite arguments
    // whose exponentials still leave the range, or, for the tiny ones, round to 1.
    FMNumber near_overflow = from_text("5"), near_underflow = from_text("5");
    near_overflow[0] = FM.MEXPMX - 2;
    near_underflow[0] = -FM.MEXPMX + 2;
    FMNumber neg_near_overflow = near_overflow, neg_near_underflow = near_underflow;
    neg_near_overflow[1] = -5;
    neg_near_underflow[1] = -5;
    // Special inputs give their results silently, with no message. Finite arguments that overflow
    // or underflow are the only rows with a message. Tiny arguments of either sign round to
    // exactly 1.
    const std::vector<Case> cases = {
        {"-OVERFLOW", special(KSP_NEG_OVERFLOW), KSP_POS_UNDERFLOW, -6, false},
        {"-near overflow", neg_near_overflow, KSP_POS_UNDERFLOW, -6, true},
        {"-near underflow", neg_near_underflow, KSP_PLUS_ONE, 0, false},
        {"-UNDERFLOW", special(KSP_NEG_UNDERFLOW), KSP_PLUS_ONE, 0, false},
        {"0", from_text("0"), KSP_PLUS_ONE, 0, false},
        {"+UNDERFLOW", special(KSP_POS_UNDERFLOW), KSP_PLUS_ONE, 0, false},
        {"+near underflow", near_underflow, KSP_PLUS_ONE, 0, false},
        {"+near overflow", near_overflow, KSP_POS_OVERFLOW, -5, true},
        {"+OVERFLOW", special(KSP_POS_OVERFLOW), KSP_POS_OVERFLOW, -5, false},
        {"UNKNOWN", special(KSP_UNKNOWN), KSP_UNKNOWN, -4, false},
    };
    for (auto c : cases) {
        unit6.clear();
        FMNumber y;
        FMEXP(c.arg, y);
        EXPECT_EQ(FM.KFLAG, c.kflag) << c.name;
        EXPECT_EQ(unit6.find("in routine FMEXP") != std::string::npos, c.message) << c.name << "\n" << unit6;
        // A result of 1 is compared word by word, so it must be exact.
        if (c.result == KSP_PLUS_ONE) {
            EXPECT_TRUE(same_words(y, from_text("1"), FM.NDIG)) << c.name;
        } else {
            FMNumber s = special(c.result);
            EXPECT_EQ(y[0], s[0]) << c.name;
            EXPECT_EQ(y[1], s[1]) << c.name;
        }
        expect_settings_restored(18, c.name);
    }
}

// ---- Logarithms -----------------------------------------------------------

TEST_F(ExpLog, LogarithmSpecialArguments) {
    struct Case {
        const char* name;
        FMNumber arg;
        bool zero_result;  // else UNKNOWN
        bool message;
    };
    // Leading word 3 with the exponent set one word inside each limit: the extreme finite
    // arguments.
    FMNumber tiny = from_text("3"), huge = from_text("3");
    tiny[0] = -FM.MEXPMX + 1;
    huge[0] = FM.MEXPMX;
    // Negative numbers, zero, underflow and overflow all give UNKNOWN with KFLAG -4 and a message.
    // An UNKNOWN input passes through silently. ln 1 is exactly zero.
    const std::vector<Case> cases = {
        {"-OVERFLOW", special(KSP_NEG_OVERFLOW), false, true},
        {"-2", from_text("-2"), false, true},
        {"-1", from_text("-1"), false, true},
        {"-UNDERFLOW", special(KSP_NEG_UNDERFLOW), false, true},
        {"0", from_text("0"), false, true},
        {"+UNDERFLOW", special(KSP_POS_UNDERFLOW), false, true},
        {"1", from_text("1"), true, false},
        {"+OVERFLOW", special(KSP_POS_OVERFLOW), false, true},
        {"UNKNOWN", special(KSP_UNKNOWN), false, false},
    };
    for (FmUnary fm : {FMLN, FMLG10}) {
        // The trailing space after FMLN keeps that pattern from matching a message that names
        // another routine starting with FMLN; both patterns have the same length.
        const char* routine = fm == FMLN ? "in routine FMLN " : "in routine FMLG10";
        for (auto c : cases) {
            unit6.clear();
            FMNumber y;
            fm(c.arg, y);
            if (c.zero_result) {
                EXPECT_EQ(FM.KFLAG, 0) << c.name;
                // Zero must come back with both its exponent and its first word at 0.
                EXPECT_EQ(y[1], 0) << c.name;
                EXPECT_EQ(y[0], 0) << c.name;
            } else {
                EXPECT_EQ(FM.KFLAG, -4) << c.name;
                EXPECT_EQ(y[0], FM.MEXUNK) << c.name;
            }
            EXPECT_EQ(unit6.find(routine) != std::string::npos, c.message) << c.name << "\n" << unit6;
            expect_settings_restored(18, c.name);
        }
        // The extremes of the finite range are computed.
        mpfr_t a, r;
        mpfr_inits2(800, a, r, nullptr);
        for (FMNumber* x : {&tiny, &huge}) {
            FMNumber y;
            fm(*x, y);
            oracle::fm_to_mpfr(*x, FM.NDIG, a);
            (fm == FMLN ? mpfr_log : mpfr_log10)(r, a, MPFR_RNDN);
            EXPECT_EQ(FM.KFLAG, 0);
            EXPECT_TRUE(oracle::correctly_rounded(y, r, FM.NDIG)) << oracle::words(y, FM.NDIG);
        }
        mpfr_clears(a, r, nullptr);
    }
}

// Arguments at and around 1, where the result cancels: the near-one series
// inside 1 +- 1e-4, Newton's iteration just outside, and the last digit.
TEST_F(ExpLog, LogarithmNearOne) {
    // Arguments on both sides of the 1e-4 boundary around 1, plus 1.5 and 0.5 further out.
    std::vector<std::string> args = {"1.00001", "0.99999", "1.0001", "1.000100000001", "0.9999",
                                     "0.99989999", "1.5", "0.5", "0.999", "1.001"};
    char buf[80];
    // For k = 1, 2 and NDIG-1 this builds 1 + 2*10**(-7k) and 1 - 2*10**(-7k). With radix 10**7
    // the change sits in word k; k = NDIG-1 puts it in the last word shown. For k = 1 the texts
    // start 1.0000002 and 0.9999998.
    for (int k : {1, 2, FM.NDIG - 1}) {
        // 2, not 1 or 3: ln(1 + c MBASE**-17) is c - c**2/2 units in the
        // last place, plus a hair; for odd c that is a hair from a tie.
        std::snprintf(buf, sizeof buf, "2e-%d", 7 * k);
        mpfr_t t;
        // 3000 bits hold 1 + 2e-119 exactly enough that the 200 printed decimals show it. The
        // largest k gives 7*17 = 119 decimal places, which fits in 200.
        mpfr_init2(t, 3000);
        mpfr_set_str(t, buf, 10, MPFR_RNDN);
        mpfr_add_ui(t, t, 1, MPFR_RNDN);
        char* s = nullptr;
        mpfr_asprintf(&s, "%.200Rf", t);
        args.emplace_back(s);
        mpfr_ui_sub(t, 2, t, MPFR_RNDN);  // 1 - 2 MBASE**-k
        mpfr_free_str(s);
        mpfr_asprintf(&s, "%.200Rf", t);
        args.emplace_back(s);
        mpfr_free_str(s);
        mpfr_clear(t);
    }
    mpfr_t a, r;
    mpfr_inits2(3000, a, r, nullptr);
    for (const auto& text : args) {
        FMNumber x = from_text(text.c_str()), y;
        // The reference uses FM's rounded argument, so both sides take the logarithm of the same
        // number.
        oracle::fm_to_mpfr(x, FM.NDIG, a);
        for (FmUnary fm : {FMLN, FMLG10}) {
            fm(x, y);
            (fm == FMLN ? mpfr_log : mpfr_log10)(r, a, MPFR_RNDN);
            EXPECT_EQ(FM.KFLAG, 0) << text;
            // Both limits apply near 1: within one ulp, and correctly rounded as well.
            EXPECT_LE(testutil::strict_ulp_error(y, r, FM.NDIG), 1.0) << text << " " << oracle::words(y, FM.NDIG);
            EXPECT_TRUE(oracle::correctly_rounded(y, r, FM.NDIG)) << text << " " << oracle::words(y, FM.NDIG);
        }
    }
    mpfr_clears(a, r, nullptr);
}

TEST_F(ExpLog, LogarithmsOfExactPowersOfTenAndIntegers) {
    // log10 of 10**k is k exactly, through the integer shortcut or Newton.
    for (int k = -40; k <= 40; ++k) {
        char text[16];
        std::snprintf(text, sizeof text, "1e%d", k);
        FMNumber x = from_text(text), y, expect;
        FMLG10(x, y);
        FMI2M(k, expect);
        EXPECT_TRUE(same_words(y, expect, FM.NDIG)) << k << " " << oracle::words(y, FM.NDIG);
    }
    // ln of integers and of integers times a power of the radix.
    mpfr_t a, r;
    mpfr_inits2(800, a, r, nullptr);
    // Small integers, integers beside a power of the radix, and numbers scaled by large or small
    // powers of ten.
    for (const char* text : {"2", "3", "10", "49", "97", "65536", "94906264", "94906266", "1e7",
                             "2e14", "12345e21", "3e-7", "7e-700", "1234567e-35", "5e-1"}) {
        FMNumber x = from_text(text), y;
        FMLN(x, y);
        oracle::fm_to_mpfr(x, FM.NDIG, a);
        mpfr_log(r, a, MPFR_RNDN);
        EXPECT_TRUE(oracle::correctly_rounded(y, r, FM.NDIG)) << text << " " << oracle::words(y, FM.NDIG);
    }
    mpfr_clears(a, r, nullptr);
}

TEST_F(ExpLog, LogarithmOfMachineIntegers) {
    // Every branch of the search for 2**a 3**b 5**c 7**d: exact hits, both
    // sides, and the arguments above INTLIM / 100 that are scaled by 100 and
    // multiplied back by 70, 98 or 100.
    const int table[] = {2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 13, 97, 100, 101, 1000, 1001, 4095, 65537,
                         999999, 1000000, 10000000, 21474836, 21474837, 123456789, 1000000007,
                         2147483646, 2147483647, 1073741824, 2000000000, 1977326743, 1594323,
                         34012224, 282475249, 1162261467, 1220703125, 1977326743 / 3};
    mpfr_t r;
    // Sized for the largest precision tested, so it serves the smaller ones as well.
    mpfr_init2(r, reference_bits(256));
    for (int ndig : {18, 60, 256}) {
        // Setup runs again at each precision so the saved logarithms are rebuilt from scratch for
        // that precision.
        FMSET(112);
        FM.NDIG = ndig;
        for (int n : table) {
            FMNumber y;
            unit6.clear();
            FMLNI(n, y);
            mpfr_set_si(r, n, MPFR_RNDN);
            mpfr_log(r, r, MPFR_RNDN);
            EXPECT_EQ(FM.KFLAG, 0) << n;
            EXPECT_LE(testutil::strict_ulp_error(y, r, ndig), 1.0) << n << " NDIG " << ndig;
            EXPECT_TRUE(oracle::correctly_rounded(y, r, ndig)) << n << " NDIG " << ndig << " "
                                                              << oracle::words(y, ndig);
            expect_settings_restored(ndig, "FMLNI");
        }
    }
    mpfr_clear(r);
    FMSET(112);
    FMNumber y;
    // ln 1 is exactly zero, with no flag.
    FMLNI(1, y);
    EXPECT_EQ(y[1], 0);
    EXPECT_EQ(FM.KFLAG, 0);
    // Zero and negative integers, down to INT_MIN, give UNKNOWN with KFLAG -4 and a message naming
    // FMLNI.
    for (int n : {0, -1, INT_MIN}) {
        unit6.clear();
        FMLNI(n, y);
        EXPECT_EQ(y[0], FM.MEXUNK) << n;
        EXPECT_EQ(FM.KFLAG, -4) << n;
        EXPECT_NE(unit6.find("in routine FMLNI"), std::string::npos) << n << unit6;
        expect_settings_restored(18, "FMLNI");
    }
}

TEST_F(ExpLog, LogarithmOfSevenSmoothIntegersUsesOnlySavedConstants) {
    // After the first call fills the saved logarithms, 2 .. 100 products of
    // small primes reproduce a ln 2 + b ln 3 + c ln 5 + d ln 7 exactly as the
    // saved values give them: corrupting the saved ln 2 shows through.
    FMNumber y;
    // The first call fills the saved logarithms for the current precision.
    FMLNI(2, y);
    ASSERT_GT(FM_SAVED_LOGS.ndig, 0);
    FMNumber good;
    FMLNI(100, good);
    // A change in the last digit a caller sees.
    // ln 100 = 4.6... has one integer digit: word k of ln 2 lands on word
    // k + 1 of the result.
    FM_SAVED_LOGS.ln2[FM.NDIG - 1] = std::fmod(FM_SAVED_LOGS.ln2[FM.NDIG - 1] + 1, FM.MBASE);
    FMLNI(100, y);
    EXPECT_FALSE(same_words(y, good, FM.NDIG)) << "FMLNI(100) did not use the saved ln 2";
}

TEST_F(ExpLog, SeriesOfLogOneMinusRatio) {
    struct Case {
        int m, k;
    };
    // Each pair gives ln(1 - m/k). Ratios close to zero converge fast. 1/2 and -1/3 need the most
    // terms, and a negative m gives ln(1 + |m|/k).
    const Case cases[] = {{1, 126}, {1, 225}, {1, 2401}, {1, 4375}, {3, 1000}, {1, 2}, {-7, 1000}, {-1, 3}};
    mpfr_t r;
    mpfr_init2(r, 1200);
    for (int ndig : {5, 18, 40}) {
        FM.NDIG = ndig;
        for (const auto& c : cases) {
            FMNumber y;
            FMLNIS(c.m, c.k, y);
            // The reference is log1p(-m/k), computed directly.
            mpfr_set_si(r, -c.m, MPFR_RNDN);
            mpfr_div_si(r, r, c.k, MPFR_RNDN);
            mpfr_log1p(r, r, MPFR_RNDN);
            // Without guard digits each term may cost a unit of the last
            // digit; hundreds of terms (1/2, -1/3) add up to a few units.
            EXPECT_LE(testutil::strict_ulp_error(y, r, ndig), 32.0) << c.m << "/" << c.k << " NDIG " << ndig;
            EXPECT_EQ(FM.NDIG, ndig);
        }
    }
    mpfr_clear(r);
    // Outside |M| < K the series would never meet its stop.
    for (int m : {5, -5, 3}) {
        FMNumber y;
        FMLNIS(m, 3, y);
        EXPECT_EQ(y[0], FM.MEXUNK) << m;
        EXPECT_EQ(FM.KFLAG, -4) << m;
    }
}

// ---- Powers ---------------------------------------------------------------

TEST_F(ExpLog, PowerSpecialCases) {
    struct Case {
        const char* name;
        FMNumber x, y;
        const char* result;  // decimal text, or "UNKNOWN", "+OVERFLOW", "+UNDERFLOW"
        int kflag;
        bool message;
    };
    // Zero to a non-positive power fails, and zero to a positive power is 0. One to any power is
    // 1, and any base to the 0 is 1. A negative base needs a whole-number exponent: the sign then
    // follows its parity, and anything else fails. Specials give their results silently; only
    // finite inputs that overflow or fail produce a message.
    const std::vector<Case> cases = {
        {"0**0", from_text("0"), from_text("0"), "UNKNOWN", -4, true},
        {"0**-1", from_text("0"), from_text("-1"), "UNKNOWN", -4, true},
        {"0**2", from_text("0"), from_text("2"), "0", 0, false},
        {"0**0.5", from_text("0"), from_text("0.5"), "0", 0, false},
        {"1**1e30", from_text("1"), from_text("1e30"), "1", 0, false},
        {"1**-7.5", from_text("1"), from_text("-7.5"), "1", 0, false},
        {"3.5**0", from_text("3.5"), from_text("0"), "1", 0, false},
        {"-3.5**0", from_text("-3.5"), from_text("0"), "1", 0, false},
        {"-8**3", from_text("-8"), from_text("3"), "-512", 0, false},
        {"-2**-3", from_text("-2"), from_text("-3"), "-0.125", 0, false},
        {"-8**0.5", from_text("-8"), from_text("0.5"), "UNKNOWN", -4, true},
        {"-8**1.5", from_text("-8"), from_text("1.5"), "UNKNOWN", -4, true},
        {"2.5**1", from_text("2.5"), from_text("1"), "2.5", 0, false},
        {"2**+OVERFLOW", from_text("2"), special(KSP_POS_OVERFLOW), "+OVERFLOW", -5, false},
        {"0.5**+OVERFLOW", from_text("0.5"), special(KSP_POS_OVERFLOW), "+UNDERFLOW", -6, false},
        {"+OVERFLOW**2", special(KSP_POS_OVERFLOW), from_text("2"), "+OVERFLOW", -5, false},
        {"+OVERFLOW**-2", special(KSP_POS_OVERFLOW), from_text("-2"), "+UNDERFLOW", -6, false},
        {"+UNDERFLOW**2", special(KSP_POS_UNDERFLOW), from_text("2"), "+UNDERFLOW", -6, false},
        {"UNKNOWN**2", special(KSP_UNKNOWN), from_text("2"), "UNKNOWN", -4, false},
        {"2**UNKNOWN", from_text("2"), special(KSP_UNKNOWN), "UNKNOWN", -4, false},
        {"10**1e10", from_text("10"), from_text("1e10"), "+OVERFLOW", -5, true},
        {"10**-1e10", from_text("10"), from_text("-1e10"), "+UNDERFLOW", -6, true},
        // Whole-number exponents beyond the machine integers keep the sign rule.
        {"-1**1e20", from_text("-1"), from_text("1e20"), "1", 0, false},
        {"-1**(1e20+1)", from_text("-1"), from_text("100000000000000000001"), "-1", 0, false},
        {"-2**1e20", from_text("-2"), from_text("1e20"), "+OVERFLOW", -5, true},
        {"-0.5**(1e20+1)", from_text("-0.5"), from_text("100000000000000000001"), "-UNDERFLOW", -6, true},
    };
    for (auto c : cases) {
        unit6.clear();
        FMNumber z;
        FMPWR(c.x, c.y, z);
        EXPECT_EQ(FM.KFLAG, c.kflag) << c.name;
        EXPECT_EQ(unit6.find("in routine FMPWR") != std::string::npos, c.message) << c.name << "\n" << unit6;
        const std::string expect = c.result;
        // The expected text picks the check: UNKNOWN by exponent word, a special by its first two
        // words, and any other value word by word against the parsed decimal.
        if (expect == "UNKNOWN") {
            EXPECT_EQ(z[0], FM.MEXUNK) << c.name;
        } else if (expect == "+OVERFLOW" || expect == "+UNDERFLOW" || expect == "-UNDERFLOW") {
            FMNumber s = special(expect == "+OVERFLOW" ? KSP_POS_OVERFLOW
                                 : expect == "+UNDERFLOW" ? KSP_POS_UNDERFLOW
                                                          : KSP_NEG_UNDERFLOW);
            EXPECT_EQ(z[0], s[0]) << c.name;
            EXPECT_EQ(z[1], s[1]) << c.name;
        } else {
            EXPECT_TRUE(same_words(z, from_text(c.result), FM.NDIG)) << c.name << " " << oracle::words(z, FM.NDIG);
        }
        expect_settings_restored(18, c.name);
    }
}

TEST_F(ExpLog, PowerWithLargeExponentsCarriesExtraDigits) {
    // y ln x near the overflow bound: the error of ln x is multiplied by y.
    struct Case {
        const char* x;
        const char* y;
    };
    // Pairs where y ln x lies far from y and x: bases near 1 with huge exponents, and exponents
    // just around 2**31. Each result must still be correctly rounded.
    const Case cases[] = {{"1.0000001", "1e15"}, {"2", "1234567.891"}, {"0.999999999", "-3.3e16"},
                          {"123.456", "0.0001"}, {"1e-300", "-2.5"}, {"7", "-1e6"}, {"3", "214748364"},
                          {"1.000000000000001", "2147483648"}};
    mpfr_t a, b, r;
    mpfr_inits2(1200, a, b, r, nullptr);
    for (const auto& c : cases) {
        FMNumber x = from_text(c.x), y = from_text(c.y), z;
        FMPWR(x, y, z);
        oracle::fm_to_mpfr(x, FM.NDIG, a);
        oracle::fm_to_mpfr(y, FM.NDIG, b);
        mpfr_pow(r, a, b, MPFR_RNDN);
        EXPECT_EQ(FM.KFLAG, 0) << c.x << "**" << c.y;
        EXPECT_TRUE(oracle::correctly_rounded(z, r, FM.NDIG)) << c.x << "**" << c.y << " "
                                                               << oracle::words(z, FM.NDIG);
    }
    mpfr_clears(a, b, r, nullptr);
}

// Reference for x**(i/j): |x|**(1/j) to the power i, negated for negative x.
void rational_power_reference(mpfr_t r, const mpfr_t x, long i, long j) {
    mpfr_t ax;
    // 64 bits more than the target, so the root and the power together add no visible error before
    // the final rounding into r.
    mpfr_init2(ax, mpfr_get_prec(r) + 64);
    mpfr_abs(ax, x, MPFR_RNDN);
    mpfr_rootn_ui(ax, ax, static_cast<unsigned long>(std::labs(j)), MPFR_RNDN);
    mpfr_pow_si(ax, ax, j < 0 ? -i : i, MPFR_RNDN);
    if (mpfr_sgn(x) < 0 && (std::labs(i) % 2 == 1)) mpfr_neg(ax, ax, MPFR_RNDN);
    mpfr_set(r, ax, MPFR_RNDN);
    mpfr_clear(ax);
}

TEST_F(ExpLog, RationalPowersOnATableOfIntegers) {
    struct Case {
        const char* x;
        long i, j;
    };
    const Case cases[] = {
        {"2", 1, 2}, {"2", 1, 3}, {"8", 1, 3}, {"-8", 1, 3}, {"-8", 2, 3}, {"-8", -1, 3}, {"2", 6, 4},
        {"2", -6, 4}, {"10", 7, 9}, {"1e-30", 1, 7}, {"1e30", 3, 11}, {"123456.789", 355, 113},
        {"0.5", 1, 1000000}, {"3", 2, 1000000007}, {"1.5", 1000000007, 3}, {"5", 3, -2},
        {"7", 1, 2147483647}, {"7", 2147483647, 2147483646}, {"-3", 5, 1}, {"2", 0, 5},
        {"16", 1, 4}, {"1e-14", 1, 2}};
    mpfr_t a, r;
    mpfr_inits2(1200, a, r, nullptr);
    for (const auto& c : cases) {
        unit6.clear();
        FMNumber x = from_text(c.x), y;
        // Every i and j in the table fits in an int, so the casts keep their values.
        FMRPWR(x, static_cast<int>(c.i), static_cast<int>(c.j), y);
        oracle::fm_to_mpfr(x, FM.NDIG, a);
        rational_power_reference(r, a, c.i, c.j);
        EXPECT_EQ(FM.KFLAG, 0) << c.x << " " << c.i << "/" << c.j;
        EXPECT_LE(testutil::strict_ulp_error(y, r, FM.NDIG), 1.0) << c.x << " " << c.i << "/" << c.j;
        EXPECT_TRUE(oracle::correctly_rounded(y, r, FM.NDIG))
            << c.x << " " << c.i << "/" << c.j << " " << oracle::words(y, FM.NDIG);
        // A representable result must come with no warning at all.
        EXPECT_TRUE(unit6.empty()) << unit6;
        expect_settings_restored(18, "FMRPWR");
    }
    mpfr_clears(a, r, nullptr);
    // Exact roots stay exact, and the result may be the argument itself.
    FMNumber x = from_text("-32"), y;
    FMRPWR(x, 3, 5, x);
    EXPECT_TRUE(same_words(x, from_text("-8"), FM.NDIG)) << oracle::words(x, FM.NDIG);
    // 6.25e-300 is the square of 2.5e-150, so its reciprocal square root is exactly 4e149.
    x = from_text("6.25e-300");
    FMRPWR(x, -1, 2, y);
    EXPECT_TRUE(same_words(y, from_text("4e149"), FM.NDIG)) << oracle::words(y, FM.NDIG);
}

TEST_F(ExpLog, RationalPowerSpecialCases) {
    struct Case {
        const char* name;
        FMNumber x;
        int i, j;
        const char* result;
        int kflag;
        bool message;
    };
    // The exponent is taken in lowest terms: 2/6 acts as 1/3 and gives -2, while 2/4 acts as 1/2
    // and fails on a negative base. +OVERFLOW to the 1/2 is UNKNOWN, while powers above 1 keep the
    // overflow. Huge quotients of i and j overflow or underflow with a message.
    const std::vector<Case> cases = {
        {"x**(1/0)", from_text("2"), 1, 0, "UNKNOWN", -4, true},
        {"UNKNOWN**(1/2)", special(KSP_UNKNOWN), 1, 2, "UNKNOWN", -4, false},
        {"0**(-1/2)", from_text("0"), -1, 2, "UNKNOWN", -4, true},
        {"0**(1/2)", from_text("0"), 1, 2, "0", 0, false},
        {"x**(0/3)", from_text("5"), 0, 3, "1", 0, false},
        {"-8**(1/2)", from_text("-8"), 1, 2, "UNKNOWN", -4, true},
        {"-8**(2/4)", from_text("-8"), 2, 4, "UNKNOWN", -4, true},
        {"-8**(2/6)", from_text("-8"), 2, 6, "-2", 0, false},
        {"+OVERFLOW**(1/2)", special(KSP_POS_OVERFLOW), 1, 2, "UNKNOWN", -4, true},
        {"+OVERFLOW**(3/2)", special(KSP_POS_OVERFLOW), 3, 2, "+OVERFLOW", -5, false},
        {"+OVERFLOW**(-3/2)", special(KSP_POS_OVERFLOW), -3, 2, "+UNDERFLOW", -6, false},
        {"-OVERFLOW**(3/1)", special(KSP_NEG_OVERFLOW), 3, 1, "-OVERFLOW", -5, false},
        {"-OVERFLOW**(5/3)", special(KSP_NEG_OVERFLOW), 5, 3, "-OVERFLOW", -5, false},
        {"+UNDERFLOW**(-5/3)", special(KSP_POS_UNDERFLOW), -5, 3, "+OVERFLOW", -5, false},
        {"10**(2e9/3)", from_text("10"), 2000000000, 3, "+OVERFLOW", -5, true},
        {"10**(INT_MIN/3)", from_text("10"), INT_MIN, 3, "+UNDERFLOW", -6, true},
    };
    for (auto c : cases) {
        unit6.clear();
        FMNumber y;
        FMRPWR(c.x, c.i, c.j, y);
        EXPECT_EQ(FM.KFLAG, c.kflag) << c.name;
        EXPECT_EQ(unit6.find("in routine FMRPWR") != std::string::npos, c.message) << c.name << "\n" << unit6;
        const std::string expect = c.result;
        if (expect == "UNKNOWN") {
            EXPECT_EQ(y[0], FM.MEXUNK) << c.name;
        } else if (expect.find("FLOW") != std::string::npos) {
            const bool ovf = expect.find("OVER") != std::string::npos;
            const bool neg = expect[0] == '-';
            FMNumber s = special(ovf ? (neg ? KSP_NEG_OVERFLOW : KSP_POS_OVERFLOW)
                                     : (neg ? KSP_NEG_UNDERFLOW : KSP_POS_UNDERFLOW));
            EXPECT_EQ(y[0], s[0]) << c.name;
            EXPECT_EQ(y[1], s[1]) << c.name;
        } else {
            EXPECT_TRUE(same_words(y, from_text(c.result), FM.NDIG)) << c.name << " " << oracle::words(y, FM.NDIG);
        }
        expect_settings_restored(18, c.name);
    }
}

// ---- Precision limits -----------------------------------------------------

TEST_F(ExpLog, PrecisionBeyondTheLimitGivesUnknownWithMinusNine) {
    // NDIG plus the guard digits passes NDG2MX at the outermost call.
    struct Case {
        const char* name;
        std::function<void(FMNumber&)> call;
    };
    FMNumber a = from_text("1.5", 2), b = from_text("2.5", 2);
    // The lambdas capture a and b by reference, so every call sees the same small operands.
    const std::vector<Case> cases = {
        {"FMEXP", [&](FMNumber& r) { FMEXP(a, r); }},
        {"FMLN", [&](FMNumber& r) { FMLN(a, r); }},
        {"FMLG10", [&](FMNumber& r) { FMLG10(b, r); }},
        {"FMPWR", [&](FMNumber& r) { FMPWR(b, a, r); }},
        {"FMRPWR", [&](FMNumber& r) { FMRPWR(b, 1, 3, r); }},
        {"FMLNI", [&](FMNumber& r) { FMLNI(3, r); }},
        {"FMPI", [&](FMNumber& r) { FMPI(r); }},
    };
    for (const auto& c : cases) {
        FMSET(112);
        // At 325 digits the guard digits push the working precision past NDG2MX. Each routine must
        // return UNKNOWN with KFLAG -9, exactly one warning naming it and the precision message,
        // and leave NDIG at 325.
        FM.NDIG = 325;
        unit6.clear();
        FMNumber r{};
        c.call(r);
        EXPECT_EQ(FM.KFLAG, -9) << c.name;
        EXPECT_EQ(r[0], FM.MEXUNK) << c.name;
        EXPECT_EQ(warnings(), 1) << c.name << "\n" << unit6;
        EXPECT_NE(unit6.find(std::string("in routine ") + c.name), std::string::npos) << unit6;
        EXPECT_NE(unit6.find("Precision could not be raised"), std::string::npos) << unit6;
        expect_settings_restored(325, c.name);
    }
    // With room for the guard digits only, the digits a large argument needs
    // do not fit: e**N needs ln N / ln MBASE more, x**y the size of y.
    FMSET(112);
    // Here NDIG plus the guard digits still fits, so only the extra words the argument needs tip
    // the precision over.
    FM.NDIG = 324;
    FMNumber big = from_text("5e8", 324), r;
    unit6.clear();
    FMEXP(big, r);
    EXPECT_EQ(FM.KFLAG, -9);
    EXPECT_EQ(r[0], FM.MEXUNK);
    EXPECT_EQ(warnings(), 1) << unit6;
    expect_settings_restored(324, "FMEXP large");
    // 1.5e14 times ln of a base just above 1 needs extra digits in proportion to the size of y,
    // which 322 digits leave no room for.
    FM.NDIG = 322;
    FMNumber x = from_text("1.0000000000001", 322), y = from_text("1.5e14", 322);
    unit6.clear();
    FMPWR(x, y, r);
    EXPECT_EQ(FM.KFLAG, -9);
    EXPECT_EQ(warnings(), 1) << unit6;
    expect_settings_restored(322, "FMPWR large");
}

TEST_F(ExpLog, NoHangAtTheShortestPrecisionsAndExtremeArguments) {
    // Each of these once risks a loop that never meets its stop: a term that
    // never becomes negligible or a Newton iteration that never settles.
    mpfr_t a, r;
    mpfr_inits2(600, a, r, nullptr);
    // Only settings are checked here. The test passes if every call returns; a loop that never
    // stops would hang it.
    for (int ndig : {2, 3, 4}) {
        FMSET(112);
        FM.NDIG = ndig;
        for (const char* text : {"1e-300", "0.9999999", "1.0000001", "3e8", "-3e8", "2", "1e300"}) {
            FMNumber x = from_text(text), y;
            FMEXP(x, y);
            FMLN(x, y);
            FMNumber z = from_text("0.3");
            FMPWR(x, z, y);
            FMRPWR(x, 1, 7, y);
        }
        expect_settings_restored(ndig, "short");
    }
    FMSET(112);
    // The smallest and largest finite arguments of ln.
    FMNumber x = from_text("1"), y;
    // Word 1 with exponent -MEXPMX is the smallest finite argument, and its logarithm must still
    // be correctly rounded.
    x[0] = -FM.MEXPMX;
    FMLN(x, y);
    oracle::fm_to_mpfr(x, FM.NDIG, a);
    mpfr_log(r, a, MPFR_RNDN);
    EXPECT_TRUE(oracle::correctly_rounded(y, r, FM.NDIG)) << oracle::words(y, FM.NDIG);
    mpfr_clears(a, r, nullptr);
}

TEST_F(ExpLog, ResultMayBeTheArgument) {
    const char* text = "2.718281828";
    for (FmUnary fm : {FMEXP, FMLN, FMLG10}) {
        FMNumber x = from_text(text), y;
        // The same routine is called into a separate result and then into its own argument; the
        // words must match.
        fm(x, y);
        fm(x, x);
        EXPECT_TRUE(same_words(x, y, FM.NDIG));
    }
    FMNumber x = from_text(text), p = from_text("1.25"), y;
    FMPWR(x, p, y);
    FMPWR(x, p, x);
    EXPECT_TRUE(same_words(x, y, FM.NDIG));
    x = from_text(text);
    FMPWR(x, p, y);
    // Writing over the exponent operand must also give the same words.
    FMPWR(x, p, p);
    EXPECT_TRUE(same_words(p, y, FM.NDIG));
}

TEST_F(ExpLog, AccuracyWordIsBoundedByTheArguments) {
    FMNumber x = from_text("1.5"), y;
    // x[-1] is the accuracy word. The result's accuracy word is the smallest one among the
    // arguments: 50 alone, and 40 once a 40 joins it.
    x[-1] = 50;
    FMEXP(x, y);
    EXPECT_EQ(y[-1], 50);
    FMLN(x, y);
    EXPECT_EQ(y[-1], 50);
    FMNumber z = from_text("2.5");
    z[-1] = 40;
    FMPWR(x, z, y);
    EXPECT_EQ(y[-1], 40);
    FMRPWR(x, 1, 3, y);
    EXPECT_EQ(y[-1], 50);
    // An argument claiming more accuracy than the precision holds gives a result capped near the
    // 18 digits in use: above 17*ALG2MB and at most 18*ALG2MB.
    x[-1] = 10000;
    FMEXP(x, y);
    EXPECT_LE(y[-1], std::nearbyint(18 * FM.ALG2MB));
    EXPECT_GT(y[-1], std::nearbyint(17 * FM.ALG2MB));
}

// ---- Internal series ------------------------------------------------------

TEST_F(ExpLog, ReducedArgumentSeriesAgreeWithMpfr) {
    // FMEXPS, FMSNHS and FMCSHS work at whatever NDIG the caller set; the
    // hyperbolic and trigonometric functions call them with reduced arguments.
    struct Series {
        const char* name;
        FmUnary fm;
        MpfrUnary ref;
    };
    // sinh and cosh come from their MPFR counterparts, and FMEXPS is checked against exp.
    const Series series[] = {{"FMEXPS", FMEXPS, mpfr_exp}, {"FMSNHS", FMSNHS, mpfr_sinh},
                             {"FMCSHS", FMCSHS, mpfr_cosh}};
    oracle::FMRandom rng(77);
    for (const auto& s : series) {
        for (int ndig : {2, 20, 22, 60, 200}) {
            FMSET(112);
            FM.NDIG = ndig;
            mpfr_t a, r;
            mpfr_inits2(reference_bits(ndig), a, r, nullptr);
            for (int k = 0; k < oracle::sample(30); ++k) {
                FMNumber x, y;
                // Arguments are kept below 10**-0.01 in magnitude, the reduced range these series
                // are called with.
                rng.magnitude(x, ndig, -40, -0.01, true);
                oracle::fm_to_mpfr(x, ndig, a);
                s.ref(r, a, MPFR_RNDN);
                s.fm(x, y);
                // No guard digits here: the K doublings may cost a few units.
                EXPECT_LE(testutil::strict_ulp_error(y, r, ndig), 16.0)
                    << s.name << " NDIG " << ndig << " of " << oracle::words(x, ndig);
                EXPECT_EQ(FM.NDIG, ndig);
            }
            // r = 0 and e from the series.
            FMNumber zero, y;
            // A zero argument must give exactly 0 for sinh and exactly 1 for exp and cosh.
            FMI2M(0, zero);
            s.fm(zero, y);
            FMNumber expect;
            FMI2M(s.fm == FMSNHS ? 0 : 1, expect);
            EXPECT_TRUE(same_words(y, expect, ndig)) << s.name;
            mpfr_clears(a, r, nullptr);
        }
    }
    // FMEXPS(1) gives e itself, up to the largest precision; 326 carries no guard digits over
    // NDG2MX.
    for (int ndig : {2, 18, 100, 326}) {
        FMSET(112);
        FM.NDIG = ndig;
        FMNumber one, y;
        FMI2M(1, one);
        FMEXPS(one, y);
        mpfr_t r;
        mpfr_init2(r, reference_bits(ndig));
        mpfr_set_ui(r, 1, MPFR_RNDN);
        mpfr_exp(r, r, MPFR_RNDN);
        EXPECT_LE(testutil::strict_ulp_error(y, r, ndig), 16.0) << "e at NDIG " << ndig;
        mpfr_clear(r);
    }
}

}  // namespace

namespace {

// SUM + TERM by FMSADD, which adds most terms in place, and by clearing the
// term's stale words and calling FMADD at P digits: the same words, flag,
// return value and NDIG afterwards.
void expect_series_adds_agree(const FMNumber& sum, const FMNumber& term, int nt, int P, const char* what) {
    // Working copies of sum and term for each route, so both start from the same words, stale ones
    // included.
    FMNumber s1 = sum, s2 = sum, t1 = term, t2 = term;
    ++FM.KLEVEL;  // as inside a series
    FM.NDIG = nt;
    // Only the FMADD copy has the words past the term's length cleared. FMADD then runs at P
    // digits and serves as the reference.
    for (int k = nt + 1; k <= P; ++k) t1[k] = 0;
    FM.NDIG = P;
    FMADD(s1, t1, s1);
    // FMADD's outcome is read from KFLAG, with 1 standing for the outcome FMSADD reports by
    // returning true.
    const bool r1 = FM.KFLAG == 1;
    const int k1 = FM.KFLAG, n1 = FM.NDIG;
    FM.NDIG = nt;
    // FMSADD is entered at the term's NDIG and given P. Matching n1 requires it to leave NDIG at
    // P, as FMADD does.
    const bool r2 = FMSADD(s2, t2, P);
    const int k2 = FM.KFLAG, n2 = FM.NDIG;
    --FM.KLEVEL;
    EXPECT_EQ(r1, r2) << what;
    EXPECT_EQ(k1, k2) << what;
    EXPECT_EQ(n1, n2) << what;
    EXPECT_TRUE(same_words(s1, s2, P)) << what << "\n FMADD " << oracle::words(s1, P) << "\n FMSADD "
                                       << oracle::words(s2, P);
    EXPECT_EQ(s1[-1], s2[-1]) << what;
    // The untouched copy must end up equal to the cleared one, so FMSADD must clear the term's
    // stale words past nt as well.
    EXPECT_TRUE(same_words(t1, t2, P)) << what << ": the term's stale words";
}

}  // namespace

TEST_F(ExpLog, SeriesAdditionInOnePassMatchesTheGeneralOne) {
    const double H = 5000000, M = 9999999;  // half the radix, the largest word
    struct Case {
        const char* what;
        double sum_exp;
        std::vector<double> sum;
        double term_exp;
        std::vector<double> term;  // formed at term.size() words
    };
    // Each row forms a sum and a term with words in the radix of 10**7. The term's last word just
    // below, above or at half the radix, with the sum's last word odd or even, checks
    // round-to-nearest with ties to even. Runs of M check carries all the way up.
    const Case cases[] = {
        {"inside the sum", 0, {1234, 5, 6, 7, 8}, -1, {9, 8, 7, 6}},
        {"carry through full words", 1, {42, M, M, M, M}, 0, {1, 1, 1, 1}},
        {"past the sum, below half", 0, {3, 1, 2, 3, 4}, -1, {7, 1, 2, 3, H - 1}},
        {"past the sum, above half", 0, {3, 1, 2, 3, 4}, -1, {7, 1, 2, 3, H + 1}},
        {"past the sum, tie to even stays", 0, {3, 1, 2, 3, 3}, -1, {7, 1, 2, 3, H}},
        {"past the sum, tie to even goes up", 0, {3, 1, 2, 3, 4}, -1, {7, 1, 2, 2, H}},
        {"rounding carries up", 0, {3, M, M, M, M}, -1, {7, 0, 0, 0, M}},
        {"first word at the top", 0, {M - 1, M, M, M, M}, -1, {7, 0, 0, 0, M}},
        {"two words past the sum", 0, {3, 1, 2, 3, 4}, -2, {7, 1, 2, 3, 4}},
        {"negative sum and term", 0, {-3, 1, 2, 3, 4}, -1, {-7, 1, 2, 3, H + 2}},
        {"opposite signs", 0, {3, 1, 2, 3, 4}, -1, {-7, 1, 2, 3, 4}},
        {"same exponent", 0, {3, 1, 2, 3, 4}, 0, {7, 1}},
        {"term far below", 0, {3, 1, 2, 3, 4}, -9, {7, 1}},
    };
    // The sum always has 5 words. Each term has its own length, and P + 2 words are filled with
    // stale 77s.
    const int P = 5;
    for (const auto& c : cases) {
        FM.NDIG = P;
        FMNumber sum = testutil::number(c.sum_exp, c.sum, 300);
        FM.NDIG = static_cast<int>(c.term.size());
        FMNumber term = testutil::number(c.term_exp, c.term, 250);
        // Words past the term's length up to P + 2 get the value 77. The cleared route must see
        // them as zero, and the in-place route must clear them.
        for (int k = FM.NDIG + 1; k <= P + 2; ++k) term[k] = 77;  // stale words
        expect_series_adds_agree(sum, term, static_cast<int>(c.term.size()), P, c.what);
    }

    // Random sums and terms, with words at 0, half and the largest value.
    oracle::FMRandom rng(4242);
    const double special_words[] = {0, H, M, M - 1};
    for (int k = 0; k < oracle::sample(20000); ++k) {
        // p runs from 2 to 30 words. gap is how many words the term's exponent lies below the
        // sum's. nt is the term's length, at least 2 words, and shorter when the gap is large.
        const int p = rng.uniform(2, 30);
        const int gap = rng.uniform(1, p + 2);
        const int nt = std::max(2, p - gap + rng.uniform(0, 2));
        FMNumber sum{}, term{};
        FM.NDIG = p;
        // The sum gets an exponent in -2 .. 2 and a random sign. About 30% of its words are
        // replaced by 0, half the radix, the largest word, or one less.
        rng.number_at(sum, p, rng.uniform(-2, 2), rng.chance(0.5) ? 1 : -1);
        for (int j = 2; j <= p; ++j)
            if (rng.chance(0.3)) sum[j] = special_words[rng.uniform(0, 3)];
        // The term takes the sum's sign unless a 10% chance flips it. Its exponent is the sum's
        // less the gap.
        rng.number_at(term, nt, static_cast<int>(sum[0]) - gap, (sum[1] > 0) != rng.chance(0.1) ? 1 : -1);
        for (int j = 2; j <= nt; ++j)
            if (rng.chance(0.3)) term[j] = special_words[rng.uniform(0, 3)];
        // Stale words past the term's length are set to 1 for FMSADD to clear.
        for (int j = nt + 1; j <= p + 2; ++j) term[j] = 1;
        expect_series_adds_agree(sum, term, nt, p, "random");
    }
}

TEST_F(ExpLog, InnerIntegerPowerMatchesTheIntegerPowerRoutine) {
    oracle::FMRandom rng(99);
    for (int ndig : {2, 18, 45}) {
        FMSET(112);
        FM.NDIG = ndig;
        for (int n : {2, 3, 4, 7, 8, 10, 11, 37, 1000, 65536}) {
            for (int k = 0; k < 20; ++k) {
                FMNumber x, a, b;
                rng.magnitude(x, ndig, -20, 20, true);
                // A distinct accuracy word for each draw, so a mismatch in the result's accuracy
                // word shows.
                x[-1] = 200 + k;
                // Both integer-power routines are called one level down, as from inside the
                // package; the level is raised before either runs and restored after.
                ++FM.KLEVEL;  // both as called from inside the package
                FMIPWR(x, n, a);
                const int ka = FM.KFLAG;
                FMIPWI(x, n, b);
                const int kb = FM.KFLAG;
                EXPECT_EQ(ka, kb) << n;
                EXPECT_EQ(a[-1], b[-1]) << n;
                EXPECT_TRUE(same_words(a, b, ndig)) << "x**" << n << " of " << oracle::words(x, ndig);
                // The in-place call must give the same words as the separate result.
                FMIPWI(x, n, x);  // the result may be the argument
                --FM.KLEVEL;
                EXPECT_TRUE(same_words(a, x, ndig)) << "in place, x**" << n;
                EXPECT_EQ(FM.NDIG, ndig);
            }
        }
    }
}

TEST_F(ExpLog, WholeNumberExponentialsFollowPrecisionAndRadix) {
    // e**N reuses powers of e kept from earlier calls: they must follow
    // every change of precision and radix.
    struct Setting {
        int ndig;
        double mbase;
    };
    // mbase 0 keeps the radix FMSET gives. The sequence returns to 18 digits after 30 digits and
    // after a radix change. Powers of e kept from the earlier setting would then give wrong words.
    const Setting settings[] = {{18, 0}, {30, 0}, {18, 0}, {18, 1.0e6}, {18, 0}, {5, 0}};
    const int exponents[] = {2, 3, 37, 700, 4097, -5, -700};
    for (const auto& s : settings) {
        FMSET(112);
        if (s.mbase != 0) FM.MBASE = s.mbase;
        FM.NDIG = s.ndig;
        for (int n : exponents) {
            // The first pass fills whatever powers are kept. The second reuses them, and both must
            // be within one ulp.
            for (int pass = 0; pass < 2; ++pass) {
                FMNumber x, y;
                FMI2M(n, x);
                FMEXP(x, y);
                EXPECT_EQ(FM.KFLAG, 0);
                mpfr_t r;
                // 64 bits above the usual reference size, for the extra digits large results such
                // as e**4097 need.
                mpfr_init2(r, reference_bits(s.ndig) + 64);
                mpfr_set_si(r, n, MPFR_RNDN);
                mpfr_exp(r, r, MPFR_RNDN);
                EXPECT_LE(testutil::strict_ulp_error(y, r, s.ndig), 1.0)
                    << "e**" << n << " at NDIG " << s.ndig << " radix " << FM.MBASE << " pass " << pass;
                mpfr_clear(r);
            }
        }
    }
}
