// The argument check of the careful path, the sixteen argument classes and the
// tables of special results.
#pragma once

#include <cstdint>

#include "fm/fmnumber.h"
#include "fm/messages.h"

// Special-case codes (KSPCAS) returned by FMCHKA.
enum FMSpecialCode : int {
    KSP_COMPUTE = 0,     // compute normally
    KSP_FIRST = 1,       // result = first argument
    KSP_SECOND = 2,      // result = second argument (negated for FMSUB)
    KSP_NEG_OVERFLOW = 3,
    KSP_POS_OVERFLOW = 4,
    KSP_NEG_UNDERFLOW = 5,
    KSP_POS_UNDERFLOW = 6,
    KSP_MINUS_ONE = 7,
    KSP_PLUS_ONE = 8,
    KSP_ZERO = 11,
    KSP_UNKNOWN = 12,
    // 9, 10, 13, 14, 15 are built by FMASIN, FMACOS and FMATAN themselves.
};

// Argument classes of FMKLAS, 1..16.
enum FMArgClass : int {
    KLS_NEG_OVERFLOW = 1,
    KLS_NEG_NEAR_OVERFLOW = 2,
    KLS_NEG_LARGE = 3,
    KLS_MINUS_ONE = 4,
    KLS_NEG_SMALL = 5,
    KLS_NEG_NEAR_UNDERFLOW = 6,
    KLS_NEG_UNDERFLOW = 7,
    KLS_ZERO = 8,
    KLS_POS_UNDERFLOW = 9,
    KLS_POS_NEAR_UNDERFLOW = 10,
    KLS_POS_SMALL = 11,
    KLS_PLUS_ONE = 12,
    KLS_POS_LARGE = 13,
    KLS_POS_NEAR_OVERFLOW = 14,
    KLS_POS_OVERFLOW = 15,
    KLS_UNKNOWN = 16,
};

// Checks the settings and the first NARGS (1 or 2) arguments of the routine
// NAME (e.g. "FMADD") and returns in KSPCAS the special-case code: 0 means
// compute normally, anything else names the result (FMSPRS stores it).
// Sets KFLAG (0, or -1 .. -6) and CNAMES(KLEVEL), writes the warning at call
// level 1, and overwrites an argument whose exponent or leading words are
// invalid with UNKNOWN.  For a one-argument routine MB is not looked at (pass
// MA twice).  With KWMODE >= 2 an invalid argument stops the program.
void FMCHKA(const char* NAME, int NARGS, FMNumber& MA, FMNumber& MB, int& KSPCAS);

// The class (1..16) of MA in the current NDIG.
int FMKLAS(FMNumber& MA);

// Stores into MC the special result for KSPCAS = 1..8, 11, 12 (other codes
// leave MC alone).  Uses the routine and argument count of the last FMCHKA:
// code 1 and 2 set KFLAG = 1 after FMADD, code 2 negates after FMSUB; the
// accuracy word is the smaller of the arguments' (MA's alone after a
// one-argument check).  MC may be MA or MB.
void FMSPRS(FMNumber& MA, FMNumber& MB, FMNumber& MC, int KSPCAS);

// Builds the special values in place: words -1..NDIG, accuracy word ACC.
void FMSETSPECIAL(FMNumber& MA, int KSPCAS, double ACC);

// The tables, indexed [class of first argument - 1][class of second - 1] or
// [class - 1].  FMSUB reads FMTABLE_ADD with the second class mirrored.
extern const std::int8_t FMTABLE_ADD[15][15];
extern const std::int8_t FMTABLE_MPY[15][15];
extern const std::int8_t FMTABLE_DIV[15][15];
extern const std::int8_t FMTABLE_PWR[15][15];

struct FMUnaryTable {
    const char* name;
    std::int8_t code[15];
};
// FMSQRT, FMEXP, FMLN, FMLG10, FMSIN, FMCOS, FMTAN, FMASIN, FMACOS, FMATAN,
// FMSINH, FMCOSH, FMTANH.
extern const FMUnaryTable FMTABLES_UNARY[13];

// The code FMCHKA reads for routine NAME with the given classes (1..16),
// including the mirrored column of FMSUB and the degree-mode rule of FMATAN
// and FMASIN.  0 for a routine without a table.
int FMSPECIAL_CODE(const char* NAME, int NARGS, int KLASSA, int KLASSB);

// Lines of the argument checks, shared by FMCHKA and the complex entry check.
namespace fm_check {

// The warning for a failed check, then the routine's own extra line, then the
// stop for KWMODE >= 2: the extra line must not be lost to the stop.
template <class Extra>
void warn_with(Extra extra) {
    const int kwmode = FM.KWMODE;
    if (kwmode >= 2) FM.KWMODE = 1;
    const bool written = FMWMSG_BODY();
    FM.KWMODE = kwmode;
    if (!written) return;
    extra();
    if (kwmode >= 2) FMSTOP();
}

// The " NDIG was ..." / " MBASE was ..." line after a clamped setting.
void put_changed(const char* what, double was, double now);

// " First invalid array element:  MA(index) = value": a whole word as an
// integer, any other in the shortest form that reads back.
void put_invalid(const char* array, int index, double value);

}  // namespace fm_check
