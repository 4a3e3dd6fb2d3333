// Sweep of the trigonometric, inverse trigonometric and hyperbolic functions
// against MPFR: thousands of random arguments per routine at NDIG 18 (and
// fewer at 256), reporting the rate of correctly rounded results, the count
// beyond one unit in the last digit and the worst error.  Angles reach 1e30
// and a share lies within 1e-100 of a multiple of pi/2; degree mode is swept
// as well.  Usage: sweep_trig [cases at NDIG 18] [cases at NDIG 256]
#include <mpfr.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>

#include "common/fixture.h"
#include "common/oracle.h"
#include "fm/fmnumber.h"
#include "fmfunc/hyperbolic.h"
#include "fmfunc/invtrig.h"
#include "fmfunc/trig.h"

namespace {

// |got - ref| in units of the last digit of got.  MBASE powers are formed in
// floating point: the oracle's exact conversion is slow for the huge values
// that sinh and cosh reach.
double ulp_error(const FMNumber& got, const mpfr_t ref, int nd) {
    if (oracle::is_special(got)) return INFINITY;
    if (mpfr_zero_p(ref)) return got[1] == 0 ? 0.0 : INFINITY;
    if (got[1] == 0) return INFINITY;
    return testutil::ulp_of_got(got, ref, nd);
}

struct Tally {
    long cases = 0, misrounded = 0, over_one_ulp = 0, bad_flag = 0, overflow = 0;
    double worst = 0;
};

mpfr_prec_t ref_bits(int nd) { return 24 * nd + 192; }

// The exponent of ref in powers of MBASE; beyond the package's range the
// result must be an overflow value with KFLAG -5.
bool beyond_range(const mpfr_t ref) {
    if (mpfr_inf_p(ref)) return true;
    if (mpfr_zero_p(ref)) return false;
    return std::floor(mpfr_get_exp(ref) / std::log2(FM.MBASE)) + 1 > FM.MEXPMX + 1;
}

void tally(Tally& t, const FMNumber& x, const FMNumber& got, const mpfr_t ref, int nd) {
    ++t.cases;
    if (beyond_range(ref)) {
        ++t.overflow;
        if (got[0] != FM.MEXOVF || FM.KFLAG != -5) ++t.bad_flag;
        return;
    }
    if (FM.KFLAG != 0) ++t.bad_flag;
    const double err = ulp_error(got, ref, nd);
    if (err > t.worst) t.worst = err;
    if (err > 1.0) {
        ++t.over_one_ulp;
        std::printf("  over one ulp (%.3f): x = %s\n  got %s\n", err, oracle::words(x, nd).c_str(),
                    oracle::words(got, nd).c_str());
    }
    if (!oracle::correctly_rounded(got, ref, nd)) {
        ++t.misrounded;
        if (err <= 1.0) std::printf("  misrounded (%.6f ulp): x = %s\n", err, oracle::words(x, nd).c_str());
    }
}

void print(const char* name, int nd, const Tally& t) {
    const long finite = t.cases - t.overflow;
    std::printf("%-12s NDIG %3d %7ld cases  correctly rounded %8.4f%%  worst %.3f ulp  >1 ulp %ld  bad KFLAG %ld",
                name, nd, t.cases, 100.0 * (finite - t.misrounded) / (finite ? finite : 1), t.worst,
                t.over_one_ulp, t.bad_flag);
    if (t.overflow) std::printf("  overflow %ld", t.overflow);
    std::printf("\n");
    std::fflush(stdout);
}

using Pick = std::function<void(oracle::FMRandom&, FMNumber&)>;
using Ours = std::function<void(FMNumber&, FMNumber&)>;
using Ref = std::function<void(mpfr_t, const mpfr_t)>;

// An argument within 1e-100 .. 1e-110 of k pi/2, k up to 1e20.
void near_right_angle(oracle::FMRandom& rnd, FMNumber& x) {
    const int nd = FM.NDIG;
    mpfr_t v, d;
    mpfr_inits2(ref_bits(nd) + 128, v, d, nullptr);
    mpfr_const_pi(v, MPFR_RNDN);
    mpfr_div_ui(v, v, 2, MPFR_RNDN);
    mpfr_mul_d(v, v, std::floor(std::pow(10.0, 20 * rnd.unit())) + 1, MPFR_RNDN);
    mpfr_set_d(d, 10.0, MPFR_RNDN);
    mpfr_pow_si(d, d, -100 - rnd.uniform(0, 10), MPFR_RNDN);
    mpfr_mul_d(d, d, rnd.chance(0.5) ? 1 + rnd.unit() : -1 - rnd.unit(), MPFR_RNDN);
    mpfr_add(v, v, d, MPFR_RNDN);
    if (rnd.chance(0.5)) mpfr_neg(v, v, MPFR_RNDN);
    oracle::mpfr_to_fm(v, nd, x);
    mpfr_clears(v, d, nullptr);
}

// Arguments of arcsine and arccosine: 1e-50 .. 1, and a fifth of them close to +-1.
void unit_interval(oracle::FMRandom& rnd, FMNumber& x) {
    const int nd = FM.NDIG;
    if (rnd.chance(0.8)) {
        rnd.magnitude(x, nd, -50, 0);
        return;
    }
    mpfr_t v;
    mpfr_init2(v, ref_bits(nd));
    mpfr_set_d(v, 10.0, MPFR_RNDN);
    mpfr_pow_si(v, v, -rnd.uniform(1, 7 * nd - 2), MPFR_RNDN);
    mpfr_mul_d(v, v, 1 + rnd.unit(), MPFR_RNDN);
    mpfr_ui_sub(v, 1, v, MPFR_RNDN);
    if (rnd.chance(0.5)) mpfr_neg(v, v, MPFR_RNDN);
    oracle::mpfr_to_fm(v, nd, x);
    mpfr_clear(v);
}

void sweep(const char* name, int nd, long cases, const Pick& pick, const Ours& ours, const Ref& ref) {
    FM.NDIG = nd;
    oracle::FMRandom rnd(nd * 1000003 + static_cast<unsigned char>(name[2]) * 7919 + name[3]);
    Tally t;
    FMNumber x, y;
    mpfr_t xr, r;
    // x carries many more bits than the result: near a multiple of pi/2, or
    // near 1 for arcsine and arccosine, its binary rounding is magnified.
    mpfr_init2(xr, 2 * ref_bits(nd) + 1024);
    mpfr_init2(r, ref_bits(nd));
    for (long i = 0; i < cases; ++i) {
        pick(rnd, x);
        oracle::fm_to_mpfr(x, nd, xr);
        ref(r, xr);
        FMNumber arg = x;
        ours(arg, y);
        tally(t, x, y, r, nd);
    }
    mpfr_clears(xr, r, nullptr);
    print(name, nd, t);
}

void run(int nd, long cases) {
    const Pick angle = [](oracle::FMRandom& rnd, FMNumber& x) {
        if (rnd.chance(0.25)) {
            near_right_angle(rnd, x);
        } else {
            rnd.magnitude(x, FM.NDIG, -50, 30);
        }
    };
    const Pick wide = [](oracle::FMRandom& rnd, FMNumber& x) { rnd.magnitude(x, FM.NDIG, -50, 50); };
    const Pick hyper = [](oracle::FMRandom& rnd, FMNumber& x) {
        rnd.magnitude(x, FM.NDIG, -50, rnd.chance(0.1) ? 50 : 9);
    };
    const Pick degrees = [](oracle::FMRandom& rnd, FMNumber& x) { rnd.magnitude(x, FM.NDIG, -20, 30); };
    const auto rad = [](int (*f)(mpfr_ptr, mpfr_srcptr, mpfr_rnd_t)) {
        return Ref([f](mpfr_t r, const mpfr_t x) { f(r, x, MPFR_RNDN); });
    };
    const auto deg = [](int (*f)(mpfr_ptr, mpfr_srcptr, unsigned long, mpfr_rnd_t)) {
        return Ref([f](mpfr_t r, const mpfr_t x) { f(r, x, 360, MPFR_RNDN); });
    };
    const Ours cos_pair = [](FMNumber& x, FMNumber& c) {
        FMNumber s;
        FMCSSN(x, c, s);
    };
    const Ours sin_pair = [](FMNumber& x, FMNumber& s) {
        FMNumber c;
        FMCSSN(x, c, s);
    };
    const Ours cosh_pair = [](FMNumber& x, FMNumber& c) {
        FMNumber s;
        FMCHSH(x, c, s);
    };
    const Ours sinh_pair = [](FMNumber& x, FMNumber& s) {
        FMNumber c;
        FMCHSH(x, c, s);
    };

    FM.KANGLE = 1;
    sweep("FMSIN", nd, cases, angle, FMSIN, rad(mpfr_sin));
    sweep("FMCOS", nd, cases, angle, FMCOS, rad(mpfr_cos));
    sweep("FMTAN", nd, cases, angle, FMTAN, rad(mpfr_tan));
    sweep("FMCSSN cos", nd, cases, angle, cos_pair, rad(mpfr_cos));
    sweep("FMCSSN sin", nd, cases, angle, sin_pair, rad(mpfr_sin));
    sweep("FMATAN", nd, cases, wide, FMATAN, rad(mpfr_atan));
    sweep("FMASIN", nd, cases, unit_interval, FMASIN, rad(mpfr_asin));
    sweep("FMACOS", nd, cases, unit_interval, FMACOS, rad(mpfr_acos));
    {
        // atan2 with y and x of independent magnitudes and signs.
        FM.NDIG = nd;
        oracle::FMRandom rnd(nd * 77 + 5);
        Tally t;
        FMNumber y, x, r;
        mpfr_t yr, xr, ref;
        mpfr_inits2(ref_bits(nd), yr, xr, ref, nullptr);
        for (long i = 0; i < cases; ++i) {
            rnd.magnitude(y, nd, -50, 50);
            rnd.magnitude(x, nd, -50, 50);
            oracle::fm_to_mpfr(y, nd, yr);
            oracle::fm_to_mpfr(x, nd, xr);
            mpfr_atan2(ref, yr, xr, MPFR_RNDN);
            FMATN2(y, x, r);
            tally(t, y, r, ref, nd);
        }
        mpfr_clears(yr, xr, ref, nullptr);
        print("FMATN2", nd, t);
    }
    sweep("FMSINH", nd, cases, hyper, FMSINH, rad(mpfr_sinh));
    sweep("FMCOSH", nd, cases, hyper, FMCOSH, rad(mpfr_cosh));
    sweep("FMTANH", nd, cases, wide, FMTANH, rad(mpfr_tanh));
    sweep("FMCHSH cosh", nd, cases, hyper, cosh_pair, rad(mpfr_cosh));
    sweep("FMCHSH sinh", nd, cases, hyper, sinh_pair, rad(mpfr_sinh));

    FM.KANGLE = 0;
    sweep("FMSIN deg", nd, cases / 4, degrees, FMSIN, deg(mpfr_sinu));
    sweep("FMCOS deg", nd, cases / 4, degrees, FMCOS, deg(mpfr_cosu));
    sweep("FMTAN deg", nd, cases / 4, degrees, FMTAN, deg(mpfr_tanu));
    sweep("FMATAN deg", nd, cases / 4, wide, FMATAN, deg(mpfr_atanu));
    sweep("FMASIN deg", nd, cases / 4, unit_interval, FMASIN, deg(mpfr_asinu));
    sweep("FMACOS deg", nd, cases / 4, unit_interval, FMACOS, deg(mpfr_acosu));
    FM.KANGLE = 1;
}

}  // namespace

int main(int argc, char** argv) {
    const long cases18 = argc > 1 ? std::atol(argv[1]) : 5000;
    const long cases256 = argc > 2 ? std::atol(argv[2]) : 300;
    FMSET(112);
    oracle::init();
    FMSETSINK([](const char*, int, void*) {}, nullptr);
    run(18, cases18);
    run(256, cases256);
    return 0;
}
