// MPC references for the complex routines, the per-part accuracy rule and
// random arguments that reach the hard places: every quadrant, wide
// magnitudes, the axes, the unit circle, the branch points and the cuts.
// Shared by the tests of tests/zm and the sweep tool.
#pragma once

#include <mpc.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "common/oracle.h"
#include "fm/fmnumber.h"
#include "fm/machine.h"
#include "zm/arith.h"
#include "zm/func.h"

namespace zmo {

inline mpfr_prec_t ref_bits(int ndig) { return 24 * ndig + 256; }

inline void to_mpc(const ZMNumber& z, int ndig, mpc_t out) {
    oracle::fm_to_mpfr(z.re, ndig, mpc_realref(out));
    oracle::fm_to_mpfr(z.im, ndig, mpc_imagref(out));
}

inline void from_mpc(const mpc_t v, int ndig, ZMNumber& z) {
    oracle::mpfr_to_fm(mpc_realref(v), ndig, z.re);
    oracle::mpfr_to_fm(mpc_imagref(v), ndig, z.im);
}

// Outcome of one part: correctly rounded, within one unit of the correctly
// rounded value, below the noise floor |result| * MBASE**-NDIG as allowed,
// or wrong.
enum class Part { exact, one_unit, negligible, wrong };

// got against the reference part `ref`, with `size` = |result|.
inline Part judge(const FMNumber& got, const mpfr_t ref, const mpfr_t size, int ndig) {
    if (oracle::is_special(got)) return Part::wrong;
    mpfr_t floor, c;
    mpfr_inits2(ref_bits(ndig), floor, c, nullptr);
    // |result| * MBASE**-NDIG
    mpfr_set_d(floor, FM.MBASE, MPFR_RNDN);
    mpfr_pow_si(floor, floor, -ndig, MPFR_RNDN);
    mpfr_mul(floor, floor, size, MPFR_RNDN);
    Part result = Part::wrong;
    if (mpfr_cmpabs(ref, floor) < 0) {
        oracle::fm_to_mpfr(got, ndig, c);
        result = mpfr_cmpabs(c, floor) <= 0 ? Part::negligible : Part::wrong;
        if (got[1] == 0 && mpfr_zero_p(ref)) result = Part::exact;
    } else if (oracle::correctly_rounded(got, ref, ndig)) {
        result = Part::exact;
    } else {
        FMNumber rounded;
        oracle::mpfr_to_fm(ref, ndig, rounded);
        oracle::fm_to_mpfr(rounded, ndig, c);
        if (oracle::ulp_error(got, c, ndig) <= 1.0) result = Part::one_unit;
    }
    mpfr_clears(floor, c, nullptr);
    return result;
}

inline std::string show(const ZMNumber& z, int ndig) {
    mpfr_t v;
    mpfr_init2(v, ref_bits(ndig));
    std::string s = "(";
    if (oracle::is_special(z.re)) s += "special " + oracle::words(z.re, 2);
    else oracle::fm_to_mpfr(z.re, ndig, v), s += oracle::decimal(v, 30);
    s += ", ";
    if (oracle::is_special(z.im)) s += "special " + oracle::words(z.im, 2);
    else oracle::fm_to_mpfr(z.im, ndig, v), s += oracle::decimal(v, 30);
    mpfr_clear(v);
    return s + ")";
}

// Judges both parts of got against ref; true when both are acceptable.
// `exact` counts the correctly rounded parts, `negligible` (when given) the
// parts below the noise floor.
inline bool judge_both(const ZMNumber& got, const mpc_t ref, int ndig, int& exact, std::string& why,
                       int* negligible = nullptr) {
    mpfr_t size;
    mpfr_init2(size, ref_bits(ndig));
    mpc_abs(size, ref, MPFR_RNDN);
    const Part a = judge(got.re, mpc_realref(ref), size, ndig);
    const Part b = judge(got.im, mpc_imagref(ref), size, ndig);
    mpfr_clear(size);
    exact += (a == Part::exact) + (b == Part::exact);
    if (negligible) *negligible += (a == Part::negligible) + (b == Part::negligible);
    if (a != Part::wrong && b != Part::wrong) return true;
    ZMNumber r;
    from_mpc(ref, ndig, r);
    why = "got " + show(got, ndig) + " want " + show(r, ndig) + (a == Part::wrong ? " [re wrong]" : "") +
          (b == Part::wrong ? " [im wrong]" : "");
    return false;
}

// ---- Random arguments ----

enum Profile {
    general,     // parts of size 10**[-4, 4], every quadrant
    wide,        // parts of size 10**[-60, 60] independently
    near_real,   // a tiny imaginary part
    near_imag,   // a tiny real part
    unit_circle, // |z| = 1 + tiny, any angle
    branch,      // close to +-1 or +-i
    cut_neg,     // negative real axis, tiny imaginary part of either sign
    cut_real,    // real axis beyond +-1, tiny imaginary part
    cut_imag,    // imaginary axis beyond +-i, tiny real part
    profile_count
};

inline const char* profile_name(int p) {
    static const char* names[] = {"general", "wide", "near_real", "near_imag", "unit_circle",
                                  "branch",  "cut_neg", "cut_real", "cut_imag"};
    return names[p];
}

class ZRandom {
public:
    explicit ZRandom(std::uint64_t seed) : r_(seed) {}
    oracle::FMRandom& fm() { return r_; }

    // Arguments of the given profile, parts limited to 10**maxexp in size.
    void make(ZMNumber& z, int ndig, int profile, double maxexp = 60) {
        const double top = std::min(maxexp, 4.0);
        switch (profile) {
            case general:
                r_.magnitude(z.re, ndig, -4, top);
                r_.magnitude(z.im, ndig, -4, top);
                break;
            case wide:
                r_.magnitude(z.re, ndig, -maxexp, maxexp);
                r_.magnitude(z.im, ndig, -maxexp, maxexp);
                break;
            case near_real:
                r_.magnitude(z.re, ndig, -3, top);
                r_.magnitude(z.im, ndig, -7.0 * ndig - 20, -8);
                break;
            case near_imag:
                r_.magnitude(z.re, ndig, -7.0 * ndig - 20, -8);
                r_.magnitude(z.im, ndig, -3, top);
                break;
            case unit_circle: {
                mpfr_t t, d, c, s;
                mpfr_inits2(ref_bits(ndig), t, d, c, s, nullptr);
                mpfr_const_pi(t, MPFR_RNDN);
                mpfr_mul_d(t, t, 2 * r_.unit() - 1, MPFR_RNDN);
                mpfr_set_d(d, std::pow(10.0, -3 - 25 * r_.unit()) * (r_.chance(0.5) ? 1 : -1), MPFR_RNDN);
                if (r_.chance(0.2)) mpfr_set_ui(d, 0, MPFR_RNDN);
                mpfr_add_ui(d, d, 1, MPFR_RNDN);
                mpfr_sin_cos(s, c, t, MPFR_RNDN);
                mpfr_mul(c, c, d, MPFR_RNDN);
                mpfr_mul(s, s, d, MPFR_RNDN);
                oracle::mpfr_to_fm(c, ndig, z.re);
                oracle::mpfr_to_fm(s, ndig, z.im);
                mpfr_clears(t, d, c, s, nullptr);
                break;
            }
            case branch: {
                FMNumber& one = r_.chance(0.5) ? z.re : z.im;
                FMNumber& other = &one == &z.re ? z.im : z.re;
                mpfr_t v;
                mpfr_init2(v, ref_bits(ndig));
                mpfr_set_d(v, std::pow(10.0, -2 - 40 * r_.unit()) * (r_.chance(0.5) ? 1 : -1), MPFR_RNDN);
                mpfr_add_si(v, v, r_.chance(0.5) ? 1 : -1, MPFR_RNDN);
                oracle::mpfr_to_fm(v, ndig, one);
                mpfr_clear(v);
                r_.magnitude(other, ndig, -45, -2);
                break;
            }
            case cut_neg:
                r_.magnitude(z.re, ndig, -3, top, false);
                z.re[1] = -z.re[1];
                r_.magnitude(z.im, ndig, -7.0 * ndig - 20, -10);
                break;
            case cut_real:
                r_.magnitude(z.re, ndig, 0.01, top);
                r_.magnitude(z.im, ndig, -7.0 * ndig - 20, -10);
                break;
            case cut_imag:
                r_.magnitude(z.re, ndig, -7.0 * ndig - 20, -10);
                r_.magnitude(z.im, ndig, 0.01, top);
                break;
        }
    }

private:
    oracle::FMRandom r_;
};

// ---- The routines under test ----

enum class Kind { unary, real, binary };

struct Routine {
    const char* name;
    Kind kind;
    void (*zm_unary)(ZMNumber&, ZMNumber&);
    void (*zm_real)(ZMNumber&, FMNumber&);
    void (*zm_binary)(ZMNumber&, ZMNumber&, ZMNumber&);
    // The reference into `out` for the argument(s); the mpfr-valued ones put
    // their value into the real part.
    void (*ref)(mpc_t out, const mpc_t a, const mpc_t b);
    double maxexp;  // largest decimal exponent of the arguments' parts
    bool cuts;      // arguments on and near branch cuts make sense
};

inline void r_exp(mpc_t o, const mpc_t a, const mpc_t) { mpc_exp(o, a, MPC_RNDNN); }
inline void r_log(mpc_t o, const mpc_t a, const mpc_t) { mpc_log(o, a, MPC_RNDNN); }
inline void r_log10(mpc_t o, const mpc_t a, const mpc_t) { mpc_log10(o, a, MPC_RNDNN); }
inline void r_sqrt(mpc_t o, const mpc_t a, const mpc_t) { mpc_sqrt(o, a, MPC_RNDNN); }
inline void r_sin(mpc_t o, const mpc_t a, const mpc_t) { mpc_sin(o, a, MPC_RNDNN); }
inline void r_cos(mpc_t o, const mpc_t a, const mpc_t) { mpc_cos(o, a, MPC_RNDNN); }
inline void r_tan(mpc_t o, const mpc_t a, const mpc_t) { mpc_tan(o, a, MPC_RNDNN); }
inline void r_sinh(mpc_t o, const mpc_t a, const mpc_t) { mpc_sinh(o, a, MPC_RNDNN); }
inline void r_cosh(mpc_t o, const mpc_t a, const mpc_t) { mpc_cosh(o, a, MPC_RNDNN); }
inline void r_tanh(mpc_t o, const mpc_t a, const mpc_t) { mpc_tanh(o, a, MPC_RNDNN); }
inline void r_asin(mpc_t o, const mpc_t a, const mpc_t) { mpc_asin(o, a, MPC_RNDNN); }
inline void r_acos(mpc_t o, const mpc_t a, const mpc_t) { mpc_acos(o, a, MPC_RNDNN); }
inline void r_atan(mpc_t o, const mpc_t a, const mpc_t) { mpc_atan(o, a, MPC_RNDNN); }
inline void r_sqr(mpc_t o, const mpc_t a, const mpc_t) { mpc_sqr(o, a, MPC_RNDNN); }
inline void r_add(mpc_t o, const mpc_t a, const mpc_t b) { mpc_add(o, a, b, MPC_RNDNN); }
inline void r_sub(mpc_t o, const mpc_t a, const mpc_t b) { mpc_sub(o, a, b, MPC_RNDNN); }
inline void r_mul(mpc_t o, const mpc_t a, const mpc_t b) { mpc_mul(o, a, b, MPC_RNDNN); }
inline void r_div(mpc_t o, const mpc_t a, const mpc_t b) { mpc_div(o, a, b, MPC_RNDNN); }
inline void r_pow(mpc_t o, const mpc_t a, const mpc_t b) { mpc_pow(o, a, b, MPC_RNDNN); }
inline void r_abs(mpc_t o, const mpc_t a, const mpc_t) {
    mpc_abs(mpc_realref(o), a, MPFR_RNDN);
    mpfr_set_ui(mpc_imagref(o), 0, MPFR_RNDN);
}
inline void r_arg(mpc_t o, const mpc_t a, const mpc_t) {
    mpc_arg(mpc_realref(o), a, MPFR_RNDN);
    mpfr_set_ui(mpc_imagref(o), 0, MPFR_RNDN);
}

inline const Routine* routines(int& count) {
    static const Routine table[] = {
        {"ZMADD", Kind::binary, nullptr, nullptr, ZMADD, r_add, 60, false},
        {"ZMSUB", Kind::binary, nullptr, nullptr, ZMSUB, r_sub, 60, false},
        {"ZMMPY", Kind::binary, nullptr, nullptr, ZMMPY, r_mul, 60, false},
        {"ZMDIV", Kind::binary, nullptr, nullptr, ZMDIV, r_div, 60, false},
        {"ZMSQR", Kind::unary, ZMSQR, nullptr, nullptr, r_sqr, 60, false},
        {"ZMABS", Kind::real, nullptr, ZMABS, nullptr, r_abs, 60, false},
        {"ZMARG", Kind::real, nullptr, ZMARG, nullptr, r_arg, 60, true},
        {"ZMEXP", Kind::unary, ZMEXP, nullptr, nullptr, r_exp, 3, false},
        {"ZMLN", Kind::unary, ZMLN, nullptr, nullptr, r_log, 60, true},
        {"ZMLG10", Kind::unary, ZMLG10, nullptr, nullptr, r_log10, 60, true},
        {"ZMSQRT", Kind::unary, ZMSQRT, nullptr, nullptr, r_sqrt, 60, true},
        {"ZMSIN", Kind::unary, ZMSIN, nullptr, nullptr, r_sin, 3, false},
        {"ZMCOS", Kind::unary, ZMCOS, nullptr, nullptr, r_cos, 3, false},
        {"ZMTAN", Kind::unary, ZMTAN, nullptr, nullptr, r_tan, 3, false},
        {"ZMSINH", Kind::unary, ZMSINH, nullptr, nullptr, r_sinh, 3, false},
        {"ZMCOSH", Kind::unary, ZMCOSH, nullptr, nullptr, r_cosh, 3, false},
        {"ZMTANH", Kind::unary, ZMTANH, nullptr, nullptr, r_tanh, 3, false},
        {"ZMASIN", Kind::unary, ZMASIN, nullptr, nullptr, r_asin, 60, true},
        {"ZMACOS", Kind::unary, ZMACOS, nullptr, nullptr, r_acos, 60, true},
        {"ZMATAN", Kind::unary, ZMATAN, nullptr, nullptr, r_atan, 60, true},
        {"ZMPWR", Kind::binary, nullptr, nullptr, ZMPWR, r_pow, 4, true},
    };
    count = sizeof table / sizeof table[0];
    return table;
}

// The cut profile that belongs to a routine (general for the others).
inline int cut_profile(const char* name) {
    const std::string n = name;
    if (n == "ZMASIN" || n == "ZMACOS") return cut_real;
    if (n == "ZMATAN") return cut_imag;
    return cut_neg;
}

// One case: arguments of `profile` (the second argument of a binary routine
// is general, and for ZMPWR a modest exponent), the routine at NDIG = ndig,
// the reference and the judgement.  Returns true when acceptable.
struct Outcome {
    bool ok = true;
    int exact = 0;
    int negligible = 0;
    std::string why;
};

inline Outcome run_case(const Routine& r, ZRandom& rnd, int ndig, int profile) {
    Outcome out;
    ZMNumber a{}, b{}, c{};
    const int save = FM.NDIG;
    FM.NDIG = ndig;
    rnd.make(a, ndig, profile, r.maxexp);
    if (r.kind == Kind::binary) {
        if (std::string(r.name) == "ZMPWR") {
            rnd.fm().magnitude(b.re, ndig, -2, 1);
            rnd.fm().magnitude(b.im, ndig, -2, 1);
            if (rnd.fm().chance(0.3)) FMI2M(0, b.im);
        } else {
            rnd.make(b, ndig, rnd.fm().chance(0.5) ? general : profile, r.maxexp);
        }
    }
    const ZMNumber a0 = a, b0 = b;
    if (r.kind == Kind::unary) r.zm_unary(a, c);
    else if (r.kind == Kind::binary) r.zm_binary(a, b, c);
    else {
        r.zm_real(a, c.re);
        FMI2M(0, c.im);
    }
    FM.NDIG = ndig;
    mpc_t ma, mb, ref;
    // Decimal digits are not binary fractions: the arguments are held with
    // far more bits than the result needs, so that the cancellation near the
    // unit circle and the branch points does not reach the reference.
    mpc_init2(ma, 4 * ref_bits(ndig));
    mpc_init2(mb, 4 * ref_bits(ndig));
    mpc_init2(ref, 4 * ref_bits(ndig));
    to_mpc(a0, ndig, ma);
    to_mpc(b0, ndig, mb);
    r.ref(ref, ma, mb);
    out.ok = judge_both(c, ref, ndig, out.exact, out.why, &out.negligible);
    if (!out.ok) {
        out.why = std::string(r.name) + " " + profile_name(profile) + " ndig " + std::to_string(ndig) + " of " +
                  show(a0, ndig) + (r.kind == Kind::binary ? " and " + show(b0, ndig) : "") + ": " + out.why;
    }
    mpc_clear(ma);
    mpc_clear(mb);
    mpc_clear(ref);
    FM.NDIG = save;
    return out;
}

}  // namespace zmo
