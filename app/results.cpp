// The results dialog and base conversion.
#include "app/results.h"

#include "platform/platform.h"
#include "typed/typed.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string_view>

FMNumber RESULT_RE, RESULT_IM;
// Blank until the first statement is formatted: a WRITE line before it writes
// empty texts.
char RESULT_TEXT_RE[RESULT_TEXT_LENGTH], RESULT_TEXT_IM[RESULT_TEXT_LENGTH];
int DISPLAY_BASE = 10;
char BASE_TEXT_RE[RESULT_TEXT_LENGTH], BASE_TEXT_IM[RESULT_TEXT_LENGTH];

namespace {
struct BlankTexts {
    BlankTexts() {
        for (char* text : {RESULT_TEXT_RE, RESULT_TEXT_IM, BASE_TEXT_RE, BASE_TEXT_IM})
            std::memset(text, ' ', RESULT_TEXT_LENGTH);
    }
} blank_texts;
}  // namespace

namespace {

// The state of one conversion.
int NMAX = 0;
int POS = 0;
int CONVERSION_BASE = 10;
FMNumber ABS_VALUE, FRACTION, STEP;
IMNumber INTEGER_PART, DIGIT, BASE_AS_INTEGER, QUOTIENT;

std::string_view trimmed(const char* text, int length) {
    std::string_view view{text, static_cast<std::size_t>(length)};
    while (!view.empty() && view.back() == ' ') view.remove_suffix(1);
    return view;
}

// Writes the digit d (an IMNumber, 0..35) after position POS and advances
// POS.  A digit that does not fit turns the whole text into asterisks.
void PUT_DIGIT(IMNumber& d, char* out) {
    int value = 0;
    ASSIGN_IM(value, d);
    if (POS + 1 > NMAX) {
        std::memset(out, '*', static_cast<std::size_t>(NMAX));
    } else {
        out[POS] = static_cast<char>(value <= 9 ? '0' + value : 'A' + (value - 10));
    }
    ++POS;
}

// Writes the digits of the non-negative integer i after position POS, most
// significant first.  Method: remainders by the base, least significant
// first, then the written part out(2 : n+1) is reversed.  An integer part of
// 0 writes no digit.
void PUT_INTEGER_DIGITS(IMNumber& i, char* out, int length, int base) {
    ASSIGN_MM(QUOTIENT, i);
    CONV_MI(BASE_AS_INTEGER, base);
    while (GT_MI(QUOTIENT, 0)) {
        MOD_MM(DIGIT, QUOTIENT, BASE_AS_INTEGER);
        DIV_MI(QUOTIENT, QUOTIENT, base);
        PUT_DIGIT(DIGIT, out);
    }
    int n = length - 1;
    while (n > 0 && out[n] == ' ') --n;
    for (int k = 1; k <= n / 2; ++k) std::swap(out[k], out[n + 1 - k]);
}

}  // namespace

// Domain: any FMNumber and base; bases outside 2..36 give an error text.
// Method: two digit passes.  The first finds how many integer digits there
// are; half a unit of the last fraction digit that fits is then added to |x|
// and the second pass writes the integer digits and the truncated fraction
// digits.  Accuracy: the digits are those of |x| rounded half up in
// magnitude, as far as the working precision determines them.
void TO_BASE_TEXT(FMNumber& x, char* out, int length, int base, int width) {
    NMAX = std::min(length, width);
    std::memset(out, ' ', static_cast<std::size_t>(length));
    POS = 1;
    CONVERSION_BASE = base;
    if (base < 2 || base > 36) {
        static constexpr char message[] = "Error. base < 2 or base > 36";
        std::memcpy(out, message, std::min<std::size_t>(sizeof message - 1, static_cast<std::size_t>(length)));
        return;
    }
    if (NMAX < 1) return;

    if (LT_FI(x, 0)) {
        NEG_F(ABS_VALUE, x);
        out[0] = '-';
    } else {
        ASSIGN_FF(ABS_VALUE, x);
    }

    // An integer part of more than NMAX digits can never fit; say so before
    // the integer conversion, which cannot hold the largest values at all.
    CONV_FI(STEP, base);
    POW_FI(STEP, STEP, NMAX);
    if (GE_FF(ABS_VALUE, STEP)) {
        std::memset(out, '*', static_cast<std::size_t>(NMAX));
        return;
    }

    CONV_MF(INTEGER_PART, ABS_VALUE);
    SUB_FM(FRACTION, ABS_VALUE, INTEGER_PART);
    PUT_INTEGER_DIGITS(INTEGER_PART, out, length, base);
    if (!NE_FI(FRACTION, 0)) return;

    const int e = POS + 1 - NMAX;
    CONV_FI(STEP, base);
    POW_FI(STEP, STEP, e);
    DIV_FI(STEP, STEP, 2);
    ADD_FF(ABS_VALUE, ABS_VALUE, STEP);

    std::memset(out + 1, ' ', static_cast<std::size_t>(length - 1));
    POS = 1;
    CONV_MF(INTEGER_PART, ABS_VALUE);
    SUB_FM(FRACTION, ABS_VALUE, INTEGER_PART);
    PUT_INTEGER_DIGITS(INTEGER_PART, out, length, base);

    ++POS;
    if (POS > NMAX) return;
    out[POS - 1] = '.';
    while (POS < NMAX) {
        MPY_FI(FRACTION, FRACTION, base);
        CONV_MF(DIGIT, FRACTION);
        PUT_DIGIT(DIGIT, out);
        SUB_FM(FRACTION, FRACTION, DIGIT);
    }
}

void BASE_NAME(int base, char name[20]) {
    std::memset(name, ' ', 20);
    const char* fixed = base == 2 ? "BINARY" : base == 8 ? "OCTAL" : base == 10 ? "DECIMAL"
                      : base == 16 ? "HEXADECIMAL" : nullptr;
    if (fixed != nullptr) {
        std::memcpy(name, fixed, std::strlen(fixed));
        return;
    }
    char number[4] = "***";
    if (base >= -99 && base <= 999) std::snprintf(number, sizeof number, "%3d", base);
    std::memcpy(name, "BASE", 4);
    std::memcpy(name + 4, number, 3);
}

namespace {

// Shows DISPLAY_BASE, its name and the two positional texts in the dialog.
void show_base(platform::Dialog* dialog) {
    char number[3] = "**";
    if (DISPLAY_BASE >= -9 && DISPLAY_BASE <= 99) std::snprintf(number, sizeof number, "%2d", DISPLAY_BASE);
    platform::dialog_set_text(dialog, platform::RESULTS_BASE_NUMBER, number);
    char name[20];
    BASE_NAME(DISPLAY_BASE, name);
    platform::dialog_set_text(dialog, platform::RESULTS_BASE_NAME, trimmed(name, 20));
    TO_BASE_TEXT(RESULT_RE, BASE_TEXT_RE, RESULT_TEXT_LENGTH, DISPLAY_BASE, BASE_WIDTH);
    TO_BASE_TEXT(RESULT_IM, BASE_TEXT_IM, RESULT_TEXT_LENGTH, DISPLAY_BASE, BASE_WIDTH);
    platform::dialog_set_text(dialog, platform::RESULTS_BASE_RE, trimmed(BASE_TEXT_RE, RESULT_TEXT_LENGTH));
    platform::dialog_set_text(dialog, platform::RESULTS_BASE_IM, trimmed(BASE_TEXT_IM, RESULT_TEXT_LENGTH));
}

}  // namespace

void SHOW_RESULTS() {
    platform::Dialog* dialog = platform::dialog_init(platform::TEMPLATE_RESULTS);
    if (dialog == nullptr) {
        platform::console_line("error: resource not found");
        return;
    }
    // The bar reaches past 36 so that the largest base is easy to hit; the
    // callback limits every position to 36.
    platform::dialog_set_scroll_range(dialog, platform::RESULTS_SCROLL, 2, 45);
    platform::dialog_set_scroll_position(dialog, platform::RESULTS_SCROLL, DISPLAY_BASE);
    platform::dialog_set_text(dialog, platform::RESULTS_EXP_RE, trimmed(RESULT_TEXT_RE, RESULT_TEXT_LENGTH));
    platform::dialog_set_text(dialog, platform::RESULTS_EXP_IM, trimmed(RESULT_TEXT_IM, RESULT_TEXT_LENGTH));
    show_base(dialog);
    platform::dialog_set_callback(dialog, platform::RESULTS_SCROLL, ON_BASE_SCROLL);
    platform::dialog_run(dialog);
    platform::dialog_release(dialog);
}

void ON_BASE_SCROLL(platform::Dialog* dialog, int /*control*/) {
    const int base = std::clamp(platform::dialog_get_scroll_position(dialog, platform::RESULTS_SCROLL), 2, 36);
    if (base == DISPLAY_BASE) return;  // the bar itself is not moved back
    DISPLAY_BASE = base;
    platform::dialog_set_scroll_position(dialog, platform::RESULTS_SCROLL, base);
    show_base(dialog);
}
