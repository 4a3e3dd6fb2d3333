// Speed of the core operations at the calculator's precision (NDIG = 18,
// radix 10**7) next to MPFR at 373 bits (112 decimal digits) on the same
// values, in one run; prints the time ratios at the end (CPU time, the fastest
// of the repetitions: try --benchmark_repetitions=5).
#include <benchmark/benchmark.h>
#include <mpfr.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "common/oracle.h"
#include "fm/arith.h"

namespace {

constexpr int kPairs = 64;  // operand pairs cycled through, so no branch is learnt by heart
constexpr mpfr_prec_t kBits = 373;

struct Operands {
    FMNumber a[kPairs], b[kPairs], c;
    mpfr_t x[kPairs], y[kPairs], z;

    Operands() {
        oracle::init();
        FMSET(112);
        oracle::FMRandom rng(2026);
        for (int i = 0; i < kPairs; ++i) {
            // Full-length digits, exponents close together, mixed signs.
            rng.magnitude(a[i], FM.NDIG, -3, 3);
            rng.magnitude(b[i], FM.NDIG, -3, 3);
            mpfr_init2(x[i], kBits);
            mpfr_init2(y[i], kBits);
            oracle::fm_to_mpfr(a[i], FM.NDIG, x[i]);
            oracle::fm_to_mpfr(b[i], FM.NDIG, y[i]);
        }
        mpfr_init2(z, kBits);
    }
};

Operands& ops() {
    static Operands o;
    return o;
}

template <void (*F)(FMNumber&, FMNumber&, FMNumber&)>
void BM_fm_binary(benchmark::State& state) {
    Operands& o = ops();
    int i = 0;
    for (auto _ : state) {
        F(o.a[i], o.b[i], o.c);
        benchmark::DoNotOptimize(o.c.w[2]);
        i = (i + 1) & (kPairs - 1);
    }
}

void BM_fm_sqr(benchmark::State& state) {
    Operands& o = ops();
    int i = 0;
    for (auto _ : state) {
        FMSQR(o.a[i], o.c);
        benchmark::DoNotOptimize(o.c.w[2]);
        i = (i + 1) & (kPairs - 1);
    }
}

template <int (*F)(mpfr_ptr, mpfr_srcptr, mpfr_srcptr, mpfr_rnd_t)>
void BM_mpfr_binary(benchmark::State& state) {
    Operands& o = ops();
    int i = 0;
    for (auto _ : state) {
        F(o.z, o.x[i], o.y[i], MPFR_RNDN);
        benchmark::DoNotOptimize(o.z);
        i = (i + 1) & (kPairs - 1);
    }
}

void BM_mpfr_sqr(benchmark::State& state) {
    Operands& o = ops();
    int i = 0;
    for (auto _ : state) {
        mpfr_sqr(o.z, o.x[i], MPFR_RNDN);
        benchmark::DoNotOptimize(o.z);
        i = (i + 1) & (kPairs - 1);
    }
}

// Division by a small machine integer, as the series divide each term by the
// next index (2 .. 33 in turn).
void BM_fm_divi(benchmark::State& state) {
    Operands& o = ops();
    int i = 0;
    for (auto _ : state) {
        FMDIVI(o.a[i], 2 + (i & 31), o.c);
        benchmark::DoNotOptimize(o.c.w[2]);
        i = (i + 1) & (kPairs - 1);
    }
}

void BM_mpfr_divi(benchmark::State& state) {
    Operands& o = ops();
    int i = 0;
    for (auto _ : state) {
        mpfr_div_ui(o.z, o.x[i], 2 + (i & 31), MPFR_RNDN);
        benchmark::DoNotOptimize(o.z);
        i = (i + 1) & (kPairs - 1);
    }
}

BENCHMARK(BM_fm_binary<FMADD>)->Name("FMADD");
BENCHMARK(BM_mpfr_binary<mpfr_add>)->Name("mpfr_add");
BENCHMARK(BM_fm_binary<FMMPY>)->Name("FMMPY");
BENCHMARK(BM_mpfr_binary<mpfr_mul>)->Name("mpfr_mul");
BENCHMARK(BM_fm_binary<FMDIV>)->Name("FMDIV");
BENCHMARK(BM_mpfr_binary<mpfr_div>)->Name("mpfr_div");
BENCHMARK(BM_fm_sqr)->Name("FMSQR");
BENCHMARK(BM_mpfr_sqr)->Name("mpfr_sqr");
BENCHMARK(BM_fm_divi)->Name("FMDIVI");
BENCHMARK(BM_mpfr_divi)->Name("mpfr_div_ui");

// Keeps the time per iteration of every run, for the ratios.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        // The fastest repetition: on a shared machine the others include waiting.
        for (const Run& r : runs) {
            if (r.run_type != Run::RT_Iteration) continue;
            const std::string name = r.run_name.function_name;
            const double t = r.GetAdjustedCPUTime();
            auto it = times.find(name);
            if (it == times.end() || t < it->second) times[name] = t;
        }
    }
    std::map<std::string, double> times;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    ops();
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const char* pairs[][2] = {{"FMADD", "mpfr_add"}, {"FMMPY", "mpfr_mul"}, {"FMDIV", "mpfr_div"}, {"FMSQR", "mpfr_sqr"}, {"FMDIVI", "mpfr_div_ui"}};
    std::printf("\nNDIG = 18 (radix 10**7) against MPFR at %ld bits:\n", static_cast<long>(kBits));
    for (auto& p : pairs) {
        auto f = reporter.times.find(p[0]), m = reporter.times.find(p[1]);
        if (f == reporter.times.end() || m == reporter.times.end()) continue;
        std::printf("  %-6s %8.1f ns CPU   %-11s %8.1f ns CPU   ratio %5.2f  (aim <= 3)\n", p[0], f->second, p[1], m->second,
                    f->second / m->second);
    }
    // The series divide every term by an integer: that should cost well
    // below a product.
    auto d = reporter.times.find("FMDIVI"), m = reporter.times.find("FMMPY");
    if (d != reporter.times.end() && m != reporter.times.end())
        std::printf("  FMDIVI / FMMPY %5.2f\n", d->second / m->second);
    benchmark::Shutdown();
    return 0;
}
