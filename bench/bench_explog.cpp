// Exponential, logarithms and powers at the calculator's precision (112
// decimal digits: NDIG 18 of radix 10**7) next to MPFR at 373 bits.  After
// the runs a table of ratios (ours / MPFR, by CPU time, which a shared
// machine disturbs less than wall time) and their geometric mean is printed;
// the aim is a ratio of 2 or less.
#include <benchmark/benchmark.h>
#include <mpfr.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "common/benchutil.h"
#include "common/oracle.h"
#include "fm/fmnumber.h"
#include "fm/ipwr.h"
#include "fm/machine.h"
#include "fmfunc/constants.h"
#include "fmfunc/exp.h"
#include "fmfunc/log.h"
#include "fmfunc/power.h"

namespace {

constexpr int kArgs = 64;
constexpr mpfr_prec_t kBits = 373;

// Arguments: exp over 10**-3 .. 10**3 with both signs, logarithms and bases
// of powers over 10**-30 .. 10**30, real exponents over 10**-2 .. 10**1.5.
struct Args {
    std::vector<FMNumber> exp_x, log_x, pow_y;
    std::vector<mpfr_t> m_exp_x, m_log_x, m_pow_y;
};

Args& args() {
    static Args* a = [] {
        FMSET(112);
        auto* v = new Args;
        oracle::FMRandom rng(4242);
        v->exp_x.resize(kArgs);
        v->log_x.resize(kArgs);
        v->pow_y.resize(kArgs);
        v->m_exp_x = std::vector<mpfr_t>(kArgs);
        v->m_log_x = std::vector<mpfr_t>(kArgs);
        v->m_pow_y = std::vector<mpfr_t>(kArgs);
        for (int k = 0; k < kArgs; ++k) {
            rng.magnitude(v->exp_x[k], FM.NDIG, -3, 3, true);
            rng.magnitude(v->log_x[k], FM.NDIG, -30, 30, false);
            rng.magnitude(v->pow_y[k], FM.NDIG, -2, 1.5, true);
            mpfr_init2(v->m_exp_x[k], kBits);
            mpfr_init2(v->m_log_x[k], kBits);
            mpfr_init2(v->m_pow_y[k], kBits);
            oracle::fm_to_mpfr(v->exp_x[k], FM.NDIG, v->m_exp_x[k]);
            oracle::fm_to_mpfr(v->log_x[k], FM.NDIG, v->m_log_x[k]);
            oracle::fm_to_mpfr(v->pow_y[k], FM.NDIG, v->m_pow_y[k]);
        }
        return v;
    }();
    return *a;
}

template <class F>
void run_fm(benchmark::State& state, F f) {
    args();
    FMSET(112);
    FMNumber y;
    FMPI(y);  // the saved constants are made once, as in a calculation
    benchutil::cycle(state, kArgs, [&](size_t k) {
        f(k, y);
        benchmark::DoNotOptimize(y);
    });
}

template <class F>
void run_mpfr(benchmark::State& state, F f) {
    args();
    mpfr_t y;
    mpfr_init2(y, kBits);
    benchutil::cycle(state, kArgs, [&](size_t k) {
        f(k, y);
        benchmark::DoNotOptimize(y);
    });
    mpfr_clear(y);
}

void BM_fm_exp(benchmark::State& s) { run_fm(s, [](size_t k, FMNumber& y) { FMEXP(args().exp_x[k], y); }); }
void BM_mpfr_exp(benchmark::State& s) {
    run_mpfr(s, [](size_t k, mpfr_t y) { mpfr_exp(y, args().m_exp_x[k], MPFR_RNDN); });
}
void BM_fm_log(benchmark::State& s) { run_fm(s, [](size_t k, FMNumber& y) { FMLN(args().log_x[k], y); }); }
void BM_mpfr_log(benchmark::State& s) {
    run_mpfr(s, [](size_t k, mpfr_t y) { mpfr_log(y, args().m_log_x[k], MPFR_RNDN); });
}
void BM_fm_log10(benchmark::State& s) { run_fm(s, [](size_t k, FMNumber& y) { FMLG10(args().log_x[k], y); }); }
void BM_mpfr_log10(benchmark::State& s) {
    run_mpfr(s, [](size_t k, mpfr_t y) { mpfr_log10(y, args().m_log_x[k], MPFR_RNDN); });
}
void BM_fm_pow(benchmark::State& s) {
    run_fm(s, [](size_t k, FMNumber& y) { FMPWR(args().log_x[k], args().pow_y[k], y); });
}
void BM_mpfr_pow(benchmark::State& s) {
    run_mpfr(s, [](size_t k, mpfr_t y) { mpfr_pow(y, args().m_log_x[k], args().m_pow_y[k], MPFR_RNDN); });
}
void BM_fm_ipow(benchmark::State& s) {
    run_fm(s, [](size_t k, FMNumber& y) { FMIPWR(args().log_x[k], 37, y); });
}
void BM_mpfr_ipow(benchmark::State& s) {
    run_mpfr(s, [](size_t k, mpfr_t y) { mpfr_pow_si(y, args().m_log_x[k], 37, MPFR_RNDN); });
}
void BM_fm_rpow(benchmark::State& s) {
    run_fm(s, [](size_t k, FMNumber& y) { FMRPWR(args().log_x[k], 2, 3, y); });
}
// x**(2/3) in MPFR: the cube root, squared (rounded twice, as a user would).
void BM_mpfr_rpow(benchmark::State& s) {
    run_mpfr(s, [](size_t k, mpfr_t y) {
        mpfr_cbrt(y, args().m_log_x[k], MPFR_RNDN);
        mpfr_sqr(y, y, MPFR_RNDN);
    });
}

BENCHMARK(BM_fm_exp);
BENCHMARK(BM_mpfr_exp);
BENCHMARK(BM_fm_log);
BENCHMARK(BM_mpfr_log);
BENCHMARK(BM_fm_log10);
BENCHMARK(BM_mpfr_log10);
BENCHMARK(BM_fm_pow);
BENCHMARK(BM_mpfr_pow);
BENCHMARK(BM_fm_ipow);
BENCHMARK(BM_mpfr_ipow);
BENCHMARK(BM_fm_rpow);
BENCHMARK(BM_mpfr_rpow);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchutil::TimeReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchutil::print_ratio_table(reporter, {"exp", "log", "log10", "pow", "ipow", "rpow"}, 8);
    benchmark::Shutdown();
    return 0;
}
