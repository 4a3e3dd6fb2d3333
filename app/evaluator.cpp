// The statement evaluator.  No grammar: the statement is cut into tokens,
// names and numbers are replaced by values, and the innermost parenthesised
// group (at last the whole expression) is reduced in place by a fixed
// sequence of passes: functions, **, * and /, + and -, the comma.  The
// precedence, associativity and every error message follow from that scheme.
#include "app/evaluator.h"

#include "app/functions.h"
#include "app/messages.h"
#include "typed/typed.h"

#include <algorithm>
#include <cstring>
#include <string>

VariableTable VARIABLE_TABLE;

VariableTable::VariableTable() : NVARS(2), NAME{}, VALUE{}, constants_ready(false) {
    std::memset(NAME, ' ', sizeof NAME);
    NAME[0][0] = 'P';
    NAME[0][1] = 'I';
    NAME[1][0] = 'E';
}

namespace {

// A token's state: its text length while pending, CONSUMED once used (or for
// no token), EVALUATED when its value is in TOKEN_VALUE.
constexpr int CONSUMED = 0;
constexpr int EVALUATED = -16;

// Entry 0 of TOKEN_TEXT is the scratch field for names and numbers.
char TOKEN_TEXT[MAX_TOKENS + 1][TOKEN_TEXT_LENGTH];
int TOKEN_STATE[MAX_TOKENS + 2];  // 1..132; 133 stays 0 so "token i+1" is always readable
ZMNumber TOKEN_VALUE[MAX_TOKENS + 1];
int NT = 0;
int FIRST = 1;

// The left operand of + and -, and two real parts.
ZMNumber LEFT;
FMNumber PART, PART2;

bool is_letter(char c) { return c >= 'A' && c <= 'Z'; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

std::string_view token_text(int i) {
    return {TOKEN_TEXT[i], static_cast<std::size_t>(TOKEN_STATE[i] > 0 ? TOKEN_STATE[i] : 0)};
}

bool token_is(int i, char c) { return TOKEN_STATE[i] == 1 && TOKEN_TEXT[i][0] == c; }

// The token's text in the scratch field, blank-padded.
void to_scratch(int i) {
    std::memset(TOKEN_TEXT[0], ' ', TOKEN_TEXT_LENGTH);
    std::memcpy(TOKEN_TEXT[0], TOKEN_TEXT[i], static_cast<std::size_t>(TOKEN_STATE[i]));
}

// The table entry whose name equals the first 64 characters of `text`,
// blank-padded; 0 for none.
int find_variable(std::string_view text) {
    char key[VARIABLE_NAME_LENGTH];
    std::memset(key, ' ', sizeof key);
    std::memcpy(key, text.data(), std::min(text.size(), sizeof key));
    for (int k = 1; k <= VARIABLE_TABLE.NVARS; ++k)
        if (std::memcmp(key, VARIABLE_TABLE.NAME[k - 1], sizeof key) == 0) return k;
    return 0;
}

// The first token after i, up to R, whose state is not 0; 0 for none.
int next_live(int i, int R) {
    for (int k = i + 1; k <= R; ++k)
        if (TOKEN_STATE[k] != CONSUMED) return k;
    return 0;
}

// The first token before i, down to L, whose state is not 0; 0 for none.
int previous_live(int i, int L) {
    for (int k = i - 1; k >= L; --k)
        if (TOKEN_STATE[k] != CONSUMED) return k;
    return 0;
}

int fail(int status, std::string_view message) {
    SHOW_ERROR(message);
    return status;
}

// Domain: statement text of any bytes.  Cuts it into at most 132 tokens of at
// most 120 characters.  Returns 0 or an error status.
int cut_into_tokens(std::string_view statement) {
    bool in_name = false, in_number = false;
    for (char c : statement) {
        if (c == ' ') continue;
        if (in_number && (c == '+' || c == '-')) {
            const char last = TOKEN_TEXT[NT][TOKEN_STATE[NT] - 1];
            if (last == 'M' || last == 'E' || last == 'D') {
                if (TOKEN_STATE[NT] == TOKEN_TEXT_LENGTH)
                    return fail(STATUS_TOKEN_TOO_LONG, "NAME OR NUMBER TOO LONG");
                TOKEN_TEXT[NT][TOKEN_STATE[NT]++] = c;
                continue;
            }
        }
        const bool is_operator = c == ',' || c == ')' || c == '(' || c == '=' || c == '/' || c == '*' ||
                                 c == '+' || c == '-';
        if (is_operator || (!in_name && !in_number)) {
            in_name = in_number = false;
            if (!is_operator) {
                if (c == '$' || is_letter(c))
                    in_name = true;
                else if (c == '.' || is_digit(c))
                    in_number = true;
                else
                    return fail(1, "SYNTAX ERROR");
            }
            if (NT == MAX_TOKENS) return fail(STATUS_TOO_MANY_TOKENS, "STATEMENT HAS TOO MANY TOKENS");
            ++NT;
            TOKEN_TEXT[NT][0] = c;
            TOKEN_STATE[NT] = 1;
            continue;
        }
        // Inside a name or number every character is taken: "2X" is one
        // number token and "X.Y" one name token.
        if (TOKEN_STATE[NT] == TOKEN_TEXT_LENGTH) return fail(STATUS_TOKEN_TOO_LONG, "NAME OR NUMBER TOO LONG");
        TOKEN_TEXT[NT][TOKEN_STATE[NT]++] = c;
    }
    return 0;
}

// The passes over the group L..R.  Returns 0 or an error status.
int reduce_group(int L, int R) {
    // A pass acts only on pending tokens of its kind, and passes never make a
    // token pending, so a pass whose kind is absent from the start is skipped.
    bool functions = false, stars = false, slashes = false, signs = false, commas = false;
    for (int i = L; i <= R; ++i) {
        if (TOKEN_STATE[i] <= 0) continue;
        const char c = TOKEN_TEXT[i][0];
        functions |= c == '%';
        if (TOKEN_STATE[i] != 1) continue;
        stars |= c == '*';
        slashes |= c == '/';
        signs |= c == '+' || c == '-';
        commas |= c == ',';
    }

    // Functions, left to right: the argument is the next live token.
    for (int i = L; functions && i <= R; ++i) {
        if (TOKEN_STATE[i] <= 0 || TOKEN_TEXT[i][0] != '%') continue;
        const int a = next_live(i, R);
        if (a == 0) return fail(5, "MISSING FUNCTION ARGUMENT");
        if (TOKEN_STATE[a] != EVALUATED) return fail(6, "INVALID FUNCTION ARGUMENT");
        std::string_view name = token_text(i);
        name.remove_prefix(1);
        if (!APPLY_FUNCTION(name, TOKEN_VALUE[a], TOKEN_VALUE[i])) return 7;
        TOKEN_STATE[i] = EVALUATED;
        TOKEN_STATE[a] = CONSUMED;
    }

    // Exponentiation, right to left, so 2**3**2 is 2**9.
    for (int i = R; stars && i >= L + 1; --i) {
        if (!(token_is(i - 1, '*') && token_is(i, '*'))) continue;
        TOKEN_STATE[i - 1] = TOKEN_STATE[i] = CONSUMED;
        const int e = next_live(i, R);
        if (e == 0) return fail(8, "MISSING EXPONENT FOR EXPONENTIATION");
        if (TOKEN_STATE[e] != EVALUATED) return fail(9, "INVALID EXPONENT FOR EXPONENTIATION");
        TOKEN_STATE[e] = CONSUMED;
        const int b = previous_live(i - 1, L);
        if (b == 0) return fail(10, "MISSING BASE FOR EXPONENTIATION");
        if (TOKEN_STATE[b] != EVALUATED) return fail(11, "INVALID BASE FOR EXPONENTIATION");
        POW_ZZ(TOKEN_VALUE[b], TOKEN_VALUE[b], TOKEN_VALUE[e]);
    }

    // Multiplication and division, left to right.
    for (int i = L; (stars || slashes) && i <= R; ++i) {
        if (!token_is(i, '*') && !token_is(i, '/')) continue;
        const bool multiply = TOKEN_TEXT[i][0] == '*';
        TOKEN_STATE[i] = CONSUMED;
        const int r = next_live(i, R);
        if (r == 0) return fail(12, "MISSING OPERAND FOR * OR /");
        if (TOKEN_STATE[r] != EVALUATED) return fail(13, "INVALID OPERAND FOR * OR /");
        TOKEN_STATE[r] = CONSUMED;
        const int l = previous_live(i, L);
        if (l == 0) return fail(12, "MISSING OPERAND FOR * OR /");
        if (TOKEN_STATE[l] != EVALUATED) return fail(13, "INVALID OPERAND FOR * OR /");
        if (multiply)
            MPY_ZZ(TOKEN_VALUE[l], TOKEN_VALUE[l], TOKEN_VALUE[r]);
        else
            DIV_ZZ(TOKEN_VALUE[l], TOKEN_VALUE[l], TOKEN_VALUE[r]);
    }

    // Addition and subtraction, left to right.  With no evaluated operand
    // before it the sign is unary: the left value is zero and the token found
    // stays live.
    for (int i = L; signs && i <= R; ++i) {
        if (!token_is(i, '+') && !token_is(i, '-')) continue;
        const bool add = TOKEN_TEXT[i][0] == '+';
        TOKEN_STATE[i] = CONSUMED;
        const int r = next_live(i, R);
        if (r == 0) return fail(14, "MISSING OPERAND FOR + OR -");
        if (TOKEN_STATE[r] != EVALUATED) return fail(15, "INVALID OPERAND FOR + OR -");
        TOKEN_STATE[r] = CONSUMED;
        const int l = previous_live(i, L);
        if (l != 0 && TOKEN_STATE[l] == EVALUATED) {
            ASSIGN_ZZ(LEFT, TOKEN_VALUE[l]);
            TOKEN_STATE[l] = CONSUMED;
        } else {
            CONV_FS(PART, "0", 1);
            CONV_FS(PART2, "0", 1);
            CMPLX_FF(LEFT, PART, &PART2);
        }
        if (add)
            ADD_ZZ(TOKEN_VALUE[i], LEFT, TOKEN_VALUE[r]);
        else
            SUB_ZZ(TOKEN_VALUE[i], LEFT, TOKEN_VALUE[r]);
        TOKEN_STATE[i] = EVALUATED;
    }

    // The comma: left + i*right from two real operands.
    for (int i = L; commas && i <= R; ++i) {
        if (!token_is(i, ',')) continue;
        TOKEN_STATE[i] = CONSUMED;
        const int r = next_live(i, R);
        if (r == 0) return fail(16, "MISSING OPERAND FOR \",\"");
        if (TOKEN_STATE[r] != EVALUATED) return fail(17, "INVALID OPERAND FOR \",\"");
        TOKEN_STATE[r] = CONSUMED;
        const int l = previous_live(i, L);
        if (l == 0) return fail(16, "MISSING OPERAND FOR \",\"");
        if (TOKEN_STATE[l] != EVALUATED) return fail(17, "INVALID OPERAND FOR \",\"");
        if (NE_FI(IMAG_Z(PART, TOKEN_VALUE[l]), 0) || NE_FI(IMAG_Z(PART, TOKEN_VALUE[r]), 0))
            return fail(17, "INVALID COMPLEX NUMBER. REAL AND IMAGINARY COMPONENTS MUST BOTH BE REAL");
        REAL_Z(PART, TOKEN_VALUE[l]);
        REAL_Z(PART2, TOKEN_VALUE[r]);
        CMPLX_FF(TOKEN_VALUE[l], PART, &PART2);
    }
    return 0;
}

// The whole evaluation; returns the status.
int evaluate(std::string_view statement, FMNumber& re, FMNumber& im) {
    for (int& state : TOKEN_STATE) state = CONSUMED;
    NT = 0;

    while (!statement.empty() && statement.back() == ' ') statement.remove_suffix(1);
    if (int status = cut_into_tokens(statement); status != 0) return status;

    // A "=" as token 2 makes an assignment to token 1, whatever its text; a
    // leading "=" is ignored.
    FIRST = NT >= 2 && token_is(2, '=') ? 3 : NT >= 1 && token_is(1, '=') ? 2 : 1;

    // A name directly followed by "(" is a function: mark it with "%".
    for (int i = FIRST; i <= NT; ++i) {
        if (TOKEN_STATE[i] > 0 && TOKEN_STATE[i + 1] > 0 && is_letter(TOKEN_TEXT[i][0]) &&
            token_is(i + 1, '(')) {
            if (TOKEN_STATE[i] == TOKEN_TEXT_LENGTH) return fail(STATUS_TOKEN_TOO_LONG, "NAME OR NUMBER TOO LONG");
            std::memmove(TOKEN_TEXT[i] + 1, TOKEN_TEXT[i], static_cast<std::size_t>(TOKEN_STATE[i]));
            TOKEN_TEXT[i][0] = '%';
            ++TOKEN_STATE[i];
        }
    }

    // Variables: names that begin with a letter.
    for (int i = FIRST; i <= NT; ++i) {
        if (TOKEN_STATE[i] <= 0 || !is_letter(TOKEN_TEXT[i][0])) continue;
        // The name blank-padded, as the table holds it.
        const int k = find_variable(token_text(i));
        if (k == 0) {
            std::string message = "VARIABLE ";
            message += token_text(i);
            message += " HAS NOT BEEN ASSIGNED A VALUE";
            return fail(2, message);
        }
        ASSIGN_ZZ(TOKEN_VALUE[i], VARIABLE_TABLE.VALUE[k - 1]);
        TOKEN_STATE[i] = EVALUATED;
    }

    // Numbers: tokens that begin with "." or a digit, read by the package's
    // text conversion (a text it cannot read gives UNKNOWN).
    for (int i = FIRST; i <= NT; ++i) {
        if (TOKEN_STATE[i] <= 0 || !(TOKEN_TEXT[i][0] == '.' || is_digit(TOKEN_TEXT[i][0]))) continue;
        to_scratch(i);
        CONV_FS(PART, TOKEN_TEXT[0], TOKEN_TEXT_LENGTH);
        ASSIGN_ZF(TOKEN_VALUE[i], PART);
        TOKEN_STATE[i] = EVALUATED;
    }

    // Groups: the innermost parenthesised group first, the whole expression last.
    // States only ever fall to 0 or -16, so no live ")" appears before the one
    // just closed: each search goes on from there.
    int j = FIRST - 1;
    for (;;) {
        ++j;
        while (j <= NT && !token_is(j, ')')) ++j;
        if (j > NT) {
            if (int status = reduce_group(FIRST, NT); status != 0) return status;
            break;
        }
        TOKEN_STATE[j] = CONSUMED;
        // The token just before ")" is not examined: "()" never matches itself.
        int k = j - 2;
        while (k >= FIRST && !token_is(k, '(')) --k;
        if (k < FIRST) return fail(4, "UNBALANCED PARENTHESES");
        TOKEN_STATE[k] = CONSUMED;
        if (int status = reduce_group(k + 1, j - 1); status != 0) return status;
    }

    // The value is the first live token; later live tokens are ignored.
    const int v = next_live(FIRST - 1, NT);
    if (v == 0) return fail(18, "MISSING EXPRESSION");
    if (TOKEN_STATE[v] != EVALUATED) return fail(19, "INVALID EXPRESSION");
    ASSIGN_FF(re, REAL_Z(PART, TOKEN_VALUE[v]));
    ASSIGN_FF(im, IMAG_Z(PART, TOKEN_VALUE[v]));

    if (FIRST == 3) {
        const std::string_view target{TOKEN_TEXT[1], static_cast<std::size_t>(TOKEN_STATE[1])};
        int k = find_variable(target);
        if (k == 0) {
            if (VARIABLE_TABLE.NVARS == MAX_VARIABLES) return fail(20, "NO MORE THAN 40 VARIABLES ALLOWED");
            k = ++VARIABLE_TABLE.NVARS;
            char* name = VARIABLE_TABLE.NAME[k - 1];
            std::memset(name, ' ', VARIABLE_NAME_LENGTH);
            std::memcpy(name, target.data(), std::min<std::size_t>(target.size(), VARIABLE_NAME_LENGTH));
        }
        ASSIGN_ZZ(VARIABLE_TABLE.VALUE[k - 1], TOKEN_VALUE[v]);
    }
    return 0;
}

}  // namespace

// Domain: any statement text.  On the first call PI = acos(-1) and E = exp(1)
// are computed at the working precision.  Values are exact to the accuracy of
// the typed operations applied; the evaluator itself rounds nothing.
void EVAL_STATEMENT(std::string_view statement, FMNumber& re, FMNumber& im, int& status) {
    if (!VARIABLE_TABLE.constants_ready) {
        CONV_FS(PART, "-1", 2);
        ASSIGN_ZF(VARIABLE_TABLE.VALUE[0], ACOS_F(PART2, PART));
        CONV_FS(PART, "1", 1);
        ASSIGN_ZF(VARIABLE_TABLE.VALUE[1], EXP_F(PART2, PART));
        VARIABLE_TABLE.constants_ready = true;
    }
    status = 21;
    status = evaluate(statement, re, im);
}
