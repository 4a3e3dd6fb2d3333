// The calling protocol of the elementary functions, the series helpers and
// the precision ladder, seen through small routines written on them.
#include <gtest/gtest.h>

#include <mpfr.h>

#include <cmath>
#include <string>
#include <vector>

#include "common/fixture.h"
#include "common/oracle.h"
#include "fm/arith.h"
#include "fm/fmnumber.h"
#include "fm/machine.h"
#include "fm/protocol.h"
#include "fm/special.h"

namespace {

class Protocol : public testutil::FMFixture {
protected:
};

FMNumber num(const char* text) { return testutil::from_text(text, 2000); }

using testutil::special;

// What a routine saw inside its frame.
struct Seen {
    int ndig = -1;
    int mexpmx = -1;
    int kacctr = -1;
    int klevel = -1;
};

// A protocol routine: MB = MA x MULT, optionally after calling itself once
// from inside (a nested call), with the result's exponent optionally pushed.
Seen g_outer, g_inner;
int g_shift = 0;

void PROBE(FMNumber& MA, FMNumber& MB, bool nest) {
    FMFrame F;
    if (!FMENTR(F, "PROBE", MA[1] == 0 || std::fabs(MA[0]) > FM.MEXFST, MA, MB)) return;
    Seen& seen = nest ? g_outer : g_inner;
    seen = {FM.NDIG, FM.MEXPMX, FM.KACCTR, FM.KLEVEL};
    FMNumber X;
    FMARGW(F, MA, X);
    if (nest) {
        FMNumber inner;
        PROBE(X, inner, false);
    }
    X[0] += g_shift;
    FMEXIT(F, X, MB);
}

TEST_F(Protocol, OutermostCallAddsGuardDigitsAndWidensTheRange) {
    FM.NDIG = 20;
    FM.KACCTR = 1;
    FMNumber x = num("1.5"), y;
    PROBE(x, y, true);
    EXPECT_EQ(g_outer.ndig, 22);
    EXPECT_EQ(g_outer.mexpmx, FM.MEXPIN);
    EXPECT_EQ(g_outer.kacctr, 0);
    EXPECT_EQ(g_outer.klevel, 1);
    // The nested call adds nothing of its own.
    EXPECT_EQ(g_inner.ndig, 22);
    EXPECT_EQ(g_inner.klevel, 2);
    // Everything is back afterwards.
    EXPECT_EQ(FM.NDIG, 20);
    EXPECT_EQ(FM.MEXPMX, 58455923);
    EXPECT_EQ(FM.KACCTR, 1);
    EXPECT_EQ(FM.KLEVEL, 0);
    EXPECT_EQ(FM.KFLAG, 0);
    for (int w = 0; w <= 20; ++w) EXPECT_EQ(y[w], x[w]) << w;
}

TEST_F(Protocol, GuardDigitsFailNearTheLargestPrecision) {
    struct Case {
        int ndig;
        bool fails;
    };
    for (const Case c : {Case{NDG2MX - 2, false}, Case{NDG2MX - 1, true}, Case{NDG2MX, true}}) {
        unit6.clear();
        FM.NDIG = c.ndig;
        FMNumber x = num("3"), y;
        PROBE(x, y, false);
        EXPECT_EQ(FM.NDIG, c.ndig);
        EXPECT_EQ(FM.KLEVEL, 0);
        EXPECT_EQ(FM.MEXPMX, 58455923);
        if (c.fails) {
            EXPECT_EQ(FM.KFLAG, -9) << c.ndig;
            EXPECT_EQ(y[0], FM.MEXUNK);
            EXPECT_NE(unit6.find("in routine PROBE"), std::string::npos) << unit6;
            EXPECT_NE(unit6.find("Precision could not be raised"), std::string::npos) << unit6;
        } else {
            EXPECT_EQ(FM.KFLAG, 0) << c.ndig;
            EXPECT_EQ(g_inner.ndig, NDG2MX);
            EXPECT_TRUE(unit6.empty()) << unit6;
        }
    }
}

TEST_F(Protocol, ExitRoundsOnceAndReportsNewSpecialValues) {
    struct Case {
        const char* name;
        FMNumber arg;
        int shift;       // exponent pushed by the routine
        int kflag;
        int result;      // special code, 0 for finite
        bool message;
    };
    const std::vector<Case> cases = {
        {"finite", num("2"), 0, 0, 0, false},
        {"past the range", num("2"), FM.MEXPMX + 5, -5, KSP_POS_OVERFLOW, true},
        {"negative past the range", num("-2"), FM.MEXPMX + 5, -5, KSP_NEG_OVERFLOW, true},
        {"below the range", num("2"), -FM.MEXPMX - 5, -6, KSP_POS_UNDERFLOW, true},
        {"at the top of the range", num("2"), FM.MEXPMX, 0, 0, false},
    };
    for (const auto& c : cases) {
        unit6.clear();
        g_shift = c.shift;
        FMNumber x = c.arg, y;
        PROBE(x, y, false);
        g_shift = 0;
        EXPECT_EQ(FM.KFLAG, c.kflag) << c.name;
        EXPECT_EQ(unit6.find("in routine PROBE") != std::string::npos, c.message) << c.name << unit6;
        if (c.result) {
            FMNumber s = special(c.result);
            EXPECT_EQ(y[0], s[0]) << c.name;
            EXPECT_EQ(y[1], s[1]) << c.name;
        } else {
            EXPECT_EQ(y[0], x[0] + c.shift) << c.name;
        }
    }
}

TEST_F(Protocol, SpecialArgumentsTakeTheCarefulPath) {
    // PROBE has no table: only the generic checks apply.  An UNKNOWN argument
    // is UNKNOWN without a message; an overflow argument computes, and its
    // overflow result is not reported again.
    FMNumber u = special(KSP_UNKNOWN), y;
    PROBE(u, y, false);
    EXPECT_EQ(y[0], FM.MEXUNK);
    EXPECT_EQ(FM.KFLAG, -4);
    FMNumber o = special(KSP_NEG_OVERFLOW);
    PROBE(o, y, false);
    EXPECT_EQ(y[0], FM.MEXOVF);
    EXPECT_EQ(y[1], -1);
    EXPECT_EQ(FM.KFLAG, 0);
    EXPECT_TRUE(unit6.empty()) << unit6;
    EXPECT_EQ(FM.KLEVEL, 0);
}

TEST_F(Protocol, ResultAccuracyIsTheSmallestOfItsBounds) {
    FMNumber x = num("2"), y;
    x[-1] = 40;
    PROBE(x, y, false);
    EXPECT_EQ(y[-1], 40);
    x[-1] = 10000;
    PROBE(x, y, false);
    // nint((NDIG - 1) x log2(MBASE) + log2(2 + 1)) for the leading digit 2.
    EXPECT_EQ(y[-1], std::nearbyint(17 * static_cast<double>(FM.ALG2MB) + std::log2(3.0)));
}

// ---- Series helpers ------------------------------------------------------------

// e = sum 1/k! with the shared helpers; records the term precisions.
void series_e(FMNumber& sum, std::vector<int>& precisions) {
    const int p = FM.NDIG;
    FMNumber term;
    FMI2M(1, sum);
    FMI2M(1, term);
    for (int k = 1;; ++k) {
        FMSTRM(sum, term, p);
        precisions.push_back(FM.NDIG);
        FMDIVI(term, k, term);
        if (FMSADD(sum, term, p)) break;
        ASSERT_LT(k, 1000) << "no negligible term";
    }
    EXPECT_EQ(FM.NDIG, p);
}

TEST_F(Protocol, SeriesStopsAtTheNegligibleTermWithShrinkingTerms) {
    for (int ndig : {4, 18, 256}) {
        FM.NDIG = ndig;
        FMNumber sum;
        std::vector<int> precisions;
        series_e(sum, precisions);
        mpfr_t e;
        mpfr_init2(e, ndig * 24 + 64);
        mpfr_set_ui(e, 1, MPFR_RNDN);
        mpfr_exp(e, e, MPFR_RNDN);
        // No guard digits here: each term and each addition may cost up to
        // about one unit, never more.
        EXPECT_LE(oracle::ulp_error(sum, e, ndig), static_cast<double>(precisions.size())) << ndig;
        mpfr_clear(e);
        ASSERT_FALSE(precisions.empty());
        EXPECT_EQ(precisions.front(), ndig);
        EXPECT_LT(precisions.back(), ndig / 2 + 2) << ndig;
        for (size_t k = 1; k < precisions.size(); ++k) {
            EXPECT_LE(precisions[k], precisions[k - 1]);
            EXPECT_GE(precisions[k], 2);
        }
    }
}

TEST_F(Protocol, TermPrecisionFollowsTheExponentGap) {
    struct Case {
        const char* sum;
        const char* term;
        int p;
        int ndig;
    };
    const std::vector<Case> cases = {
        {"1", "1", 20, 20},
        {"1", "1e-7", 20, 19},
        {"1", "1e-70", 20, 10},
        {"1", "1e-700", 20, 2},
        {"1e-7", "1", 20, 20},   // a term larger than the sum keeps P
        {"0", "1e-70", 20, 20},  // nothing to compare with yet
    };
    for (const auto& c : cases) {
        FMNumber s = num(c.sum), t = num(c.term);
        FMSTRM(s, t, c.p);
        EXPECT_EQ(FM.NDIG, c.ndig) << c.sum << " " << c.term;
        FM.NDIG = 18;
    }
}

TEST_F(Protocol, AddingAShortTermIgnoresItsStaleWords) {
    // A term formed at 3 digits in a number whose words 4.. hold old digits.
    FM.NDIG = 18;
    FMNumber sum = num("1"), term = num("0.123456789012345678901234567890123456789");
    FM.NDIG = 3;
    FMNumber t3 = num("0.5");
    for (int w = -1; w <= 3; ++w) term[w] = t3[w];
    FMSADD(sum, term, 18);
    EXPECT_EQ(FM.NDIG, 18);
    FMNumber want = num("1.5");
    for (int w = 0; w <= 18; ++w) EXPECT_EQ(sum[w], want[w]) << w;
}

// ---- Precision ladder ------------------------------------------------------------

TEST_F(Protocol, LadderLists) {
    struct Case {
        int ndig;
        std::vector<int> list;
    };
    // With radix 10**7 a double carries D = 2.236 radix digits: int(1.9 D) = 4.
    const std::vector<Case> cases = {
        {2, {2}},
        {3, {3}},
        {4, {3, 4}},
        {5, {3, 5}},
        {8, {3, 5, 8}},
        {20, {4, 6, 11, 20}},
        {22, {4, 7, 12, 22}},
        {258, {4, 6, 10, 19, 37, 71, 135, 258}},
        {326, {4, 7, 13, 24, 47, 90, 171, 326}},
    };
    for (const auto& c : cases) {
        FM.NDIG = c.ndig;
        int list[LADRMX];
        int count = 0;
        FMLADR(list, count);
        EXPECT_EQ(std::vector<int>(list, list + count), c.list) << "NDIG " << c.ndig;
        EXPECT_EQ(FM.NDIG, c.ndig);
    }
}

TEST_F(Protocol, LadderInRadixTenStartsHigher) {
    // Radix 10: D = 15.65, so the ladder stops at or below int(1.9 D) = 29.
    FM.MBASE = 10;
    FMBCON();
    FM.NDIG = 100;
    int list[LADRMX];
    int count = 0;
    FMLADR(list, count);
    EXPECT_EQ(std::vector<int>(list, list + count), (std::vector<int>{27, 52, 100}));
    FM.NDIG = 29;
    FMLADR(list, count);
    EXPECT_EQ(std::vector<int>(list, list + count), (std::vector<int>{15, 29}));
    FM.NDIG = 28;
    FMLADR(list, count);
    EXPECT_EQ(std::vector<int>(list, list + count), (std::vector<int>{28}));
}

}  // namespace
