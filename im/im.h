// Multiple-precision integers.  An IMNumber has the FMNumber layout with the
// exponent word holding its digit count N, so its value is the N radix digits
// in words 1..N (the sign on word 1) and it carries no digit it does not need.
// Zero has N = 0.  At most IMDMAX digits: a result that needs more is UNKNOWN
// with KFLAG = -4 and the warning, never a wrong integer.
//
// Every routine here is exact.  Each raises KLEVEL, sets KFLAG = 0, traces
// its arguments and result when KTRACE is on, and leaves NDIG and KLEVEL as
// it found them.  A failure gives UNKNOWN (exponent MEXUNK, first digit 1)
// with KFLAG = -4; the warning is written at call level 1 with KWMODE on.
// An UNKNOWN argument, an overflow value or an array that is not a valid IM
// number counts as UNKNOWN.  Results may be the same IMNumber as any argument.
#pragma once

#include <cstdio>
#include <string_view>

#include "fm/fmnumber.h"

// The largest digit count of an IMNumber.
inline constexpr int IMDMAX = 256;

// ---- Conversions ----

// MA = IVAL.  Every int, INT_MIN included, in any radix.
void IMI2M(int IVAL, IMNumber& MA);
// IVAL = MA; beyond INTLIM the rule of FMM2I (IUNKNV, KFLAG = -4).
void IMM2I(IMNumber& MA, int& IVAL);
// MB = the integer part of the FMNumber MA (toward zero).
void IMFM2I(FMNumber& MA, IMNumber& MB);
// MB = MA as an FMNumber at the current NDIG (rounded when MA has more digits).
void IMI2FM(IMNumber& MA, FMNumber& MB);
// MB = MA: words -1..max(2, N), or -1..2 for the special values.
void IMCOPY(IMNumber& MA, IMNumber& MB);
// MA = the largest IMNumber: IMDMAX digits of MBASE - 1.
void IMBIG(IMNumber& MA);

// ---- Comparison ----

// MA LREL MB for LREL one of EQ NE LT GT LE GE (all upper or all lower
// case).  Exact.  Another relation, or two values of the same overflow kind,
// give false with KFLAG = -4 and a warning; an UNKNOWN argument gives false
// with KFLAG = -4 and no warning.
bool IMCOMP(IMNumber& MA, const char* LREL, IMNumber& MB);
void IMMAX(IMNumber& MA, IMNumber& MB, IMNumber& MC);   // MC = max(MA, MB)
void IMMIN(IMNumber& MA, IMNumber& MB, IMNumber& MC);   // MC = min(MA, MB)

// ---- Arithmetic ----

void IMABS(IMNumber& MA, IMNumber& MB);                  // MB = |MA|
void IMADD(IMNumber& MA, IMNumber& MB, IMNumber& MC);    // MC = MA + MB
void IMSUB(IMNumber& MA, IMNumber& MB, IMNumber& MC);    // MC = MA - MB
void IMMPY(IMNumber& MA, IMNumber& MB, IMNumber& MC);    // MC = MA * MB
void IMSQR(IMNumber& MA, IMNumber& MB);                  // MB = MA * MA
void IMMPYI(IMNumber& MA, int IVAL, IMNumber& MB);       // MB = MA * IVAL
// MC = |MA| with the sign of MB (MB = 0 counts as positive).
void IMSIGN(IMNumber& MA, IMNumber& MB, IMNumber& MC);
// MC = MA - MB when MA > MB, else 0.
void IMDIM(IMNumber& MA, IMNumber& MB, IMNumber& MC);

// ---- Division: quotients truncated toward zero, remainders with the sign of
// the dividend and smaller in magnitude than the divisor.  A zero divisor
// gives UNKNOWN with KFLAG = -4. ----

void IMDIV(IMNumber& MA, IMNumber& MB, IMNumber& MC);    // MC = MA / MB
void IMMOD(IMNumber& MA, IMNumber& MB, IMNumber& MC);    // MC = MA mod MB
// MC = MA / MB and MD = MA mod MB.  MC and MD must be different arrays.
void IMDIVR(IMNumber& MA, IMNumber& MB, IMNumber& MC, IMNumber& MD);
void IMDIVI(IMNumber& MA, int IVAL, IMNumber& MB);       // MB = MA / IVAL
// MB = MA / IVAL and IREM = MA mod IVAL (IUNKNV when there is no answer).
void IMDVIR(IMNumber& MA, int IVAL, IMNumber& MB, int& IREM);
// MC = the greatest common divisor, >= 0; gcd(0, 0) = 0.
void IMGCD(IMNumber& MA, IMNumber& MB, IMNumber& MC);
// MD = (MA * MB) mod MC; the product may exceed IMDMAX digits.
void IMMPYM(IMNumber& MA, IMNumber& MB, IMNumber& MC, IMNumber& MD);

// ---- Powers ----

// MC = MA ** MB.  MB < 0 gives the truncated quotient 1 / MA**|MB| (0 unless
// |MA| = 1); 0 ** MB for MB <= 0 is UNKNOWN.
void IMPWR(IMNumber& MA, IMNumber& MB, IMNumber& MC);
// MD = (MA ** MB) mod MC for MB >= 0, by powering modulo |MC|, the sign of
// MA ** MB; the power itself may exceed IMDMAX digits.
void IMPMOD(IMNumber& MA, IMNumber& MB, IMNumber& MC, IMNumber& MD);

// ---- Text ----

// MA = the integer part of the number written in LINE(LA..LB), i.e.
// LINE[LA-1] to LINE[LB-1], read by the grammar of FMINP (sign, digits,
// point, exponent letter; blanks ignored) without rounding.  Invalid text:
// UNKNOWN with KFLAG = -7.  The words UNKNOWN and OVERFLOW give UNKNOWN with
// KFLAG = -4 (no integer is that large), UNDERFLOW gives 0.
void IMINP(const char* LINE, IMNumber& MA, int LA, int LB);
// MA = the number in the first LENGTH characters of STRING.
void IMST2M(const char* STRING, int LENGTH, IMNumber& MA);
void IMST2M(std::string_view STRING, IMNumber& MA);
// LINE[0..LB-1] = the decimal digits of MA after a sign position ("-" or a
// blank), blank filled; the special values as FMOUT writes them.  A line too
// short is filled with "*" and KFLAG = -8.
void IMOUT(IMNumber& MA, char* LINE, int LB);
// STRING = MA right-justified by the edit descriptor FORM: Iw writes the
// integer, Fw.d, Ew.d and 1PEw.d write it as FMFORM does with all of its
// digits.  A field too narrow is filled with "*".
void IMFORM(const char* FORM, int LFORM, IMNumber& MA, char* STRING, int LSTRING);
void IMFORM(std::string_view FORM, IMNumber& MA, char* STRING, int LSTRING);
// IMFORM, then the text printed on unit 6 after six blanks.
void IMFPRT(const char* FORM, int LFORM, IMNumber& MA);
// MA printed on unit 6 in decimal, lines of at most KSCRWD - 7 characters
// after six blanks.
void IMPRNT(IMNumber& MA);
// MA written on KWRITE (unit 6 when null) for reading back with IMREAD: lines
// of 73 characters after four blanks, each but the last followed by " &".
void IMWRIT(std::FILE* KWRITE, IMNumber& MA);
// MA = the integer read from KREAD, continuation lines joined as FMREAD does.
void IMREAD(std::FILE* KREAD, IMNumber& MA);
