// Sweep of the core operations against exact results (GMP rationals):
// thousands of operand pairs per operation and precision, drawn to reach the
// hard rounding paths.  Prints, per operation, how many results were correctly
// rounded, how many were one unit off in a near-half case (decided by the
// truncated accumulator or by the tie heuristic), and how many were wrong.
//
//   sweep_core [cases per operation and precision] [seed] [--examples]
//
// Exit status 1 when any result is wrong.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "common/oracle.h"
#include "fm/arith.h"
#include "fm/arith_cases.h"

using namespace arith_cases;

int main(int argc, char** argv) {
    const int cases = argc > 1 ? std::atoi(argv[1]) : 5000;
    const unsigned long seed = argc > 2 ? std::strtoul(argv[2], nullptr, 10) : 20261212;
    const bool examples = argc > 3 && std::strcmp(argv[3], "--examples") == 0;
    oracle::init();
    FMSET(112);
    FM.KWMODE = 0;
    const int precisions[] = {2, 3, 18, 19, 100, 256};
    const Op ops[] = {Op::ADD, Op::SUB, Op::MPY, Op::DIV, Op::SQR, Op::MPYI, Op::DIVI};
    long total_wrong = 0;
    std::printf("%-7s %5s %9s %11s %10s %9s %6s\n", "op", "NDIG", "cases", "correct", "near-half", "heuristic",
                "wrong");
    for (Op op : ops) {
        long sum[4] = {0, 0, 0, 0};
        for (int ndig : precisions) {
            oracle::FMRandom rng(seed + 7919 * ndig + 104729 * static_cast<int>(op));
            long count[4] = {0, 0, 0, 0};
            bool shown[4] = {false, false, false, false};
            for (int i = 0; i < cases; ++i) {
                FM.NDIG = ndig;
                FMNumber a, b, c;
                int ival = 0;
                make_case(rng, op, ndig, a, b, ival);
                FMNumber a0 = a, b0 = b;
                run(op, a, b, ival, c);
                const Checked r = check(op, a0, b0, ival, c, ndig);
                const int v = static_cast<int>(r.verdict);
                ++count[v];
                if (r.verdict == Verdict::WRONG && !shown[v]) std::printf("%s\n", r.detail.c_str());
                if (examples && r.verdict != Verdict::CORRECT && r.verdict != Verdict::WRONG && !shown[v])
                    std::printf("  %s example (NDIG %d): a = %s\n    b = %s ival = %d\n    c = %s\n", op_name(op),
                                ndig, oracle::words(a0, ndig).c_str(), oracle::words(b0, ndig).c_str(), ival,
                                oracle::words(c, ndig).c_str());
                shown[v] = true;
            }
            std::printf("%-7s %5d %9d %11ld %10ld %9ld %6ld\n", op_name(op), ndig, cases, count[0], count[1],
                        count[2], count[3]);
            for (int k = 0; k < 4; ++k) sum[k] += count[k];
        }
        std::printf("%-7s %5s %9ld %11ld %10ld %9ld %6ld\n\n", op_name(op), "all", 6L * cases, sum[0], sum[1], sum[2],
                    sum[3]);
        total_wrong += sum[3];
    }
    std::printf("%s\n", total_wrong == 0 ? "every result within one unit; every miss a near-half case"
                                         : "WRONG RESULTS FOUND");
    return total_wrong == 0 ? 0 : 1;
}
