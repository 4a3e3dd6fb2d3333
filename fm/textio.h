// Conversion between text and FMNumbers: reading a decimal number or a
// special-value word, writing a number in the base form (.ddd M+e), the
// scientific form (d.dd M+e) or fixed point, edit descriptors (Iw, Fw.d,
// Ew.d, 1PEw.d), and printing on unit 6.
#pragma once

#include "fm/fmnumber.h"

#include <cstdio>
#include <string_view>

// The package's character buffer for text conversion.
inline constexpr int LMBUFF = 3134;
extern char CMBUFF[LMBUFF];

// MA = the number written in LINE(LA..LB), i.e. the characters LINE[LA-1] to
// LINE[LB-1] (LA below 1 counts as 1).  Blanks are ignored; OVFL, UNFL, UNKN
// spelled out before the first digit give the special values.  Invalid or
// incomplete text (no digits, a sign or exponent letter without digits):
// UNKNOWN, KFLAG = -7.  An exponent too long to read: +-OVERFLOW or
// +-UNDERFLOW with KFLAG = -4.
void FMINP(const char* LINE, FMNumber& MA, int LA, int LB);

// MA = the number in the first LENGTH characters of STRING (through CMBUFF).
// A text longer than CMBUFF gives UNKNOWN with KFLAG = -8.
void FMST2M(const char* STRING, int LENGTH, FMNumber& MA);
void FMST2M(std::string_view STRING, FMNumber& MA);

// MA = the number read from KREAD: one line, or several joined where a line
// ends in "&" (as FMWRIT writes them).  Too long for CMBUFF: UNKNOWN,
// KFLAG = -8.  End of file or a read error before any text: UNKNOWN, -7.
void FMREAD(std::FILE* KREAD, FMNumber& MA);

// Write MA into LINE[0..LB-1] in the form KOUTFM with KOUTDG digits.  A text
// that cannot fit fills LINE with "*" and sets KFLAG = -8.
void FMOUT(FMNumber& MA, char* LINE, int LB);

// Write MA into STRING[0..LSTRING-1] right-justified, by the edit descriptor
// FORM: Iw, Fw.d, Ew.d or 1PEw.d (w = 50 when absent).  A field too narrow,
// or a FORM with none of I, F, E, fills STRING with "*".  KFLAG, KOUTFM and
// KOUTDG are left as they were.
void FMFORM(const char* FORM, int LFORM, FMNumber& MA, char* STRING, int LSTRING);
void FMFORM(std::string_view FORM, FMNumber& MA, char* STRING, int LSTRING);

// FMFORM into CMBUFF, then print the text on unit 6 after six blanks.
void FMFPRT(const char* FORM, int LFORM, FMNumber& MA);
void FMFPRT(std::string_view FORM, FMNumber& MA);

// Print MA on unit 6 in the current output form, lines of at most
// KSCRWD - 7 characters after six blanks.  KFLAG is left as it was.
void FMPRNT(FMNumber& MA);

// Write MA with all its digits (plus guard digits) for reading back by
// FMREAD: lines of 73 characters after four blanks, each but the last
// followed by " &".  A null KWRITE means unit 6.
void FMWRIT(std::FILE* KWRITE, FMNumber& MA);
