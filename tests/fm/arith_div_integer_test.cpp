// FMDIVI against exact quotients at the edges of its ways of dividing: the
// divisors where one machine division starts to take two digits at once or
// only one, where the remainder products need 64 bits, and where the short
// division gives way to FMDIV; in radix 10**7 and in a radix where the
// remainder products fit 32 bits.  Dividends lean on MBASE - 1 digits, which
// make the largest remainder products.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <string>
#include <vector>

#include "common/oracle.h"
#include "fm/arith.h"
#include "fm/arith_cases.h"
#include "fm/arith_fixture.h"

using namespace arith_cases;

namespace {

class IntegerDivision : public ArithSetting {
protected:
    // Random dividends (some all MBASE - 1, some leaving the largest
    // remainder) divided by ival, from outside the package and from one level
    // in.
    void sweep(int ival, int ndig, int seed, bool nested_too = true) {
        oracle::FMRandom rng(seed);
        for (int i = 0; i < 60; ++i) {
            FM.NDIG = ndig;
            FMNumber a, c;
            rng.number(a, ndig, -2, 2);
            if (i % 4 == 0 || i % 4 == 1)
                for (int k = 2; k <= ndig; ++k) a[k] = FM.MBASE - 1;
            // The largest remainder as soon as the leading digits are used,
            // then the largest digits: 2 |IVAL| - 1 in the leading digits,
            // MBASE - 1 after them.
            if (i % 4 == 1) {
                std::vector<double> lead;
                for (double v = 2 * std::fabs(static_cast<double>(ival)) - 1; v > 0; v = std::floor(v / FM.MBASE))
                    lead.insert(lead.begin(), std::fmod(v, FM.MBASE));
                const double sign = a[1] < 0 ? -1 : 1;
                for (int k = 1; k <= static_cast<int>(lead.size()) && k <= ndig; ++k) a[k] = lead[k - 1];
                a[1] *= sign;
            } else if (i % 4 == 0) {
                a[1] = std::copysign(FM.MBASE - 1, a[1]);
            }
            const bool nested = nested_too && i % 2 == 1;
            if (nested) FM.KLEVEL = 1;
            FMNumber a0 = a;
            FMDIVI(a, ival, c);
            FM.KLEVEL = 0;
            ASSERT_EQ(FM.KFLAG, 0);
            ASSERT_TRUE(same_value(a, a0)) << "FMDIVI changed its argument";
            // A nested call keeps fewer guard digits: it may miss a near half,
            // never more.
            const Checked r = check(Op::DIVI, a0, a0, ival, c, ndig);
            ASSERT_NE(r.verdict, Verdict::WRONG) << "MBASE " << FM.MBASE << " NDIG " << ndig << (nested ? " nested" : "")
                                                 << ": " << r.detail;
        }
    }
};

TEST_F(IntegerDivision, DivisorsAtTheEdgesOfEachWayOfDividing) {
    // Radix 10**7: two digits per division while |IVAL| x MBASE**2 fits 64
    // bits (184467 does, 184468 does not), then one digit per division up to
    // |IVAL| x (MBASE + 1) = DPIMAX (900719835), then FMDIV.
    const int ivals[] = {2, 3, 7, 10, 9999999, 10000000, 10000001, 184467, 184468, 900719835, 900719836, INT_MAX};
    for (int ndig : {2, 18, 21, 256})
        for (int ival : ivals)
            for (int sign : {1, -1}) {
                SCOPED_TRACE("ival " + std::to_string(sign * ival) + " NDIG " + std::to_string(ndig));
                sweep(sign * ival, ndig, ival % 1000 + ndig);
            }
}

TEST_F(IntegerDivision, SmallRadixDividesInThirtyTwoBits) {
    // Radix 1000: remainder products below 2**32 up to |IVAL| = 4294967, in
    // 64 bits beyond.  From outside only: a nested call's one guard digit of
    // this radix leaves near-half cases wider than the oracle's window.
    FM.MBASE = 1000;  // the base-dependent constants follow on the first call
    const int ivals[] = {2, 999, 1000, 1001, 4294967, 4294968, 900719925, INT_MAX};
    for (int ival : ivals) {
        SCOPED_TRACE("ival " + std::to_string(ival));
        sweep(ival, 40, ival % 997, false);
    }
}

}  // namespace
