// Integer powers and powers modulo a number.
#include <cmath>

#include "im/detail.h"

using namespace im_detail;

namespace {

bool finite(IMNumber& MA) { return classify(MA) == Kind::finite; }

bool odd(const Magnitude& a) {
    static Magnitude q;
    return divide_small(a, 2, q) != 0;
}

// The bits of e, most significant first, into bits[0..count-1]; e is taken
// apart 31 bits at a time.
int bits_of(const Magnitude& e, unsigned char* bits, int capacity) {
    static Magnitude work;
    work = e;
    static unsigned char low_first[MAGCAP * 32];
    int count = 0;
    while (work.n > 0) {
        u64 chunk = divide_small(work, static_cast<u64>(1) << 31, work);
        const bool last = work.n == 0;
        for (int k = 0; k < 31 && (!last || chunk != 0); ++k) {
            low_first[count++] = static_cast<unsigned char>(chunk & 1);
            chunk >>= 1;
        }
    }
    if (count > capacity) count = capacity;
    for (int k = 0; k < count; ++k) bits[k] = low_first[count - 1 - k];
    return count;
}

}  // namespace

// IMPWR: MC = MA ** MB.  Method: binary powering from the leading bit of MB,
// so every partial result divides the final one and an overflow shows at the
// first product beyond IMDMAX digits.  MB < 0: 1 / MA**|MB| truncated (0, or
// +-1 when |MA| = 1).  0 ** MB for MB <= 0 is UNKNOWN, like FMIPWR.
void IMPWR(IMNumber& MA, IMNumber& MB, IMNumber& MC) {
    if (!enter("IMPWR", &MA, &MB, nullptr)) {
        store_unknown(MC);
        leave(MC);
        return;
    }
    static Magnitude a, e, r, t;
    int sa = 0, se = 0;
    if (finite(MA) && finite(MB)) {
        load(MA, sa, a);
        load(MB, se, e);
    }
    if (!finite(MA) || !finite(MB) || (sa == 0 && se <= 0)) {
        fail("IMPWR", MC);
        leave(MC);
        return;
    }
    const bool negative = sa < 0 && odd(e);
    const bool unit = a.n == 1 && a.d[0] == 1;
    if (sa == 0 || (se < 0 && !unit)) {
        r.n = 0;
    } else if (se == 0 || unit) {
        set_small(r, 1);
    } else {
        // |MA| >= 2: MB beyond the bit length of the largest IM value
        // overflows for certain, and that bound keeps the loop short.
        u64 n = 0;
        const double limit = IMDMAX * std::log2(FM.MBASE) + 2;
        if (!to_u64(e, n) || static_cast<double>(n) > limit) {
            fail("IMPWR", MC);
            leave(MC);
            return;
        }
        int top = 63;
        while (((n >> top) & 1) == 0) --top;
        r = a;
        for (int k = top - 1; k >= 0; --k) {
            multiply(r, r, t);
            if (t.n > IMDMAX) break;
            if ((n >> k) & 1) {
                multiply(t, a, r);
            } else {
                r = t;
            }
            if (r.n > IMDMAX) break;
        }
        if (t.n > IMDMAX || r.n > IMDMAX) {
            fail("IMPWR", MC);
            leave(MC);
            return;
        }
    }
    store(r.n == 0 ? 0 : (negative ? -1 : 1), r, MC);
    leave(MC);
}

// IMPMOD: MD = (MA ** MB) mod MC for MB >= 0, the sign of MA ** MB.  Method:
// binary powering from the leading bit of MB, reducing modulo |MC| after
// every product, so the power itself is never formed.  MB < 0, MC = 0 or
// 0 ** 0 give UNKNOWN.
void IMPMOD(IMNumber& MA, IMNumber& MB, IMNumber& MC, IMNumber& MD) {
    if (!enter("IMPMOD", &MA, &MB, &MC)) {
        store_unknown(MD);
        leave(MD);
        return;
    }
    static Magnitude a, e, m, r, t, q;
    int sa = 0, se = 0, sm = 0;
    if (finite(MA) && finite(MB) && finite(MC)) {
        load(MA, sa, a);
        load(MB, se, e);
        load(MC, sm, m);
    }
    if (!finite(MA) || !finite(MB) || !finite(MC) || se < 0 || sm == 0 || (sa == 0 && se == 0)) {
        fail("IMPMOD", MD);
        leave(MD);
        return;
    }
    const bool negative = sa < 0 && odd(e);
    divide(a, m, q, a);
    set_small(r, 1);
    divide(r, m, q, r);
    static unsigned char bits[MAGCAP * 32];
    const int count = bits_of(e, bits, MAGCAP * 32);
    for (int k = 0; k < count; ++k) {
        multiply(r, r, t);
        divide(t, m, q, r);
        if (bits[k]) {
            multiply(r, a, t);
            divide(t, m, q, r);
        }
    }
    store(r.n == 0 ? 0 : (negative ? -1 : 1), r, MD);
    leave(MD);
}
