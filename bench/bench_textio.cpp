// Text conversion at the calculator's precision (112 decimal digits: NDIG 18
// of radix 10**7): FMST2M reading 100-digit texts and FMFORM writing
// "1PE120.100" fields, beside mpfr_set_str and mpfr_sprintf ("%.99Re") with
// 100 digits (333 bits).  After the runs the ratios are printed.
#include <benchmark/benchmark.h>
#include <mpfr.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "common/benchutil.h"
#include "common/oracle.h"
#include "fm/fmnumber.h"
#include "fm/textio.h"

namespace {

constexpr int kArgs = 64;
// 100 decimal digits need 100 × log2(10) ≈ 332.2 bits, rounded up to 333.
constexpr int kBits = 333;  // 100 decimal digits

struct Args {
    std::vector<FMNumber> numbers;
    std::vector<std::string> fm_texts;    // as the calculator shows them
    std::vector<std::string> mpfr_texts;  // the same with "e" for "M"
};

// Built once; the texts are written by FMFORM itself, so FMST2M reads exactly the form that FMFORM
// produces.
Args& args() {
    static Args a = [] {
        FMSET(112);
        oracle::FMRandom rng(2024);
        Args v;
        v.numbers.resize(kArgs);
        char field[120];
        for (auto& x : v.numbers) {
            rng.magnitude(x, FM.NDIG, -30, 30);
            FMFORM("1PE120.100", x, field, 120);
            // All 120 characters of the field are taken; the blanks that pad the front are then
            // cut off.
            std::string t(field, 120);
            t.erase(0, t.find_first_not_of(' '));
            v.fm_texts.push_back(t);
            std::string m = t;
            // The first M becomes e, so mpfr_set_str reads the exponent as a decimal exponent in
            // base 10.
            m[m.find('M')] = 'e';
            v.mpfr_texts.push_back(m);
        }
        return v;
    }();
    return a;
}

void BM_FMST2M_112(benchmark::State& state) {
    auto& a = args();
    FMSET(112);
    FMNumber y;
    benchutil::cycle(state, kArgs, [&](size_t k) {
        // Each iteration converts one of the 64 texts, in turn.
        FMST2M(a.fm_texts[k], y);
        benchmark::DoNotOptimize(y);
    });
}
BENCHMARK(BM_FMST2M_112);

void BM_mpfr_set_str_100(benchmark::State& state) {
    auto& a = args();
    mpfr_t y;
    mpfr_init2(y, kBits);
    benchutil::cycle(state, kArgs, [&](size_t k) {
        mpfr_set_str(y, a.mpfr_texts[k].c_str(), 10, MPFR_RNDN);
        benchmark::DoNotOptimize(y);
    });
    mpfr_clear(y);
}
BENCHMARK(BM_mpfr_set_str_100);

void BM_FMFORM_1PE120_100(benchmark::State& state) {
    auto& a = args();
    FMSET(112);
    char field[120];
    benchutil::cycle(state, kArgs, [&](size_t k) {
        // The same format that built the texts, written into a 120-character field.
        FMFORM("1PE120.100", a.numbers[k], field, 120);
        benchmark::DoNotOptimize(field);
    });
}
BENCHMARK(BM_FMFORM_1PE120_100);

void BM_mpfr_sprintf_100(benchmark::State& state) {
    auto& a = args();
    FMSET(112);
    // MPFR copies of the same numbers at 333 bits, made after FMSET so that FM.NDIG matches.
    benchutil::MpfrCopies v(a.numbers, FM.NDIG, kBits);
    char text[200];
    benchutil::cycle(state, kArgs, [&](size_t k) {
        // "%.99Re" writes one digit before the point and 99 after it, 100 significant digits; text
        // has room for these plus sign and exponent.
        mpfr_sprintf(text, "%.99Re", v[k]);
        benchmark::DoNotOptimize(text);
    });
}
BENCHMARK(BM_mpfr_sprintf_100);

// Prints the ratio only when the reporter has both times.
void ratio(const benchutil::TimeReporter& r, const char* ours, const char* theirs) {
    double q;
    if (r.ratio(ours, theirs, q)) std::printf("%s / %s = %.2f\n", ours, theirs, q);
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    // These ratios are taken on wall time.
    benchutil::TimeReporter reporter(benchutil::TimeReporter::Clock::Real);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    ratio(reporter, "BM_FMST2M_112", "BM_mpfr_set_str_100");
    ratio(reporter, "BM_FMFORM_1PE120_100", "BM_mpfr_sprintf_100");
    benchmark::Shutdown();
    return 0;
}
