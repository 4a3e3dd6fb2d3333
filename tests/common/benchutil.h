// Scaffolding the benchmark programs share: a reporter that keeps each run's
// time per iteration, and the table of our times next to MPFR's with their
// ratios.  Header only: the test programs do not link Google Benchmark.
#pragma once

#include <benchmark/benchmark.h>
#include <mpfr.h>

#include <cmath>
#include <cstddef>
#include <cstdio>
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

#include "common/oracle.h"
#include "fm/fmnumber.h"

namespace benchutil {

// The timed loop over a fixed table of n arguments: step(k) once per
// iteration, k cycling through 0..n-1.
template <class Step>
void cycle(benchmark::State& state, std::size_t n, Step step) {
    std::size_t k = 0;
    for (auto _ : state) {
        step(k);
        k = (k + 1) % n;
    }
}

// MPFR copies of FMNumber arguments (ndig digits) at the given precision,
// cleared when it goes out of scope.
class MpfrCopies {
public:
    MpfrCopies(const std::vector<FMNumber>& xs, int ndig, mpfr_prec_t bits) : v_(xs.size()) {
        for (std::size_t k = 0; k < xs.size(); ++k) {
            mpfr_init2(v_[k], bits);
            oracle::fm_to_mpfr(xs[k], ndig, v_[k]);
        }
    }
    ~MpfrCopies() {
        for (auto& x : v_) mpfr_clear(x);
    }
    MpfrCopies(const MpfrCopies&) = delete;
    MpfrCopies& operator=(const MpfrCopies&) = delete;
    mpfr_ptr operator[](std::size_t k) { return v_[k]; }

private:
    std::vector<mpfr_t> v_;
};

// Prints as the console reporter does and keeps, by benchmark name, the time
// per iteration in ns: processor time (less disturbed by other work on a
// shared machine) or wall time.
class TimeReporter : public benchmark::ConsoleReporter {
public:
    enum class Clock { CPU, Real };
    explicit TimeReporter(Clock clock = Clock::CPU) : clock_(clock) {}

    std::map<std::string, double> ns;

    void ReportRuns(const std::vector<Run>& runs) override {
        for (const auto& r : runs)
            ns[r.benchmark_name()] = clock_ == Clock::CPU ? r.GetAdjustedCPUTime() : r.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }

    // ours / theirs; false when either did not run or theirs took no time.
    bool ratio(const std::string& ours, const std::string& theirs, double& out) const {
        const auto a = ns.find(ours), b = ns.find(theirs);
        if (a == ns.end() || b == ns.end() || b->second <= 0) return false;
        out = a->second / b->second;
        return true;
    }

private:
    Clock clock_;
};

// For each f the times of BM_fm_<f> and BM_mpfr_<f> and their ratio, one
// line each (function names left-aligned in `width` columns), then the
// geometric mean of the ratios.
inline void print_ratio_table(const TimeReporter& r, const std::vector<const char*>& functions, int width) {
    double log_sum = 0;
    int n = 0;
    std::printf("\n%-*s %12s %12s %8s\n", width, "function", "ours (ns)", "MPFR (ns)", "ratio");
    for (const char* f : functions) {
        const std::string ours = std::string("BM_fm_") + f, theirs = std::string("BM_mpfr_") + f;
        double ratio;
        if (!r.ratio(ours, theirs, ratio)) continue;
        std::printf("%-*s %12.0f %12.0f %8.2f\n", width, f, r.ns.at(ours), r.ns.at(theirs), ratio);
        log_sum += std::log(ratio);
        ++n;
    }
    if (n > 0) std::printf("geometric mean of the ratios: %.2f\n", std::exp(log_sum / n));
}

}  // namespace benchutil
