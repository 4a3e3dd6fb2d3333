// Reading FMNumbers from text.
#include "fm/textio.h"

// Provisional: the full conversion follows.
void FMINP(const char*, FMNumber& MA, int, int) { MA[0] = FM.MEXUNK; MA[1] = 1; FM.KFLAG = -7; }
void FMST2M(const char* STRING, int LENGTH, FMNumber& MA) { FMINP(STRING, MA, 1, LENGTH); }
void FMST2M(std::string_view STRING, FMNumber& MA) { FMST2M(STRING.data(), static_cast<int>(STRING.size()), MA); }
void FMREAD(std::FILE*, FMNumber& MA) { FMINP("", MA, 1, 0); }
