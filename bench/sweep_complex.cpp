// Sweep of the complex routines against MPC: thousands of random arguments
// per routine and precision over every profile (quadrants, magnitudes, axes,
// unit circle, branch points, cuts).  Prints, per routine, the cases, the
// failures, the rate of correctly rounded parts among those above the noise
// floor |result| * MBASE**-NDIG, and the count of parts below it (which need
// only be that small); lists the first failures.
//
//   sweep_complex [cases per routine and precision, default 2000] [routine]
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "zm/complex_oracle.h"

int main(int argc, char** argv) {
    const int cases = argc > 1 ? std::atoi(argv[1]) : 2000;
    const char* only = argc > 2 ? argv[2] : nullptr;
    FMSET(112);
    oracle::init();
    // Warnings of expected -9 failures would drown the table.
    FMSETSINK([](const char*, int, void*) {}, nullptr);
    int count = 0;
    const zmo::Routine* table = zmo::routines(count);
    int total_fail = 0;
    std::printf("%-8s %5s %7s %6s %9s %7s\n", "routine", "NDIG", "cases", "fail", "exact %", "tiny");
    for (int i = 0; i < count; ++i) {
        const zmo::Routine& r = table[i];
        if (only && std::strcmp(only, r.name) != 0) continue;
        for (int ndig : {18, 60, 256}) {
            const int n = ndig == 256 ? cases / 10 : ndig == 60 ? cases / 4 : cases;
            zmo::ZRandom rnd(7919 * (i + 1) + ndig);
            int fail = 0, exact = 0, parts = 0, done = 0, negligible = 0;
            std::string first;
            for (int k = 0; k < n; ++k) {
                int p = k % zmo::profile_count;
                const bool cut = p == zmo::cut_neg || p == zmo::cut_real || p == zmo::cut_imag;
                if (cut && (!r.cuts || p != zmo::cut_profile(r.name))) p = zmo::general;
                const zmo::Outcome o = zmo::run_case(r, rnd, ndig, p);
                ++done;
                parts += 2;
                exact += o.exact;
                negligible += o.negligible;
                if (!o.ok) {
                    ++fail;
                    if (fail <= 3) first += "    " + o.why + "\n";
                }
            }
            total_fail += fail;
            std::printf("%-8s %5d %7d %6d %9.3f %7d\n", r.name, ndig, done, fail,
                        100.0 * exact / std::max(1, parts - negligible), negligible);
            if (!first.empty()) std::printf("%s", first.c_str());
            std::fflush(stdout);
        }
    }
    std::printf("failures: %d\n", total_fail);
    return total_fail == 0 ? 0 : 1;
}
