// The calculator's built-in functions.
#pragma once

#include "fm/fmnumber.h"

#include <string_view>

// Number of entries of the function table.
inline constexpr int FUNCTION_COUNT = 26;

// Applies the built-in function called `name` (the token's text without its
// "%" mark) to the complex `argument`, into `result` (which may be the
// argument).  The first table entry whose name stands in `name` at one of the
// entry's positions decides.  No match: "UNRECOGNIZED FUNCTION: " and the
// name are shown with SHOW_ERROR and the result is false.
bool APPLY_FUNCTION(std::string_view name, ZMNumber& argument, ZMNumber& result);

// The table entry `name` matches (1-based order), or 0 for none.
int FIND_FUNCTION(std::string_view name);
