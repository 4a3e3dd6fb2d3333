// Pieces shared by the files of typed/: the static temporaries the named
// members convert their operands into, and unary minus.  Internal to typed/.
#pragma once

#include "fm/fmnumber.h"

namespace typed_detail {

// Two temporaries of each kind.  Valid only until the next typed operation.
extern FMNumber T1, T2;
extern IMNumber M1, M2;
extern ZMNumber Z1, Z2;

// MB = -MA at the current NDIG: the first digit's sign flipped unless the
// value is UNKNOWN (which has no sign) or zero (which is never negative).
inline void negate_copy(const FMNumber& MA, FMNumber& MB) {
    const int n = FM.NDIG < 1 ? 1 : (FM.NDIG > NDG2MX ? NDG2MX : FM.NDIG);
    if (&MA != &MB)
        for (int k = -1; k <= n; ++k) MB[k] = MA[k];
    if (MB[0] != FM.MEXUNK && MB[1] != 0) MB[1] = -MB[1];
}

}  // namespace typed_detail
