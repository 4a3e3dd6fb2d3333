// Sums, differences, products, absolute value, sign transfer and positive
// difference of IMNumbers.  All exact; a result beyond IMDMAX digits is
// UNKNOWN with KFLAG = -4.
#include "im/detail.h"

using namespace im_detail;

namespace {

// Signed sum: (sa, a) + (sb, b) into (sr, r); r may alias a or b.
void signed_add(int sa, const Magnitude& a, int sb, const Magnitude& b, int& sr, Magnitude& r) {
    if (sb == 0) {
        if (&r != &a) r = a;
        sr = sa;
        return;
    }
    if (sa == 0) {
        if (&r != &b) r = b;
        sr = sb;
        return;
    }
    if (sa == sb) {
        add(a, b, r);
        sr = sa;
        return;
    }
    const int c = compare(a, b);
    if (c == 0) {
        r.n = 0;
        sr = 0;
    } else if (c > 0) {
        subtract(a, b, r);
        sr = sa;
    } else {
        subtract(b, a, r);
        sr = sb;
    }
}

// The frame of a routine with IM arguments MA (and MB) and result MC:
// compute(sa, a, sb, b, sr, r) gives the result unless an argument is not a
// finite integer.
template <class Compute>
void binary(const char* name, IMNumber& MA, IMNumber& MB, IMNumber& MC, int nargs, Compute compute) {
    if (!enter(name, &MA, nargs > 1 ? &MB : nullptr, nullptr)) {
        store_unknown(MC);
        leave(MC);
        return;
    }
    if (classify(MA) != Kind::finite || (nargs > 1 && classify(MB) != Kind::finite)) {
        fail(name, MC);
        leave(MC);
        return;
    }
    static Magnitude a, b, r;
    int sa = 0, sb = 0, sr = 0;
    load(MA, sa, a);
    if (nargs > 1) load(MB, sb, b);
    compute(sa, a, sb, b, sr, r);
    if (!store(sr, r, MC)) fail(name, MC);
    leave(MC);
}

}  // namespace

// IMABS: MB = |MA|.
void IMABS(IMNumber& MA, IMNumber& MB) {
    binary("IMABS", MA, MA, MB, 1, [](int sa, Magnitude& a, int, Magnitude&, int& sr, Magnitude& r) {
        r = a;
        sr = sa == 0 ? 0 : 1;
    });
}

// IMADD: MC = MA + MB.
void IMADD(IMNumber& MA, IMNumber& MB, IMNumber& MC) {
    binary("IMADD", MA, MB, MC, 2, [](int sa, Magnitude& a, int sb, Magnitude& b, int& sr, Magnitude& r) {
        signed_add(sa, a, sb, b, sr, r);
    });
}

// IMSUB: MC = MA - MB.
void IMSUB(IMNumber& MA, IMNumber& MB, IMNumber& MC) {
    binary("IMSUB", MA, MB, MC, 2, [](int sa, Magnitude& a, int sb, Magnitude& b, int& sr, Magnitude& r) {
        signed_add(sa, a, -sb, b, sr, r);
    });
}

// IMMPY: MC = MA * MB, schoolbook product.
void IMMPY(IMNumber& MA, IMNumber& MB, IMNumber& MC) {
    binary("IMMPY", MA, MB, MC, 2, [](int sa, Magnitude& a, int sb, Magnitude& b, int& sr, Magnitude& r) {
        multiply(a, b, r);
        sr = r.n == 0 ? 0 : sa * sb;
    });
}

// IMSQR: MB = MA * MA.
void IMSQR(IMNumber& MA, IMNumber& MB) {
    binary("IMSQR", MA, MA, MB, 1, [](int sa, Magnitude& a, int, Magnitude&, int& sr, Magnitude& r) {
        multiply(a, a, r);
        sr = sa == 0 ? 0 : 1;
    });
}

// IMMPYI: MB = MA * IVAL, any int.
void IMMPYI(IMNumber& MA, int IVAL, IMNumber& MB) {
    if (!enter("IMMPYI", &MA, nullptr, nullptr, true, IVAL)) {
        store_unknown(MB);
        leave(MB);
        return;
    }
    if (classify(MA) != Kind::finite) {
        fail("IMMPYI", MB);
        leave(MB);
        return;
    }
    static Magnitude a;
    int sa = 0;
    load(MA, sa, a);
    const long long v = IVAL;
    multiply_small(a, static_cast<u64>(v < 0 ? -v : v), a);
    const int sr = a.n == 0 ? 0 : (v < 0 ? -sa : sa);
    if (!store(sr, a, MB)) fail("IMMPYI", MB);
    leave(MB);
}

// IMSIGN: MC = |MA| with the sign of MB (MB = 0 counts as positive).
void IMSIGN(IMNumber& MA, IMNumber& MB, IMNumber& MC) {
    binary("IMSIGN", MA, MB, MC, 2, [](int sa, Magnitude& a, int sb, Magnitude&, int& sr, Magnitude& r) {
        r = a;
        sr = sa == 0 ? 0 : (sb < 0 ? -1 : 1);
    });
}

// IMDIM: MC = MA - MB when MA > MB, else 0.
void IMDIM(IMNumber& MA, IMNumber& MB, IMNumber& MC) {
    binary("IMDIM", MA, MB, MC, 2, [](int sa, Magnitude& a, int sb, Magnitude& b, int& sr, Magnitude& r) {
        signed_add(sa, a, -sb, b, sr, r);
        if (sr < 0) {
            sr = 0;
            r.n = 0;
        }
    });
}
