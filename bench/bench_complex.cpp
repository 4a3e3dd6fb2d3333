// Complex arithmetic and every complex function at the calculator's
// precision (112 decimal digits: NDIG 18 of radix 10**7) next to MPC at 373
// bits.  After the runs a table of ratios (ours / MPC, by CPU time) and
// their geometric mean is printed; the aim is a ratio of 2 or less.
#include <benchmark/benchmark.h>
#include <mpc.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "common/oracle.h"
#include "fm/fmnumber.h"
#include "fmfunc/constants.h"
#include "zm/arith.h"
#include "zm/func.h"

namespace {

// Number of argument sets each benchmark cycles through; k wraps with (k + 1) % kArgs, so the 64
// sets are visited in turn.
constexpr int kArgs = 64;
// 112 decimal digits need 112 × log2(10) ≈ 372.07 bits, rounded up to 373, so MPC works at least
// at the calculator's precision.
constexpr mpfr_prec_t kBits = 373;

// Arguments in every quadrant with parts of size 10**-2 .. 10**1.5 (the
// functions' interesting range), and exponents of powers of size 10**-2 .. 10.
struct Args {
    // a and b are the operands of the unary and binary functions, and e is used only for the
    // exponents of pwr; each ZM value at index k has its MPC copy at the same index in ma, mb and
    // me.
    std::vector<ZMNumber> a, b, e;
    std::vector<mpc_t> ma, mb, me;
};

// Built once, on the first call, through a heap object that is never deleted, so the mpc_t values
// are never cleared.
Args& args() {
    static Args* v = [] {
        // FM.NDIG, which the generator and the conversion read, is set by FMSET before any
        // argument is made.
        FMSET(112);
        auto* p = new Args;
        // A fixed seed gives the same arguments on every run, and both libraries are timed on the
        // same values.
        oracle::FMRandom rng(2718);
        p->a.resize(kArgs);
        p->b.resize(kArgs);
        p->e.resize(kArgs);
        // The mpc_t slots are only allocated here; each is initialised by mpc_init2 in the loop
        // below before any value is stored in it.
        p->ma = std::vector<mpc_t>(kArgs);
        p->mb = std::vector<mpc_t>(kArgs);
        p->me = std::vector<mpc_t>(kArgs);
        for (int k = 0; k < kArgs; ++k) {
            rng.magnitude(p->a[k].re, FM.NDIG, -2, 1.5);
            rng.magnitude(p->a[k].im, FM.NDIG, -2, 1.5);
            rng.magnitude(p->b[k].re, FM.NDIG, -2, 1.5);
            rng.magnitude(p->b[k].im, FM.NDIG, -2, 1.5);
            rng.magnitude(p->e[k].re, FM.NDIG, -2, 1);
            rng.magnitude(p->e[k].im, FM.NDIG, -2, 1);
            // Pairs each ZM operand with its MPC slot, then sets that slot to kBits and converts
            // the real and imaginary parts separately.
            for (auto [z, m] : {std::pair{&p->a[k], &p->ma[k]}, {&p->b[k], &p->mb[k]}, {&p->e[k], &p->me[k]}}) {
                mpc_init2(*m, kBits);
                oracle::fm_to_mpfr(z->re, FM.NDIG, mpc_realref(*m));
                oracle::fm_to_mpfr(z->im, FM.NDIG, mpc_imagref(*m));
            }
        }
        return p;
    }();
    return *v;
}

template <class F>
void run_zm(benchmark::State& state, F f) {
    // Calling args() here builds the arguments before the timed loop, so the first iteration does
    // not pay for them; FMSET is repeated because args() sets the precision only on its first
    // call.
    args();
    FMSET(112);
    FMNumber pi;
    FMPI(pi);  // the saved constants are made once, as in a calculation
    ZMNumber y;
    size_t k = 0;
    for (auto _ : state) {
        f(k, y);
        // Keeps the compiler from discarding the result that f computes.
        benchmark::DoNotOptimize(y);
        k = (k + 1) % kArgs;
    }
}

template <class F>
void run_mpc(benchmark::State& state, F f) {
    args();
    // One result variable is reused by every iteration and cleared only after the loop.
    mpc_t y;
    mpc_init2(y, kBits);
    size_t k = 0;
    for (auto _ : state) {
        f(k, y);
        benchmark::DoNotOptimize(y);
        k = (k + 1) % kArgs;
    }
    mpc_clear(y);
}

using ZU = void (*)(ZMNumber&, ZMNumber&);
using ZB = void (*)(ZMNumber&, ZMNumber&, ZMNumber&);
using MU = int (*)(mpc_ptr, mpc_srcptr, mpc_rnd_t);
using MB = int (*)(mpc_ptr, mpc_srcptr, mpc_srcptr, mpc_rnd_t);

// In each row either the unary pair (zu, mu) or the binary pair (zb, mb) is set and the other pair
// is null; register_all decides by zu.
struct Entry {
    const char* name;
    ZU zu;
    ZB zb;
    MU mu;
    MB mb;
};

// The row order also gives the order of main's table; abs, arg and ipwr are registered separately
// because abs and arg give a real result and ipwr takes an integer exponent.
const std::vector<Entry>& entries() {
    static const std::vector<Entry> list = {
        {"add", nullptr, ZMADD, nullptr, mpc_add},     {"sub", nullptr, ZMSUB, nullptr, mpc_sub},
        {"mpy", nullptr, ZMMPY, nullptr, mpc_mul},     {"div", nullptr, ZMDIV, nullptr, mpc_div},
        {"sqr", ZMSQR, nullptr, mpc_sqr, nullptr},     {"exp", ZMEXP, nullptr, mpc_exp, nullptr},
        {"ln", ZMLN, nullptr, mpc_log, nullptr},       {"log10", ZMLG10, nullptr, mpc_log10, nullptr},
        {"sqrt", ZMSQRT, nullptr, mpc_sqrt, nullptr},  {"sin", ZMSIN, nullptr, mpc_sin, nullptr},
        {"cos", ZMCOS, nullptr, mpc_cos, nullptr},     {"tan", ZMTAN, nullptr, mpc_tan, nullptr},
        {"sinh", ZMSINH, nullptr, mpc_sinh, nullptr},  {"cosh", ZMCOSH, nullptr, mpc_cosh, nullptr},
        {"tanh", ZMTANH, nullptr, mpc_tanh, nullptr},  {"asin", ZMASIN, nullptr, mpc_asin, nullptr},
        {"acos", ZMACOS, nullptr, mpc_acos, nullptr},  {"atan", ZMATAN, nullptr, mpc_atan, nullptr},
        {"pwr", nullptr, ZMPWR, nullptr, mpc_pow},
    };
    return list;
}

void register_all() {
    for (const Entry& e : entries()) {
        const std::string n = e.name;
        // Only pwr takes its second operand from e; every other binary function takes it from b.
        const bool power = n == "pwr";
        if (e.zu) {
            benchmark::RegisterBenchmark(("zm_" + n).c_str(), [f = e.zu](benchmark::State& s) {
                run_zm(s, [f](size_t k, ZMNumber& y) { f(args().a[k], y); });
            });
            benchmark::RegisterBenchmark(("mpc_" + n).c_str(), [f = e.mu](benchmark::State& s) {
                run_mpc(s, [f](size_t k, mpc_t y) { f(y, args().ma[k], MPC_RNDNN); });
            });
        } else {
            benchmark::RegisterBenchmark(("zm_" + n).c_str(), [f = e.zb, power](benchmark::State& s) {
                run_zm(s, [f, power](size_t k, ZMNumber& y) { f(args().a[k], power ? args().e[k] : args().b[k], y); });
            });
            benchmark::RegisterBenchmark(("mpc_" + n).c_str(), [f = e.mb, power](benchmark::State& s) {
                run_mpc(s, [f, power](size_t k, mpc_t y) {
                    f(y, args().ma[k], power ? args().me[k] : args().mb[k], MPC_RNDNN);
                });
            });
        }
    }
    // The real result of abs and arg goes into y.re on the ZM side and into an mpfr_t on the MPC
    // side.
    benchmark::RegisterBenchmark("zm_abs", [](benchmark::State& s) {
        run_zm(s, [](size_t k, ZMNumber& y) { ZMABS(args().a[k], y.re); });
    });
    benchmark::RegisterBenchmark("mpc_abs", [](benchmark::State& s) {
        // r is made once per benchmark outside the loop, and the mpc_t that run_mpc passes in goes
        // unused.
        mpfr_t r;
        mpfr_init2(r, kBits);
        run_mpc(s, [&r](size_t k, mpc_t) { mpc_abs(r, args().ma[k], MPFR_RNDN); });
        mpfr_clear(r);
    });
    benchmark::RegisterBenchmark("zm_arg", [](benchmark::State& s) {
        run_zm(s, [](size_t k, ZMNumber& y) { ZMARG(args().a[k], y.re); });
    });
    benchmark::RegisterBenchmark("mpc_arg", [](benchmark::State& s) {
        mpfr_t r;
        mpfr_init2(r, kBits);
        run_mpc(s, [&r](size_t k, mpc_t) { mpc_arg(r, args().ma[k], MPFR_RNDN); });
        mpfr_clear(r);
    });
    benchmark::RegisterBenchmark("zm_ipwr", [](benchmark::State& s) {
        // Both sides use the same fixed exponent, 37.
        run_zm(s, [](size_t k, ZMNumber& y) { ZMIPWR(args().a[k], 37, y); });
    });
    benchmark::RegisterBenchmark("mpc_ipwr", [](benchmark::State& s) {
        run_mpc(s, [](size_t k, mpc_t y) { mpc_pow_si(y, args().ma[k], 37, MPC_RNDNN); });
    });
}

class RatioReporter : public benchmark::ConsoleReporter {
public:
    // Maps each benchmark name (zm_… or mpc_…) to its CPU time per iteration.
    std::map<std::string, double> ns;
    // With repetitions the median stands for the routine; a single run
    // stands for itself.
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const auto& r : runs) {
            const std::string name = r.run_name.function_name;
            if (r.run_type == Run::RT_Aggregate) {
                if (r.aggregate_name == "median") ns[name] = r.GetAdjustedCPUTime();
            } else if (r.repetitions <= 1) {
                ns[name] = r.GetAdjustedCPUTime();
            }
        }
        // Forwards to the console reporter, so the usual output is still printed.
        ConsoleReporter::ReportRuns(runs);
    }
};

}  // namespace

int main(int argc, char** argv) {
    register_all();
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    double log_sum = 0;
    int n = 0;
    std::printf("\n%-8s %12s %12s %8s\n", "function", "ours (ns)", "MPC (ns)", "ratio");
    std::vector<std::string> names;
    // The names are checked in the same order as the registrations: the table entries first, then
    // abs, arg and ipwr.
    for (const Entry& e : entries()) names.push_back(e.name);
    for (const char* extra : {"abs", "arg", "ipwr"}) names.push_back(extra);
    for (const std::string& f : names) {
        const auto a = reporter.ns.find("zm_" + f);
        const auto b = reporter.ns.find("mpc_" + f);
        // Skips a function with no ZM or MPC time, for example one excluded by a filter, or with a
        // zero MPC time; this keeps the division and the logarithm finite.
        if (a == reporter.ns.end() || b == reporter.ns.end() || b->second <= 0) continue;
        const double ratio = a->second / b->second;
        std::printf("%-8s %12.0f %12.0f %8.2f\n", f.c_str(), a->second, b->second, ratio);
        // The geometric mean is found by adding logarithms: ratios 1.5 and 3 give (0.405 + 1.099)
        // / 2 = 0.752, and exp(0.752) ≈ 2.12.
        log_sum += std::log(ratio);
        ++n;
    }
    if (n > 0) std::printf("geometric mean of the ratios: %.2f\n", std::exp(log_sum / n));
    benchmark::Shutdown();
    return 0;
}
