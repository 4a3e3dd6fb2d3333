// Square root at the calculator's precision (112 decimal digits: NDIG 18 of
// radix 10**7) against mpfr_sqrt at the same precision (373 bits).  After the
// runs the ratio FMSQRT / mpfr_sqrt is printed.
#include <benchmark/benchmark.h>
#include <mpfr.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "common/benchutil.h"
#include "common/oracle.h"
#include "fm/fmnumber.h"
#include "fm/machine.h"

namespace {

// Number of arguments cycled through by both benchmarks.
constexpr int kArgs = 64;

// The arguments are made once, at 112 digits, from the fixed seed 77; both benchmarks share them.
std::vector<FMNumber>& fm_args() {
    static std::vector<FMNumber> args = [] {
        FMSET(112);
        oracle::FMRandom rng(77);
        std::vector<FMNumber> v(kArgs);
        for (auto& x : v) rng.magnitude(x, FM.NDIG, -30, 30, false);
        return v;
    }();
    return args;
}

void BM_FMSQRT_112(benchmark::State& state) {
    auto& args = fm_args();
    // Set again because fm_args sets the precision only on its first call.
    FMSET(112);
    FMNumber y;
    benchutil::cycle(state, kArgs, [&](size_t k) {
        FMSQRT(args[k], y);
        benchmark::DoNotOptimize(y);
    });
}
BENCHMARK(BM_FMSQRT_112);

void BM_mpfr_sqrt_373(benchmark::State& state) {
    auto& args = fm_args();
    FMSET(112);
    // The MPFR copies of the same arguments at 373 bits; FMSET comes first so that FM.NDIG is
    // right for the conversion.
    benchutil::MpfrCopies a(args, FM.NDIG, 373);
    mpfr_t y;
    mpfr_init2(y, 373);
    benchutil::cycle(state, kArgs, [&](size_t k) {
        mpfr_sqrt(y, a[k], MPFR_RNDN);
        benchmark::DoNotOptimize(y);
    });
    mpfr_clear(y);
}
BENCHMARK(BM_mpfr_sqrt_373);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    // This ratio is taken on wall time, the Real clock.
    benchutil::TimeReporter reporter(benchutil::TimeReporter::Clock::Real);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    double ratio;
    // Printed only when the reporter has both times.
    if (reporter.ratio("BM_FMSQRT_112", "BM_mpfr_sqrt_373", ratio))
        std::printf("ratio FMSQRT / mpfr_sqrt at 112 digits: %.2f\n", ratio);
    benchmark::Shutdown();
    return 0;
}
