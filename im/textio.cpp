// IMNumbers to and from text: reading by the grammar of FMINP without
// rounding, decimal output, edit descriptors, printing, writing for reading
// back.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "fm/arith.h"
#include "fm/messages.h"
#include "fm/special.h"
#include "fm/textio.h"
#include "im/detail.h"

using namespace im_detail;

namespace {

// Next state by character class (rows: sign, digit, point, exponent letter)
// and state 1..8; 9 is an error.
constexpr int NEXT_STATE[4][8] = {
    {2, 9, 9, 9, 9, 7, 9, 9},
    {3, 3, 3, 5, 5, 8, 8, 8},
    {4, 4, 4, 9, 9, 9, 9, 9},
    {6, 6, 6, 6, 6, 9, 9, 9},
};

int char_class(char ch) {
    const int code = static_cast<unsigned char>(ch);
    return FM.KHASHT[code - LHASH1];
}

// The most decimal digits an IMNumber can need.
long long decimal_capacity() { return static_cast<long long>(IMDMAX * std::log10(FM.MBASE)) + 1; }

// Which of the special words the letters before the first digit spell out:
// 'O' overflow, 'U' underflow, 'K' unknown, 0 none.
char special_word(const char* LINE, int first, int last) {
    static const char* const words[3] = {"OVFL", "UNFL", "UNKN"};
    int seen[3] = {0, 0, 0};
    for (int k = first; k <= last; ++k) {
        char ch = LINE[k];
        if (ch >= '0' && ch <= '9') break;
        if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 32);
        for (int w = 0; w < 3; ++w) {
            if (ch == words[w][seen[w]] && ++seen[w] == 4) return "OUK"[w];
        }
    }
    return 0;
}

// The result of the first pass over a text.
struct Scan {
    bool valid = false;
    bool negative = false;
    bool mantissa_digits = false;
    long long int_digits = 0;   // digits before the point
    long long frac_digits = 0;  // digits after it
    long long leading_zeros = 0;  // zeros that start the mantissa's digits
    long long exponent = 0;     // clamped far beyond any useful size
};

Scan scan(const char* LINE, int first, int last) {
    Scan s;
    int state = 1;
    bool exp_negative = false;
    bool nonzero_seen = false;
    for (int k = first; k <= last; ++k) {
        const char ch = LINE[k];
        if (ch == ' ') continue;
        const int cls = char_class(ch);
        if (cls < 1 || cls > 4) return s;
        const int next = NEXT_STATE[cls - 1][state - 1];
        if (next == 9) return s;
        if (cls == 1) {
            if (state == 1) s.negative = ch == '-';
            else exp_negative = ch == '-';
        } else if (cls == 2) {
            const int digit = ch - '0';
            if (next == 8) {
                if (s.exponent < 1000000000000LL) s.exponent = s.exponent * 10 + digit;
            } else {
                s.mantissa_digits = true;
                if (next == 3) ++s.int_digits;
                else ++s.frac_digits;
                if (digit != 0) nonzero_seen = true;
                if (!nonzero_seen) ++s.leading_zeros;
            }
        }
        state = next;
    }
    if (exp_negative) s.exponent = -s.exponent;
    s.valid = state == 3 || state == 5 || state == 8 || (state == 4 && s.int_digits > 0);
    return s;
}

// The text's integer part into MA.  Returns the KFLAG: 0, -7 for invalid
// text, -4 for a value beyond IMDMAX digits.
int read_integer(const char* LINE, int LA, int LB, IMNumber& MA) {
    const int first = std::max(LA, 1) - 1, last = LB - 1;
    static Magnitude m;
    m.n = 0;
    if (LINE == nullptr || last < first) {
        store_unknown(MA);
        return -7;
    }
    switch (special_word(LINE, first, last)) {
        case 'O':
        case 'K': store_unknown(MA); return -4;
        case 'U': store(0, m, MA); return 0;
        default: break;
    }
    Scan s = scan(LINE, first, last);
    if (!s.valid) {
        store_unknown(MA);
        return -7;
    }
    // The mantissa's digits without their leading zeros, scaled by 10**shift.
    long long sig = s.int_digits + s.frac_digits - s.leading_zeros;
    const bool implied_one = !s.mantissa_digits && FM.KEXPSW == 1;  // "E5" is 1E5
    if (implied_one) sig = 1;
    const long long shift = s.exponent - s.frac_digits;
    const long long length = sig + shift;  // decimal digits of the integer part
    if (sig <= 0 || length <= 0) {
        store(0, m, MA);
        return 0;
    }
    if (length > decimal_capacity()) {
        store_unknown(MA);
        return -4;
    }
    // Second pass: the first min(length, sig) significant digits, nine at a
    // time, then the zeros of a positive shift.
    const long long take = std::min(length, sig);
    long long taken = 0, skipped = 0;
    u64 chunk = 0;
    int in_chunk = 0;
    auto push = [&](int digit) {
        chunk = chunk * 10 + static_cast<u64>(digit);
        if (++in_chunk == 9) {
            multiply_small(m, 1000000000u, m);
            static Magnitude c;
            set_small(c, chunk);
            add(m, c, m);
            chunk = 0;
            in_chunk = 0;
        }
    };
    if (implied_one) {
        push(1);
        taken = 1;
    }
    bool in_exponent = false;
    for (int k = first; k <= last && taken < take && !in_exponent; ++k) {
        const char ch = LINE[k];
        if (ch == ' ') continue;
        const int cls = char_class(ch);
        if (cls == 4) in_exponent = true;
        if (cls != 2) continue;
        if (skipped < s.leading_zeros) {
            ++skipped;
            continue;
        }
        push(ch - '0');
        ++taken;
    }
    u64 scale = 1;
    for (int k = 0; k < in_chunk; ++k) scale *= 10;
    multiply_small(m, scale, m);
    static Magnitude c;
    set_small(c, chunk);
    add(m, c, m);
    for (long long zeros = length - take; zeros > 0; zeros -= 9) {
        u64 power = 1;
        for (long long k = 0; k < std::min(zeros, 9LL); ++k) power *= 10;
        multiply_small(m, power, m);
    }
    if (!store(s.negative ? -1 : 1, m, MA)) {
        store_unknown(MA);
        return -4;
    }
    return 0;
}

// The sign and decimal digits of a finite MA into out; returns the length.
int integer_text(IMNumber& MA, char* out) {
    static Magnitude m;
    int sign = 0;
    load(MA, sign, m);
    int n = 0;
    if (sign < 0) out[n++] = '-';
    return n + decimal_digits(m, out + n);
}

// An FMNumber holding the special value of MA (UNKNOWN for an invalid
// array), for the FM text routines.
void special_as_fm(IMNumber& MA, FMNumber& T) {
    const Kind kind = classify(MA);
    int code = KSP_UNKNOWN;
    if (kind == Kind::overflow) code = MA[1] < 0 ? KSP_NEG_OVERFLOW : KSP_POS_OVERFLOW;
    if (kind == Kind::underflow) code = MA[1] < 0 ? KSP_NEG_UNDERFLOW : KSP_POS_UNDERFLOW;
    const int save = FM.NDIG;
    FM.NDIG = 2;
    FMSETSPECIAL(T, code, MA[-1]);
    FM.NDIG = save;
}

void put_lines(const char* text, int n, int indent, int width) {
    static char line[LMBUFF + 16];
    width = std::clamp(width, 1, LMBUFF);
    int at = 0;
    do {
        const int k = std::min(n - at, width);
        std::memset(line, ' ', static_cast<size_t>(indent));
        if (k > 0) std::memcpy(line + indent, text + at, static_cast<size_t>(k));
        FMPUTLINE(line, indent + k);
        at += k;
    } while (at < n);
}

bool base_usable() {
    const double base = FM.MBASE;
    return base >= 2 && base <= FM.MBSMAX && base == std::trunc(base);
}

}  // namespace

// IMINP: the integer part of the number in LINE(LA..LB), exact.
void IMINP(const char* LINE, IMNumber& MA, int LA, int LB) {
    if (!enter("IMINP", nullptr, nullptr, nullptr)) {
        store_unknown(MA);
        leave(MA);
        return;
    }
    FM.KFLAG = read_integer(LINE, LA, LB, MA);
    report("IMINP");
    leave(MA);
}

// IMST2M: the integer part of the number in STRING(1..LENGTH), exact.
void IMST2M(const char* STRING, int LENGTH, IMNumber& MA) {
    if (!enter("IMST2M", nullptr, nullptr, nullptr)) {
        store_unknown(MA);
        leave(MA);
        return;
    }
    FM.KFLAG = read_integer(STRING, 1, LENGTH, MA);
    report("IMST2M");
    leave(MA);
}

void IMST2M(std::string_view STRING, IMNumber& MA) {
    const size_t n = STRING.size();
    IMST2M(STRING.data(), n > 2000000000u ? 2000000000 : static_cast<int>(n), MA);
}

// IMOUT: sign position, then the decimal digits, blank filled.  Exact.
void IMOUT(IMNumber& MA, char* LINE, int LB) {
    if (LINE == nullptr || LB <= 0) return;
    ++FM.KLEVEL;
    FM.KFLAG = 0;
    FMNAME("IMOUT");
    std::memset(LINE, ' ', static_cast<size_t>(LB));
    if (!base_usable() || classify(MA) != Kind::finite) {
        static FMNumber T;
        special_as_fm(MA, T);
        FMOUT(T, LINE, LB);
    } else {
        static char text[IMTEXT + 2];
        const int n = integer_text(MA, text + 1);
        int from = 1, length = n;
        if (text[1] != '-') {
            text[0] = ' ';
            from = 0;
            ++length;
        }
        if (length > LB) {
            std::memset(LINE, '*', static_cast<size_t>(LB));
            FM.KFLAG = -8;
            report("IMOUT");
        } else {
            std::memcpy(LINE, text + from, static_cast<size_t>(length));
        }
    }
    --FM.KLEVEL;
}

// IMFORM: Iw writes the exact integer right-justified in a field of
// min(w, LSTRING); Fw.d, Ew.d and 1PEw.d go to FMFORM with the value held
// exactly (NDIG raised to its digit count while FMFORM runs).
void IMFORM(const char* FORM, int LFORM, IMNumber& MA, char* STRING, int LSTRING) {
    if (STRING == nullptr || LSTRING <= 0) return;
    const int kfsave = FM.KFLAG;
    std::memset(STRING, ' ', static_cast<size_t>(LSTRING));
    // The descriptor letter and the width after it.
    char kind = 0;
    long long w = -1;
    for (int j = 0; j < LFORM && FORM != nullptr; ++j) {
        const char up = (FORM[j] >= 'a' && FORM[j] <= 'z') ? static_cast<char>(FORM[j] - 32) : FORM[j];
        if (up == 'I' || up == 'F' || up == 'E') {
            kind = up;
            for (++j; j < LFORM && FORM[j] == ' '; ++j) {}
            for (; j < LFORM && FORM[j] >= '0' && FORM[j] <= '9'; ++j)
                w = std::min((w < 0 ? 0 : w) * 10 + (FORM[j] - '0'), 1000000LL);
            break;
        }
    }
    const bool finite_value = base_usable() && classify(MA) == Kind::finite;
    if (kind == 'I' && finite_value) {
        static char text[IMTEXT + 1];
        const int n = integer_text(MA, text);
        const long long field = std::min(w < 0 ? 50 : w, static_cast<long long>(LSTRING));
        if (n > field)
            std::memset(STRING, '*', static_cast<size_t>(LSTRING));
        else
            std::memcpy(STRING + (LSTRING - n), text, static_cast<size_t>(n));
    } else {
        static FMNumber T;
        const int ndsave = FM.NDIG;
        if (finite_value) {
            static IMNumber W;
            static Magnitude m;
            int sign = 0;
            load(MA, sign, m);
            store(sign, m, W);
            const int n = std::max(2, m.n);
            FM.NDIG = std::clamp(std::max(FM.NDIG, n), 2, NDG2MX);
            FMEQU(W, T, n, FM.NDIG);
        } else {
            special_as_fm(MA, T);
            FM.NDIG = 2;
        }
        FMFORM(FORM, LFORM, T, STRING, LSTRING);
        FM.NDIG = ndsave;
    }
    FM.KFLAG = kfsave;
}

void IMFORM(std::string_view FORM, IMNumber& MA, char* STRING, int LSTRING) {
    const size_t n = FORM.size();
    IMFORM(FORM.data(), n > 1000000 ? 1000000 : static_cast<int>(n), MA, STRING, LSTRING);
}

// IMFPRT: IMFORM into a field w wide (50 when absent, at most CMBUFF),
// printed after six blanks.
void IMFPRT(const char* FORM, int LFORM, IMNumber& MA) {
    long long w = -1;
    for (int j = 0; j < LFORM && FORM != nullptr; ++j) {
        const char up = (FORM[j] >= 'a' && FORM[j] <= 'z') ? static_cast<char>(FORM[j] - 32) : FORM[j];
        if (up == 'I' || up == 'F' || up == 'E') {
            for (++j; j < LFORM && FORM[j] == ' '; ++j) {}
            for (; j < LFORM && FORM[j] >= '0' && FORM[j] <= '9'; ++j)
                w = std::min((w < 0 ? 0 : w) * 10 + (FORM[j] - '0'), 1000000LL);
            break;
        }
    }
    const int width = static_cast<int>(std::clamp(w < 0 ? 50LL : w, 1LL, static_cast<long long>(LMBUFF)));
    IMFORM(FORM, LFORM, MA, CMBUFF, width);
    put_lines(CMBUFF, width, 6, width);
}

// IMPRNT: sign and digits on unit 6, lines of KSCRWD - 7 characters after six
// blanks.  KFLAG is left as it was.
void IMPRNT(IMNumber& MA) {
    const int kfsave = FM.KFLAG;
    if (!base_usable() || classify(MA) != Kind::finite) {
        static FMNumber T;
        special_as_fm(MA, T);
        const int save = FM.NDIG;
        FM.NDIG = 2;
        FMPRNT(T);
        FM.NDIG = save;
    } else {
        static char text[IMTEXT + 1];
        const int n = integer_text(MA, text);
        put_lines(text, n, 6, FM.KSCRWD - 7);
    }
    FM.KFLAG = kfsave;
}

// IMWRIT: lines of 73 characters after four blanks, each but the last
// followed by " &".  A null KWRITE writes on unit 6.
void IMWRIT(std::FILE* KWRITE, IMNumber& MA) {
    static char text[IMTEXT + 16];
    int n = 0;
    if (base_usable() && classify(MA) == Kind::finite) {
        n = integer_text(MA, text);
    } else {
        static FMNumber T;
        special_as_fm(MA, T);
        const int save = FM.NDIG;
        FM.NDIG = 2;
        FMOUT(T, text, 12);
        FM.NDIG = save;
        n = 12;
        while (n > 0 && text[n - 1] == ' ') --n;
        int a = 0;
        while (a < n && text[a] == ' ') ++a;
        std::memmove(text, text + a, static_cast<size_t>(n - a));
        n -= a;
    }
    char line[4 + 73 + 3];
    int a = 0;
    do {
        const int k = std::min(n - a, 73);
        const bool more = a + k < n;
        std::memset(line, ' ', 4);
        std::memcpy(line + 4, text + a, static_cast<size_t>(k));
        int len = 4 + k;
        if (more) {
            line[len++] = ' ';
            line[len++] = '&';
        }
        if (KWRITE == nullptr) {
            FMPUTLINE(line, len);
        } else {
            line[len++] = '\n';
            std::fwrite(line, 1, static_cast<size_t>(len), KWRITE);
        }
        a += k;
    } while (a < n);
}

// IMREAD: one line, or several joined where a line ends in "&".  Too long for
// CMBUFF: UNKNOWN with KFLAG = -8; end of file before any text: UNKNOWN, -7.
void IMREAD(std::FILE* KREAD, IMNumber& MA) {
    if (!enter("IMREAD", nullptr, nullptr, nullptr)) {
        store_unknown(MA);
        leave(MA);
        return;
    }
    int length = 0;
    bool too_long = false;
    while (KREAD != nullptr) {
        int last_nonblank = 0, last_nonblank_at = -1;
        bool eof = false;
        for (;;) {
            const int ch = std::getc(KREAD);
            if (ch == EOF) {
                eof = true;
                break;
            }
            if (ch == '\n') break;
            if (ch == '\r') continue;
            if (ch != ' ') {
                last_nonblank = ch;
                last_nonblank_at = length;
            }
            if (length < LMBUFF)
                CMBUFF[length++] = static_cast<char>(ch);
            else
                too_long = true;
        }
        const bool joined = last_nonblank == '&';
        if (joined && !too_long) length = last_nonblank_at;
        if (!joined || eof) break;
    }
    if (too_long) {
        store_unknown(MA);
        FM.KFLAG = -8;
    } else {
        FM.KFLAG = read_integer(CMBUFF, 1, length, MA);
    }
    report("IMREAD");
    leave(MA);
}
