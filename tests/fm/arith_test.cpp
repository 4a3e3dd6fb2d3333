// The core operations against exact results, the near-half cases the
// accumulators and the tie heuristic decide, guard digits by call level,
// delayed normalization, shared-operand products and quotients, aliasing,
// rounding mode and accuracy words.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "common/oracle.h"
#include "fm/arith.h"
#include "fm/arith_cases.h"
#include "fm/arith_fixture.h"
#include "fm/machine.h"

using namespace arith_cases;

namespace {

class CoreArith : public ArithSetting {};

// ---------------------------------------------------------------------------
// Exact oracle: every result within one unit, and correctly rounded except in
// near-half cases.

class CoreExact : public ArithSettingOf<::testing::TestWithParam<int>> {};

TEST_P(CoreExact, EveryOperationWithinOneUnitAndCorrectlyRoundedAwayFromHalf) {
    const int ndig = GetParam();
    const Op ops[] = {Op::ADD, Op::SUB, Op::MPY, Op::DIV, Op::SQR, Op::MPYI, Op::DIVI};
    for (Op op : ops) {
        oracle::FMRandom rng(1000 * ndig + static_cast<int>(op));
        const int n = oracle::sample(200);
        for (int i = 0; i < n; ++i) {
            FM.NDIG = ndig;
            FMNumber a, b, c;
            int ival = 0;
            make_case(rng, op, ndig, a, b, ival);
            FMNumber a0 = a, b0 = b;
            run(op, a, b, ival, c);
            ASSERT_EQ(FM.KLEVEL, 0);
            const Checked r = check(op, a0, b0, ival, c, ndig);
            ASSERT_NE(r.verdict, Verdict::WRONG) << "NDIG " << ndig << ": " << r.detail;
            ASSERT_TRUE(same_value(a, a0) && (op == Op::SQR || op == Op::MPYI || op == Op::DIVI || same_value(b, b0)))
                << op_name(op) << " changed an argument";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Precisions, CoreExact, ::testing::Values(2, 3, 18, 19, 100, 256));

// ---------------------------------------------------------------------------
// Each kind of near-half case, shown once.  The exact value lies just above a
// half unit; what the operation keeps decides it as a tie (rounded to even,
// here down) or, for the heuristic digit, keeps it.

struct NearHalfCase {
    const char* what;
    Op op;
    int ndig;
    FMNumber a, b;
    int ival;
    FMNumber expected;
    Verdict kind;
};

TEST_F(CoreArith, NearHalfCasesDecidedByTheAccumulatorOrTheTieHeuristic) {
    const double h = 5000000;  // MBASE / 2
    std::vector<NearHalfCase> cases;
    auto add_case = [&](const char* what, Op op, int ndig, auto make_a, auto make_b, int ival, auto make_expected,
                        Verdict kind) {
        FM.NDIG = ndig;
        cases.push_back({what, op, ndig, make_a(), make_b(), ival, make_expected(), kind});
    };
    // 1 + (half a unit + MBASE**-2 units): the last digit of MB lies past the two
    // guard digits, so the sum looks like an exact tie and 1 stays.
    add_case(
        "sum: MB's digits past the guard digits are dropped", Op::ADD, 18, [] { return number(1, {1}); },
        [&] { return number(-17, {h, 0, 1}); }, 0, [] { return number(1, {1}); }, Verdict::NEAR_HALF);
    // The same as a difference: 2 - (half a unit + MBASE**-2 units) looks like
    // 1.99..9 and an exact half, and the odd last digit goes up to 2.
    add_case(
        "difference: MB's digits past the guard digits are dropped", Op::SUB, 18, [] { return number(1, {2}); },
        [&] { return number(-17, {h, 0, 1}); }, 0, [] { return number(1, {2}); }, Verdict::NEAR_HALF);
    // (1 + h M**-5)(1 + M**-1 + 2 M**-5) at 6 digits: the cross product h x 2
    // falls in a column the truncated product never forms.
    add_case(
        "product: a column past the guard digits is not formed", Op::MPY, 6,
        [&] { return number(1, {1, 0, 0, 0, 0, h}); }, [] { return number(1, {1, 1, 0, 0, 0, 2}); }, 0,
        [&] { return number(1, {1, 1, 0, 0, 0, h + 2}); }, Verdict::NEAR_HALF);
    // 9999999.5 / 9999999 = 1 + 0.50000005 units at 2 digits: the one guard
    // digit of a quotient at call level 1 shows an exact half.
    add_case(
        "quotient: one guard digit", Op::DIV, 2, [&] { return number(3, {9999999, h}); },
        [] { return number(3, {9999999}); }, 0, [] { return number(1, {1, 0}); }, Verdict::NEAR_HALF);
    add_case(
        "short quotient: one guard digit", Op::DIVI, 2, [&] { return number(-1, {-h, 9999999}); },
        [] { return number(0, {0}); }, -9999999, [&] { return number(-2, {h + 1, h}); }, Verdict::NEAR_HALF);
    // 1 + (half a unit + 0.687783 MBASE**-1 units): the kept guard digits are
    // MBASE/2 and trunc(0.687783 MBASE + 0.5), which the package keeps.
    add_case(
        "sum: the tie heuristic", Op::ADD, 18, [] { return number(1, {1}); },
        [&] { return number(-17, {h, 6877830}); }, 0, [] { return number(1, {1}); }, Verdict::TIE_HEURISTIC);
    // 5995300.6877830 x 900000001 = 53 9577062 | 5000000 6877830: exact, but
    // the heuristic keeps it.
    add_case(
        "integer product: the tie heuristic", Op::MPYI, 2, [] { return number(2, {5995300, 6877830}); },
        [] { return number(0, {0}); }, 900000001, [] { return number(4, {53, 9577062}); },
        Verdict::TIE_HEURISTIC);

    for (NearHalfCase& t : cases) {
        FM.NDIG = t.ndig;
        FMNumber a = t.a, b = t.b, c;
        run(t.op, a, b, t.ival, c);
        EXPECT_TRUE(same_value(c, t.expected)) << t.what << "\n  got " << oracle::words(c, t.ndig) << "\n  want "
                                               << oracle::words(t.expected, t.ndig);
        const Checked r = check(t.op, t.a, t.b, t.ival, c, t.ndig);
        EXPECT_EQ(static_cast<int>(r.verdict), static_cast<int>(t.kind)) << t.what << ": " << r.detail;
    }
}

TEST_F(CoreArith, ExactTiesGoToEven) {
    const double h = 5000000;
    struct Case {
        FMNumber a, b;
        FMNumber expected;
    };
    FM.NDIG = 16;
    // 1 + half a unit stays 1 (even last digit); 1 + 1 unit + half a unit
    // becomes 1 + 2 units (odd last digit goes up).
    std::vector<Case> cases = {
        {number(1, {1}), number(-15, {h}), number(1, {1})},
        {number(1, {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}), number(-15, {h}),
         number(1, {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2})},
    };
    for (Case& t : cases) {
        FMNumber c;
        FMADD(t.a, t.b, c);
        EXPECT_TRUE(same_value(c, t.expected)) << oracle::words(c, 16);
    }
    // A product whose dropped part is exactly half.
    FM.NDIG = 2;
    FMNumber a = number(1, {1, 1}), b = number(1, {1, h}), c;
    // (1 + 1/M)(1 + h/M) = 1 + (h + 1)/M + h/M**2: exact half in the third digit.
    FMMPY(a, b, c);
    EXPECT_TRUE(same_value(c, number(1, {1, h + 2}))) << oracle::words(c, 2);  // h + 1 is odd: up
}

// ---------------------------------------------------------------------------
// Guard digits by call level: a nested call keeps fewer digits.

TEST_F(CoreArith, NestedCallsCarryFewerGuardDigits) {
    FM.NDIG = 18;
    // 1 + (half a unit + 1e-7 of a unit): the second guard digit decides.
    FMNumber a = number(1, {1}), b = number(-17, {5000000, 1}), outside, nested;
    FMADD(a, b, outside);
    FM.KLEVEL = 1;  // as if called from inside the package: one guard digit
    FMADD(a, b, nested);
    FM.KLEVEL = 0;
    FMNumber up = number(1, {1});
    up[18] = 1;
    EXPECT_TRUE(same_value(outside, up)) << oracle::words(outside, 18);
    EXPECT_TRUE(same_value(nested, number(1, {1}))) << oracle::words(nested, 18);
}

TEST_F(CoreArith, GuardCounts) {
    FM.NDIG = 18;
    EXPECT_EQ(fm_core::guard_add(1), 2);
    EXPECT_EQ(fm_core::guard_add(2), 1);
    EXPECT_EQ(fm_core::guard_mpy(1, 5000, 5000), 2);
    EXPECT_EQ(fm_core::guard_mpy(2, 5000, 5000), 2);
    EXPECT_EQ(fm_core::guard_mpy(1, 3, -7), 3);  // the product loses a leading digit
    EXPECT_EQ(fm_core::guard_div(1), 1);
    EXPECT_EQ(fm_core::guard_div(2), 1);
    FM.NDIG = 2;
    EXPECT_EQ(fm_core::guard_mpy(1, 5000, 5000), 2);
}

// ---------------------------------------------------------------------------
// Delayed normalization: the bounds, and the largest digits at the largest
// precision (many normalization points inside one product or quotient).

TEST_F(CoreArith, DelayedNormalizationBounds) {
    const fm_core::DelayBounds& b = fm_core::delay_bounds();
    EXPECT_EQ(b.LMULT, 890720016);
    EXPECT_EQ(b.KROWS, 90);
    EXPECT_EQ(b.LDIV, 900720015);
}

TEST_F(CoreArith, LargestDigitsAtTheLargestPrecision) {
    const int ndig = 256;
    FM.NDIG = ndig;
    FMNumber all_nines = number(0, {9999999});
    for (int k = 2; k <= ndig; ++k) all_nines[k] = 9999999;
    FMNumber almost = all_nines;
    almost[ndig] = 9999998;
    struct Case {
        Op op;
        FMNumber a, b;
    };
    const Case cases[] = {
        {Op::MPY, all_nines, all_nines}, {Op::SQR, all_nines, all_nines}, {Op::DIV, almost, all_nines},
        {Op::DIV, all_nines, almost},    {Op::MPY, almost, all_nines},
    };
    for (const Case& t : cases) {
        FMNumber a = t.a, b = t.b, c;
        run(t.op, a, b, 0, c);
        const Checked r = check(t.op, t.a, t.b, 0, c, ndig);
        EXPECT_EQ(r.verdict, Verdict::CORRECT) << r.detail;
    }
    // With a radix near the largest allowed, every row is normalized at once.
    FM.MBASE = 90000000;
    FM.NDIG = 20;
    FMNumber x = number(0, {89999999}), y;
    for (int k = 2; k <= 20; ++k) x[k] = 89999999;
    EXPECT_LE(fm_core::delay_bounds().KROWS, 1);
    for (Op op : {Op::MPY, Op::SQR, Op::DIV}) {
        FMNumber xa = x, xb = x;
        xb[20] = 1;
        run(op, xa, xb, 0, y);
        const Checked r = check(op, x, xb, 0, y, 20);
        EXPECT_NE(r.verdict, Verdict::WRONG) << r.detail;
    }
}

// ---------------------------------------------------------------------------
// Shared-operand routines give exactly the separate results, also when a
// result is one of the arguments.

TEST_F(CoreArith, SharedOperandRoutinesEqualSeparateCalls) {
    oracle::FMRandom rng(77);
    for (int ndig : {2, 18, 100}) {
        FM.NDIG = ndig;
        for (int i = 0; i < oracle::sample(40); ++i) {
            FMNumber a, b, c, d;
            rng.number(a, ndig, -2, 2);
            rng.number(b, ndig, -2, 2);
            rng.number(c, ndig, -2, 2);
            rng.number(d, ndig, -2, 2);
            if (i % 10 == 0) b = number(0, {0});  // a zero operand takes the separate path
            FMNumber ab, ac, ad, a_c, b_c;
            FMMPY(a, b, ab);
            FMMPY(a, c, ac);
            FMMPY(a, d, ad);
            FMDIV(a, c, a_c);
            FMDIV(b, c, b_c);

            FMNumber r1, r2, r3;
            FMMPYD(a, b, c, r1, r2);
            EXPECT_TRUE(same_value(r1, ab) && same_value(r2, ac));
            FMMPYE(a, b, c, d, r1, r2, r3);
            EXPECT_TRUE(same_value(r1, ab) && same_value(r2, ac) && same_value(r3, ad));
            FMDIVD(a, b, c, r1, r2);
            EXPECT_TRUE(same_value(r1, a_c) && same_value(r2, b_c));

            // Results written over the arguments.
            FMNumber x = a, y = b, z = c;
            FMMPYD(x, y, z, y, x);  // y = a b, x = a c
            EXPECT_TRUE(same_value(y, ab) && same_value(x, ac));
            x = a, y = b, z = c;
            FMDIVD(x, y, z, z, x);  // z = a / c, x = b / c
            EXPECT_TRUE(same_value(z, a_c) && same_value(x, b_c));
            x = a, y = b, z = c;
            FMNumber w = d;
            FMMPYE(x, y, z, w, w, x, y);  // w = a b, x = a c, y = a d
            EXPECT_TRUE(same_value(w, ab) && same_value(x, ac) && same_value(y, ad));
        }
    }
}

// The square takes its own paths (by columns up to KROWS digits, by symmetric
// rows beyond) and must agree with the product bit for bit.
TEST_F(CoreArith, SquareIsTheProductWithItself) {
    oracle::FMRandom rng(11);
    for (int ndig : {2, 18, 90, 91, 100, 256}) {
        FM.NDIG = ndig;
        for (int i = 0; i < oracle::sample(30); ++i) {
            FMNumber a, sq, pr;
            rng.number(a, ndig, -2, 2);
            FMSQR(a, sq);
            FMMPY(a, a, pr);
            EXPECT_TRUE(same_value(sq, pr)) << ndig << ": " << oracle::words(a, ndig);
        }
    }
}

TEST_F(CoreArith, ResultMayBeAnArgument) {
    oracle::FMRandom rng(5);
    FM.NDIG = 18;
    for (int i = 0; i < oracle::sample(50); ++i) {
        FMNumber a, b;
        rng.number(a, 18, -1, 1);
        rng.number(b, 18, -1, 1);
        for (Op op : {Op::ADD, Op::SUB, Op::MPY, Op::DIV, Op::SQR, Op::MPYI, Op::DIVI}) {
            FMNumber x = a, y = b, ref;
            run(op, x, y, 12345, ref);
            FMNumber p = a, q = b;
            run(op, p, q, 12345, p);  // into the first argument
            EXPECT_TRUE(same_value(p, ref)) << op_name(op);
            if (op == Op::SQR || op == Op::MPYI || op == Op::DIVI) continue;
            p = a, q = b;
            run(op, p, q, 0, q);  // into the second
            EXPECT_TRUE(same_value(q, ref)) << op_name(op);
        }
        FMNumber s = a, ref;
        FMADD(a, a, ref);
        FMADD(s, s, s);
        EXPECT_TRUE(same_value(s, ref));
    }
}

// ---------------------------------------------------------------------------
// Rounding mode and accuracy words.

TEST_F(CoreArith, ChoppingOnlyAtTheOutermostLevel) {
    FM.NDIG = 2;
    FMNumber two = number(1, {2}), three = number(1, {3}), c;
    FM.KRNDMD = 0;
    FMDIV(two, three, c);  // 0.6666666 6666666 | 6...: chopped
    EXPECT_TRUE(same_value(c, number(0, {6666666, 6666666})));
    FM.KLEVEL = 1;  // nested: rounding stays on
    FMDIV(two, three, c);
    FM.KLEVEL = 0;
    EXPECT_TRUE(same_value(c, number(0, {6666666, 6666667})));
    FM.KRNDMD = 1;
    FMDIV(two, three, c);
    EXPECT_TRUE(same_value(c, number(0, {6666666, 6666667})));
}

TEST_F(CoreArith, AccuracyWords) {
    FM.NDIG = 18;
    FMNumber a = number(1, {3, 1}), b = number(-1, {7, 2}), c;
    a[-1] = 300;
    b[-1] = 200;
    // Without tracking: the smaller of the two.
    FMADD(a, b, c);
    EXPECT_EQ(c[-1], 200);
    FMMPY(a, b, c);
    EXPECT_EQ(c[-1], 200);
    FMDIV(a, b, c);
    EXPECT_EQ(c[-1], 200);
    // Tracking, sum: b = log2(|d1| + 1) = 2; candidates 2 + L2 (1 - 1) + 300,
    // 2 + L2 (1 + 1) + 200 = 248.5, 2 + 17 L2 = 397.3; the smallest, 248.5 -> 249,
    // against max(300, 200).
    FM.KACCTR = 1;
    FMADD(a, b, c);
    const float l2 = FM.ALG2MB;
    const float bits = std::log(4.0f) / 0.69315f;
    EXPECT_EQ(c[-1], std::round(bits + 2 * l2 + 200.0f));
    // Tracking, product: min(acc A, acc B, (NDIG - 1) L2 + log2(|d1| + 1)).
    a[-1] = 1000;
    b[-1] = 1000;
    FMMPY(a, b, c);
    EXPECT_EQ(c[-1], std::round(17 * l2 + std::log(static_cast<float>(std::fabs(c[1])) + 1.0f) / 0.69315f));
    // A zero sum knows nothing.
    FMNumber na = a;
    na[1] = -na[1];
    FMADD(a, na, c);
    EXPECT_EQ(c[1], 0);
    EXPECT_EQ(c[-1], 0);
    FM.KACCTR = 0;
}

}  // namespace
