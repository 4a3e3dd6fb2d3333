// Reading FMNumbers from text: FMINP and its front ends FMST2M and FMREAD.
//
// When MBASE is a power of ten (always so in this system) the decimal digits
// are regrouped straight into base-MBASE words and the value is rounded once,
// from every digit written, to NDIG words.  No arithmetic routine is involved,
// so the result is the correctly rounded value of the text (ties to an even
// last word, as FMEQU rounds).
#include "fm/textio.h"

#include "fm/arith.h"
#include "fm/ipwr.h"
#include "fm/machine.h"
#include "fm/messages.h"

#include <cmath>
#include <cstdint>
#include <cstring>

namespace {

// Next state by character class (sign, digit, point, exponent letter) and
// current state 1..8; 9 is an error.
constexpr int KSTATE_TABLE[4][8] = {
    {2, 9, 9, 9, 9, 7, 9, 9},
    {3, 3, 3, 5, 5, 8, 8, 8},
    {4, 4, 4, 9, 9, 9, 9, 9},
    {6, 6, 6, 6, 6, 9, 9, 9},
};

// Significant decimal digits kept from a text: enough for NDG2MX words of up
// to nine digits plus the first dropped digit; later digits only matter
// through whether any of them is nonzero.
constexpr int MAX_SIG_DIGITS = 9 * (NDG2MX + 2);
char g_sig[MAX_SIG_DIGITS];

int char_class(unsigned char ch) { return FM.KHASHT[ch - LHASH1]; }
int char_value(unsigned char ch) { return FM.KHASHV[ch - LHASH1]; }

// c when MBASE = 10**c (c >= 1), otherwise 0.
int decimal_digits_per_word() {
    double p = 10;
    for (int c = 1; c <= 9; ++c, p *= 10)
        if (FM.MBASE == p) return c;
    return 0;
}

int accuracy_bits(int ndig) {
    return static_cast<int>(std::lround(static_cast<float>(ndig) * FM.ALG2MB));
}

void set_special(FMNumber& MA, int ndig, double exponent, double first) {
    MA[-1] = accuracy_bits(ndig);
    MA[0] = exponent;
    MA[1] = first;
    for (int k = 2; k <= ndig; ++k) MA[k] = 0;
}

void set_zero(FMNumber& MA, int ndig) {
    MA[-1] = accuracy_bits(ndig);
    for (int k = 0; k <= ndig; ++k) MA[k] = 0;
}

// Report the current KFLAG under NAME as the routine one level out, so that a
// call from outside the package (two levels raised) prints at level 1.
void report(const char* name) {
    --FM.KLEVEL;
    FMNAME(name);
    FMWMSG();
    ++FM.KLEVEL;
}

// What the scan of a text found.
struct Scanned {
    bool valid = false;
    bool negative = false;
    bool mantissa_digits = false;  // any mantissa digit, zeros included
    bool nonzero = false;          // a nonzero mantissa digit
    bool sticky = false;           // a nonzero digit beyond those kept in g_sig
    int nsig = 0;                  // significant digits kept in g_sig
    std::int64_t int_digits = 0;   // significant digits before the point
    std::int64_t frac_zeros = 0;   // zeros after the point before the first nonzero
    std::int64_t exponent = 0;     // the written exponent, signed
    bool exponent_too_long = false;
};

// Run the state machine over LINE[first..last] (0-based, inclusive),
// keeping at most KEEP significant digits.
Scanned scan(const char* LINE, int first, int last, int keep) {
    Scanned s;
    int state = 1;
    int exp_sign = 1;
    std::int64_t n = 0;
    const std::int64_t n_limit = FM.INTLIM / 10;
    bool exp_digits = false;
    for (int j = first; j <= last; ++j) {
        const unsigned char ch = static_cast<unsigned char>(LINE[j]);
        if (ch == ' ') continue;
        const int cls = char_class(ch);
        if (cls < 1 || cls > 4) return s;
        const int next = KSTATE_TABLE[cls - 1][state - 1];
        if (next == 9) return s;
        if (cls == 1) {
            if (state == 1 && char_value(ch) < 0) s.negative = true;
            if (state == 6 && char_value(ch) < 0) exp_sign = -1;
        } else if (cls == 2) {
            const int d = char_value(ch);
            if (next == 8) {
                exp_digits = true;
                if (n > n_limit) {
                    s.exponent_too_long = true;
                } else {
                    n = n * 10 + d;
                }
            } else {
                s.mantissa_digits = true;
                if (!s.nonzero && d == 0) {
                    if (next == 5) ++s.frac_zeros;
                } else {
                    s.nonzero = true;
                    if (next == 3) ++s.int_digits;
                    if (s.nsig < keep) {
                        g_sig[s.nsig++] = static_cast<char>(d);
                    } else if (d != 0) {
                        s.sticky = true;
                    }
                }
            }
        }
        state = next;
    }
    // A complete number ends in its digits, or in a point after digits.
    switch (state) {
        case 3: case 5: case 8: s.valid = true; break;
        case 4: s.valid = s.mantissa_digits; break;
        default: s.valid = false; break;
    }
    if (state == 8 && !exp_digits) s.valid = false;
    s.exponent = exp_sign * n;
    return s;
}

// The special-value words, spelled anywhere before the first digit; the
// letters of a word need not be adjacent.  Returns 0 when none is complete,
// else 1 (OVFL), 2 (UNFL) or 3 (UNKN), with the sign seen.
int keyword(const char* LINE, int first, int last, bool& negative) {
    static const char* const words[3] = {"OVFL", "UNFL", "UNKN"};
    int count[3] = {0, 0, 0};
    negative = false;
    for (int j = first; j <= last; ++j) {
        const unsigned char ch = static_cast<unsigned char>(LINE[j]);
        if (char_class(ch) == 2) break;
        if (ch == '-') negative = true;
        const unsigned char up = (ch >= 'a' && ch <= 'z') ? static_cast<unsigned char>(ch - 32) : ch;
        for (int w = 0; w < 3; ++w) {
            if (up == static_cast<unsigned char>(words[w][count[w]]) && ++count[w] == 4) return w + 1;
        }
    }
    return 0;
}

// Power-of-ten base: MA = the scanned value rounded to NDIG words of c
// decimal digits.  Sets KFLAG -5 or -6 when the exponent is out of range.
void assemble(const Scanned& s, int c, int ndig, FMNumber& MA) {
    const double sign = s.negative ? -1 : 1;
    // Value = 0.D1 D2 ... x 10**E10 with D1 the first nonzero digit.
    const std::int64_t e10 = (s.int_digits > 0 ? s.int_digits : -s.frac_zeros) + s.exponent;
    // MBASE exponent e and the number of leading zeros s0 in the first word.
    std::int64_t e = e10 >= 0 ? (e10 + c - 1) / c : -((-e10) / c);
    const int s0 = static_cast<int>(c * e - e10);
    // Digit at padded position p (0-based): s0 zeros, then the kept digits.
    auto digit = [&](std::int64_t p) -> int {
        const std::int64_t k = p - s0;
        return (k >= 0 && k < s.nsig) ? g_sig[k] : 0;
    };
    double word = 0;
    std::int64_t p = 0;
    for (int k = 1; k <= ndig; ++k) {
        word = 0;
        for (int j = 0; j < c; ++j) word = word * 10 + digit(p++);
        MA[k] = word;
    }
    // Round from every digit beyond the kept words: over half rounds up, an
    // exact half goes to an even last word.
    const int first_dropped = digit(p);
    bool rest = s.sticky;
    for (std::int64_t q = p + 1 - s0; !rest && q < s.nsig; ++q)
        if (q >= 0 && g_sig[q] != 0) rest = true;
    bool up = false;
    if (first_dropped > 5) up = true;
    else if (first_dropped == 5) up = rest || std::fmod(MA[ndig], 2.0) != 0;
    if (up) {
        int k = ndig;
        MA[k] += 1;
        while (k > 1 && MA[k] >= FM.MBASE) {
            MA[k] = 0;
            MA[--k] += 1;
        }
        if (MA[1] >= FM.MBASE) {
            MA[1] = 1;
            ++e;
        }
    }
    if (e > FM.MEXPMX + 1) {
        set_special(MA, ndig, FM.MEXOVF, sign);
        FM.KFLAG = -5;
        return;
    }
    if (e < -FM.MEXPMX) {
        set_special(MA, ndig, FM.MEXUNF, sign);
        FM.KFLAG = -6;
        return;
    }
    MA[0] = static_cast<double>(e);
    MA[1] *= sign;
    MA[-1] = accuracy_bits(ndig);
}

// Any other base: the digits go through the arithmetic in base MBASE, at the
// raised precision.  Integer digits are gathered in machine-integer groups
// (merged while below (INTLIM - 10) / 10), fraction digits likewise over
// 10**count, and the exponent is applied by a power of ten.
void assemble_general(const Scanned& s, FMNumber& MA) {
    static FMNumber acc, group, scale;
    const int group_limit = (FM.INTLIM - 10) / 10;
    FMI2M(0, acc);
    // All kept digits form one integer N; value = N x 10**(E10 - nsig).
    int g = 0, gpow = 1;
    for (int k = 0; k < s.nsig; ++k) {
        g = g * 10 + g_sig[k];
        gpow *= 10;
        if (gpow > group_limit / 10 || k == s.nsig - 1) {
            FMMPYI(acc, gpow, acc);
            FMI2M(g, group);
            FMADD(acc, group, acc);
            g = 0;
            gpow = 1;
        }
    }
    const std::int64_t e10 = (s.int_digits > 0 ? s.int_digits : -s.frac_zeros) + s.exponent;
    std::int64_t shift = e10 - s.nsig;
    if (shift > FM.INTLIM) shift = FM.INTLIM;
    if (shift < -FM.INTLIM) shift = -FM.INTLIM;
    if (shift != 0) {
        FMI2M(10, scale);
        FMIPWR(scale, static_cast<int>(shift > 0 ? shift : -shift), scale);
        if (shift > 0) FMMPY(acc, scale, acc);
        else FMDIV(acc, scale, acc);
    }
    FMEQU(acc, MA, FM.NDIG, FM.NDIG);
    if (s.negative && MA[0] != FM.MEXUNK) MA[1] = -MA[1];
}

}  // namespace

// FMINP: LINE(LA..LB), any bytes, to an FMNumber.  Blanks are skipped, the
// special-value words are recognised first, then the state table decides
// what is valid.  Power-of-ten bases: exact, correctly rounded (half to even)
// to NDIG words.  Other bases: through the arithmetic at NDIG + NGRDB digits.
void FMINP(const char* LINE, FMNumber& MA, int LA, int LB) {
    FM.KLEVEL += 2;
    FM.KLEVEL -= 1;
    FMNAME("FMINP");
    FM.KLEVEL += 1;
    FMNAME("FMINP");
    const int ndsave = FM.NDIG;
    const int kasave = FM.KACCTR;
    const int krsave = FM.KRNDMD;
    FM.KACCTR = 0;
    FM.KRNDMD = 1;
    FM.KFLAG = 0;
    if (FM.MBASE != FM.MBSAVD) FMBCON();

    const int first = LA < 1 ? 0 : LA - 1;
    const int last = LB - 1;
    const int ndig = ndsave;
    auto finish = [&]() {
        FM.NDIG = ndsave;
        FM.KACCTR = kasave;
        FM.KRNDMD = krsave;
        if (FM.KFLAG == 1) FM.KFLAG = 0;
        FM.KLEVEL -= 2;
    };

    // Settings no number can be built in.
    if (ndig < 2 || ndig > NDG2MX) {
        FM.KFLAG = -1;
        const int nd = ndig < 1 ? 1 : (ndig > NDG2MX ? NDG2MX : ndig);
        set_special(MA, nd, FM.MEXUNK, 1);
        report("FMINP");
        finish();
        return;
    }
    if (FM.MBASE < 2 || FM.MBASE > FM.MBSMAX) {
        FM.KFLAG = -2;
        set_special(MA, ndig, FM.MEXUNK, 1);
        report("FMINP");
        finish();
        return;
    }

    bool negative = false;
    switch (keyword(LINE, first, last, negative)) {
        case 1:
            set_special(MA, ndig, FM.MEXOVF, negative ? -1 : 1);
            finish();
            return;
        case 2:
            set_special(MA, ndig, FM.MEXUNF, negative ? -1 : 1);
            finish();
            return;
        case 3:
            set_special(MA, ndig, FM.MEXUNK, 1);
            FM.KFLAG = -7;
            report("FMINP");
            finish();
            return;
        default:
            break;
    }

    // Guard digits at the top level, as the arithmetic path needs them.
    if (FM.KLEVEL < 3) {
        const int raised = ndig + (FM.NGRDB < 2 ? 2 : FM.NGRDB);
        if (raised > NDG2MX) {
            FM.KFLAG = -9;
            set_special(MA, ndig, FM.MEXUNK, 1);
            report("FMINP");
            finish();
            return;
        }
        FM.NDIG = raised;
    }

    const int c = decimal_digits_per_word();
    const int keep = c > 0 ? c * (ndig + 1) + 1 : 15 * FM.NDIG;
    Scanned s = scan(LINE, first, last, keep < MAX_SIG_DIGITS ? keep : MAX_SIG_DIGITS);
    if (!s.valid) {
        FM.NDIG = ndsave;
        set_special(MA, ndig, FM.MEXUNK, 1);
        FM.KFLAG = -7;
        report("FMINP");
        finish();
        return;
    }
    if (!s.mantissa_digits && FM.KEXPSW == 1) {
        // "E5" reads as 1E5.
        s.nonzero = true;
        s.nsig = 1;
        g_sig[0] = 1;
        s.int_digits = 1;
    }
    if (s.exponent_too_long) {
        FM.NDIG = ndsave;
        if (!s.nonzero) {
            set_zero(MA, ndig);
        } else {
            set_special(MA, ndig, s.exponent > 0 ? FM.MEXOVF : FM.MEXUNF, s.negative ? -1 : 1);
            FM.KFLAG = -4;
            report("FMINP");
        }
        finish();
        return;
    }
    if (!s.nonzero) {
        FM.NDIG = ndsave;
        set_zero(MA, ndig);
        finish();
        return;
    }

    if (c > 0) {
        FM.NDIG = ndsave;
        assemble(s, c, ndig, MA);
    } else {
        static FMNumber wide;
        const int raised = FM.NDIG;
        assemble_general(s, wide);
        FM.NDIG = ndsave;
        FMEQU(wide, MA, raised, ndsave);
        if (MA[0] == FM.MEXOVF) FM.KFLAG = -5;
        else if (MA[0] == FM.MEXUNF) FM.KFLAG = -6;
    }
    if (MA[0] == FM.MEXUNK) {
        set_special(MA, ndig, FM.MEXUNK, 1);
        FM.KFLAG = -7;
    }
    if (FM.KFLAG < 0) report("FMINP");
    MA[-1] = accuracy_bits(ndig);
    finish();
}

// FMST2M: the first LENGTH characters of STRING through CMBUFF.  Longer than
// CMBUFF: UNKNOWN with KFLAG = -8, nothing read.
void FMST2M(const char* STRING, int LENGTH, FMNumber& MA) {
    if (LENGTH < 0 || (LENGTH > 0 && STRING == nullptr)) LENGTH = 0;
    if (LENGTH > LMBUFF) {
        FM.KFLAG = -8;
        const int nd = FM.NDIG < 1 ? 1 : (FM.NDIG > NDG2MX ? NDG2MX : FM.NDIG);
        set_special(MA, nd, FM.MEXUNK, 1);
        ++FM.KLEVEL;
        FMNAME("FMST2M");
        FMWMSG();
        --FM.KLEVEL;
        return;
    }
    if (LENGTH > 0) std::memmove(CMBUFF, STRING, static_cast<size_t>(LENGTH));
    FMINP(CMBUFF, MA, 1, LENGTH);
}

void FMST2M(std::string_view STRING, FMNumber& MA) {
    const size_t n = STRING.size();
    FMST2M(STRING.data(), n > static_cast<size_t>(LMBUFF) ? LMBUFF + 1 : static_cast<int>(n), MA);
}

// FMREAD: one logical record from KREAD: a line, joined with the next while
// its last nonblank character is "&".  Line ends "\n" or "\r\n".  The whole
// record is consumed even when it does not fit in CMBUFF (UNKNOWN, -8).
void FMREAD(std::FILE* KREAD, FMNumber& MA) {
    int length = 0;
    bool too_long = false;
    while (KREAD != nullptr) {
        const int line_start = length;
        int last_nonblank = 0, last_nonblank_at = -1;
        bool eof = false;
        for (;;) {
            const int ch = std::getc(KREAD);
            if (ch == EOF) {
                eof = true;
                break;
            }
            if (ch == '\n') break;
            if (ch != ' ' && ch != '\r') {
                last_nonblank = ch;
                last_nonblank_at = length;
            }
            if (length < LMBUFF) CMBUFF[length++] = static_cast<char>(ch);
            else too_long = true;
        }
        if (!too_long && length > line_start && CMBUFF[length - 1] == '\r') --length;
        if (last_nonblank != '&' || eof) {
            if (!too_long && last_nonblank == '&') length = last_nonblank_at;
            break;
        }
        if (!too_long) length = last_nonblank_at;
    }
    if (too_long) {
        FM.KFLAG = -8;
        const int nd = FM.NDIG < 1 ? 1 : (FM.NDIG > NDG2MX ? NDG2MX : FM.NDIG);
        set_special(MA, nd, FM.MEXUNK, 1);
        ++FM.KLEVEL;
        FMNAME("FMREAD");
        FMWMSG();
        --FM.KLEVEL;
        return;
    }
    FMINP(CMBUFF, MA, 1, length);
}
