// Writing FMNumbers as text.
#include "fm/textio.h"

#include <cstring>

char CMBUFF[LMBUFF];

// Provisional: the full conversion follows.
void FMOUT(FMNumber&, char* LINE, int LB) {
    for (int k = 0; k < LB; ++k) LINE[k] = ' ';
}

void FMFORM(const char*, int, FMNumber& MA, char* STRING, int LSTRING) { FMOUT(MA, STRING, LSTRING); }
void FMFORM(std::string_view FORM, FMNumber& MA, char* STRING, int LSTRING) {
    FMFORM(FORM.data(), static_cast<int>(FORM.size()), MA, STRING, LSTRING);
}
void FMFPRT(const char*, int, FMNumber&) {}
void FMFPRT(std::string_view, FMNumber&) {}
void FMPRNT(FMNumber&) {}
void FMWRIT(std::FILE*, FMNumber&) {}
