// The light routines: copies and conversions of the parts, one call level
// deep, no guard digits and no rounding beyond what the FM conversion does.
#include <cmath>

#include "fm/arith.h"
#include "fm/machine.h"
#include "fm/messages.h"
#include "zm/arith.h"

namespace {

// The frame of the light pattern: level, KFLAG = 0, name, input trace.
void light_enter(const char* name) {
    ++FM.KLEVEL;
    FM.KFLAG = 0;
    FMNAME(name);
}

void trace_numbers(int kind, FMNumber* a, FMNumber* b, FMNumber* c, FMNumber* d) {
    if (!FMTRACE_ON(kind)) return;
    FMTRACE_HEAD(kind);
    for (FMNumber* p : {a, b, c, d})
        if (p) FMTRACE_NUMBER(*p);
}

}  // namespace

// ZMCMPX: MC = MA + i MB.  Any FMNumbers; exact copies.
void ZMCMPX(FMNumber& MA, FMNumber& MB, ZMNumber& MC) {
    light_enter("ZMCMPX");
    trace_numbers(2, &MA, &MB, nullptr, nullptr);
    FMCOPY(MA, MC.re);
    FMCOPY(MB, MC.im);
    trace_numbers(1, &MC.re, &MC.im, nullptr, nullptr);
    --FM.KLEVEL;
}

// ZMCONJ: MB = conjugate of MA.  Exact; an UNKNOWN imaginary part has no
// sign to flip.
void ZMCONJ(ZMNumber& MA, ZMNumber& MB) {
    light_enter("ZMCONJ");
    trace_numbers(2, &MA.re, &MA.im, nullptr, nullptr);
    FMCOPY(MA.re, MB.re);
    FMCOPY(MA.im, MB.im);
    if (MB.im[0] != FM.MEXUNK) MB.im[1] = -MB.im[1];
    trace_numbers(1, &MB.re, &MB.im, nullptr, nullptr);
    --FM.KLEVEL;
}

// ZMREAL: MB = real part of MA (copy).
void ZMREAL(ZMNumber& MA, FMNumber& MB) {
    light_enter("ZMREAL");
    trace_numbers(2, &MA.re, &MA.im, nullptr, nullptr);
    FMCOPY(MA.re, MB);
    trace_numbers(1, &MB, nullptr, nullptr, nullptr);
    --FM.KLEVEL;
}

// ZMIMAG: MB = imaginary part of MA (copy).
void ZMIMAG(ZMNumber& MA, FMNumber& MB) {
    light_enter("ZMIMAG");
    trace_numbers(2, &MA.re, &MA.im, nullptr, nullptr);
    FMCOPY(MA.im, MB);
    trace_numbers(1, &MB, nullptr, nullptr, nullptr);
    --FM.KLEVEL;
}

// ZMI2M: MA = IVAL + 0i, exact for every int.
void ZMI2M(int IVAL, ZMNumber& MA) {
    light_enter("ZMI2M");
    if (FMTRACE_ON(2)) {
        FMTRACE_HEAD(2);
        FMTRACE_INTEGER(IVAL);
    }
    FMI2M(IVAL, MA.re);
    FMI2M(0, MA.im);
    FM.KFLAG = 0;
    trace_numbers(1, &MA.re, &MA.im, nullptr, nullptr);
    --FM.KLEVEL;
}

// ZM2I2M: MA = IVAL1 + i IVAL2, exact.
void ZM2I2M(int IVAL1, int IVAL2, ZMNumber& MA) {
    light_enter("ZM2I2M");
    if (FMTRACE_ON(2)) {
        FMTRACE_HEAD(2);
        FMTRACE_INTEGER(IVAL1);
        FMTRACE_INTEGER(IVAL2);
    }
    FMI2M(IVAL1, MA.re);
    FMI2M(IVAL2, MA.im);
    FM.KFLAG = 0;
    trace_numbers(1, &MA.re, &MA.im, nullptr, nullptr);
    --FM.KLEVEL;
}

// ZMM2I: IVAL = real part truncated to a machine integer; KFLAG -4 and
// IUNKNV when it does not fit (no warning: the light pattern has none).
void ZMM2I(ZMNumber& MA, int& IVAL) {
    light_enter("ZMM2I");
    trace_numbers(2, &MA.re, &MA.im, nullptr, nullptr);
    FMM2I(MA.re, IVAL);
    if (FMTRACE_ON(1)) {
        FMTRACE_HEAD(1);
        FMTRACE_INTEGER(IVAL);
    }
    --FM.KLEVEL;
}

// ZMM2Z: ZVAL = MA in single precision, each part by FMM2SP.
void ZMM2Z(ZMNumber& MA, std::complex<float>& ZVAL) {
    light_enter("ZMM2Z");
    trace_numbers(2, &MA.re, &MA.im, nullptr, nullptr);
    float x = 0, y = 0;
    FMM2SP(MA.re, x);
    const int k1 = FM.KFLAG;
    FMM2SP(MA.im, y);
    if (FM.KFLAG == 0) FM.KFLAG = k1;
    ZVAL = std::complex<float>(x, y);
    if (FMTRACE_ON(1)) {
        FMTRACE_HEAD(1);
        FMTRACE_DOUBLE(x);
        FMTRACE_DOUBLE(y);
    }
    --FM.KLEVEL;
}

// ZMZ2M: MA = ZVAL, each part widened to double and converted exactly
// (rounded to NDIG).
void ZMZ2M(std::complex<float> ZVAL, ZMNumber& MA) {
    light_enter("ZMZ2M");
    if (FMTRACE_ON(2)) {
        FMTRACE_HEAD(2);
        FMTRACE_DOUBLE(ZVAL.real());
        FMTRACE_DOUBLE(ZVAL.imag());
    }
    FMDP2M(static_cast<double>(ZVAL.real()), MA.re);
    const int k1 = FM.KFLAG;
    FMDP2M(static_cast<double>(ZVAL.imag()), MA.im);
    if (FM.KFLAG == 0) FM.KFLAG = k1;
    trace_numbers(1, &MA.re, &MA.im, nullptr, nullptr);
    --FM.KLEVEL;
}

// ZMCOPY: MB = MA at NDIG; no level, no trace, KFLAG untouched.
void ZMCOPY(ZMNumber& MA, ZMNumber& MB) {
    FMCOPY(MA.re, MB.re);
    FMCOPY(MA.im, MB.im);
}
