// The intrinsic-style functions over the value classes: each is one package
// routine where the package has one, otherwise a few exact digit steps on
// the number's words.
#include <cmath>

#include "fm/arith.h"
#include "fm/intpart.h"
#include "fm/machine.h"
#include "fm/messages.h"
#include "fm/special.h"
#include "fmfunc/exp.h"
#include "fmfunc/hyperbolic.h"
#include "fmfunc/invtrig.h"
#include "fmfunc/log.h"
#include "fmfunc/trig.h"
#include "im/im.h"
#include "typed/typed.h"
#include "typed/values.h"
#include "zm/arith.h"
#include "zm/func.h"

namespace quillon {

namespace {

// The accuracy word (index -1) of a newly built number: NDIG times ALG2MB, rounded.
double fresh_accuracy() { return std::round(static_cast<float>(FM.NDIG) * FM.ALG2MB); }

// NDIG clamped to [2, NDG2MX], so the digit loops below stay in bounds. For example, NDIG 1 gives
// 2.
int ndig() { return FM.NDIG < 2 ? 2 : (FM.NDIG > NDG2MX ? NDG2MX : FM.NDIG); }

// An exponent word at or beyond MEXOVF marks a value that is not an ordinary finite number. The
// helpers below pass such values through untouched.
bool special(const FMNumber& x) { return std::fabs(x[0]) >= FM.MEXOVF; }

// MBASE**(e - 1): first digit 1, exponent e, other digits 0.
void unit_at(int e, FMNumber& x) {
    // A value is 0.d1d2... times MBASE**x[0]. In base 10, unit_at(3) is 0.1 × 10**3 = 100.
    x[-1] = fresh_accuracy();
    x[0] = e;
    x[1] = 1;
    for (int k = 2; k <= ndig(); ++k) x[k] = 0;
}

template <class F>
Real real_function(const Real& x, F routine) {
    Real r;
    // The routine writes straight into the fresh result's words.
    routine(x.number(), r.number());
    return r;
}

template <class F>
Complex complex_function(const Complex& x, F routine) {
    Complex r;
    routine(x.number(), r.number());
    return r;
}

// A routine of one real argument applied to each part.
template <class F>
Complex each_part(const Complex& x, F routine) {
    Complex r;
    // Used for rounding and scaling, which have no complex routine of their own: the real and
    // imaginary parts are handled independently.
    routine(x.number().re, r.number().re);
    routine(x.number().im, r.number().im);
    return r;
}

// Whether a finite x has a nonzero digit after its integer part.
bool has_fraction(const FMNumber& x) {
    // Zero has no fraction.
    if (x[1] == 0) return false;
    const double e = x[0];
    // An exponent of 0 or less with a nonzero first digit means 0 < |x| < 1, so all of it is
    // fraction.
    if (e <= 0) return true;
    // Digits after the e-th are fractional. In base 10, 12.5 is 0.125 × 10**2: e = 2 and x[3] = 5,
    // so the result is true.
    for (int k = static_cast<int>(e) + 1; k <= ndig(); ++k)
        if (x[k] != 0) return true;
    return false;
}

// CEILING (up) and FLOOR: the integer part, then one step toward the side
// the fraction lies on.  Exact: the step cannot carry past NDIG digits.
void ceiling_or_floor(FMNumber& x, FMNumber& r, bool up) {
    // Decided from x before FMINT. For floor of -2.5, FMINT gives -2 and the fraction lies below,
    // so -1 is added: -3. Ceiling of -2.5 takes no step and stays -2.
    const bool step = !special(x) && has_fraction(x) && ((x[1] > 0) == up);
    FMINT(x, r);
    if (step) {
        // Static so that no number is built on each call; FMI2M resets it every time.
        static FMNumber one;
        FMI2M(up ? 1 : -1, one);
        FMADD(r, one, r);
    }
}

void ceiling_part(FMNumber& x, FMNumber& r) { ceiling_or_floor(x, r, true); }
void floor_part(FMNumber& x, FMNumber& r) { ceiling_or_floor(x, r, false); }

void fraction_part(FMNumber& x, FMNumber& r) {
    FMCOPY(x, r);
    // An exponent of 0 keeps the digits and sign and gives x / MBASE**e. In base 10, 12.5 becomes
    // 0.125. Zero and special values keep their exponent.
    if (!special(x) && r[1] != 0) r[0] = 0;
}

// x * MBASE**i by moving the exponent; a result beyond the exponent range
// becomes OVERFLOW or UNDERFLOW with KFLAG -5 or -6, as any result does.
void scale_part(FMNumber& x, int i, FMNumber& r) {
    FMCOPY(x, r);
    // Cleared first, so an early return for special values or zero reports success.
    FM.KFLAG = 0;
    if (special(x) || r[1] == 0) return;
    r[0] += i;
    ++FM.KLEVEL;
    // FMLIMT turns an exponent outside the range into OVERFLOW or UNDERFLOW.
    FMLIMT(r);
    --FM.KLEVEL;
}

void largest(FMNumber& x) {
    x[-1] = fresh_accuracy();
    // Every digit MBASE - 1 at exponent MEXPMX + 1, the exponent maxexponent reports. In base 10
    // with 3 digits this is 0.999 × 10**(MEXPMX+1).
    x[0] = FM.MEXPMX + 1;
    for (int k = 1; k <= ndig(); ++k) x[k] = FM.MBASE - 1;
}

// 0.1 × MBASE**(-MEXPMX), at the exponent minexponent reports.
void smallest(FMNumber& x) { unit_at(-FM.MEXPMX, x); }

}  // namespace

Real abs(const Real& x) { return real_function(x, FMABS); }
Integer abs(const Integer& x) {
    Integer r;
    IMABS(x.number(), r.number());
    return r;
}
Real abs(const Complex& x) {
    Real r;
    ABS_Z(r.number(), x.number());
    return r;
}

Real acos(const Real& x) { return real_function(x, FMACOS); }
Complex acos(const Complex& x) { return complex_function(x, ZMACOS); }
Real asin(const Real& x) { return real_function(x, FMASIN); }
Complex asin(const Complex& x) { return complex_function(x, ZMASIN); }
Real atan(const Real& x) { return real_function(x, FMATAN); }
Complex atan(const Complex& x) { return complex_function(x, ZMATAN); }
Real atan2(const Real& y, const Real& x) {
    Real r;
    FMATN2(y.number(), x.number(), r.number());
    return r;
}

Real aimag(const Complex& x) { return x.imag(); }
Real aint(const Real& x) { return real_function(x, FMINT); }
Complex aint(const Complex& x) { return each_part(x, FMINT); }
Real anint(const Real& x) { return real_function(x, FMNINT); }
Complex anint(const Complex& x) { return each_part(x, FMNINT); }

// BTEST: (|x| / 2**pos) mod 2, from IMPWR, IMDIV, IMABS and IMMOD.  A bit
// beyond the largest Integer is 0 without forming its power of 2.
bool btest(const Integer& x, int pos) {
    // A bit position beyond what IMDMAX digits of base MBASE can hold is 0. The test uses |x|, so
    // a negative x gives the bits of its magnitude.
    if (pos < 0 || pos > IMDMAX * std::log2(FM.MBASE) + 1) return false;
    Integer two(2), power, magnitude, quotient, bit;
    Integer exponent(pos);
    IMPWR(two.number(), exponent.number(), power.number());
    IMABS(x.number(), magnitude.number());
    IMDIV(magnitude.number(), power.number(), quotient.number());
    IMMOD(quotient.number(), two.number(), bit.number());
    return bit != 0;
}

Real ceiling(const Real& x) { return real_function(x, ceiling_part); }
Complex ceiling(const Complex& x) { return each_part(x, ceiling_part); }
Real floor(const Real& x) { return real_function(x, floor_part); }
Complex floor(const Complex& x) { return each_part(x, floor_part); }

Complex cmplx(const Real& re) {
    Complex r;
    // A null imaginary part makes CMPLX_FF use zero.
    CMPLX_FF(r.number(), re.number());
    return r;
}
Complex cmplx(const Real& re, const Real& im) {
    Complex r;
    CMPLX_FF(r.number(), re.number(), &im.number());
    return r;
}
Complex cmplx(const Integer& re) { return Complex(re); }
Complex cmplx(const Integer& re, const Integer& im) { return Complex(Real(re), Real(im)); }
Complex conjg(const Complex& x) { return complex_function(x, ZMCONJ); }

Real cos(const Real& x) { return real_function(x, FMCOS); }
Complex cos(const Complex& x) { return complex_function(x, ZMCOS); }
Real cosh(const Real& x) { return real_function(x, FMCOSH); }
Complex cosh(const Complex& x) { return complex_function(x, ZMCOSH); }
Real sin(const Real& x) { return real_function(x, FMSIN); }
Complex sin(const Complex& x) { return complex_function(x, ZMSIN); }
Real sinh(const Real& x) { return real_function(x, FMSINH); }
Complex sinh(const Complex& x) { return complex_function(x, ZMSINH); }
Real tan(const Real& x) { return real_function(x, FMTAN); }
Complex tan(const Complex& x) { return complex_function(x, ZMTAN); }
Real tanh(const Real& x) { return real_function(x, FMTANH); }
Complex tanh(const Complex& x) { return complex_function(x, ZMTANH); }
Real exp(const Real& x) { return real_function(x, FMEXP); }
Complex exp(const Complex& x) { return complex_function(x, ZMEXP); }
Real log(const Real& x) { return real_function(x, FMLN); }
Complex log(const Complex& x) { return complex_function(x, ZMLN); }
Real log10(const Real& x) { return real_function(x, FMLG10); }
Complex log10(const Complex& x) { return complex_function(x, ZMLG10); }
Real sqrt(const Real& x) { return real_function(x, FMSQRT); }
Complex sqrt(const Complex& x) { return complex_function(x, ZMSQRT); }

Real dble(const Real& x) { return x; }
Real dble(const Integer& x) { return Real(x); }
Real dble(const Complex& x) { return x.real(); }
// Reports NDIG as set, not the clamped ndig().
int digits(const Real&) { return FM.NDIG; }
int digits(const Integer&) { return FM.NDIG; }
int digits(const Complex&) { return FM.NDIG; }

Real dim(const Real& x, const Real& y) {
    Real r;
    FMDIM(x.number(), y.number(), r.number());
    return r;
}
Integer dim(const Integer& x, const Integer& y) {
    Integer r;
    IMDIM(x.number(), y.number(), r.number());
    return r;
}

Real epsilon(const Real&) {
    Real r;
    // unit_at(2 - n) is MBASE**(1 - n). In base 10 with 3 digits that is 0.01, the gap between 1
    // and the next value, 1.01.
    unit_at(2 - ndig(), r.number());
    return r;
}

int exponent(const Real& x) {
    const FMNumber& v = x.number();
    // Special values give IUNKNV, and zero gives exponent 0.
    if (special(v)) return FM.IUNKNV;
    return v[1] == 0 ? 0 : static_cast<int>(v[0]);
}

Real fraction(const Real& x) { return real_function(x, fraction_part); }
Complex fraction(const Complex& x) { return each_part(x, fraction_part); }

Real huge(const Real&) {
    Real r;
    largest(r.number());
    return r;
}
Integer huge(const Integer&) {
    Integer r;
    IMBIG(r.number());
    return r;
}
Complex huge(const Complex&) {
    Complex r;
    largest(r.number().re);
    largest(r.number().im);
    return r;
}

Integer integer(const Real& x) { return Integer(x); }
Integer integer(const Integer& x) { return x; }
Integer integer(const Complex& x) { return Integer(x); }
Integer nint(const Real& x) {
    // Static scratch: the rounded real is held here only until IMFM2I converts it.
    static FMNumber t;
    FMNINT(x.number(), t);
    Integer r;
    IMFM2I(t, r.number());
    return r;
}
Integer nint(const Integer& x) { return x; }
Integer nint(const Complex& x) {
    Integer r;
    NINT_Z(r.number(), x.number());
    return r;
}

int maxexponent(const Real&) { return FM.MEXPMX + 1; }
int minexponent(const Real&) { return -FM.MEXPMX; }

Real mod(const Real& x, const Real& y) {
    Real r;
    MOD_FF(r.number(), x.number(), y.number());
    return r;
}
Integer mod(const Integer& x, const Integer& y) {
    Integer r;
    MOD_MM(r.number(), x.number(), y.number());
    return r;
}
Real modulo(const Real& x, const Real& y) {
    Real r;
    MODULO_FF(r.number(), x.number(), y.number());
    return r;
}
// The Integer twin of MODULO_FF: IMMOD, then one divisor added when the
// remainder is nonzero and the operands' signs differ.
Integer modulo(const Integer& x, const Integer& y) {
    const IMNumber &a = x.number(), &b = y.number();
    // The signs are read before IMMOD runs. With x = -7 and y = 3, a remainder of -1 becomes -1 +
    // 3 = 2.
    const bool opposite = (a[1] < 0 && b[1] > 0) || (a[1] > 0 && b[1] < 0);
    Integer r;
    IMMOD(x.number(), y.number(), r.number());
    // A zero remainder and an UNKNOWN result are left as they are.
    if (opposite && r.number()[1] != 0 && !r.is_unknown()) IMADD(r.number(), y.number(), r.number());
    return r;
}

// NEAREST: one unit of the last digit away from x toward the sign of s, by
// digit steps; past the largest value OVERFLOW, from the smallest toward 0
// gives 0.  s = 0, or an UNKNOWN argument, gives UNKNOWN with KFLAG -4.
Real nearest(const Real& x, const Real& s) {
    Real r;
    FMNumber& v = r.number();
    const FMNumber &a = x.number(), &d = s.number();
    // Cleared so that every path except the two failure cases reports 0.
    FM.KFLAG = 0;
    // d[1] == 0 means s is zero.
    if (a[0] == FM.MEXUNK || d[0] == FM.MEXUNK || d[1] == 0) {
        FMSETSPECIAL(v, KSP_UNKNOWN, fresh_accuracy());
        FM.KFLAG = -4;
        return r;
    }
    const bool up = d[1] > 0;
    if (special(a)) {
        FMCOPY(x.number(), v);
        return r;
    }
    // From zero, the step is the smallest magnitude, with the sign of s.
    if (a[1] == 0) {
        smallest(v);
        if (!up) v[1] = -1;
        return r;
    }
    const int n = ndig();
    const double base = FM.MBASE;
    const double sign = a[1] < 0 ? -1 : 1;
    FMCOPY(x.number(), v);
    // Works on the magnitude; the sign is put back at the end.
    v[1] = std::fabs(v[1]);
    // Moving away from zero.
    if (up == (sign > 0)) {
        // Larger magnitude: add one in the last place.
        int k = n;
        // Adds 1 to the last digit and carries. In base 10 with 3 digits, 0.199 becomes 0.200.
        for (; k >= 1; --k) {
            if (v[k] + 1 < base) {
                v[k] += 1;
                break;
            }
            v[k] = 0;
        }
        if (k == 0) {
            // Every digit carried out, as when 0.999 × 10**2 (99.9) becomes 0.1 × 10**3 (100).
            unit_at(static_cast<int>(a[0]) + 1, v);
            if (v[0] > FM.MEXPMX + 1) {
                FMSETSPECIAL(v, KSP_POS_OVERFLOW, fresh_accuracy());
                FM.KFLAG = -5;
            }
        }
    } else {
        // Toward zero. A power of MBASE (first digit 1, the rest 0) needs a drop in exponent.
        bool power = v[1] == 1;
        for (int k = 2; k <= n && power; ++k) power = v[k] == 0;
        if (power) {
            // MBASE**(e-1): the next one down has all digits MBASE - 1.
            if (a[0] - 1 < -FM.MEXPMX) {
                FMI2M(0, v);
                return r;
            }
            v[0] = a[0] - 1;
            // In base 10, 0.100 × 10**2 (10) becomes 0.999 × 10**1 (9.99).
            for (int k = 1; k <= n; ++k) v[k] = base - 1;
        } else {
            int k = n;
            // Borrows: trailing zeros become MBASE - 1, then the last nonzero digit drops by one,
            // so 0.120 becomes 0.119. A nonzero digit always exists here, since v[1] is nonzero.
            for (; v[k] == 0; --k) v[k] = base - 1;
            v[k] -= 1;
        }
    }
    v[1] *= sign;
    return r;
}

// Decimal digits in NDIG - 1 digits of base MBASE, truncated. With MBASE 10 and NDIG 112 this is
// 111.
int precision(const Real&) { return static_cast<int>((FM.NDIG - 1) * std::log10(FM.MBASE)); }
int precision(const Integer&) { return static_cast<int>((FM.NDIG - 1) * std::log10(FM.MBASE)); }
int precision(const Complex&) { return static_cast<int>((FM.NDIG - 1) * std::log10(FM.MBASE)); }
int radix(const Real&) { return static_cast<int>(FM.MBASE); }
int radix(const Integer&) { return static_cast<int>(FM.MBASE); }
int radix(const Complex&) { return static_cast<int>(FM.MBASE); }
int range(const Real&) { return static_cast<int>(FM.MEXPMX * std::log10(FM.MBASE)); }
// Integer range comes from IMDMAX digits, not from the exponent limit.
int range(const Integer&) { return static_cast<int>(IMDMAX * std::log10(FM.MBASE)); }
int range(const Complex&) { return static_cast<int>(FM.MEXPMX * std::log10(FM.MBASE)); }

Real real(const Real& x) { return x; }
Real real(const Integer& x) { return Real(x); }
Real real(const Complex& x) { return x.real(); }

Real rrspacing(const Real& x) {
    Real r;
    FMNumber& v = r.number();
    FMCOPY(x.number(), v);
    if (!special(v) && v[1] != 0) {
        // With the exponent set to n and the sign dropped, the digits read as an integer. In base
        // 10 with 3 digits, 12.5 gives 125, that is |x| / spacing(x).
        v[0] = ndig();
        v[1] = std::fabs(v[1]);
    }
    return r;
}

Real scale(const Real& x, int i) {
    Real r;
    scale_part(x.number(), i, r.number());
    return r;
}
Complex scale(const Complex& x, int i) {
    Complex r;
    scale_part(x.number().re, i, r.number().re);
    // scale_part clears KFLAG, so the real part's flag is saved. It is restored unless the
    // imaginary part set a nonzero one.
    const int kflag = FM.KFLAG;
    scale_part(x.number().im, i, r.number().im);
    if (FM.KFLAG == 0) FM.KFLAG = kflag;
    return r;
}

// The exponent becomes i. In base 10, 12.5 with i = 1 goes to 0.125, then to 1.25.
Real set_exponent(const Real& x, int i) { return scale(fraction(x), i); }

Real sign(const Real& x, const Real& y) {
    Real r;
    SIGN_FF(r.number(), x.number(), y.number());
    return r;
}
Integer sign(const Integer& x, const Integer& y) {
    Integer r;
    IMSIGN(x.number(), y.number(), r.number());
    return r;
}

Real spacing(const Real& x) {
    Real r;
    const FMNumber& v = x.number();
    if (special(v)) {
        FMCOPY(x.number(), r.number());
        return r;
    }
    // One unit in the last place is MBASE**(e - n), built by unit_at(e - n + 1). In base 10 with 3
    // digits, 12.5 (e = 2) gives 0.1. Zero uses the smallest exponent.
    const double e = v[1] == 0 ? -FM.MEXPMX : v[0] - ndig() + 1;
    // Below the exponent range the spacing becomes tiny().
    if (e < -FM.MEXPMX) {
        smallest(r.number());
    } else {
        unit_at(static_cast<int>(e), r.number());
    }
    return r;
}

Real tiny(const Real&) {
    Real r;
    smallest(r.number());
    return r;
}
// The smallest positive Integer is 1.
Integer tiny(const Integer&) { return Integer(1); }
Complex tiny(const Complex&) {
    Complex r;
    smallest(r.number().re);
    smallest(r.number().im);
    return r;
}

Real max(const Real& a, const Real& b) {
    Real r;
    FMMAX(a.number(), b.number(), r.number());
    return r;
}
Integer max(const Integer& a, const Integer& b) {
    Integer r;
    IMMAX(a.number(), b.number(), r.number());
    return r;
}
Real min(const Real& a, const Real& b) {
    Real r;
    FMMIN(a.number(), b.number(), r.number());
    return r;
}
Integer min(const Integer& a, const Integer& b) {
    Integer r;
    IMMIN(a.number(), b.number(), r.number());
    return r;
}

}  // namespace quillon
