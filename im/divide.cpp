// Division of IMNumbers: truncated quotients, remainders with the sign of the
// dividend, division by machine integers, greatest common divisor and the
// product modulo a third number.  All exact.
#include "fm/messages.h"
#include "im/detail.h"

using namespace im_detail;

namespace {

bool finite(IMNumber& MA) { return classify(MA) == Kind::finite; }

// (sa, a) divided by (sb, b), b != 0: truncated quotient (sq, q) and
// remainder (sr, r) with the sign of the dividend.
void signed_divide(int sa, const Magnitude& a, int sb, const Magnitude& b, int& sq, Magnitude& q, int& sr,
                   Magnitude& r) {
    divide(a, b, q, r);
    sq = q.n == 0 ? 0 : sa * sb;
    sr = r.n == 0 ? 0 : sa;
}

// The quotient (want_quotient) or the remainder of MA by MB into MC.
void quotient_or_remainder(const char* name, IMNumber& MA, IMNumber& MB, IMNumber& MC, bool want_quotient) {
    if (!enter(name, &MA, &MB, nullptr)) {
        store_unknown(MC);
        leave(MC);
        return;
    }
    static Magnitude a, b, q, r;
    int sa = 0, sb = 0;
    if (finite(MA) && finite(MB)) {
        load(MA, sa, a);
        load(MB, sb, b);
    }
    if (!finite(MA) || !finite(MB) || sb == 0) {
        fail(name, MC);
        leave(MC);
        return;
    }
    int sq = 0, sr = 0;
    signed_divide(sa, a, sb, b, sq, q, sr, r);
    if (want_quotient)
        store(sq, q, MC);
    else
        store(sr, r, MC);
    leave(MC);
}

}  // namespace

// IMDIV: MC = MA / MB truncated toward zero; MB = 0 gives UNKNOWN.
void IMDIV(IMNumber& MA, IMNumber& MB, IMNumber& MC) { quotient_or_remainder("IMDIV", MA, MB, MC, true); }

// IMMOD: MC = MA - (MA / MB) MB: the sign of MA and |MC| < |MB|; MB = 0 gives
// UNKNOWN.
void IMMOD(IMNumber& MA, IMNumber& MB, IMNumber& MC) { quotient_or_remainder("IMMOD", MA, MB, MC, false); }

// IMDIVR: MC = MA / MB and MD = MA mod MB from one long division.
void IMDIVR(IMNumber& MA, IMNumber& MB, IMNumber& MC, IMNumber& MD) {
    if (!enter("IMDIVR", &MA, &MB, nullptr)) {
        store_unknown(MC);
        store_unknown(MD);
        leave(MC, MD);
        return;
    }
    static Magnitude a, b, q, r;
    int sa = 0, sb = 0;
    if (finite(MA) && finite(MB)) {
        load(MA, sa, a);
        load(MB, sb, b);
    }
    if (!finite(MA) || !finite(MB) || sb == 0) {
        store_unknown(MC);
        fail("IMDIVR", MD);
        leave(MC, MD);
        return;
    }
    int sq = 0, sr = 0;
    signed_divide(sa, a, sb, b, sq, q, sr, r);
    store(sq, q, MC);
    store(sr, r, MD);
    leave(MC, MD);
}

namespace {

// Short division of MA by IVAL into MB; the remainder (sign of MA) into
// IREM.  False when there is no answer (MB and IREM are then set).
bool short_division(const char* name, IMNumber& MA, int IVAL, IMNumber& MB, int& IREM) {
    if (!finite(MA) || IVAL == 0) {
        IREM = FM.IUNKNV;
        fail(name, MB);
        return false;
    }
    static Magnitude a;
    int sa = 0;
    load(MA, sa, a);
    const long long v = IVAL;
    const u64 rem = divide_small(a, static_cast<u64>(v < 0 ? -v : v), a);
    const int sq = a.n == 0 ? 0 : (v < 0 ? -sa : sa);
    store(sq, a, MB);
    IREM = sa < 0 ? -static_cast<int>(rem) : static_cast<int>(rem);
    return true;
}

}  // namespace

// IMDIVI: MB = MA / IVAL truncated toward zero, any nonzero int.
void IMDIVI(IMNumber& MA, int IVAL, IMNumber& MB) {
    if (!enter("IMDIVI", &MA, nullptr, nullptr, true, IVAL)) {
        store_unknown(MB);
        leave(MB);
        return;
    }
    int rem = 0;
    short_division("IMDIVI", MA, IVAL, MB, rem);
    leave(MB);
}

// IMDVIR: MB = MA / IVAL and IREM = MA mod IVAL (sign of MA).  IVAL = 0 or
// an UNKNOWN MA: MB = UNKNOWN, IREM = IUNKNV, KFLAG = -4.
void IMDVIR(IMNumber& MA, int IVAL, IMNumber& MB, int& IREM) {
    if (!enter("IMDVIR", &MA, nullptr, nullptr, true, IVAL)) {
        store_unknown(MB);
        IREM = FM.IUNKNV;
        leave(MB);
        return;
    }
    short_division("IMDVIR", MA, IVAL, MB, IREM);
    if (FMTRACE_ON(1)) {
        FMTRACE_HEAD(1);
        trace_number(MB);
        FMTRACE_INTEGER(IREM);
    }
    leave_plain();
}

// IMGCD: MC = gcd(|MA|, |MB|) by Euclid's algorithm; gcd(x, 0) = |x|.
void IMGCD(IMNumber& MA, IMNumber& MB, IMNumber& MC) {
    if (!enter("IMGCD", &MA, &MB, nullptr)) {
        store_unknown(MC);
        leave(MC);
        return;
    }
    if (!finite(MA) || !finite(MB)) {
        fail("IMGCD", MC);
        leave(MC);
        return;
    }
    static Magnitude a, b, q, r;
    int sa = 0, sb = 0;
    load(MA, sa, a);
    load(MB, sb, b);
    while (b.n > 0) {
        divide(a, b, q, r);
        a = b;
        b = r;
    }
    store(a.n == 0 ? 0 : 1, a, MC);
    leave(MC);
}

// IMMPYM: MD = (MA * MB) mod MC with the sign of the product; the product
// is formed in full (up to 2 IMDMAX digits).  MC = 0 gives UNKNOWN.
void IMMPYM(IMNumber& MA, IMNumber& MB, IMNumber& MC, IMNumber& MD) {
    if (!enter("IMMPYM", &MA, &MB, &MC)) {
        store_unknown(MD);
        leave(MD);
        return;
    }
    static Magnitude a, b, m, p, q, r;
    int sa = 0, sb = 0, sm = 0;
    if (finite(MA) && finite(MB) && finite(MC)) {
        load(MA, sa, a);
        load(MB, sb, b);
        load(MC, sm, m);
    }
    if (!finite(MA) || !finite(MB) || !finite(MC) || sm == 0) {
        fail("IMMPYM", MD);
        leave(MD);
        return;
    }
    multiply(a, b, p);
    divide(p, m, q, r);
    store(r.n == 0 ? 0 : sa * sb, r, MD);
    leave(MD);
}
