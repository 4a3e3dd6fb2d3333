// Warnings on unit 6 and the overflow/underflow limits of results.
#include "fm/messages.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

// Writes one message line: the leading blank every line carries, then text.
void put(const char* text) {
    // The line gets one leading blank, then the text cut to 158 characters so that the blank, the
    // text and the NUL fit in 160; the length passed counts the blank.
    char line[160];
    line[0] = ' ';
    std::size_t n = std::strlen(text);
    if (n > sizeof line - 2) n = sizeof line - 2;
    std::memcpy(line + 1, text, n);
    line[n + 1] = '\0';
    FMPUTLINE(line, static_cast<int>(n + 1));
}

// A blank line is written as an empty string of length zero.
void blank() { FMPUTLINE("", 0); }

// Compares a six-character, blank-padded name with a plain one.
bool same_name(const char* padded, const char* plain) {
    // Each character of the plain name must match, then the rest of the six columns must be blanks
    // or the end: "FMOUT " matches "FMOUT", while "FMOUTX" and "FMOU  " do not.
    int k = 0;
    for (; plain[k]; ++k)
        if (padded[k] != plain[k]) return false;
    for (; k < 6 && padded[k]; ++k)
        if (padded[k] != ' ') return false;
    return true;
}

}  // namespace

// Fortran-style I editing: whole numbers right-justified, asterisks on overflow.
// Domain: any double (non-finite and non-integral values are truncated or
// starred); width 1..40.
void FMFORMAT_INT(double value, int width, char* out) {
    // A width below one gives an empty string.
    if (width < 1) {
        out[0] = '\0';
        return;
    }
    if (width > 40) width = 40;
    char digits[64];
    int n = -1;
    // Only finite values below 10**18 in magnitude are printed, so the cast to long long cannot
    // overflow; anything else leaves n at -1 and the field is starred.
    if (std::isfinite(value) && std::fabs(value) < 1.0e18)
        n = std::snprintf(digits, sizeof digits, "%lld", static_cast<long long>(std::trunc(value)));
    // For example, 42 in width 5 gives three blanks then "42", and -123 in width 3 needs four
    // characters, so it gives "***".
    if (n < 0 || n > width) {
        std::memset(out, '*', static_cast<std::size_t>(width));
    } else {
        std::memset(out, ' ', static_cast<std::size_t>(width - n));
        std::memcpy(out + (width - n), digits, static_cast<std::size_t>(n));
    }
    out[width] = '\0';
}

// The warning for the current negative KFLAG, without the stop.
// Written only when KWMODE >= 1, KFLAG < 0 and KLEVEL = 1.
bool FMWMSG_BODY() {
    // A nested call (KLEVEL above 1) writes nothing here, so only the outermost routine reports
    // the failure.
    if (FM.KWMODE < 1 || FM.KFLAG >= 0 || FM.KLEVEL != 1) return false;

    const char* name = FM.CNAMES[1];
    char field[48];
    char line[160];

    blank();
    // A width of 3 turns -4 into " -4", so the header reads "KFLAG = -4".
    FMFORMAT_INT(FM.KFLAG, 3, field);
    std::snprintf(line, sizeof line, " Error of type KFLAG =%s in FM package in routine %.6s", field, name);
    FMPUTLINE(line);
    blank();

    switch (FM.KFLAG) {
        case -1:
            FMFORMAT_INT(NDGUSR, 10, field);
            std::snprintf(line, sizeof line, "NDIG must be between 2 and%s", field);
            put(line);
            blank();
            break;
        case -2:
            FMFORMAT_INT(std::trunc(FM.MBSMAX), 10, field);
            std::snprintf(line, sizeof line, "MBASE must be between 2 and%s", field);
            put(line);
            blank();
            break;
        case -3:
            put("An input argument is not a valid FM number.  Its exponent is out of range.");
            blank();
            put("UNKNOWN has been returned.");
            blank();
            break;
        case -4:
        case -7:
            put("Invalid input argument for this routine.");
            blank();
            put("UNKNOWN has been returned.");
            blank();
            break;
        case -5:
            put("The result has overflowed.");
            blank();
            break;
        case -6:
            put("The result has underflowed.");
            blank();
            break;
        case -8:
            // Only FMOUT and FMREAD get text for -8; any other name gets just the header.
            if (same_name(name, "FMOUT")) {
                put("The result array is not big enough to hold the output character string");
                put("in the current format.");
                put("The result '***...***' has been returned.");
                blank();
            } else if (same_name(name, "FMREAD")) {
                put("The CMBUFF array is not big enough to hold the input character string");
                put("UNKNOWN has been returned.");
                blank();
            }
            break;
        case -9:
            put("Precision could not be raised enough to provide all requested guard digits.");
            blank();
            FMFORMAT_INT(FM.NDIG, 23, field);
            std::snprintf(line, sizeof line, "%s digits were requested (NDIG).", field);
            put(line);
            FMFORMAT_INT(NDG2MX, 7, field);
            std::snprintf(line, sizeof line, "Maximum number of digits currently available (NDG2MX) is%s.", field);
            put(line);
            blank();
            put("UNKNOWN has been returned.");
            blank();
            break;
        case -10:
            // The routine name alone chooses between the single and double precision wording.
            if (same_name(name, "FMM2SP"))
                put("An FM number was too small in magnitude to convert to single precision.");
            else
                put("An FM number was too small in magnitude to convert to double precision.");
            blank();
            put("Zero has been returned.");
            blank();
            break;
        // Other negative codes get only the header lines, and the result is still true.
        default:
            break;
    }
    return true;
}

// The warning, then the orderly stop when KWMODE >= 2.
void FMWMSG() {
    // The stop happens only when the warning was actually written.
    if (FMWMSG_BODY() && FM.KWMODE >= 2) FMSTOP();
}

// Overflow and underflow of a result leaving the accumulator (KLEVEL >= 1).
// Zero and UNKNOWN pass unchanged: neither has a magnitude to clip.
void FMLIMT(FMNumber& MA) {
    // At level zero or below a result passes through unclipped.
    if (FM.KLEVEL < 1) return;
    const double e = MA[0];
    if (e == FM.MEXUNK || MA[1] == 0) return;
    int kflag;
    double exponent;
    // Exponents from -MEXPMX to MEXPMX + 1 are kept as they are.
    if (e > FM.MEXPMX + 1.0) {
        kflag = -5;
        exponent = FM.MEXOVF;
    } else if (e < -FM.MEXPMX) {
        kflag = -6;
        exponent = FM.MEXUNF;
    } else {
        return;
    }
    const double sign = MA[1] < 0 ? -1 : 1;
    // The replacement's accuracy word is NDIG times ALG2MB, rounded to the nearest whole number.
    MA[-1] = std::round(static_cast<float>(FM.NDIG) * FM.ALG2MB);
    MA[0] = exponent;
    MA[1] = sign;
    // Digits are cleared only up to NDG2MX, so a larger NDIG cannot write past the number's
    // storage.
    const int nd = FM.NDIG > NDG2MX ? NDG2MX : FM.NDIG;
    for (int k = 2; k <= nd; ++k) MA[k] = 0;
    // KFLAG is changed only when the result was clipped.
    FM.KFLAG = kflag;
}
