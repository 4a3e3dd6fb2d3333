// The records of the saved constants (pi, e, ln 2, ln 3, ln 5, ln 7 and
// ln MBASE): each holds a value with the radix and the digit count it was made
// for.  A digit count of 0 marks a record empty.  FMSET empties them all.
#pragma once

#include "fm/fmnumber.h"

struct FMSavedConstant {
    FMNumber value;
    double radix = 0;  // MBASE the value was made in
    int ndig = 0;      // digits it is good for; 0 = invalid
    // Usable for a request at the current NDIG in the current radix.
    bool valid() const { return ndig > 0 && radix == FM.MBASE && ndig >= FM.NDIG; }
};

// ln 2, ln 3, ln 5 and ln 7 are made together and share one pair of keys.
struct FMSavedSmallLogs {
    FMNumber ln2, ln3, ln5, ln7;
    double radix = 0;
    int ndig = 0;
    bool valid() const { return ndig > 0 && radix == FM.MBASE && ndig >= FM.NDIG; }
};

extern FMSavedConstant FM_SAVED_PI;    // made by FMPI
extern FMSavedConstant FM_SAVED_E;     // made by FMEXP
extern FMSavedConstant FM_SAVED_LNMB;  // ln MBASE, made by FMLN
extern FMSavedSmallLogs FM_SAVED_LOGS; // made by FMLNI

// Mark every saved constant empty (radix 0, digit count 0).
void FMCONS_RESET();
