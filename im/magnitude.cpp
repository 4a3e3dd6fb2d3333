// Exact arithmetic on magnitudes in radix MBASE.  Digits are held in 64-bit
// words: MBASE <= MBSMAX < 2**27, so a digit product is below 2**54 and a
// column of up to 2**10 of them still fits, which lets the product carry
// once per column.
#include <algorithm>
#include <cmath>

#include "im/detail.h"

namespace im_detail {

u64 radix() { return static_cast<u64>(FM.MBASE); }

namespace {

// Division by a fixed divisor d < 2**32 through a double reciprocal: the
// estimate is off by a unit or so when the quotient is below 2**52 (every
// quotient here is), and the exact remainder corrects it.  Several times
// faster than the machine's 64-bit division.
struct Divider {
    u64 d;
    double inverse;
    explicit Divider(u64 divisor) : d(divisor), inverse(1.0 / static_cast<double>(divisor)) {}
    // p / d, with p mod d in r; p < 2**63.
    u64 divide(u64 p, u64& r) const {
        // Through signed 64-bit values: their conversions to and from double
        // are single instructions.
        u64 q = static_cast<u64>(static_cast<long long>(static_cast<double>(static_cast<long long>(p)) * inverse));
        long long rem = static_cast<long long>(p) - static_cast<long long>(q * d);
        while (rem < 0) {
            --q;
            rem += static_cast<long long>(d);
        }
        while (rem >= static_cast<long long>(d)) {
            ++q;
            rem -= static_cast<long long>(d);
        }
        r = static_cast<u64>(rem);
        return q;
    }
};

}  // namespace

void trim(Magnitude& a) {
    while (a.n > 0 && a.d[a.n - 1] == 0) --a.n;
}

void set_small(Magnitude& a, u64 value) {
    const u64 b = radix();
    a.n = 0;
    while (value > 0) {
        a.d[a.n++] = value % b;
        value /= b;
    }
}

int compare(const Magnitude& a, const Magnitude& b) {
    if (a.n != b.n) return a.n > b.n ? 1 : -1;
    for (int k = a.n - 1; k >= 0; --k)
        if (a.d[k] != b.d[k]) return a.d[k] > b.d[k] ? 1 : -1;
    return 0;
}

// Schoolbook sum with one carry pass.
void add(const Magnitude& a, const Magnitude& b, Magnitude& r) {
    const u64 base = radix();
    const int n = std::max(a.n, b.n);
    u64 carry = 0;
    for (int k = 0; k < n; ++k) {
        const u64 t = (k < a.n ? a.d[k] : 0) + (k < b.n ? b.d[k] : 0) + carry;
        carry = t >= base ? 1 : 0;
        r.d[k] = t - carry * base;
    }
    r.n = n;
    if (carry) r.d[r.n++] = 1;
}

// Schoolbook difference; a >= b, so the last borrow is 0.
void subtract(const Magnitude& a, const Magnitude& b, Magnitude& r) {
    const u64 base = radix();
    u64 borrow = 0;
    for (int k = 0; k < a.n; ++k) {
        const u64 sub = (k < b.n ? b.d[k] : 0) + borrow;
        if (a.d[k] >= sub) {
            r.d[k] = a.d[k] - sub;
            borrow = 0;
        } else {
            r.d[k] = a.d[k] + base - sub;
            borrow = 1;
        }
    }
    r.n = a.n;
    trim(r);
}

// Column by column: each column sums at most IMDMAX + 4 products below 2**54,
// then carries once.
void multiply(const Magnitude& a, const Magnitude& b, Magnitude& r) {
    if (a.n == 0 || b.n == 0) {
        r.n = 0;
        return;
    }
    const Divider base(radix());
    const int n = a.n + b.n;
    u64 carry = 0;
    for (int k = 0; k < n - 1; ++k) {
        u64 column = carry;
        const int lo = std::max(0, k - (b.n - 1));
        const int hi = std::min(k, a.n - 1);
        for (int i = lo; i <= hi; ++i) column += a.d[i] * b.d[k - i];
        carry = base.divide(column, r.d[k]);
    }
    r.d[n - 1] = carry;
    r.n = n;
    trim(r);
}

void multiply_small(const Magnitude& a, u64 s, Magnitude& r) {
    if (s == 0 || a.n == 0) {
        r.n = 0;
        return;
    }
    const Divider base(radix());
    u64 carry = 0;
    int n = a.n;
    for (int k = 0; k < n; ++k) carry = base.divide(a.d[k] * s + carry, r.d[k]);
    while (carry > 0) carry = base.divide(carry, r.d[n++]);
    r.n = n;
}

u64 divide_small(const Magnitude& a, u64 s, Magnitude& q) {
    const u64 base = radix();
    const Divider divisor(s);
    u64 rem = 0;
    const int n = a.n;
    for (int k = n - 1; k >= 0; --k) q.d[k] = divisor.divide(rem * base + a.d[k], rem);
    q.n = n;
    trim(q);
    return rem;
}

// Long division with trial quotients from the two leading digits, after
// scaling both operands so that the divisor's leading digit is at least
// MBASE / 2; each trial digit is then at most two too large.
void divide(const Magnitude& a, const Magnitude& b, Magnitude& q, Magnitude& r) {
    if (compare(a, b) < 0) {
        if (&r != &a) r = a;
        q.n = 0;
        return;
    }
    if (b.n == 1) {
        const u64 divisor = b.d[0];
        const u64 rem = divide_small(a, divisor, q);
        set_small(r, rem);
        return;
    }
    const u64 base = radix();
    const Divider by_base(base);
    static Magnitude u, v;
    const u64 f = base / (b.d[b.n - 1] + 1);
    multiply_small(a, f, u);
    if (u.n == a.n) u.d[u.n++] = 0;
    multiply_small(b, f, v);
    const int n = v.n;
    const int m = u.n - n;  // quotient digits: positions m - 1 .. 0
    const u64 vtop = v.d[n - 1], vnext = v.d[n - 2];
    static Magnitude quotient;
    for (int j = m - 1; j >= 0; --j) {
        const u64 num = u.d[j + n] * base + u.d[j + n - 1];
        u64 qhat = num / vtop;
        u64 rhat = num % vtop;
        while (qhat >= base || qhat * vnext > rhat * base + u.d[j + n - 2]) {
            --qhat;
            rhat += vtop;
            if (rhat >= base) break;
        }
        // u[j .. j+n] -= qhat * v.
        long long borrow = 0;
        u64 carry = 0;
        for (int i = 0; i < n; ++i) {
            u64 low = 0;
            carry = by_base.divide(qhat * v.d[i] + carry, low);
            long long t = static_cast<long long>(u.d[i + j]) - static_cast<long long>(low) - borrow;
            borrow = 0;
            if (t < 0) {
                t += static_cast<long long>(base);
                borrow = 1;
            }
            u.d[i + j] = static_cast<u64>(t);
        }
        long long top = static_cast<long long>(u.d[j + n]) - static_cast<long long>(carry) - borrow;
        if (top < 0) {
            // qhat was one too large: add v back.
            --qhat;
            u64 c = 0;
            for (int i = 0; i < n; ++i) {
                const u64 t = u.d[i + j] + v.d[i] + c;
                c = t >= base ? 1 : 0;
                u.d[i + j] = t - c * base;
            }
            top += static_cast<long long>(c);
        }
        u.d[j + n] = static_cast<u64>(top);
        quotient.d[j] = qhat;
    }
    quotient.n = m;
    trim(quotient);
    u.n = n;
    trim(u);
    divide_small(u, f, r);
    q = quotient;
}

bool to_u64(const Magnitude& a, u64& value) {
    const u64 base = radix();
    const u64 limit = (static_cast<u64>(1) << 63) - 1;
    u64 v = 0;
    for (int k = a.n - 1; k >= 0; --k) {
        if (v > (limit - a.d[k]) / base) return false;
        v = v * base + a.d[k];
    }
    value = v;
    return true;
}

// Repeated division by 10**9 gives the decimal digits nine at a time from the
// low end.
int decimal_digits(const Magnitude& m, char* out) {
    if (m.n == 0) {
        out[0] = '0';
        return 1;
    }
    static Magnitude work;
    work = m;
    char rev[IMTEXT];
    int len = 0;
    while (work.n > 0) {
        u64 chunk = divide_small(work, 1000000000u, work);
        for (int k = 0; k < 9; ++k) {
            rev[len++] = static_cast<char>('0' + chunk % 10);
            chunk /= 10;
        }
    }
    while (len > 1 && rev[len - 1] == '0') --len;
    for (int k = 0; k < len; ++k) out[k] = rev[len - 1 - k];
    return len;
}

}  // namespace im_detail
