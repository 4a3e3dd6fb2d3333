// Trigonometric, inverse trigonometric and hyperbolic functions at the
// calculator's precision (112 decimal digits: NDIG 18 of radix 10**7) next to
// MPFR at 373 bits.  After the runs a table of ratios (ours / MPFR) and their
// geometric mean is printed (processor time, which other work on a shared
// machine disturbs less than elapsed time); the aim is a ratio of 2 or less.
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
#include "fmfunc/constants.h"
#include "fmfunc/hyperbolic.h"
#include "fmfunc/invtrig.h"
#include "fmfunc/trig.h"

namespace {

// Size of each argument pool. Every benchmark walks indices k in 0..kArgs-1, and the FM and MPFR
// versions read the same k, so both sides see the same 64 values.
constexpr int kArgs = 64;
// 373 bits cover the 112 decimal digits of the FM side: 112 × log2 10 ≈ 372.1.
constexpr mpfr_prec_t kBits = 373;

// Arguments: angles over 10**-3 .. 10**3 with both signs (most need a
// reduction), tangents and hyperbolic arguments over 10**-3 .. 10**2, and
// sines in (-1, 1).
struct Args {
    // Four pools of FM arguments. Each m_ vector holds the same values as its FM twin, index for
    // index, converted once by fm_to_mpfr.
    std::vector<FMNumber> angle, wide, unit, other;
    std::vector<mpfr_t> m_angle, m_wide, m_unit, m_other;
};

// Gives both vectors kArgs entries. The mpfr_t entries are not initialised here; mpfr_init2 runs
// on each one in the fill loop before it is written.
void both(std::vector<FMNumber>& fm, std::vector<mpfr_t>& m) {
    fm.resize(kArgs);
    m = std::vector<mpfr_t>(kArgs);
}

Args& args() {
    // Built on the first call and never freed, so the mpfr_t arguments stay valid for the whole
    // process. Each run_fm and run_mpfr calls args() before timing, so the build is not timed.
    static Args* a = [] {
        // Precision is set before drawing, so FM.NDIG below is the word count the benchmarks use.
        FMSET(112);
        auto* v = new Args;
        oracle::FMRandom rng(2718);
        both(v->angle, v->m_angle);
        both(v->wide, v->m_wide);
        both(v->unit, v->m_unit);
        both(v->other, v->m_other);
        for (int k = 0; k < kArgs; ++k) {
            rng.magnitude(v->angle[k], FM.NDIG, -3, 3, true);
            rng.magnitude(v->wide[k], FM.NDIG, -3, 2, true);
            // An upper magnitude of 10**-0.0001 (about 0.99977) keeps every draw strictly inside
            // (-1, 1), the domain of asin and acos.
            rng.magnitude(v->unit[k], FM.NDIG, -3, -0.0001, true);
            rng.magnitude(v->other[k], FM.NDIG, -3, 2, true);
            // Each MPFR slot is given kBits precision before fm_to_mpfr writes into it.
            for (auto* m : {&v->m_angle, &v->m_wide, &v->m_unit, &v->m_other}) mpfr_init2((*m)[k], kBits);
            oracle::fm_to_mpfr(v->angle[k], FM.NDIG, v->m_angle[k]);
            oracle::fm_to_mpfr(v->wide[k], FM.NDIG, v->m_wide[k]);
            oracle::fm_to_mpfr(v->unit[k], FM.NDIG, v->m_unit[k]);
            oracle::fm_to_mpfr(v->other[k], FM.NDIG, v->m_other[k]);
        }
        return v;
    }();
    return *a;
}

template <class F>
void run_fm(benchmark::State& state, F f) {
    args();
    // Sets the precision again at the start of each run, the same precision the arguments were
    // drawn at.
    FMSET(112);
    FMNumber y, z;
    FMPI(y);  // the saved constants are made once, as in a calculation
    benchutil::cycle(state, kArgs, [&](size_t k) {
        f(k, y, z);
        // Marks y and z as used so the compiler cannot drop the timed call as dead.
        benchmark::DoNotOptimize(y);
        benchmark::DoNotOptimize(z);
    });
}

template <class F>
void run_mpfr(benchmark::State& state, F f) {
    args();
    mpfr_t y, z;
    // Outputs get the same kBits precision as the arguments. They are released only after cycle
    // returns.
    mpfr_inits2(kBits, y, z, nullptr);
    benchutil::cycle(state, kArgs, [&](size_t k) {
        f(k, y, z);
        benchmark::DoNotOptimize(y);
        benchmark::DoNotOptimize(z);
    });
    mpfr_clears(y, z, nullptr);
}

// The FM routines take (argument, result). The MPFR routines take (result, argument, rounding) and
// round to nearest here, so the two macros order their arguments differently.
#define FM_UNARY(NAME, ROUTINE, ARG)                                                        \
    void BM_fm_##NAME(benchmark::State& s) {                                                \
        run_fm(s, [](size_t k, FMNumber& y, FMNumber&) { ROUTINE(args().ARG[k], y); });     \
    }
#define MPFR_UNARY(NAME, ROUTINE, ARG)                                                      \
    void BM_mpfr_##NAME(benchmark::State& s) {                                              \
        run_mpfr(s, [](size_t k, mpfr_t y, mpfr_t) { ROUTINE(y, args().m_##ARG[k], MPFR_RNDN); }); \
    }

// Pools per function: angle for sin, cos and tan; wide for atan and the hyperbolics; unit for asin
// and acos.
FM_UNARY(sin, FMSIN, angle)
MPFR_UNARY(sin, mpfr_sin, angle)
FM_UNARY(cos, FMCOS, angle)
MPFR_UNARY(cos, mpfr_cos, angle)
FM_UNARY(tan, FMTAN, angle)
MPFR_UNARY(tan, mpfr_tan, angle)
FM_UNARY(atan, FMATAN, wide)
MPFR_UNARY(atan, mpfr_atan, wide)
FM_UNARY(asin, FMASIN, unit)
MPFR_UNARY(asin, mpfr_asin, unit)
FM_UNARY(acos, FMACOS, unit)
MPFR_UNARY(acos, mpfr_acos, unit)
FM_UNARY(sinh, FMSINH, wide)
MPFR_UNARY(sinh, mpfr_sinh, wide)
FM_UNARY(cosh, FMCOSH, wide)
MPFR_UNARY(cosh, mpfr_cosh, wide)
FM_UNARY(tanh, FMTANH, wide)
MPFR_UNARY(tanh, mpfr_tanh, wide)

void BM_fm_cossin(benchmark::State& s) {
    // One call yields both results into y and z. The MPFR twin also computes both in one call.
    run_fm(s, [](size_t k, FMNumber& y, FMNumber& z) { FMCSSN(args().angle[k], y, z); });
}
void BM_mpfr_cossin(benchmark::State& s) {
    run_mpfr(s, [](size_t k, mpfr_t y, mpfr_t z) { mpfr_sin_cos(z, y, args().m_angle[k], MPFR_RNDN); });
}
void BM_fm_atan2(benchmark::State& s) {
    // Both sides take the first operand from wide and the second from other at the same k.
    run_fm(s, [](size_t k, FMNumber& y, FMNumber&) { FMATN2(args().wide[k], args().other[k], y); });
}
void BM_mpfr_atan2(benchmark::State& s) {
    run_mpfr(s, [](size_t k, mpfr_t y, mpfr_t) {
        mpfr_atan2(y, args().m_wide[k], args().m_other[k], MPFR_RNDN);
    });
}
void BM_fm_coshsinh(benchmark::State& s) {
    run_fm(s, [](size_t k, FMNumber& y, FMNumber& z) { FMCHSH(args().wide[k], y, z); });
}
void BM_mpfr_coshsinh(benchmark::State& s) {
    run_mpfr(s, [](size_t k, mpfr_t y, mpfr_t z) { mpfr_sinh_cosh(z, y, args().m_wide[k], MPFR_RNDN); });
}

// Each name is the suffix shared by a BM_fm_ and BM_mpfr_ pair registered below. The list follows
// the registration order.
const char* const kFunctions[] = {"sin",  "cos",  "tan",   "cossin", "atan", "asin",
                                  "acos", "atan2", "sinh", "cosh",   "tanh", "coshsinh"};

}  // namespace

BENCHMARK(BM_fm_sin);
BENCHMARK(BM_mpfr_sin);
BENCHMARK(BM_fm_cos);
BENCHMARK(BM_mpfr_cos);
BENCHMARK(BM_fm_tan);
BENCHMARK(BM_mpfr_tan);
BENCHMARK(BM_fm_cossin);
BENCHMARK(BM_mpfr_cossin);
BENCHMARK(BM_fm_atan);
BENCHMARK(BM_mpfr_atan);
BENCHMARK(BM_fm_asin);
BENCHMARK(BM_mpfr_asin);
BENCHMARK(BM_fm_acos);
BENCHMARK(BM_mpfr_acos);
BENCHMARK(BM_fm_atan2);
BENCHMARK(BM_mpfr_atan2);
BENCHMARK(BM_fm_sinh);
BENCHMARK(BM_mpfr_sinh);
BENCHMARK(BM_fm_cosh);
BENCHMARK(BM_mpfr_cosh);
BENCHMARK(BM_fm_tanh);
BENCHMARK(BM_mpfr_tanh);
BENCHMARK(BM_fm_coshsinh);
BENCHMARK(BM_mpfr_coshsinh);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    // The reporter keeps the times gathered during the runs. The ratio table is built from them
    // only after every benchmark has finished.
    benchutil::TimeReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchutil::print_ratio_table(reporter, {std::begin(kFunctions), std::end(kFunctions)}, 9);
    benchmark::Shutdown();
    return 0;
}
