// Square root.
#include <algorithm>
#include <cmath>

#include "fm/arith.h"
#include "fm/machine.h"
#include "fm/protocol.h"

// FMSQRT: MA >= 0 (negative, UNKNOWN, overflow and +UNDERFLOW give UNKNOWN).
// Method: a double-precision root of the leading digits as the first guess,
// then Newton steps R = (W / R + R) / 2 on the precision ladder, the last at
// the raised precision NDIG + 2 (radix 10**7).  Accuracy: the rounded result
// is within one unit in the last digit, almost always correctly rounded.
void FMSQRT(FMNumber& MA, FMNumber& MB) {
    FMFrame F;
    const bool careful = MA[1] <= 0 || std::fabs(MA[0]) > FM.MEXFST;
    if (!FMENTR(F, "FMSQRT", careful, MA, MB)) return;

    FMNumber W, R;
    FMARGW(F, MA, W);
    const double e = W[0];
    W[0] = 0;
    double x = 0;
    FMM2DP(W, x);
    W[0] = e;
    double y = std::sqrt(x);
    double h;
    if (std::fmod(e, 2.0) != 0) {
        y *= std::sqrt(FM.MBASE);
        h = (e - 1) / 2;
    } else {
        h = e / 2;
    }
    const int nd = FM.NDIG;
    FMDPM(y, R);
    R[0] += h;

    int ladder[LADRMX];
    int steps = 0;
    FMLADR(ladder, steps);
    FMNumber Q;
    int held = nd;  // digits of R that are meaningful
    for (int j = 0; j < steps; ++j) {
        const int p = ladder[j];
        for (int k = held + 1; k <= p; ++k) R[k] = 0;
        FM.NDIG = p;
        FMDIV(W, R, Q);
        FMADD(Q, R, R);
        FMDIVI(R, 2, R);
        held = p;
    }
    FM.NDIG = nd;

    R[-1] = F.ACCA;
    if (F.KASAVE == 1) {
        const float bits = static_cast<float>(nd - 1) * FM.ALG2MB +
                           std::log(static_cast<float>(std::fabs(R[1])) + 1.0f) / 0.6931472f;
        R[-1] = std::min(R[-1], static_cast<double>(std::nearbyint(bits)));
    }
    FMEXIT(F, R, MB);
}
