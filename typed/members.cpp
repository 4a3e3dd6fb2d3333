// The typed operations the calculator calls.  Each converts what is not of
// the working kind into a static temporary, calls one package routine and
// hands back the result; flags, warnings and rounding are the routine's.
#include "typed/typed.h"

#include "fm/arith.h"
#include "fm/intpart.h"
#include "fm/ipwr.h"
#include "fm/machine.h"
#include "fm/textio.h"
#include "fmfunc/exp.h"
#include "fmfunc/invtrig.h"
#include "im/im.h"
#include "typed/detail.h"
#include "zm/arith.h"
#include "zm/func.h"

#include <cmath>
#include <cstdint>

using namespace typed_detail;

namespace typed_detail {

// The temporaries declared in detail.h. Any routine in this file may overwrite them, so nothing
// may be kept in them across typed calls. T2 serves as the zero imaginary part.
FMNumber T1, T2;
IMNumber M1, M2;
ZMNumber Z1, Z2;

}  // namespace typed_detail

// ---- Assignments ----

void ASSIGN_IM(int& target, IMNumber& source) { IMM2I(source, target); }

// Target first here, while the package routine takes the source first.
void ASSIGN_FF(FMNumber& target, FMNumber& source) { FMCOPY(source, target); }

void ASSIGN_MM(IMNumber& target, IMNumber& source) { IMCOPY(source, target); }

void ASSIGN_ZF(ZMNumber& target, FMNumber& source) {
    // A real becomes complex with a zero imaginary part.
    FMI2M(0, T2);
    ZMCMPX(source, T2, target);
}

void ASSIGN_ZM(ZMNumber& target, IMNumber& source) {
    // The Integer is converted to a real in T1 first, because ZMCMPX takes two reals.
    IMI2FM(source, T1);
    FMI2M(0, T2);
    ZMCMPX(T1, T2, target);
}

void ASSIGN_ZZ(ZMNumber& target, ZMNumber& source) { ZMCOPY(source, target); }

// ---- Comparisons: the machine integer converted exactly ----

bool NE_FI(FMNumber& left, int right) {
    // The machine integer is converted to a number, then FMCOMP compares by the relation's name.
    FMI2M(right, T1);
    return FMCOMP(left, "NE", T1);
}

bool GT_FI(FMNumber& left, int right) {
    FMI2M(right, T1);
    return FMCOMP(left, "GT", T1);
}

bool LT_FI(FMNumber& left, int right) {
    FMI2M(right, T1);
    return FMCOMP(left, "LT", T1);
}

bool GT_MI(IMNumber& left, int right) {
    IMI2M(right, M1);
    return IMCOMP(left, "GT", M1);
}

bool GE_FF(FMNumber& left, FMNumber& right) { return FMCOMP(left, "GE", right); }

bool LE_FF(FMNumber& left, FMNumber& right) { return FMCOMP(left, "LE", right); }

// ---- Arithmetic ----

FMNumber& ADD_FF(FMNumber& result, FMNumber& left, FMNumber& right) {
    FMADD(left, right, result);
    return result;
}

ZMNumber& ADD_ZZ(ZMNumber& result, ZMNumber& left, ZMNumber& right) {
    ZMADD(left, right, result);
    return result;
}

FMNumber& SUB_FM(FMNumber& result, FMNumber& left, IMNumber& right) {
    // The Integer operand is converted into T1, then subtracted.
    IMI2FM(right, T1);
    FMSUB(left, T1, result);
    return result;
}

ZMNumber& SUB_ZZ(ZMNumber& result, ZMNumber& left, ZMNumber& right) {
    ZMSUB(left, right, result);
    return result;
}

FMNumber& NEG_F(FMNumber& result, FMNumber& operand) {
    // The negation is built in T1 and then copied, so result may be the same object as operand.
    negate_copy(operand, T1);
    FMCOPY(T1, result);
    return result;
}

FMNumber& MPY_FI(FMNumber& result, FMNumber& left, int right) {
    FMMPYI(left, right, result);
    return result;
}

ZMNumber& MPY_ZZ(ZMNumber& result, ZMNumber& left, ZMNumber& right) {
    ZMMPY(left, right, result);
    return result;
}

FMNumber& DIV_FI(FMNumber& result, FMNumber& left, int right) {
    FMDIVI(left, right, result);
    return result;
}

IMNumber& DIV_MI(IMNumber& result, IMNumber& left, int right) {
    IMDIVI(left, right, result);
    return result;
}

ZMNumber& DIV_ZZ(ZMNumber& result, ZMNumber& left, ZMNumber& right) {
    ZMDIV(left, right, result);
    return result;
}

FMNumber& POW_FI(FMNumber& result, FMNumber& left, int right) {
    FMIPWR(left, right, result);
    return result;
}

ZMNumber& POW_ZZ(ZMNumber& result, ZMNumber& left, ZMNumber& right) {
    ZMPWR(left, right, result);
    return result;
}

// ---- Functions ----

FMNumber& ABS_Z(FMNumber& result, ZMNumber& operand) {
    ZMABS(operand, result);
    return result;
}

FMNumber& ACOS_F(FMNumber& result, FMNumber& operand) {
    FMACOS(operand, result);
    return result;
}

ZMNumber& ACOS_Z(ZMNumber& result, ZMNumber& operand) {
    ZMACOS(operand, result);
    return result;
}

ZMNumber& ASIN_Z(ZMNumber& result, ZMNumber& operand) {
    ZMASIN(operand, result);
    return result;
}

ZMNumber& ATAN_Z(ZMNumber& result, ZMNumber& operand) {
    ZMATAN(operand, result);
    return result;
}

FMNumber& ATAN2_FF(FMNumber& result, FMNumber& left, FMNumber& right) {
    FMATN2(left, right, result);
    return result;
}

ZMNumber& CMPLX_FF(ZMNumber& result, FMNumber& left, FMNumber* right) {
    // With no imaginary part given, T2 holds zero and serves in its place.
    if (right == nullptr) {
        FMI2M(0, T2);
        right = &T2;
    }
    ZMCMPX(left, *right, result);
    return result;
}

ZMNumber& CONJG_Z(ZMNumber& result, ZMNumber& operand) {
    ZMCONJ(operand, result);
    return result;
}

ZMNumber& COS_Z(ZMNumber& result, ZMNumber& operand) {
    ZMCOS(operand, result);
    return result;
}

ZMNumber& COSH_Z(ZMNumber& result, ZMNumber& operand) {
    ZMCOSH(operand, result);
    return result;
}

ZMNumber& SIN_Z(ZMNumber& result, ZMNumber& operand) {
    ZMSIN(operand, result);
    return result;
}

ZMNumber& SINH_Z(ZMNumber& result, ZMNumber& operand) {
    ZMSINH(operand, result);
    return result;
}

ZMNumber& TAN_Z(ZMNumber& result, ZMNumber& operand) {
    ZMTAN(operand, result);
    return result;
}

ZMNumber& TANH_Z(ZMNumber& result, ZMNumber& operand) {
    ZMTANH(operand, result);
    return result;
}

ZMNumber& SQRT_Z(ZMNumber& result, ZMNumber& operand) {
    ZMSQRT(operand, result);
    return result;
}

ZMNumber& EXP_Z(ZMNumber& result, ZMNumber& operand) {
    ZMEXP(operand, result);
    return result;
}

ZMNumber& LOG_Z(ZMNumber& result, ZMNumber& operand) {
    ZMLN(operand, result);
    return result;
}

ZMNumber& LOG10_Z(ZMNumber& result, ZMNumber& operand) {
    ZMLG10(operand, result);
    return result;
}

FMNumber& EXP_F(FMNumber& result, FMNumber& operand) {
    FMEXP(operand, result);
    return result;
}

FMNumber& IMAG_Z(FMNumber& result, ZMNumber& operand) {
    ZMIMAG(operand, result);
    return result;
}

FMNumber& REAL_Z(FMNumber& result, ZMNumber& operand) {
    ZMREAL(operand, result);
    return result;
}

IMNumber& INT_Z(IMNumber& result, ZMNumber& operand) {
    // Only the real part counts. FMINT keeps its integer part in place in T1 before conversion to
    // an Integer.
    ZMREAL(operand, T1);
    FMINT(T1, T1);
    IMFM2I(T1, result);
    return result;
}

IMNumber& NINT_Z(IMNumber& result, ZMNumber& operand) {
    ZMREAL(operand, T1);
    // As INT_Z, but FMNINT rounds to the nearest integer.
    FMNINT(T1, T1);
    IMFM2I(T1, result);
    return result;
}

FMNumber& MOD_FF(FMNumber& result, FMNumber& left, FMNumber& right) {
    FMMOD(left, right, result);
    return result;
}

IMNumber& MOD_MM(IMNumber& result, IMNumber& left, IMNumber& right) {
    IMMOD(left, right, result);
    return result;
}

// The remainder with the sign of the divisor: FMMOD's remainder (sign of
// the dividend) moved by one divisor when the signs differ.  The signs are
// read before anything is stored, since the result may be an operand.
FMNumber& MODULO_FF(FMNumber& result, FMNumber& left, FMNumber& right) {
    const bool opposite = (left[1] < 0 && right[1] > 0) || (left[1] > 0 && right[1] < 0);
    FMMOD(left, right, T1);
    // A zero remainder is never moved. With left = -7 and right = 3, a remainder of -1 becomes 2.
    if (T1[1] != 0 && opposite) FMADD(T1, right, T1);
    // Stored only at the end, so an operand that aliases result is read intact until then.
    FMCOPY(T1, result);
    return result;
}

FMNumber& SIGN_FF(FMNumber& result, FMNumber& left, FMNumber& right) {
    FMSIGN(left, right, result);
    return result;
}

// ---- Conversions ----

FMNumber& CONV_FI(FMNumber& result, int operand) {
    FMI2M(operand, result);
    return result;
}

IMNumber& CONV_MI(IMNumber& result, int operand) {
    IMI2M(operand, result);
    return result;
}

IMNumber& CONV_MF(IMNumber& result, FMNumber& operand) {
    IMFM2I(operand, result);
    return result;
}

void FORM_F(const char* format, int format_length, FMNumber& value, char* out, int out_length) {
    FMFORM(format, format_length, value, out, out_length);
}

// Conservative: the settings hold numbers in a power-of-ten base (no base
// conversion, which could fail), the value is neither UNKNOWN nor an
// overflow or underflow, and it is zero or has whole digits in range and an
// exponent the output accepts.
bool FORM_F_IS_PLAIN(const FMNumber& value) {
    const int ndig = FM.NDIG;
    // Digits out of range, a base not matching the saved base, or a base outside [2, MBSMAX] all
    // fail.
    if (ndig < 1 || ndig > NDG2MX || FM.MBASE != FM.MBSAVD || !(FM.MBASE >= 2 && FM.MBASE <= FM.MBSMAX))
        return false;
    bool power_of_ten = false;
    // Accepts only bases 10 through 1e9.
    for (double p = 10; p <= 1e9 && !power_of_ten; p *= 10) power_of_ten = FM.MBASE == p;
    if (!power_of_ten) return false;
    const double e = value[0];
    // An UNKNOWN, overflow or underflow exponent goes through the full formatting path.
    if (e == FM.MEXUNK || e == FM.MEXOVF || e == FM.MEXUNF) return false;
    // Inside the range tested first, a word is whole when it survives a
    // round trip through a 64-bit integer.
    auto whole = [](double v) { return v == static_cast<double>(static_cast<std::int64_t>(v)); };
    const double d1 = value[1];
    // The first digit carries the sign, so its magnitude must be below MBASE. The negated tests
    // also reject NaN.
    if (!(std::fabs(d1) < FM.MBASE) || !whole(d1)) return false;
    // Zero passes without looking at its exponent or later digits.
    if (d1 == 0) return true;
    // An exponent beyond MEXPIN + 1 in magnitude, or a fractional one, fails.
    if (!(std::fabs(e) <= FM.MEXPIN + 1.0) || !whole(e)) return false;
    for (int k = 2; k <= ndig; ++k) {
        const double v = value[k];
        // Later digits must lie in [0, MBASE) and be whole.
        if (!(v >= 0 && v < FM.MBASE) || !whole(v)) return false;
    }
    return true;
}

// ---- Set-up ----

void SETUP_FM(int ndigits) { FMSET(ndigits); }

void SETUP_ZM(int ndigits) {
    // Both complex styles are set before FMSET runs.
    FM.ZFORM_STYLE = 1;
    FM.ZPRINT_STYLE = 1;
    FMSET(ndigits);
}
