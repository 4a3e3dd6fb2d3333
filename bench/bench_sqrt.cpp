// Square root at the calculator's precision (112 decimal digits: NDIG 18 of
// radix 10**7) against mpfr_sqrt at the same precision (373 bits).  After the
// runs the ratio FMSQRT / mpfr_sqrt is printed.
#include <benchmark/benchmark.h>
#include <mpfr.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "common/oracle.h"
#include "fm/fmnumber.h"
#include "fm/machine.h"

namespace {

constexpr int kArgs = 64;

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
    FMSET(112);
    FMNumber y;
    size_t k = 0;
    for (auto _ : state) {
        FMSQRT(args[k], y);
        benchmark::DoNotOptimize(y);
        k = (k + 1) % kArgs;
    }
}
BENCHMARK(BM_FMSQRT_112);

void BM_mpfr_sqrt_373(benchmark::State& state) {
    auto& args = fm_args();
    FMSET(112);
    std::vector<mpfr_t> a(kArgs);
    for (int k = 0; k < kArgs; ++k) {
        mpfr_init2(a[k], 373);
        oracle::fm_to_mpfr(args[k], FM.NDIG, a[k]);
    }
    mpfr_t y;
    mpfr_init2(y, 373);
    size_t k = 0;
    for (auto _ : state) {
        mpfr_sqrt(y, a[k], MPFR_RNDN);
        benchmark::DoNotOptimize(y);
        k = (k + 1) % kArgs;
    }
    mpfr_clear(y);
    for (auto& v : a) mpfr_clear(v);
}
BENCHMARK(BM_mpfr_sqrt_373);

// Keeps the per-iteration times so that main can print the ratio.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> ns;
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const auto& r : runs) ns[r.benchmark_name()] = r.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const auto fm = reporter.ns.find("BM_FMSQRT_112");
    const auto mp = reporter.ns.find("BM_mpfr_sqrt_373");
    if (fm != reporter.ns.end() && mp != reporter.ns.end() && mp->second > 0)
        std::printf("ratio FMSQRT / mpfr_sqrt at 112 digits: %.2f\n", fm->second / mp->second);
    benchmark::Shutdown();
    return 0;
}
