// Sums and differences whose carry or borrow has to run through a stretch of
// words: a run of MBASE - 1 words receiving a carry, a run of zero words
// lending, placed at the front, in the middle and at the end of the digits,
// for each alignment of the operands, from outside the package and one level
// in.  Checked against exact results.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "common/oracle.h"
#include "fm/arith.h"
#include "fm/arith_cases.h"
#include "fm/arith_fixture.h"

using namespace arith_cases;

namespace {

class CarryChains : public ArithSetting {};

// Every digit in range: a carry left behind keeps the value but breaks the form.
bool normalized(const FMNumber& c, int ndig) {
    if (c[1] == 0) return true;
    if (!(std::fabs(c[1]) >= 1 && std::fabs(c[1]) < FM.MBASE)) return false;
    for (int k = 2; k <= ndig; ++k)
        if (!(c[k] >= 0 && c[k] < FM.MBASE)) return false;
    return true;
}

struct Chain {
    const char* what;
    double fill;    // the run's digit in a
    double last;    // b's last digit; b is 1, 0, 0, ..., last
    Op op;
};

TEST_F(CarryChains, RunsOfWordsPassTheCarryOrBorrowOn) {
    const double top = FM.MBASE - 1;
    const Chain chains[] = {
        {"carry through MBASE - 1", top, 1, Op::ADD},
        {"carry through MBASE - 1 from a full word", top, top, Op::ADD},
        {"borrow through zeros", 0, 1, Op::SUB},
        {"borrow through zeros from a full word", 0, top, Op::SUB},
    };
    for (const Chain& chain : chains) {
        for (int ndig : {3, 18, 21, 40}) {
            for (int gap : {0, 1, 2, 3, ndig - 1, ndig, ndig + 1}) {
                // The run covers words [from, to] of a; the rest are 5s.
                const int spans[][2] = {{2, ndig}, {2, ndig / 2 + 1}, {ndig / 2, ndig}, {ndig / 2, ndig / 2 + 2}};
                for (const auto& span : spans) {
                    for (int nested : {0, 1}) {
                        FM.NDIG = ndig;
                        FMNumber a{}, b{}, c{};
                        a[-1] = b[-1] = 400;
                        a[0] = 1;
                        a[1] = 7;
                        for (int k = 2; k <= ndig; ++k) a[k] = k >= span[0] && k <= span[1] ? chain.fill : 5;
                        b[0] = a[0] - gap;
                        b[1] = 1;
                        b[ndig] = chain.last;
                        FM.KLEVEL = nested;
                        run(chain.op, a, b, 0, c);
                        FM.KLEVEL = 0;
                        const Checked r = check(chain.op, a, b, 0, c, ndig);
                        ASSERT_TRUE(normalized(c, ndig)) << chain.what << ", NDIG " << ndig << ", gap " << gap
                                                         << ": " << oracle::words(c, ndig);
                        ASSERT_NE(r.verdict, Verdict::WRONG)
                            << chain.what << ", NDIG " << ndig << ", gap " << gap << ", run " << span[0] << ".."
                            << span[1] << (nested ? ", nested" : "") << ": " << r.detail;
                    }
                }
            }
        }
    }
}

}  // namespace
