// The statement evaluator and the variable table.
#pragma once

#include "fm/fmnumber.h"

#include <string_view>

// Capacities of the language.
inline constexpr int MAX_VARIABLES = 40;
inline constexpr int VARIABLE_NAME_LENGTH = 64;
inline constexpr int MAX_TOKENS = 132;
inline constexpr int TOKEN_TEXT_LENGTH = 120;

// The named complex values.  Lives as long as the program; entries 1 and 2
// are PI and E, computed on the evaluator's first call.
struct VariableTable {
    VariableTable();  // NVARS = 2, names "PI" and "E", constants not ready
    int NVARS;
    char NAME[MAX_VARIABLES][VARIABLE_NAME_LENGTH];  // blank-padded
    ZMNumber VALUE[MAX_VARIABLES];
    bool constants_ready;
};
extern VariableTable VARIABLE_TABLE;

// Evaluates one statement (an expression, or NAME = expression), already
// upper-cased and without its comment; trailing blanks are ignored.  On
// success status is 0 and re, im hold the value's parts.  On an error the
// message has been shown with SHOW_ERROR, status is its number (1..20, 22,
// 23) and re, im are unchanged (except after 20, found once they were set).
void EVAL_STATEMENT(std::string_view statement, FMNumber& re, FMNumber& im, int& status);

// Status numbers beyond the evaluator's own list: limits of the token arrays.
inline constexpr int STATUS_TOO_MANY_TOKENS = 22;
inline constexpr int STATUS_TOKEN_TOO_LONG = 23;
