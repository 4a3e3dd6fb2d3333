// The function table: 26 names, each looked for at a few starting positions,
// and the typed operation behind each.
#include "app/functions.h"

#include "app/messages.h"
#include "typed/typed.h"

#include <string>
#include <string_view>

namespace {

enum class Operation {
    log10, log, cmplx, sqrt, imag, real, exp, asin, acos, atan2, atan, sinh, cosh, tanh,
    sin, cos, tan, abs, conjg, nint, int_part, modulo, mod, sign
};

struct FunctionEntry {
    std::string_view name;
    int positions[3];  // 1-based starting positions, tried in order; 0 ends the list
    Operation operation;
};

// The order matters: the first entry that matches wins, so a longer name
// comes before a shorter one it contains ("LOG10" before "LOG", "ATAN2"
// before "ATAN", "MODULO" before "MOD").
constexpr FunctionEntry FUNCTION_TABLE[FUNCTION_COUNT] = {
    {"LOG10", {1, 2, 0}, Operation::log10},
    {"LOG", {3, 1, 2}, Operation::log},
    {"CMPLX", {1, 2, 0}, Operation::cmplx},
    {"SQRT", {3, 2, 1}, Operation::sqrt},
    {"IMAG", {2, 1, 0}, Operation::imag},
    {"REAL", {2, 1, 0}, Operation::real},
    {"EXP", {3, 1, 2}, Operation::exp},
    {"ARSIN", {1, 2, 0}, Operation::asin},
    {"ASIN", {2, 1, 0}, Operation::asin},
    {"ARCOS", {1, 2, 0}, Operation::acos},
    {"ACOS", {2, 1, 0}, Operation::acos},
    {"ATAN2", {1, 2, 0}, Operation::atan2},
    {"ATAN", {2, 1, 0}, Operation::atan},
    {"SINH", {2, 1, 0}, Operation::sinh},
    {"COSH", {2, 1, 0}, Operation::cosh},
    {"TANH", {2, 1, 0}, Operation::tanh},
    {"SIN", {3, 1, 2}, Operation::sin},
    {"COS", {3, 1, 2}, Operation::cos},
    {"TAN", {1, 2, 0}, Operation::tan},
    {"ABS", {3, 1, 2}, Operation::abs},
    {"CONJG", {1, 2, 0}, Operation::conjg},
    {"NINT", {2, 1, 0}, Operation::nint},
    {"INT", {1, 2, 0}, Operation::int_part},
    {"MODULO", {1, 2, 0}, Operation::modulo},
    {"MOD", {1, 2, 0}, Operation::mod},
    {"SIGN", {2, 1, 0}, Operation::sign},
};

// Scratch values: the two real parts, a real result and an integer result.
FMNumber PART_A, PART_B, REAL_RESULT;
IMNumber INTEGER_RESULT;

// True when `entry` stands in the blank-padded field at 1-based `position`.
// No entry holds a blank, so one that runs past the field's end never matches.
bool name_at(std::string_view field, int position, std::string_view entry) {
    const std::size_t start = static_cast<std::size_t>(position - 1);
    return start + entry.size() <= field.size() && field[start] == entry[0] &&
           field.compare(start, entry.size(), entry) == 0;
}

}  // namespace

// Domain: any text.  Method: the entries in table order, each at its listed
// positions; the name is taken as blank-padded, so a position past its end
// sees blanks and cannot match a name.
int FIND_FUNCTION(std::string_view name) {
    // The table never changes, so a name's entry is too: a loop's few names
    // are remembered rather than matched again on every pass.
    struct Remembered {
        std::size_t length = 0;  // 0: an empty slot
        char text[16];
        int entry = 0;
    };
    static Remembered remembered[4];
    static int next_slot = 0;
    for (const Remembered& r : remembered)
        if (r.length != 0 && r.length == name.size() && name.compare(0, r.length, r.text, r.length) == 0)
            return r.entry;

    int entry = 0;
    for (int e = 0; e < FUNCTION_COUNT && entry == 0; ++e) {
        for (int position : FUNCTION_TABLE[e].positions) {
            if (position == 0) break;
            if (name_at(name, position, FUNCTION_TABLE[e].name)) {
                entry = e + 1;
                break;
            }
        }
    }
    if (!name.empty() && name.size() <= sizeof remembered[0].text) {
        Remembered& r = remembered[next_slot];
        next_slot = (next_slot + 1) % 4;
        r.length = name.size();
        name.copy(r.text, name.size());
        r.entry = entry;
    }
    return entry;
}

// Domain: any complex argument; the functions add no checks of their own, so
// domain errors come back as the package's UNKNOWN value.  Two-argument
// functions take their first argument from the real part and the second from
// the imaginary part.  Accuracy: that of the typed operation called.
bool APPLY_FUNCTION(std::string_view name, ZMNumber& argument, ZMNumber& result) {
    const int entry = FIND_FUNCTION(name);
    if (entry == 0) {
        std::string message = "UNRECOGNIZED FUNCTION: ";
        message += name;
        SHOW_ERROR(message);
        return false;
    }
    switch (FUNCTION_TABLE[entry - 1].operation) {
        case Operation::log10: LOG10_Z(result, argument); break;
        case Operation::log: LOG_Z(result, argument); break;
        case Operation::cmplx: ASSIGN_ZZ(result, argument); break;
        case Operation::sqrt: SQRT_Z(result, argument); break;
        case Operation::imag: ASSIGN_ZF(result, IMAG_Z(REAL_RESULT, argument)); break;
        case Operation::real: ASSIGN_ZF(result, REAL_Z(REAL_RESULT, argument)); break;
        case Operation::exp: EXP_Z(result, argument); break;
        case Operation::asin: ASIN_Z(result, argument); break;
        case Operation::acos: ACOS_Z(result, argument); break;
        case Operation::atan2:
            // The first argument is the abscissa: the angle of a + ib.
            REAL_Z(PART_A, argument);
            IMAG_Z(PART_B, argument);
            ASSIGN_ZF(result, ATAN2_FF(REAL_RESULT, PART_B, PART_A));
            break;
        case Operation::atan: ATAN_Z(result, argument); break;
        case Operation::sinh: SINH_Z(result, argument); break;
        case Operation::cosh: COSH_Z(result, argument); break;
        case Operation::tanh: TANH_Z(result, argument); break;
        case Operation::sin: SIN_Z(result, argument); break;
        case Operation::cos: COS_Z(result, argument); break;
        case Operation::tan: TAN_Z(result, argument); break;
        case Operation::abs: ASSIGN_ZF(result, ABS_Z(REAL_RESULT, argument)); break;
        case Operation::conjg: CONJG_Z(result, argument); break;
        case Operation::nint: ASSIGN_ZM(result, NINT_Z(INTEGER_RESULT, argument)); break;
        case Operation::int_part: ASSIGN_ZM(result, INT_Z(INTEGER_RESULT, argument)); break;
        case Operation::modulo:
        case Operation::mod:
        case Operation::sign:
            REAL_Z(PART_A, argument);
            IMAG_Z(PART_B, argument);
            if (FUNCTION_TABLE[entry - 1].operation == Operation::modulo)
                MODULO_FF(REAL_RESULT, PART_A, PART_B);
            else if (FUNCTION_TABLE[entry - 1].operation == Operation::mod)
                MOD_FF(REAL_RESULT, PART_A, PART_B);
            else
                SIGN_FF(REAL_RESULT, PART_A, PART_B);
            ASSIGN_ZF(result, REAL_RESULT);
            break;
    }
    return true;
}
