// The typed operations: the only way the calculator reaches the FM, IM and ZM
// routines.  Each member converts any operand that is not of the working kind
// into a static temporary, calls one package routine and hands back the
// result.  The layer keeps no state but its temporaries, does no rounding or
// checking of its own, and is not re-entrant.  A result may be the same object
// as an operand.
//
// Letters in a name: F typed real (FMNumber), M typed integer (IMNumber),
// Z typed complex (ZMNumber), I machine integer, S text (address, length).
//
// Calling forms: a two-operand operator or two-argument function takes
// (result, left, right) and returns the result; a unary operator or
// one-argument function takes (result, operand); an assignment takes
// (target, source); a comparison takes (left, right) and returns a logical.
#pragma once

#include "fm/fmnumber.h"

// Assignments.
void ASSIGN_IM(int& target, IMNumber& source);           // IMM2I
void ASSIGN_FF(FMNumber& target, FMNumber& source);      // FMCOPY
void ASSIGN_MM(IMNumber& target, IMNumber& source);      // the IM copy
void ASSIGN_ZF(ZMNumber& target, FMNumber& source);      // ZMCMPX(source, 0)
void ASSIGN_ZM(ZMNumber& target, IMNumber& source);      // IMI2FM, then ZMCMPX(., 0)
void ASSIGN_ZZ(ZMNumber& target, ZMNumber& source);      // ZMCOPY

// Comparisons.
bool NE_FI(FMNumber& left, int right);
bool GT_FI(FMNumber& left, int right);
bool LT_FI(FMNumber& left, int right);
bool GT_MI(IMNumber& left, int right);
bool GE_FF(FMNumber& left, FMNumber& right);
bool LE_FF(FMNumber& left, FMNumber& right);

// Arithmetic.
FMNumber& ADD_FF(FMNumber& result, FMNumber& left, FMNumber& right);
ZMNumber& ADD_ZZ(ZMNumber& result, ZMNumber& left, ZMNumber& right);
FMNumber& SUB_FM(FMNumber& result, FMNumber& left, IMNumber& right);
ZMNumber& SUB_ZZ(ZMNumber& result, ZMNumber& left, ZMNumber& right);
FMNumber& NEG_F(FMNumber& result, FMNumber& operand);
FMNumber& MPY_FI(FMNumber& result, FMNumber& left, int right);
ZMNumber& MPY_ZZ(ZMNumber& result, ZMNumber& left, ZMNumber& right);
FMNumber& DIV_FI(FMNumber& result, FMNumber& left, int right);
IMNumber& DIV_MI(IMNumber& result, IMNumber& left, int right);   // integer quotient
ZMNumber& DIV_ZZ(ZMNumber& result, ZMNumber& left, ZMNumber& right);
FMNumber& POW_FI(FMNumber& result, FMNumber& left, int right);
ZMNumber& POW_ZZ(ZMNumber& result, ZMNumber& left, ZMNumber& right);

// Intrinsic-style functions.
FMNumber& ABS_Z(FMNumber& result, ZMNumber& operand);
FMNumber& ACOS_F(FMNumber& result, FMNumber& operand);
ZMNumber& ACOS_Z(ZMNumber& result, ZMNumber& operand);
ZMNumber& ASIN_Z(ZMNumber& result, ZMNumber& operand);
ZMNumber& ATAN_Z(ZMNumber& result, ZMNumber& operand);
FMNumber& ATAN2_FF(FMNumber& result, FMNumber& left, FMNumber& right);  // FMATN2(left, right)
// The imaginary part is *right, or exactly 0 when right is null.
ZMNumber& CMPLX_FF(ZMNumber& result, FMNumber& left, FMNumber* right = nullptr);
ZMNumber& CONJG_Z(ZMNumber& result, ZMNumber& operand);
ZMNumber& COS_Z(ZMNumber& result, ZMNumber& operand);
ZMNumber& COSH_Z(ZMNumber& result, ZMNumber& operand);
ZMNumber& SIN_Z(ZMNumber& result, ZMNumber& operand);
ZMNumber& SINH_Z(ZMNumber& result, ZMNumber& operand);
ZMNumber& TAN_Z(ZMNumber& result, ZMNumber& operand);
ZMNumber& TANH_Z(ZMNumber& result, ZMNumber& operand);
ZMNumber& SQRT_Z(ZMNumber& result, ZMNumber& operand);
ZMNumber& EXP_Z(ZMNumber& result, ZMNumber& operand);
ZMNumber& LOG_Z(ZMNumber& result, ZMNumber& operand);
ZMNumber& LOG10_Z(ZMNumber& result, ZMNumber& operand);
FMNumber& EXP_F(FMNumber& result, FMNumber& operand);
FMNumber& IMAG_Z(FMNumber& result, ZMNumber& operand);
FMNumber& REAL_Z(FMNumber& result, ZMNumber& operand);
IMNumber& INT_Z(IMNumber& result, ZMNumber& operand);     // real part toward zero
IMNumber& NINT_Z(IMNumber& result, ZMNumber& operand);    // real part to nearest
FMNumber& MOD_FF(FMNumber& result, FMNumber& left, FMNumber& right);
IMNumber& MOD_MM(IMNumber& result, IMNumber& left, IMNumber& right);
FMNumber& MODULO_FF(FMNumber& result, FMNumber& left, FMNumber& right);
FMNumber& SIGN_FF(FMNumber& result, FMNumber& left, FMNumber& right);

// Conversions.
FMNumber& CONV_FI(FMNumber& result, int operand);
FMNumber& CONV_FS(FMNumber& result, const char* text, int length);  // FMST2M
IMNumber& CONV_MI(IMNumber& result, int operand);
IMNumber& CONV_MF(IMNumber& result, FMNumber& operand);             // IMFM2I, truncation

// FMFORM: value into the output text under a format such as "1PE120.100".
void FORM_F(const char* format, int format_length, FMNumber& value, char* out,
            int out_length);
// True when FORM_F writes value as plain digits under an exponential format:
// no special-value word, no warning and no setting changed.  Then the
// formatting may be put off, as long as the same value is formatted later
// under the same settings.
bool FORM_F_IS_PLAIN(const FMNumber& value);

// Set-up, called once by the main program before any other member.
void SETUP_FM(int ndigits);   // FMSET
void SETUP_ZM(int ndigits);   // complex output-form settings to 1 and 1, then FMSET
