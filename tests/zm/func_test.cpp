// Complex elementary functions: the exact results, the values on the branch
// cuts (from the formulas, where MPC's signed zeros choose differently), the
// arctangent's two methods meeting on the imaginary axis, the failures and
// their warnings, and the settings the functions must leave alone.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "zm/zm_test_util.h"

namespace {

using zmt::z;

class ZmFunc : public zmt::Fixture {
protected:
    // The reference value of an expression in MPFR at far more precision.
    struct Ref {
        mpfr_t v;
        Ref() { mpfr_init2(v, 4 * zmo::ref_bits(FM.NDIG)); }
        ~Ref() { mpfr_clear(v); }
    };
    // Expects `got` to be within one unit of the correctly rounded `want`.
    static void expect_near(const FMNumber& got, const mpfr_t want, const std::string& what) {
        FMNumber rounded;
        oracle::mpfr_to_fm(want, FM.NDIG, rounded);
        EXPECT_TRUE(zmt::close(got, rounded)) << what << ": " << oracle::words(got, FM.NDIG) << " want "
                                              << oracle::decimal(want);
    }
};

TEST_F(ZmFunc, ExactResults) {
    struct Case {
        const char* what;
        std::function<void(ZMNumber&)> run;
        const char *re, *im;
    };
    const std::vector<Case> cases = {
        {"(-1)**0.5", [](ZMNumber& r) { ZMNumber a = z("-1", "0"), b = z("0.5", "0"); ZMPWR(a, b, r); }, "0", "1"},
        {"2**10", [](ZMNumber& r) { ZMNumber a = z("2", "0"), b = z("10", "0"); ZMPWR(a, b, r); }, "1024", "0"},
        {"(1+i)**8", [](ZMNumber& r) { ZMNumber a = z("1", "1"); ZMIPWR(a, 8, r); }, "16", "0"},
        {"(3i)**-2", [](ZMNumber& r) { ZMNumber a = z("0", "3"); ZMIPWR(a, -3, r); }, "0", "0.037037037037037037037037037037037037037037037037037037037037037037037037037037037037037037037037037037037037037037037037037037037"},
        {"i**7", [](ZMNumber& r) { ZMNumber a = z("0", "1"); ZMIPWR(a, 7, r); }, "0", "-1"},
        {"(-i)**-5", [](ZMNumber& r) { ZMNumber a = z("0", "-1"); ZMIPWR(a, -5, r); }, "0", "1"},
        {"(-1)**1.5", [](ZMNumber& r) { ZMNumber a = z("-1", "0"), b = z("1.5", "0"); ZMPWR(a, b, r); }, "0", "-1"},
        {"i**2.5 real part", [](ZMNumber& r) { ZMNumber a = z("0", "1"), b = z("2", "0"); ZMPWR(a, b, r); }, "-1", "0"},
        {"sqrt(-4)", [](ZMNumber& r) { ZMNumber a = z("-4", "0"); ZMSQRT(a, r); }, "0", "2"},
        {"sqrt(3-4i)", [](ZMNumber& r) { ZMNumber a = z("3", "-4"); ZMSQRT(a, r); }, "2", "-1"},
        {"sqrt(-3-4i)", [](ZMNumber& r) { ZMNumber a = z("-3", "-4"); ZMSQRT(a, r); }, "1", "-2"},
        {"log10(100)", [](ZMNumber& r) { ZMNumber a = z("100", "0"); ZMLG10(a, r); }, "2", "0"},
        {"ln(1)", [](ZMNumber& r) { ZMNumber a = z("1", "0"); ZMLN(a, r); }, "0", "0"},
        {"exp(0)", [](ZMNumber& r) { ZMNumber a = z("0", "0"); ZMEXP(a, r); }, "1", "0"},
        {"cos(0)", [](ZMNumber& r) { ZMNumber a = z("0", "0"); ZMCOS(a, r); }, "1", "0"},
        {"atan(0)", [](ZMNumber& r) { ZMNumber a = z("0", "0"); ZMATAN(a, r); }, "0", "0"},
        {"0**2.5", [](ZMNumber& r) { ZMNumber a = z("0", "0"), b = z("2.5", "0"); ZMPWR(a, b, r); }, "0", "0"},
    };
    for (const Case& c : cases) {
        ZMNumber r{};
        c.run(r);
        const ZMNumber want = z(c.re, c.im);
        EXPECT_TRUE(zmt::same(r.re, want.re) && zmt::same(r.im, want.im)) << c.what << " gave " << zmo::show(r, FM.NDIG);
        EXPECT_EQ(FM.KFLAG, 0) << c.what;
    }
    EXPECT_EQ(warnings(), 0) << out;
}

// Values with a known closed form: pi, e**(-pi/2), the logarithm of i.
TEST_F(ZmFunc, KnownValues) {
    Ref pi, half, v;
    mpfr_const_pi(pi.v, MPFR_RNDN);
    mpfr_div_ui(half.v, pi.v, 2, MPFR_RNDN);
    ZMNumber r{};
    ZMNumber a = z("-1", "0");
    ZMLN(a, r);
    EXPECT_EQ(r.re[1], 0);
    expect_near(r.im, pi.v, "ln(-1)");
    a = z("0", "1");
    ZMLN(a, r);
    EXPECT_EQ(r.re[1], 0);
    expect_near(r.im, half.v, "ln(i)");
    ZMNumber b = z("0", "1");
    ZMPWR(a, b, r);
    EXPECT_EQ(r.im[1], 0) << "i**i is real";
    mpfr_neg(v.v, half.v, MPFR_RNDN);
    mpfr_exp(v.v, v.v, MPFR_RNDN);
    expect_near(r.re, v.v, "i**i");
    // exp(i pi) = -1 + i eps, eps below the last digit of 1.
    a.re = zmt::real("0");
    oracle::mpfr_to_fm(pi.v, FM.NDIG, a.im);
    ZMEXP(a, r);
    EXPECT_TRUE(zmt::same(r.re, zmt::real("-1")));
    EXPECT_LT(r.im[0], -FM.NDIG + 2);
    // tan(pi/4) = 1 to the last digit.
    mpfr_div_ui(v.v, pi.v, 4, MPFR_RNDN);
    a.im = zmt::real("0");
    oracle::mpfr_to_fm(v.v, FM.NDIG, a.re);
    ZMTAN(a, r);
    EXPECT_TRUE(zmt::close(r.re, zmt::real("1")));
    EXPECT_EQ(r.im[1], 0);
}

// Just beside a pole of tan the denominator cancels: the accuracy repeat
// must still give every digit.
TEST_F(ZmFunc, TangentBesideAPole) {
    Ref pi;
    mpfr_const_pi(pi.v, MPFR_RNDN);
    mpfr_div_ui(pi.v, pi.v, 2, MPFR_RNDN);
    for (const char* y : {"1e-40", "-3e-100", "1e-60"}) {
        ZMNumber a{};
        oracle::mpfr_to_fm(pi.v, FM.NDIG, a.re);
        a.im = zmt::real(y);
        const ZMNumber a0 = a;
        ZMNumber r{};
        ZMTAN(a, r);
        mpc_t ma, ref;
        mpc_init2(ma, 4 * zmo::ref_bits(FM.NDIG));
        mpc_init2(ref, 4 * zmo::ref_bits(FM.NDIG));
        zmo::to_mpc(a0, FM.NDIG, ma);
        mpc_tan(ref, ma, MPC_RNDNN);
        int exact = 0;
        std::string why;
        EXPECT_TRUE(zmo::judge_both(r, ref, FM.NDIG, exact, why)) << y << ": " << why;
        // tanh(iz) = i tan z.
        ZMNumber b{}, t{};
        b.re = a0.im;
        b.im = a0.re;
        b.re[1] = -b.re[1];
        ZMTANH(b, t);
        ZMNumber want = r;
        want.im[1] = -want.im[1];
        EXPECT_TRUE(zmt::same(t.im, want.re) && zmt::same(t.re, want.im)) << zmo::show(t, FM.NDIG);
        mpc_clear(ma);
        mpc_clear(ref);
    }
}

// On the cuts the formulas decide.  L = ln(|x| + sqrt(x**2 - 1)).
TEST_F(ZmFunc, ValuesOnTheCuts) {
    Ref pi, L, h, w;
    mpfr_const_pi(pi.v, MPFR_RNDN);
    for (const char* xs : {"2", "-2", "1.0000001", "-12345.678"}) {
        ZMNumber a = z(xs, "0"), r{};
        mpfr_t& x = w.v;
        oracle::fm_to_mpfr(a.re, FM.NDIG, x);
        mpfr_sqr(L.v, x, MPFR_RNDN);
        mpfr_sub_ui(L.v, L.v, 1, MPFR_RNDN);
        mpfr_sqrt(L.v, L.v, MPFR_RNDN);
        mpfr_t ax;
        mpfr_init2(ax, mpfr_get_prec(x));
        mpfr_abs(ax, x, MPFR_RNDN);
        mpfr_add(L.v, L.v, ax, MPFR_RNDN);
        mpfr_log(L.v, L.v, MPFR_RNDN);
        const bool positive = mpfr_sgn(x) > 0;
        // asin: (pi/2, -L) for x > 1, (-pi/2, L) for x < -1.
        ZMASIN(a, r);
        mpfr_div_si(h.v, pi.v, positive ? 2 : -2, MPFR_RNDN);
        expect_near(r.re, h.v, std::string("asin re ") + xs);
        mpfr_set(ax, L.v, MPFR_RNDN);
        if (positive) mpfr_neg(ax, ax, MPFR_RNDN);
        expect_near(r.im, ax, std::string("asin im ") + xs);
        // acos: (0, L) for x > 1, (pi, -L) for x < -1.
        ZMACOS(a, r);
        if (positive) {
            EXPECT_EQ(r.re[1], 0) << xs;
            expect_near(r.im, L.v, std::string("acos im ") + xs);
        } else {
            expect_near(r.re, pi.v, std::string("acos re ") + xs);
            mpfr_neg(ax, L.v, MPFR_RNDN);
            expect_near(r.im, ax, std::string("acos im ") + xs);
        }
        // ln and sqrt of -|x|: the upper side.
        if (!positive) {
            ZMLN(a, r);
            expect_near(r.im, pi.v, std::string("ln im ") + xs);
            ZMSQRT(a, r);
            EXPECT_EQ(r.re[1], 0);
            mpfr_sqrt(ax, x, MPFR_RNDN);  // NaN-free: x < 0 gives NaN, so use |x|
            mpfr_abs(ax, x, MPFR_RNDN);
            mpfr_sqrt(ax, ax, MPFR_RNDN);
            expect_near(r.im, ax, std::string("sqrt im ") + xs);
        }
        mpfr_clear(ax);
    }
    EXPECT_EQ(warnings(), 0) << out;
}

// On the imaginary axis beyond +-i both methods of ZMATAN give the real
// part -pi/2, so the value does not jump at |y| = 100000; the imaginary part
// is ln|(1 + y)/(1 - y)| / 2.  Off the axis the series agrees with MPC.
TEST_F(ZmFunc, ArctangentOnTheImaginaryAxis) {
    Ref pi, want, t;
    mpfr_const_pi(pi.v, MPFR_RNDN);
    mpfr_div_si(pi.v, pi.v, -2, MPFR_RNDN);
    for (const char* y : {"1.5", "-1.5", "99999.999", "100000", "100000.001", "-250000", "1e6", "-1e40"}) {
        ZMNumber a = z("0", y), r{};
        const ZMNumber a0 = a;
        ZMATAN(a, r);
        expect_near(r.re, pi.v, std::string("atan re, y = ") + y);
        oracle::fm_to_mpfr(a0.im, FM.NDIG, t.v);
        mpfr_add_ui(want.v, t.v, 1, MPFR_RNDN);
        mpfr_ui_sub(t.v, 1, t.v, MPFR_RNDN);
        mpfr_div(want.v, want.v, t.v, MPFR_RNDN);
        mpfr_abs(want.v, want.v, MPFR_RNDN);
        mpfr_log(want.v, want.v, MPFR_RNDN);
        mpfr_div_ui(want.v, want.v, 2, MPFR_RNDN);
        expect_near(r.im, want.v, std::string("atan im, y = ") + y);
    }
    // Off the axis, on both sides of the switch, against MPC.
    for (const char* y : {"99999.9", "100000.1", "1e6"}) {
        for (const char* x : {"1e-3", "-2.5", "3e5"}) {
            ZMNumber a = z(x, y), r{};
            const ZMNumber a0 = a;
            ZMATAN(a, r);
            mpc_t ma, ref;
            mpc_init2(ma, 4 * zmo::ref_bits(FM.NDIG));
            mpc_init2(ref, 4 * zmo::ref_bits(FM.NDIG));
            zmo::to_mpc(a0, FM.NDIG, ma);
            mpc_atan(ref, ma, MPC_RNDNN);
            int exact = 0;
            std::string why;
            EXPECT_TRUE(zmo::judge_both(r, ref, FM.NDIG, exact, why)) << x << "," << y << ": " << why;
            mpc_clear(ma);
            mpc_clear(ref);
        }
    }
}

TEST_F(ZmFunc, InvalidArgumentsGiveUnknown) {
    struct Case {
        const char* what;
        std::function<void(ZMNumber&)> run;
        const char* routine;
    };
    const std::vector<Case> cases = {
        {"ln 0", [](ZMNumber& r) { ZMNumber a = z("0", "0"); ZMLN(a, r); }, "ZMLN"},
        {"log10 0", [](ZMNumber& r) { ZMNumber a = z("0", "0"); ZMLG10(a, r); }, "ZMLG10"},
        {"0**-1", [](ZMNumber& r) { ZMNumber a = z("0", "0"), b = z("-1", "0"); ZMPWR(a, b, r); }, "ZMPWR"},
        {"0**i", [](ZMNumber& r) { ZMNumber a = z("0", "0"), b = z("0", "1"); ZMPWR(a, b, r); }, "ZMPWR"},
        {"0**0", [](ZMNumber& r) { ZMNumber a = z("0", "0"), b = z("0", "0"); ZMPWR(a, b, r); }, "ZMPWR"},
        {"ZMIPWR(0, -2)", [](ZMNumber& r) { ZMNumber a = z("0", "0"); ZMIPWR(a, -2, r); }, "ZMIPWR"},
        {"atan(i)", [](ZMNumber& r) { ZMNumber a = z("0", "1"); ZMATAN(a, r); }, "ZMATAN"},
    };
    for (const Case& c : cases) {
        out.clear();
        ZMNumber r{};
        c.run(r);
        EXPECT_TRUE(zmt::is_unknown(r.re) && zmt::is_unknown(r.im)) << c.what;
        EXPECT_EQ(FM.KFLAG, -4) << c.what;
        EXPECT_EQ(warnings(), 1) << c.what << out;
        EXPECT_NE(out.find(std::string("routine ") + c.routine), std::string::npos) << c.what << out;
        EXPECT_EQ(FM.KLEVEL, 0);
    }
    // An UNKNOWN part in ZMIPWR: UNKNOWN and -4 without a warning.
    out.clear();
    ZMNumber a = z("1", "0"), r{};
    a.im = zmt::special(KSP_UNKNOWN);
    ZMIPWR(a, 3, r);
    EXPECT_TRUE(zmt::is_unknown(r.re) && zmt::is_unknown(r.im));
    EXPECT_EQ(FM.KFLAG, -4);
    EXPECT_EQ(warnings(), 0) << out;
    // Inside the package the same failure is silent.
    FM.KLEVEL = 1;
    ZMNumber zero = z("0", "0");
    ZMLN(zero, r);
    FM.KLEVEL = 0;
    EXPECT_EQ(FM.KFLAG, -4);
    EXPECT_EQ(warnings(), 0) << out;
}

// A result beyond the exponent range: overflow in the parts, -5 and the warning.
TEST_F(ZmFunc, OverflowOfTheExponential) {
    ZMNumber a = z("1e10", "1"), r{};
    ZMEXP(a, r);
    EXPECT_EQ(FM.KFLAG, -5);
    EXPECT_EQ(r.re[0], FM.MEXOVF);
    EXPECT_EQ(r.re[1], 1);
    EXPECT_EQ(r.im[1], 1);
    EXPECT_EQ(warnings(), 1);
    a = z("-1e10", "2");
    ZMEXP(a, r);
    EXPECT_EQ(FM.KFLAG, -6);
    EXPECT_EQ(r.re[0], -FM.MEXOVF);
    EXPECT_EQ(r.re[1], -1);  // cos 2 < 0
    EXPECT_EQ(warnings(), 2);
}

// Angles are radians whatever KANGLE says, and KANGLE is left as it was.
TEST_F(ZmFunc, RadiansWhateverTheAngleSetting) {
    using Unary = void (*)(ZMNumber&, ZMNumber&);
    for (Unary f : {Unary(ZMSIN), Unary(ZMCOS), Unary(ZMTAN), Unary(ZMEXP), Unary(ZMLN), Unary(ZMASIN),
                    Unary(ZMACOS), Unary(ZMATAN), Unary(ZMSINH), Unary(ZMTANH)}) {
        ZMNumber a = z("0.75", "-0.5"), want{}, got{};
        f(a, want);
        FM.KANGLE = 0;
        f(a, got);
        EXPECT_EQ(FM.KANGLE, 0);
        FM.KANGLE = 1;
        EXPECT_TRUE(zmt::same(got.re, want.re) && zmt::same(got.im, want.im));
    }
}

// The pairs agree with the single functions.
TEST_F(ZmFunc, PairsMatchTheSingleFunctions) {
    zmo::ZRandom rnd(9);
    for (int i = 0; i < 30; ++i) {
        ZMNumber a{}, c{}, s{}, c1{}, s1{};
        rnd.make(a, FM.NDIG, i % 2 ? zmo::general : zmo::near_imag, 3);
        ZMNumber a1 = a;
        ZMCSSN(a1, c, s);
        ZMCOS(a, c1);
        ZMSIN(a, s1);
        EXPECT_TRUE(zmt::same(c.re, c1.re) && zmt::same(c.im, c1.im) && zmt::same(s.re, s1.re) &&
                    zmt::same(s.im, s1.im));
        ZMCHSH(a1, c, s);
        ZMCOSH(a, c1);
        ZMSINH(a, s1);
        EXPECT_TRUE(zmt::same(c.re, c1.re) && zmt::same(c.im, c1.im) && zmt::same(s.re, s1.re) &&
                    zmt::same(s.im, s1.im));
    }
}

// ZMPWR(a, b) against MPC at far more precision.
void expect_power_matches(const ZMNumber& a0, const ZMNumber& b0, const std::string& what) {
    ZMNumber a = a0, b = b0, r{};
    ZMPWR(a, b, r);
    mpc_t ma, mb, ref;
    mpc_init2(ma, 4 * zmo::ref_bits(FM.NDIG));
    mpc_init2(mb, 4 * zmo::ref_bits(FM.NDIG));
    mpc_init2(ref, 4 * zmo::ref_bits(FM.NDIG));
    zmo::to_mpc(a0, FM.NDIG, ma);
    zmo::to_mpc(b0, FM.NDIG, mb);
    mpc_pow(ref, ma, mb, MPC_RNDNN);
    int exact = 0;
    std::string why;
    EXPECT_TRUE(zmo::judge_both(r, ref, FM.NDIG, exact, why)) << what << ": " << why;
    mpc_clear(ma);
    mpc_clear(mb);
    mpc_clear(ref);
}

// Powers near +-1 and +-i whose small part is tiny go through the exact
// angle; they must still agree with MPC.
TEST_F(ZmFunc, PowersNearTheUnitPoints) {
    const std::vector<std::pair<const char*, const char*>> bases = {
        {"1", "1e-70"}, {"-1", "-1e-70"}, {"-1", "1e-70"}, {"1e-70", "1"}, {"-3e-80", "-1"}, {"-1", "0"}};
    for (const auto& [re, im] : bases) expect_power_matches(z(re, im), z("0.3", "-2.5"), std::string(re) + "," + im);
}

// exp(b ln a) loses as many words as b ln a has before the point: with a
// part of b ln a just beside 1 or MBASE a rough estimate of that count can
// be one off, and the result must not suffer for it.
TEST_F(ZmFunc, PowersWhoseExponentMeetsAWordBoundary) {
    const char* e = "2.71828182845904523536028747135266249775724709369995957496696762772407663035354759457138217852516642742746639193200305992181741359662904357290";
    const char* e_low = "2.71828182845904523536028747134994421592878804846459928749561496522631938325984763499641521089744235079711284433743167774329224716920157718096";
    const char* to_mbase_low = "14426950.40888963407359924536732388048530305218160517833946235664266513803882591666340585929782584426378489529756990254904958651987416528677471795417";
    const char* to_mbase_high = "14426950.40888963407359924825271396226322986690145454034324663149595704634479778493430467316004428262615505506862314833606227551386920190607980646536";
    const char* to_one = "1.44269504088896340735992468100189213742664595415298593413544940693110921918118507988552662289350634449699751830965254425559310168716835964272";
    struct Case {
        const char *are, *aim, *bre, *bim;
    };
    const std::vector<Case> cases = {
        {"2", "0", "0.5", to_mbase_low},  // imaginary part just below MBASE
        {"2", "0", "0.5", to_mbase_high}, // and just above
        {"2", "0", to_one, "0.25"},       // real part 1 to the last digit
        {e, "0", "1", "1e-30"},           // ln e rounded: beside 1
        {e_low, "0", "1", "0.5"},         // just below 1
        {"0", "2", "0.5", to_mbase_low},
        {"-0.5", "1e-3", to_mbase_low, "0.01"},
    };
    for (const Case& c : cases)
        expect_power_matches(z(c.are, c.aim), z(c.bre, c.bim), std::string(c.are) + "**(" + c.bre + "," + c.bim + ")");
}

}  // namespace

namespace {

// Integer powers, small and extreme, of numbers on and near the unit circle
// (where no power overflows) against MPC.
TEST_F(ZmFunc, IntegerPowersAgainstMpc) {
    const std::vector<int> powers = {2, 3, 37, -1, -2, -37, 1000, -999, 2147483647, -2147483647 - 1};
    zmo::ZRandom rnd(77);
    for (int n : powers) {
        for (int i = 0; i < 6; ++i) {
            ZMNumber a{}, r{};
            if (i == 0) a = z("0.6", "0.8");
            else rnd.make(a, FM.NDIG, i % 2 ? zmo::unit_circle : zmo::general, 0.5);
            if (i > 1 && (n > 1000 || n < -1000)) rnd.make(a, FM.NDIG, zmo::unit_circle);
            const ZMNumber a0 = a;
            ZMIPWR(a, n, r);
            mpc_t ma, ref;
            mpc_init2(ma, 4 * zmo::ref_bits(FM.NDIG));
            mpc_init2(ref, 4 * zmo::ref_bits(FM.NDIG));
            zmo::to_mpc(a0, FM.NDIG, ma);
            mpc_pow_si(ref, ma, n, MPC_RNDNN);
            int exact = 0;
            std::string why;
            const bool in_range = mpfr_get_exp(mpc_realref(ref)) < 1000000 && mpfr_get_exp(mpc_realref(ref)) > -1000000;
            if (in_range) {
                EXPECT_TRUE(zmo::judge_both(r, ref, FM.NDIG, exact, why)) << "n = " << n << ": " << why;
            }
            mpc_clear(ma);
            mpc_clear(ref);
        }
    }
}

// The integer operations round each part once, as the real ones do.
TEST_F(ZmFunc, IntegerOperationsAgainstMpc) {
    zmo::ZRandom rnd(78);
    for (int i = 0; i < 50; ++i) {
        ZMNumber a{};
        rnd.make(a, FM.NDIG, i % 3 ? zmo::general : zmo::wide);
        const int n = rnd.fm().uniform(-100000, 100000) | 1;
        mpc_t ma, ref;
        mpc_init2(ma, 4 * zmo::ref_bits(FM.NDIG));
        mpc_init2(ref, 4 * zmo::ref_bits(FM.NDIG));
        zmo::to_mpc(a, FM.NDIG, ma);
        ZMNumber r{}, s = a;
        ZMMPYI(a, n, r);
        mpc_mul_si(ref, ma, n, MPC_RNDNN);
        int exact = 0;
        std::string why;
        EXPECT_TRUE(zmo::judge_both(r, ref, FM.NDIG, exact, why)) << "ZMMPYI " << n << ": " << why;
        ZMDIVI(a, n, r);
        mpc_set_si(ref, n, MPC_RNDNN);
        mpc_div(ref, ma, ref, MPC_RNDNN);
        EXPECT_TRUE(zmo::judge_both(r, ref, FM.NDIG, exact, why)) << "ZMDIVI " << n << ": " << why;
        ZMADDI(s, n);
        mpfr_add_si(mpc_realref(ma), mpc_realref(ma), n, MPFR_RNDN);
        EXPECT_TRUE(zmo::judge_both(s, ma, FM.NDIG, exact, why)) << "ZMADDI " << n << ": " << why;
        mpc_clear(ma);
        mpc_clear(ref);
    }
}

}  // namespace
