// Writing FMNumbers as text: FMOUT (forms 0, 1 and 2), the edit descriptors
// of FMFORM and FMFPRT, and the unit-6 and file writers FMPRNT and FMWRIT.
//
// In a power-of-ten base the words of an FMNumber are its decimal digits, so
// the text is cut straight from them and rounded to the digits shown from the
// exact value: half away from zero, decided by the first digit dropped.
// Other bases are first converted to base 10**7 by the arithmetic.
#include "fm/textio.h"

#include "fm/arith.h"
#include "fm/ipwr.h"
#include "fm/machine.h"
#include "fm/messages.h"

#include <cmath>
#include <cstdint>
#include <cstring>

char CMBUFF[LMBUFF];

namespace {

// c when MBASE = 10**c (c >= 1), otherwise 0.
int decimal_digits_per_word(double mbase) {
    double p = 10;
    for (int c = 1; c <= 9; ++c, p *= 10)
        if (mbase == p) return c;
    return 0;
}

// Report the current KFLAG under FMOUT as the routine one level out, so that a
// call from outside the package (two levels raised) prints at level 1.
void report_fmout() {
    --FM.KLEVEL;
    FMNAME("FMOUT");
    FMWMSG();
    ++FM.KLEVEL;
}

void fill(char* line, int lb, char ch) {
    if (lb > 0) std::memset(line, ch, static_cast<size_t>(lb));
}

void stars(char* line, int lb) {
    fill(line, lb, '*');
    FM.KFLAG = -8;
    report_fmout();
}

int count_digits(std::int64_t v) {
    int n = 1;
    while (v >= 10) {
        v /= 10;
        ++n;
    }
    return n;
}

// The decimal digits of a finite, nonzero number held in a power-of-ten base:
// |value| = 0.D1 D2 ... x 10**E10, D1 nonzero.  digit(k) is Dk, 0 past the end.
struct Decimal {
    const FMNumber* m = nullptr;
    int c = 0;            // decimal digits per word
    int ndig = 0;         // words held
    int s0 = 0;           // leading zeros of the first word
    std::int64_t e10 = 0;
    std::int64_t avail = 0;  // digits held, trailing zeros included

    void init(const FMNumber& ma, int digits_per_word, int words) {
        m = &ma;
        c = digits_per_word;
        ndig = words;
        const std::int64_t first = static_cast<std::int64_t>(std::fabs(ma[1]));
        s0 = c - count_digits(first);
        e10 = static_cast<std::int64_t>(ma[0]) * c - s0;
        avail = static_cast<std::int64_t>(c) * ndig - s0;
    }

    int digit(std::int64_t k) const {
        if (k < 1 || k > avail) return 0;
        const std::int64_t p = k - 1 + s0;
        const int word = static_cast<int>(p / c) + 1;
        const int pos = static_cast<int>(p % c);
        std::int64_t v = static_cast<std::int64_t>(std::fabs((*m)[word]));
        for (int j = pos + 1; j < c; ++j) v /= 10;
        return static_cast<int>(v % 10);
    }

    // Digits k0 .. k0 + count - 1 as characters into out, a word at a time.
    void emit(std::int64_t k0, std::int64_t count, char* out) const {
        std::int64_t i = 0;
        while (i < count && k0 + i < 1) out[i++] = '0';
        while (i < count && k0 + i <= avail) {
            const std::int64_t p = k0 + i - 1 + s0;
            const int word = static_cast<int>(p / c) + 1;
            int pos = static_cast<int>(p % c);
            char buf[10];
            std::int64_t v = static_cast<std::int64_t>(std::fabs((*m)[word]));
            for (int j = c - 1; j >= 0; --j) {
                buf[j] = static_cast<char>('0' + v % 10);
                v /= 10;
            }
            for (; pos < c && i < count && k0 + i <= avail; ++pos) out[i++] = buf[pos];
        }
        while (i < count) out[i++] = '0';
    }
};

// Add one to the decimal digit string s[0..n-1], skipping a point; returns
// true when the carry runs out of the front (all nines).
bool increment(char* s, std::int64_t n) {
    for (std::int64_t i = n - 1; i >= 0; --i) {
        if (s[i] == '.') continue;
        if (s[i] == '9') {
            s[i] = '0';
        } else {
            ++s[i];
            return false;
        }
    }
    return true;
}

// Forms 0 and 1 with ND significant digits; false when the text does not fit.
bool write_exponential(const Decimal* d, bool negative, int form, std::int64_t nd, char* line, int lb) {
    if (lb < nd + 6) return false;
    char* digits = line + 2;
    std::int64_t exponent = 0;
    if (d == nullptr) {
        std::memset(digits, '0', static_cast<size_t>(nd));
    } else {
        d->emit(1, nd, digits);
        exponent = d->e10;
        if (d->digit(nd + 1) >= 5 && increment(digits, nd)) {
            digits[0] = '1';
            ++exponent;
        }
        if (form == 1) --exponent;
    }
    char expo[24];
    int ne = 0;
    {
        std::int64_t v = exponent < 0 ? -exponent : exponent;
        char rev[24];
        int nr = 0;
        do {
            rev[nr++] = static_cast<char>('0' + v % 10);
            v /= 10;
        } while (v > 0);
        expo[ne++] = d == nullptr ? ' ' : (exponent < 0 ? '-' : '+');
        while (nr > 0) expo[ne++] = rev[--nr];
    }
    const std::int64_t length = 3 + nd + 1 + ne;
    if (length > lb) return false;
    line[0] = negative ? '-' : ' ';
    line[1] = '.';
    line[2 + nd] = FM.CEXPCH;
    std::memcpy(line + 3 + nd, expo, static_cast<size_t>(ne));
    if (form == 1) {
        line[1] = line[2];
        line[2] = '.';
    }
    return true;
}

// Form 2: the value rounded half away from zero to DEC decimals, laid out
// from column 1 as sign, integer digits (at least "0"), point and decimals;
// with DEC = 0 no point.  NO_NEGATIVE_ZERO drops the sign when the rounded
// value is zero.  False when it does not fit in LB.
bool write_fixed(const Decimal* d, bool negative, std::int64_t dec, bool no_negative_zero, char* line,
                 int lb) {
    const std::int64_t e10 = d == nullptr ? 0 : d->e10;
    const std::int64_t nint = e10 > 0 ? e10 : 1;
    const std::int64_t kept = nint + (dec > 0 ? 1 + dec : 0);
    if (1 + kept > lb) return false;
    char* body = line + 1;
    if (e10 > 0) d->emit(1, e10, body);
    else body[0] = '0';
    if (dec > 0) {
        body[nint] = '.';
        if (d == nullptr) std::memset(body + nint + 1, '0', static_cast<size_t>(dec));
        else d->emit(e10 + 1, dec, body + nint + 1);
    }
    bool sign = negative;
    if (d != nullptr && d->digit(e10 + dec + 1) >= 5 && increment(body, kept)) {
        if (2 + kept > lb) return false;
        std::memmove(body + 1, body, static_cast<size_t>(kept));
        body[0] = '1';
    }
    if (no_negative_zero) {
        bool zero = true;
        for (std::int64_t i = 0; i < kept && zero; ++i)
            if (body[i] != '0' && body[i] != '.') zero = false;
        if (zero) sign = false;
    }
    line[0] = sign ? '-' : ' ';
    return true;
}

// Checks that MA holds a number: special, zero (first digit 0), or an
// exponent within the widest range and whole digits in range.
bool well_formed(const FMNumber& MA, int ndig) {
    const double e = MA[0];
    const double d1 = MA[1];
    if (!(d1 == std::trunc(d1)) || !(std::fabs(d1) < FM.MBASE)) return false;
    if (d1 == 0) return true;
    if (!(e == std::trunc(e)) || !(std::fabs(e) <= FM.MEXPIN + 1.0)) return false;
    for (int k = 2; k <= ndig; ++k) {
        const double v = MA[k];
        if (!(v == std::trunc(v)) || !(v >= 0) || !(v < FM.MBASE)) return false;
    }
    return true;
}

// Another base: |MA| converted to base 10**7 with WORDS words (raised
// precision), by Horner over its digits and a power of MBASE.
bool convert_to_decimal_base(const FMNumber& MA, int words, FMNumber& out) {
    static FMNumber acc, term, scale;
    const double base = FM.MBASE;
    const int ndig = FM.NDIG;
    int last = ndig;
    while (last > 1 && MA[last] == 0) --last;
    const std::int64_t shift = static_cast<std::int64_t>(MA[0]) - last;
    if (words > NDG2MX) return false;
    // No trace inside: printing a traced step would come back here and
    // overwrite the scratch numbers.
    const int ktsave = FM.KTRACE;
    FM.KTRACE = 0;
    FM.MBASE = 1.0e7;
    FMBCON();
    FM.NDIG = words;
    FMI2M(0, acc);
    for (int k = 1; k <= last; ++k) {
        FMMPYI(acc, static_cast<int>(base), acc);
        FMI2M(static_cast<int>(std::fabs(MA[k])), term);
        FMADD(acc, term, acc);
    }
    if (shift != 0) {
        FMI2M(static_cast<int>(base), scale);
        FMIPWR(scale, static_cast<int>(shift > 0 ? shift : -shift), scale);
        if (shift > 0) FMMPY(acc, scale, acc);
        else FMDIV(acc, scale, acc);
    }
    for (int k = -1; k <= words; ++k) out[k] = acc[k];
    FM.MBASE = base;
    FMBCON();
    FM.NDIG = ndig;
    FM.KFLAG = 0;
    FM.KTRACE = ktsave;
    return std::fabs(out[0]) < FM.MEXOVF && out[1] != 0;
}

// The body of FMOUT; INTEGER_FORM is the Iw descriptor (form 2, no
// decimals, and a value rounding to zero is plain zero, as FMNINT gives).
void fmout(FMNumber& MA, char* LINE, int LB, bool integer_form) {
    FM.KLEVEL += 2;
    FM.KLEVEL -= 1;
    FMNAME("FMOUT");
    FM.KLEVEL += 1;
    FMNAME("FMOUT");
    FM.KFLAG = 0;
    fill(LINE, LB, ' ');
    const int kfsave = FM.KOUTFM, kdsave = FM.KOUTDG, krsave = FM.KRNDMD, kasave = FM.KACCTR;
    const int mxsave = FM.MEXPMX, ndsave = FM.NDIG;
    const double mbsave = FM.MBASE;
    FM.KRNDMD = 1;
    FM.KACCTR = 0;
    auto finish = [&]() {
        FM.KOUTFM = kfsave;
        FM.KOUTDG = kdsave;
        FM.KRNDMD = krsave;
        FM.KACCTR = kasave;
        FM.MEXPMX = mxsave;
        FM.NDIG = ndsave;
        if (FM.MBASE != mbsave) {
            FM.MBASE = mbsave;
            FMBCON();
        }
        FM.KLEVEL -= 2;
    };
    auto special_text = [&](const char* text) {
        if (LB < 12) {
            stars(LINE, LB);
        } else {
            std::memcpy(LINE, text, 12);
        }
    };

    const int ndig = FM.NDIG;
    if (ndig < 1 || ndig > NDG2MX || !(FM.MBASE >= 2) || !(FM.MBASE <= FM.MBSMAX)) {
        FM.KFLAG = ndig < 1 || ndig > NDG2MX ? -1 : -2;
        report_fmout();
        special_text("   UNKNOWN  ");
        finish();
        return;
    }
    if (FM.MBASE != FM.MBSAVD) FMBCON();

    const double e = MA[0];
    if (e == FM.MEXUNK) {
        special_text("   UNKNOWN  ");
        finish();
        return;
    }
    if ((e == FM.MEXOVF || e == FM.MEXUNF) && std::fabs(MA[1]) == 1) {
        char text[13];
        std::memcpy(text, e == FM.MEXOVF ? "   OVERFLOW " : "   UNDERFLOW", 13);
        text[1] = MA[1] < 0 ? '-' : '+';
        special_text(text);
        finish();
        return;
    }
    if (!well_formed(MA, ndig)) {
        FM.KFLAG = -4;
        report_fmout();
        special_text("   UNKNOWN  ");
        finish();
        return;
    }

    const bool zero = MA[1] == 0;
    const bool negative = MA[1] < 0;
    const int c = decimal_digits_per_word(FM.MBASE);
    const double log10_base = c > 0 ? c : std::log10(FM.MBASE);

    // Form 2 first: it falls back to form 0 with all digits when too long.
    Decimal d;
    const Decimal* dp = nullptr;
    static FMNumber converted;
    auto prepare = [&](std::int64_t digits_needed) -> bool {
        if (zero || dp != nullptr) return true;
        if (c > 0) {
            d.init(MA, c, ndig);
        } else {
            const std::int64_t words = digits_needed / 7 + 3;
            FM.MEXPMX = FM.MEXPIN;
            if (words > NDG2MX || !convert_to_decimal_base(MA, static_cast<int>(words), converted)) {
                FM.KFLAG = -9;
                return false;
            }
            d.init(converted, 7, static_cast<int>(words));
        }
        dp = &d;
        return true;
    };

    if (FM.KOUTFM == 2 || integer_form) {
        const std::int64_t dec = integer_form ? 0 : (FM.KOUTDG < 0 ? 0 : FM.KOUTDG);
        // Digits needed: the integer digits and the decimals, plus one.
        std::int64_t e10 = 0;
        if (!zero && c > 0) {
            e10 = static_cast<std::int64_t>(e) * c - (c - count_digits(static_cast<std::int64_t>(std::fabs(MA[1]))));
        } else if (!zero) {
            e10 = static_cast<std::int64_t>(std::ceil(e * log10_base));
        }
        const std::int64_t need = 1 + (e10 > 1 ? e10 : 1) + (dec > 0 ? 1 + dec : 0);
        if (need <= LB) {
            if (!prepare(need + 8)) {
                report_fmout();
                special_text("   UNKNOWN  ");
                finish();
                return;
            }
            if (write_fixed(dp, negative, dec, integer_form, LINE, LB)) {
                finish();
                return;
            }
            fill(LINE, LB, ' ');
        }
        FM.KOUTFM = 0;
        FM.KOUTDG = 0;
    }

    // Forms 0 and 1: ND significant digits.
    std::int64_t nd = FM.KOUTDG;
    if (nd < 2) {
        const std::int64_t all = static_cast<std::int64_t>(ndig * log10_base);
        nd = FM.KOUTDG > all ? FM.KOUTDG : all;
    }
    if (FM.KOUTDG < 1) nd = static_cast<std::int64_t>((ndig - 1) * log10_base + 1.1);
    if (nd < 2) nd = 2;
    if (LB < nd + 6) {
        stars(LINE, LB);
        finish();
        return;
    }
    if (!prepare(nd + 1)) {
        report_fmout();
        special_text("   UNKNOWN  ");
        finish();
        return;
    }
    if (!write_exponential(dp, negative, FM.KOUTFM == 0 ? 0 : 1, nd, LINE, LB)) {
        stars(LINE, LB);
    }
    finish();
}

// trunc(log10(MBASE) x ndig), 0 for settings that hold no number.
int decimal_digits_held(int ndig) {
    if (!(FM.MBASE >= 2) || ndig < 1) return 0;
    const double n = std::log10(FM.MBASE) * (ndig > NDG2MX ? NDG2MX : ndig);
    return static_cast<int>(n);
}

// The text length FMPRNT and FMWRIT give FMOUT: all digits held, or KOUTDG,
// plus room for the sign, point, letter and the widest exponent.
int print_length(int koutdg) {
    const int exp_room = 2 * static_cast<int>(std::log10(FM.MEXPIN > 1 ? FM.MEXPIN : 1.0)) + 6;
    const int all = decimal_digits_held(FM.NDIG) + 1 + exp_room;
    const long long want = static_cast<long long>(koutdg) + exp_room;
    long long n = all > want ? all : want;
    if (n > LMBUFF) n = LMBUFF;
    if (n < 1) n = 1;
    return static_cast<int>(n);
}

int last_nonblank(const char* s, int n) {
    while (n > 0 && s[n - 1] == ' ') --n;
    return n;
}

// Unit-6 lines of at most WIDTH characters of TEXT after INDENT blanks.
void put_lines(const char* text, int n, int indent, int width) {
    char line[LMBUFF + 16];
    if (width < 1) width = 1;
    if (width > LMBUFF) width = LMBUFF;
    int at = 0;
    do {
        const int k = n - at < width ? n - at : width;
        std::memset(line, ' ', static_cast<size_t>(indent));
        if (k > 0) std::memcpy(line + indent, text + at, static_cast<size_t>(k));
        FMPUTLINE(line, indent + k);
        at += k;
    } while (at < n);
}

// The edit descriptor: kind I, F or E, the 1P scale factor, width, digits.
struct Descriptor {
    char kind = 0;
    bool scale1p = false;
    long long w = -1;
    long long d = -1;
};

Descriptor parse_descriptor(const char* FORM, int LFORM) {
    Descriptor f;
    if (FORM == nullptr || LFORM <= 0) return f;
    int j = 0;
    long long number = -1;  // a number read before P
    for (; j < LFORM; ++j) {
        const char ch = FORM[j];
        const char up = (ch >= 'a' && ch <= 'z') ? static_cast<char>(ch - 32) : ch;
        if (up == 'I' || up == 'F' || up == 'E') {
            f.kind = up;
            ++j;
            break;
        }
        if (ch >= '0' && ch <= '9') {
            number = (number < 0 ? 0 : number) * 10 + (ch - '0');
            if (number > 1000000) number = 1000000;
        } else if (up == 'P') {
            f.scale1p = number == 1;
            number = -1;
        } else if (ch != ' ' && ch != '(' && ch != ',') {
            number = -1;
        }
    }
    auto read_number = [&](long long& out) {
        while (j < LFORM && FORM[j] == ' ') ++j;
        if (j < LFORM && FORM[j] >= '0' && FORM[j] <= '9') {
            out = 0;
            while (j < LFORM && FORM[j] >= '0' && FORM[j] <= '9') {
                out = out * 10 + (FORM[j] - '0');
                if (out > 1000000) out = 1000000;
                ++j;
            }
        }
    };
    if (f.kind == 0) return f;
    read_number(f.w);
    while (j < LFORM && FORM[j] == ' ') ++j;
    if (j < LFORM && FORM[j] == '.') {
        ++j;
        read_number(f.d);
    }
    return f;
}

}  // namespace

// FMOUT: MA as text in LINE[0..LB-1], in form KOUTFM (0: .ddd M+e, 1: d.dd
// M+e, 2: fixed point with KOUTDG decimals) with KOUTDG digits.  Exact:
// the digits shown are the value rounded half away from zero.  A text that
// cannot fit gives a line of "*" and KFLAG = -8; nothing is written past LB.
void FMOUT(FMNumber& MA, char* LINE, int LB) { fmout(MA, LINE, LB, false); }

// FMFORM: MA right-justified in STRING[0..LSTRING-1] by Iw, Fw.d, Ew.d or
// 1PEw.d; the field is min(w, LSTRING) wide (w = 50 when not given).  A text
// wider than the field, or a descriptor without I, F or E, fills STRING with
// "*".  KFLAG, KOUTFM and KOUTDG are left as they were.
void FMFORM(const char* FORM, int LFORM, FMNumber& MA, char* STRING, int LSTRING) {
    if (STRING == nullptr || LSTRING <= 0) return;
    const int kfsave = FM.KFLAG, kosave = FM.KOUTFM, kdsave = FM.KOUTDG;
    const Descriptor f = parse_descriptor(FORM, LFORM);
    fill(STRING, LSTRING, ' ');
    if (f.kind == 0) {
        fill(STRING, LSTRING, '*');
        FM.KFLAG = kfsave;
        return;
    }
    const long long w = f.w < 0 ? 50 : f.w;
    long long m = w < LSTRING ? w : LSTRING;
    if (m < 1) m = 1;
    if (m > LMBUFF) m = LMBUFF;
    int written = LMBUFF;
    // One level deeper, so a field that does not fit is quiet.
    ++FM.KLEVEL;
    if (f.kind == 'I') {
        fmout(MA, CMBUFF, LMBUFF, true);
    } else if (f.kind == 'F') {
        FM.KOUTFM = 2;
        FM.KOUTDG = static_cast<int>(f.d < 0 ? 0 : f.d);
        fmout(MA, CMBUFF, LMBUFF, false);
    } else {
        FM.KOUTFM = f.scale1p ? 1 : 0;
        long long dg = f.d < m - 2 ? f.d : m - 2;
        FM.KOUTDG = static_cast<int>(dg < 0 ? 0 : dg);
        written = static_cast<int>(m);
        fmout(MA, CMBUFF, written, false);
    }
    --FM.KLEVEL;
    int a = 0, b = written;
    while (a < b && CMBUFF[a] == ' ') ++a;
    while (b > a && CMBUFF[b - 1] == ' ') --b;
    if (b - a > m || (b > a && CMBUFF[a] == '*')) {
        fill(STRING, LSTRING, '*');
    } else if (b > a) {
        std::memcpy(STRING + (LSTRING - (b - a)), CMBUFF + a, static_cast<size_t>(b - a));
    }
    FM.KFLAG = kfsave;
    FM.KOUTFM = kosave;
    FM.KOUTDG = kdsave;
}

void FMFORM(std::string_view FORM, FMNumber& MA, char* STRING, int LSTRING) {
    const size_t n = FORM.size();
    FMFORM(FORM.data(), n > 1000000 ? 1000000 : static_cast<int>(n), MA, STRING, LSTRING);
}

// FMFPRT: FMFORM into a field w wide (at most CMBUFF), printed on unit 6
// after six blanks in one line.
void FMFPRT(const char* FORM, int LFORM, FMNumber& MA) {
    static char field[LMBUFF];
    const Descriptor f = parse_descriptor(FORM, LFORM);
    long long w = f.w < 0 ? 50 : f.w;
    if (w < 1) w = 1;
    if (w > LMBUFF) w = LMBUFF;
    FMFORM(FORM, LFORM, MA, field, static_cast<int>(w));
    put_lines(field, static_cast<int>(w), 6, static_cast<int>(w));
}

void FMFPRT(std::string_view FORM, FMNumber& MA) {
    const size_t n = FORM.size();
    FMFPRT(FORM.data(), n > 1000000 ? 1000000 : static_cast<int>(n), MA);
}

// FMPRNT: MA in the current form on unit 6, in lines of KSCRWD - 7
// characters after six blanks.  KFLAG is left as it was: the trace prints
// results with it after the status of the traced routine is set.
void FMPRNT(FMNumber& MA) {
    const int kfsave = FM.KFLAG;
    const int n = print_length(FM.KOUTDG);
    FMOUT(MA, CMBUFF, n);
    put_lines(CMBUFF, last_nonblank(CMBUFF, n), 6, FM.KSCRWD - 7);
    FM.KFLAG = kfsave;
}

// FMWRIT: MA with all its digits and NGRDB more (zeros), form 1, leading
// blanks dropped, in lines of 73 characters after four blanks, each line
// but the last followed by " &".  A null KWRITE writes on unit 6.
void FMWRIT(std::FILE* KWRITE, FMNumber& MA) {
    static FMNumber wide;
    const int ndsave = FM.NDIG, kosave = FM.KOUTFM, kdsave = FM.KOUTDG;
    int raised = FM.NDIG + FM.NGRDB;
    if (raised > NDG2MX) raised = NDG2MX;
    if (raised < 2) raised = 2;
    const int have = FM.NDIG < 1 ? 1 : (FM.NDIG > NDG2MX ? NDG2MX : FM.NDIG);
    for (int k = -1; k <= raised; ++k) wide[k] = k <= have ? MA[k] : 0;
    FM.NDIG = raised;
    FM.KOUTFM = 1;
    FM.KOUTDG = decimal_digits_held(raised);
    const int n = print_length(FM.KOUTDG);
    FMOUT(wide, CMBUFF, n);
    FM.NDIG = ndsave;
    FM.KOUTFM = kosave;
    FM.KOUTDG = kdsave;
    int a = 0;
    const int b = last_nonblank(CMBUFF, n);
    while (a < b && CMBUFF[a] == ' ') ++a;
    char line[4 + 73 + 2 + 1];
    do {
        const int k = b - a < 73 ? b - a : 73;
        const bool more = a + k < b;
        std::memset(line, ' ', 4);
        std::memcpy(line + 4, CMBUFF + a, static_cast<size_t>(k));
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
    } while (a < b);
}
