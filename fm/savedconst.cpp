// The saved constants.  Their values are made by the elementary functions;
// here they only live, and FMSET empties them.
#include "fm/savedconst.h"

FMSavedConstant FM_SAVED_PI;
FMSavedConstant FM_SAVED_E;
FMSavedConstant FM_SAVED_LNMB;
FMSavedSmallLogs FM_SAVED_LOGS;

void FMCONS_RESET() {
    FMSavedConstant* records[] = {&FM_SAVED_PI, &FM_SAVED_E, &FM_SAVED_LNMB};
    for (FMSavedConstant* c : records) {
        c->radix = 0;
        c->ndig = 0;
    }
    FM_SAVED_LOGS.radix = 0;
    FM_SAVED_LOGS.ndig = 0;
}
