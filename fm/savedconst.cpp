#include "fm/savedconst.h"

void FMCONS_RESET() {}
