// The core arithmetic: the four operations with rounding, squaring, products
// and quotients sharing one operand, machine-integer multiplication and
// division, precision change, copies and comparison, and the accumulator
// that all of them round from.
//
// Every public routine raises KLEVEL on entry and lowers it on exit, so a
// routine of the package that calls them gets the nested guard digits and no
// warning text; only a call from outside (KLEVEL 0) reports under its name.
// Results may be the same FMNumber as any argument.
#pragma once

#include "fm/fmnumber.h"

// The accumulator: word 1 the exponent, word 2 a spare leading digit (it takes
// the carry out of the first digit), words 3.. the digits and guard digits.
// Between normalizations a word may exceed MBASE - 1 or be negative.
inline constexpr int LMWA = 2 * NDG2MX + 30;
struct FMAccumulator {
    double w[LMWA + 1];
    double& operator[](int k) { return w[k]; }
    const double& operator[](int k) const { return w[k]; }
};
extern FMAccumulator MWRK;

// Public operations (result last).
void FMADD(FMNumber& MA, FMNumber& MB, FMNumber& MC);   // MC = MA + MB
void FMSUB(FMNumber& MA, FMNumber& MB, FMNumber& MC);   // MC = MA - MB
void FMMPY(FMNumber& MA, FMNumber& MB, FMNumber& MC);   // MC = MA * MB
void FMDIV(FMNumber& MA, FMNumber& MB, FMNumber& MC);   // MC = MA / MB
void FMSQR(FMNumber& MA, FMNumber& MB);                 // MB = MA * MA
// MD = MA * MB, ME = MA * MC.
void FMMPYD(FMNumber& MA, FMNumber& MB, FMNumber& MC, FMNumber& MD, FMNumber& ME);
// ME = MA * MB, MF = MA * MC, MG = MA * MD.
void FMMPYE(FMNumber& MA, FMNumber& MB, FMNumber& MC, FMNumber& MD, FMNumber& ME,
            FMNumber& MF, FMNumber& MG);
// MD = MA / MC, ME = MB / MC.
void FMDIVD(FMNumber& MA, FMNumber& MB, FMNumber& MC, FMNumber& MD, FMNumber& ME);
void FMMPYI(FMNumber& MA, int IVAL, FMNumber& MB);      // MB = MA * IVAL
void FMDIVI(FMNumber& MA, int IVAL, FMNumber& MB);      // MB = MA / IVAL
void FMADDI(FMNumber& MA, int IVAL);                    // MA = MA + IVAL, small IVAL
void FMABS(FMNumber& MA, FMNumber& MB);                 // MB = |MA|
// MB = MA moved from precision NDA to NDB (rounded or zero-filled).
void FMEQU(FMNumber& MA, FMNumber& MB, int NDA, int NDB);
void FMCOPY(FMNumber& MA, FMNumber& MB);                // MB = MA at precision NDIG
// MA LREL MB, LREL one of EQ NE LT GT LE GE (all upper or all lower case).
bool FMCOMP(FMNumber& MA, const char* LREL, FMNumber& MB);
void FMMAX(FMNumber& MA, FMNumber& MB, FMNumber& MC);   // MC = max(MA, MB)
void FMMIN(FMNumber& MA, FMNumber& MB, FMNumber& MC);   // MC = min(MA, MB)

// The addition core shared by FMADD and FMSUB (KSUBFL = 1 during FMSUB): no
// KLEVEL change and no trace, but it reports a negative KFLAG at KLEVEL 1.
void FMADDC(FMNumber& MA, FMNumber& MB, FMNumber& MC);
// Magnitude sum and difference into MWRK, |MA| >= |MB|, with NGUARD guard digits.
void FMADDS(FMNumber& MA, FMNumber& MB, int NGUARD);
void FMADDD(FMNumber& MA, FMNumber& MB, int NGUARD);
// Truncated product of the magnitudes of MA and MB into the accumulator MW:
// NDIG + NGUARD + 1 columns after the spare digit, normalized.
void FMMPYC(FMNumber& MA, FMNumber& MB, int NGUARD, FMAccumulator& MW);

// Round the accumulator MW to NDIG digits given NGUARD guard digits; KSHIFT is
// 0 when the spare digit (word 2) is in use, 1 when the digits start at word 3.
void FMRNDW(FMAccumulator& MW, int NDIG, int NGUARD, int KSHIFT);
// Move the accumulator MW into MB at precision NDIG (sign and accuracy word are
// left to the caller); applies FMLIMT when the exponent is out of range.
void FMMVWK(FMAccumulator& MW, FMNumber& MB);
