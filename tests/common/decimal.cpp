// Exact decimal references; see decimal.h.
#include "common/decimal.h"

#include <gmp.h>

#include <cmath>
#include <cstdlib>

#include "common/oracle.h"

namespace testutil {

// Method: x = N * 10**(7E) exactly; N's decimal digits rounded by hand.
std::string exact_1pe(const FMNumber& x, int w, int d) {
    mpz_t n;
    mpz_init(n);
    long e = 0;
    // fm_to_mpz gives x = n * 10**(7e) exactly.
    oracle::fm_to_mpz(x, FM.NDIG, n, e);
    const bool negative = mpz_sgn(n) < 0;
    const bool zero = mpz_sgn(n) == 0;
    mpz_abs(n, n);
    std::string digits;
    long exponent = 0;
    if (zero) {
        digits.assign(static_cast<size_t>(d), '0');
    } else {
        char* s = mpz_get_str(nullptr, 10, n);
        std::string all(s);
        free(s);
        // The exponent is the place of the leading digit. For example, n = 12345 and e = -1 give 4
        // - 7 = -3, which is 1.2345E-3.
        exponent = static_cast<long>(all.size()) - 1 + 7 * e;
        if (static_cast<int>(all.size()) <= d) {
            digits = all + std::string(static_cast<size_t>(d) - all.size(), '0');
        } else {
            digits = all.substr(0, static_cast<size_t>(d));
            // Rounding looks only at the first dropped digit and applies to the magnitude; the
            // sign is added afterwards, which gives half away from zero.
            if (all[static_cast<size_t>(d)] >= '5') {
                // The carry turns trailing 9s into 0. If every kept digit was 9, then "99" becomes
                // "00", gains a leading 1 and loses its last digit to give "10", and the exponent
                // grows: 9.96 at d = 2 becomes 1.0M+1.
                int i = d - 1;
                while (i >= 0 && digits[static_cast<size_t>(i)] == '9') digits[static_cast<size_t>(i--)] = '0';
                if (i < 0) {
                    digits.insert(digits.begin(), '1');
                    digits.pop_back();
                    ++exponent;
                } else {
                    ++digits[static_cast<size_t>(i)];
                }
            }
        }
    }
    mpz_clear(n);
    std::string text = negative ? "-" : "";
    text += digits.substr(0, 1) + "." + digits.substr(1) + "M";
    // Zero always gets the exponent field " 0"; any other value gets a sign and the magnitude
    // without leading zeros.
    text += zero ? " 0"
                : (exponent < 0 ? "-" : "+") + std::to_string(exponent < 0 ? -exponent : exponent);
    if (static_cast<int>(text.size()) > w) return std::string(static_cast<size_t>(w), '*');
    return std::string(static_cast<size_t>(w) - text.size(), ' ') + text;
}

// Method: scale value and got to integers over a common power of ten and
// compare twice their difference with one unit in the last word.
bool rounds_exactly(const std::string& text, const FMNumber& got) {
    // The texts made here: [-]digits.digitsE[-]exponent.
    const bool negative = text[0] == '-';
    const size_t point = text.find('.'), letter = text.find('E');
    std::string digits = text.substr(negative ? 1 : 0, point - (negative ? 1 : 0)) +
                         text.substr(point + 1, letter - point - 1);
    // k is the power of ten on the joined digits. For "-1.25E3" the digits are "125" and k = 3 - 2
    // = 1, so the value is 125 * 10.
    const long k = std::stol(text.substr(letter + 1)) - static_cast<long>(letter - point - 1);
    mpz_t m, n, a, b, u, t;
    mpz_inits(m, n, a, b, u, t, nullptr);
    mpz_set_str(m, digits.c_str(), 10);
    bool ok;
    if (mpz_sgn(m) == 0) {
        // A zero text matches only a got whose exponent word and leading digit word are both zero.
        ok = got[1] == 0 && got[0] == 0;
    } else if (oracle::is_special(got) || got[1] == 0 || (got[1] < 0) != negative) {
        ok = false;
    } else {
        long e = 0;
        oracle::fm_to_mpz(got, FM.NDIG, n, e);
        mpz_abs(n, n);
        // s is the smaller scale, so both 10**(k - s) and 10**(7e - s) have nonnegative exponents.
        const long s = k < 7 * e ? k : 7 * e;
        mpz_ui_pow_ui(t, 10, static_cast<unsigned long>(k - s));
        mpz_mul(a, m, t);  // |value| / 10**s
        mpz_ui_pow_ui(t, 10, static_cast<unsigned long>(7 * e - s));
        mpz_mul(b, n, t);  // |got| / 10**s
        mpz_set(u, t);     // one unit in the last word / 10**s
        bool power = std::fabs(got[1]) == 1;
        for (int j = 2; j <= FM.NDIG && power; ++j) power = got[j] == 0;
        // Just below a power of MBASE the neighbouring values are one word finer, so the unit
        // shrinks by 10**7 when the value lies under got.
        if (power && mpz_cmp(a, b) < 0) mpz_tdiv_q_ui(u, u, 10000000);  // spacing below a power of MBASE
        mpz_sub(t, a, b);
        mpz_abs(t, t);
        mpz_mul_2exp(t, t, 1);
        const int c = mpz_cmp(t, u);
        // A doubled difference below one unit means got lies within half a unit of the value. An
        // exact half passes only with an even last word.
        ok = c < 0 || (c == 0 && std::fmod(got[FM.NDIG], 2.0) == 0);
    }
    mpz_clears(m, n, a, b, u, t, nullptr);
    return ok;
}

}  // namespace testutil
