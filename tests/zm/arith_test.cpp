// Complex arithmetic and the light routines: exact results, the accuracy
// repeat and its -9 failure, the absolute value without overflow of the
// squares, KFLAG and warnings at call level 1 only, shared operands, and bad
// input of every kind.
#include <gtest/gtest.h>

#include <complex>
#include <functional>
#include <vector>

#include "fm/arith.h"
#include "zm/gate.h"
#include "zm/zm_test_util.h"

namespace {

using zmt::z;

class ZmArith : public zmt::Fixture {};

TEST_F(ZmArith, ExactProductsAndQuotients) {
    struct Case {
        const char *ar, *ai, *br, *bi;
        void (*op)(ZMNumber&, ZMNumber&, ZMNumber&);
        const char *cr, *ci;
    };
    const std::vector<Case> cases = {
        {"1", "1", "1", "-1", ZMMPY, "2", "0"},             // the imaginary part cancels completely
        {"0", "2", "3", "4", ZMMPY, "-8", "6"},             // one-by-two multiply
        {"3", "4", "0", "2", ZMMPY, "-8", "6"},
        {"1", "1", "1", "1", ZMMPY, "0", "2"},              // the real part cancels
        {"1.5", "-2.25", "1.5", "-2.25", ZMDIV, "1", "0"},  // MA / MA
        {"1.5", "-2.25", "-1.5", "2.25", ZMDIV, "-1", "0"}, // MA / -MA
        {"-8", "6", "0", "2", ZMDIV, "3", "4"},
        {"-8", "6", "3", "4", ZMDIV, "0", "2"},
        {"5", "0", "2", "-1", ZMDIV, "2", "1"},
    };
    for (const Case& c : cases) {
        ZMNumber a = z(c.ar, c.ai), b = z(c.br, c.bi), r{};
        c.op(a, b, r);
        const ZMNumber want = z(c.cr, c.ci);
        EXPECT_TRUE(zmt::same(r.re, want.re) && zmt::same(r.im, want.im))
            << c.ar << "," << c.ai << " op " << c.br << "," << c.bi << " gave " << zmo::show(r, FM.NDIG);
        EXPECT_EQ(FM.KFLAG, 0);
    }
}

// Random quotients of a number by itself and by its negative at every size.
TEST_F(ZmArith, SelfQuotientIsExactlyOne) {
    zmo::ZRandom rnd(41);
    for (int i = 0; i < oracle::sample(100); ++i) {
        ZMNumber a{}, neg{}, r{};
        rnd.make(a, FM.NDIG, zmo::wide);
        neg = a;
        neg.re[1] = -neg.re[1];
        neg.im[1] = -neg.im[1];
        ZMDIV(a, a, r);
        EXPECT_TRUE(r.re[0] == 1 && r.re[1] == 1 && r.im[1] == 0) << zmo::show(r, FM.NDIG);
        ZMDIV(a, neg, r);
        EXPECT_TRUE(r.re[0] == 1 && r.re[1] == -1 && r.im[1] == 0) << zmo::show(r, FM.NDIG);
    }
}

TEST_F(ZmArith, SquareAndIntegerOperations) {
    ZMNumber a = z("3", "-4"), r{};
    ZMSQR(a, r);
    EXPECT_TRUE(zmt::same(r.re, zmt::real("-7")) && zmt::same(r.im, zmt::real("-24")));
    ZMMPYI(a, -3, r);
    EXPECT_TRUE(zmt::same(r.re, zmt::real("-9")) && zmt::same(r.im, zmt::real("12")));
    ZMDIVI(a, 8, r);
    EXPECT_TRUE(zmt::same(r.re, zmt::real("0.375")) && zmt::same(r.im, zmt::real("-0.5")));
    ZMADDI(a, 7);
    EXPECT_TRUE(zmt::same(a.re, zmt::real("10")) && zmt::same(a.im, zmt::real("-4")));
    EXPECT_EQ(warnings(), 0);
    ZMDIVI(a, 0, r);
    EXPECT_TRUE(zmt::is_unknown(r.re) && zmt::is_unknown(r.im));
    EXPECT_EQ(FM.KFLAG, -4);
    EXPECT_EQ(warnings(), 1);
    EXPECT_NE(out.find("routine ZMDIVI"), std::string::npos) << out;
}

// KFLAG = 1 only when one operand is negligible against the other in both parts.
TEST_F(ZmArith, NegligibleOperandFlag) {
    struct Case {
        const char *ar, *ai, *br, *bi;
        int add, sub;
    };
    const std::vector<Case> cases = {
        {"1e200", "1e200", "1", "1", 1, 1},  // b vanishes in both parts
        {"1", "1", "1e200", "1e200", 1, 1},
        {"1e200", "1", "1", "1e200", 0, 0},  // each dominates one part
        {"1e200", "0", "1", "0", 1, 0},      // 0 + 0 is negligible, 0 - 0 is not
        {"1", "2", "3", "4", 0, 0},
    };
    for (const Case& c : cases) {
        ZMNumber a = z(c.ar, c.ai), b = z(c.br, c.bi), r{};
        ZMADD(a, b, r);
        EXPECT_EQ(FM.KFLAG, c.add) << "ZMADD " << c.ar << "," << c.ai << " + " << c.br << "," << c.bi;
        ZMSUB(a, b, r);
        EXPECT_EQ(FM.KFLAG, c.sub) << "ZMSUB " << c.ar << "," << c.ai << " - " << c.br << "," << c.bi;
    }
}

TEST_F(ZmArith, AbsoluteValueWithoutOverflowOfTheSquares) {
    // Parts near the top of the exponent range: their squares leave it.
    const double e = FM.MEXPMX - 2;
    for (double ex : {e, -e + 2, 5.0}) {
        ZMNumber a = z("3", "4");
        a.re[0] = a.im[0] = ex;
        FMNumber r{};
        ZMABS(a, r);
        FMNumber want = zmt::real("5");
        want[0] = ex;
        EXPECT_TRUE(zmt::same(r, want)) << ex << " " << oracle::words(r, FM.NDIG);
        EXPECT_EQ(FM.KFLAG, 0);
    }
    // 10**200 and 1 at 50 digits: the small part cannot reach the last digit.
    FM.NDIG = 8;
    ZMNumber a = z("1e200", "1");
    FMNumber r{};
    ZMABS(a, r);
    EXPECT_TRUE(zmt::same(r, zmt::real("1e200")));
    EXPECT_EQ(warnings(), 0);
}

TEST_F(ZmArith, ArgumentInEveryQuadrant) {
    const std::vector<std::pair<const char*, const char*>> cases = {
        {"1", "1"}, {"-1", "1"}, {"-1", "-1"}, {"-1", "0"}, {"0", "-2"}, {"3", "-1e-40"}, {"-3", "-1e-40"}};
    FM.KANGLE = 0;  // degrees for the real functions; ZMARG is radians regardless
    for (const auto& [x, y] : cases) {
        ZMNumber a = z(x, y);
        FMNumber r{};
        mpfr_t want, fy, fx;
        mpfr_inits2(zmo::ref_bits(FM.NDIG), want, fy, fx, nullptr);
        oracle::fm_to_mpfr(a.re, FM.NDIG, fx);
        oracle::fm_to_mpfr(a.im, FM.NDIG, fy);
        mpfr_atan2(want, fy, fx, MPFR_RNDN);
        ZMARG(a, r);
        EXPECT_TRUE(oracle::correctly_rounded(r, want, FM.NDIG)) << x << "," << y << " " << oracle::words(r, FM.NDIG);
        mpfr_clears(want, fy, fx, nullptr);
    }
    EXPECT_EQ(FM.KANGLE, 0);
}

TEST_F(ZmArith, LightRoutines) {
    FMNumber x = zmt::real("2.5"), y = zmt::real("-7");
    ZMNumber a{}, b{};
    ZMCMPX(x, y, a);
    EXPECT_TRUE(zmt::same(a.re, x) && zmt::same(a.im, y));
    ZMCONJ(a, b);
    EXPECT_TRUE(zmt::same(b.re, x) && zmt::same(b.im, zmt::real("7")));
    FMNumber r{};
    ZMREAL(b, r);
    EXPECT_TRUE(zmt::same(r, x));
    ZMIMAG(b, r);
    EXPECT_TRUE(zmt::same(r, zmt::real("7")));
    ZM2I2M(-12, 34, a);
    EXPECT_TRUE(zmt::same(a.re, zmt::real("-12")) && zmt::same(a.im, zmt::real("34")));
    ZMI2M(2147483647, a);
    EXPECT_TRUE(zmt::same(a.re, zmt::real("2147483647")) && a.im[1] == 0);
    int n = 0;
    ZMM2I(a, n);
    EXPECT_EQ(n, 2147483647);
    // A real part beyond the machine integers: KFLAG -4, no warning.
    a = z("1e30", "0");
    ZMM2I(a, n);
    EXPECT_EQ(FM.KFLAG, -4);
    EXPECT_EQ(warnings(), 0);
    std::complex<float> f(0.75f, -1.5e-3f);
    ZMZ2M(f, a);
    std::complex<float> g;
    ZMM2Z(a, g);
    EXPECT_EQ(f, g);
    // The conjugate of an UNKNOWN imaginary part keeps it UNKNOWN with its sign.
    a.im = zmt::special(KSP_UNKNOWN);
    ZMCONJ(a, b);
    EXPECT_TRUE(zmt::same(b.im, a.im));
    // ZMCOPY leaves KFLAG alone.
    FM.KFLAG = -4;
    ZMCOPY(b, a);
    EXPECT_EQ(FM.KFLAG, -4);
    EXPECT_EQ(FM.KLEVEL, 0);
}

// A result may be the same object as an input.
TEST_F(ZmArith, SharedOperands) {
    using Op = void (*)(ZMNumber&, ZMNumber&, ZMNumber&);
    zmo::ZRandom rnd(5);
    for (Op op : {Op(ZMADD), Op(ZMSUB), Op(ZMMPY), Op(ZMDIV)}) {
        for (int i = 0; i < 20; ++i) {
            ZMNumber a{}, b{}, want{};
            rnd.make(a, FM.NDIG, zmo::general);
            rnd.make(b, FM.NDIG, zmo::general);
            ZMNumber a1 = a, b1 = b, a2 = a, b2 = b;
            op(a1, b1, want);
            op(a1, b1, a1);
            op(a2, b2, b2);
            EXPECT_TRUE(zmt::same(a1.re, want.re) && zmt::same(a1.im, want.im));
            EXPECT_TRUE(zmt::same(b2.re, want.re) && zmt::same(b2.im, want.im));
            ZMNumber s = a, sq{};
            op(s, s, s);
            ZMNumber t = a, u = a;
            op(t, u, sq);
            EXPECT_TRUE(zmt::same(s.re, sq.re) && zmt::same(s.im, sq.im));
        }
    }
}

// A product that needs more digits than NDG2MX holds: -9 and UNKNOWN, one
// warning.  The same cancellation at the calculator's precision is exact.
TEST_F(ZmArith, RepeatBeyondLargestPrecisionFails) {
    for (int ndig : {256, 18}) {
        FM.NDIG = ndig;
        out.clear();
        // (1 + d, -1 - 2d)(1, 1 + d) has imaginary part d**2, with d = MBASE**-100
        // (MBASE**-9 at 18 digits).
        const int k = ndig == 256 ? 101 : 10;
        ZMNumber a = z("1", "-1"), b = z("1", "1");
        a.re[k] = 1;
        a.im[k] = 2;
        b.im[k] = 1;
        ZMNumber r{};
        ZMMPY(a, b, r);
        if (ndig == 256) {
            EXPECT_EQ(FM.KFLAG, -9);
            EXPECT_TRUE(zmt::is_unknown(r.re) && zmt::is_unknown(r.im));
            EXPECT_EQ(warnings(), 1);
            EXPECT_NE(out.find("routine ZMMPY"), std::string::npos) << out;
        } else {
            EXPECT_EQ(FM.KFLAG, 0);
            EXPECT_TRUE(r.im[0] == -17 && r.im[1] == 1 && r.im[2] == 0) << zmo::show(r, ndig);
        }
        EXPECT_EQ(FM.NDIG, ndig);
    }
    // (1 + i)(1 - i) at the largest user precision: one repeat, exactly 2.
    FM.NDIG = 256;
    ZMNumber a = z("1", "1"), b = z("1", "-1"), r{};
    ZMMPY(a, b, r);
    EXPECT_EQ(FM.KFLAG, 0);
    EXPECT_TRUE(zmt::same(r.re, zmt::real("2")) && r.im[1] == 0);
}

// Warnings are written by the routine the caller called, never from inside.
TEST_F(ZmArith, WarningsAtCallLevelOneOnly) {
    ZMNumber a = z("1", "2"), zero = z("0", "0"), r{};
    ZMDIV(a, zero, r);
    EXPECT_EQ(FM.KFLAG, -4);
    EXPECT_EQ(warnings(), 1);
    EXPECT_NE(out.find("routine ZMDIV"), std::string::npos) << out;
    FM.KLEVEL = 3;  // as if called from inside the package
    ZMDIV(a, zero, r);
    EXPECT_EQ(FM.KFLAG, -4);
    EXPECT_EQ(FM.KLEVEL, 3);
    FM.KLEVEL = 0;
    EXPECT_EQ(warnings(), 1);
    FM.KWMODE = 0;
    ZMDIV(a, zero, r);
    EXPECT_EQ(warnings(), 1);
}

TEST_F(ZmArith, OverflowAndUnderflowOfParts) {
    ZMNumber a = z("1", "1"), b = z("1", "1"), r{};
    a.re[0] = a.im[0] = b.re[0] = b.im[0] = FM.MEXPMX - 1;
    ZMMPY(a, b, r);
    EXPECT_EQ(FM.KFLAG, -5);
    EXPECT_EQ(r.im[0], FM.MEXOVF);
    EXPECT_EQ(warnings(), 1);
    a.re[0] = a.im[0] = -FM.MEXPMX + 1;
    ZMMPY(a, b, r);  // now a tiny number times a huge one: ordinary
    EXPECT_EQ(FM.KFLAG, 0);
    ZMMPY(a, a, r);
    EXPECT_EQ(FM.KFLAG, -6);
    EXPECT_EQ(r.im[0], -FM.MEXOVF);
    EXPECT_EQ(warnings(), 2);
    // An overflowed input passed on is not reported again.
    a.re = zmt::special(KSP_POS_OVERFLOW);
    a.im = zmt::real("1");
    b = z("2", "0");
    ZMMPY(a, b, r);
    EXPECT_EQ(FM.KFLAG, -5);
    EXPECT_EQ(warnings(), 2);
}

TEST_F(ZmArith, BadSettingsAndArguments) {
    ZMNumber a = z("1", "2"), b = z("3", "4"), r{};
    FM.NDIG = 400;
    ZMADD(a, b, r);
    EXPECT_EQ(FM.NDIG, 256);
    EXPECT_NE(out.find(" NDIG was       400.  It has been changed to       256."), std::string::npos) << out;
    FM.NDIG = 18;
    out.clear();
    FM.MBASE = 1;
    ZMMPY(a, b, r);
    EXPECT_TRUE(zmt::is_unknown(r.re) && zmt::is_unknown(r.im));
    EXPECT_NE(out.find(" MBASE was         1.  It has been changed to         2."), std::string::npos) << out;
    FMSET(112);
    out.clear();
    a = z("1", "2");
    a.im[0] = FM.MEXPMX + 10.0;  // out of range, not a special value
    ZMDIV(a, b, r);
    EXPECT_EQ(FM.KFLAG, -3);
    EXPECT_TRUE(zmt::is_unknown(r.re) && zmt::is_unknown(r.im) && zmt::is_unknown(a.re));
    EXPECT_EQ(warnings(), 1);
    out.clear();
    a = z("1", "2");
    a.im[5] = 1e9;  // not a digit: caught under KCHECK
    FM.KCHECK = 1;
    ZMSQR(a, r);
    FM.KCHECK = 0;
    EXPECT_TRUE(zmt::is_unknown(r.re));
    EXPECT_NE(out.find(" First invalid array element:  MA(334) = 1000000000"), std::string::npos) << out;
}

// Every routine on every mix of special and ordinary parts: a result, never a
// crash or an endless loop, and the settings back as they were.
TEST_F(ZmArith, SpecialPartsEverywhere) {
    std::vector<FMNumber> parts = {zmt::real("0"), zmt::real("1"), zmt::real("-2.5e-30"), zmt::real("3e40"),
                                   zmt::special(KSP_UNKNOWN), zmt::special(KSP_POS_OVERFLOW),
                                   zmt::special(KSP_NEG_OVERFLOW), zmt::special(KSP_POS_UNDERFLOW),
                                   zmt::special(KSP_NEG_UNDERFLOW)};
    FMNumber nan_exponent = zmt::real("1");
    nan_exponent[0] = std::nan("");
    parts.push_back(nan_exponent);
    using Unary = void (*)(ZMNumber&, ZMNumber&);
    using Binary = void (*)(ZMNumber&, ZMNumber&, ZMNumber&);
    const std::vector<Unary> unary = {ZMSQR, ZMEXP, ZMLN, ZMLG10, ZMSQRT, ZMSIN, ZMCOS, ZMSINH, ZMCOSH,
                                      ZMTAN, ZMTANH, ZMASIN, ZMACOS, ZMATAN};
    const std::vector<Binary> binary = {ZMADD, ZMSUB, ZMMPY, ZMDIV, ZMPWR};
    int cases = 0;
    for (const FMNumber& re : parts) {
        for (const FMNumber& im : parts) {
            ZMNumber a{}, r{}, s{};
            a.re = re;
            a.im = im;
            for (Unary f : unary) {
                ZMNumber x = a;
                f(x, r);
                ++cases;
            }
            for (Binary f : binary) {
                ZMNumber x = a, y = z("1.5", "-0.5");
                f(x, y, r);
                x = a;
                y = z("1.5", "-0.5");
                f(y, x, r);
                cases += 2;
            }
            ZMNumber x = a;
            ZMCSSN(x, r, s);
            ZMCHSH(x, r, s);
            ZMIPWR(x, -3, r);
            ZMIPWR(x, 7, r);
            FMNumber m{};
            ZMABS(x, m);
            ZMARG(x, m);
            ZMADDI(x, 5);
            ZMMPYI(x, 3, r);
            ZMDIVI(x, 3, r);
            ASSERT_EQ(FM.KLEVEL, 0);
            ASSERT_EQ(FM.NDIG, 18);
            ASSERT_EQ(FM.MEXPMX, 58455923);
            ASSERT_EQ(FM.KACCTR, 0);
            ASSERT_EQ(FM.KANGLE, 1);
        }
    }
    EXPECT_GT(cases, 0);
}

// Tracing shows the routine the caller called, also where its ordinary
// arguments take the shortest way through.
TEST_F(ZmArith, TraceNamesTheRoutine) {
    using Binary = void (*)(ZMNumber&, ZMNumber&, ZMNumber&);
    const std::vector<std::pair<const char*, Binary>> routines = {
        {"ZMMPY", ZMMPY}, {"ZMADD", ZMADD}, {"ZMSUB", ZMSUB}, {"ZMPWR", ZMPWR}};
    for (const auto& [name, f] : routines) {
        out.clear();
        FM.KTRACE = 2;
        ZMNumber a = z("1", "2"), b = z("3", "4"), r{};
        f(a, b, r);
        FM.KTRACE = 0;
        EXPECT_NE(out.find(std::string(" Input to ") + name), std::string::npos) << out;
        EXPECT_NE(out.find(std::string(" ") + name + " "), std::string::npos) << out;
    }
}

}  // namespace
