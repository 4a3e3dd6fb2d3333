// The FMNumber layout, the one settings record of the package, unit 6 and the
// orderly stop.  Every routine of fm/, fmfunc/, zm/ and im/ includes this.
#pragma once

#include <cstdint>

// Largest precision any FMNumber holds, and the largest a caller may set.
inline constexpr int NDG2MX = 326;
inline constexpr int NDGUSR = 256;
// Character table bounds for text input.
inline constexpr int LHASH1 = 0;
inline constexpr int LHASH2 = 256;

// A real multiple-precision number: words -1..NDG2MX, each a whole number held
// in a double.  Word -1 is the accuracy in bits, word 0 the exponent, word 1
// the first digit with the sign of the number, words 2..NDIG the other digits.
struct FMNumber {
    double w[NDG2MX + 2];
    double& operator[](int k) { return w[k + 1]; }
    const double& operator[](int k) const { return w[k + 1]; }
};

// A complex number: the real part's FMNumber, then the imaginary part's.
struct ZMNumber {
    FMNumber re;
    FMNumber im;
};

// An integer: FMNumber layout, the exponent word holds the digit count.
struct IMNumber : FMNumber {};

// The settings record.  Names are the package's own.
struct FMSettings {
    // User settings.
    double MBASE = 0;
    int NDIG = 0;
    int KOUTFM = 1;
    int KOUTDG = 0;
    int KANGLE = 1;
    int KUNIT = 6;
    int KTRACE = 0;
    int KTRLVL = 1;
    int KFLAG = 0;
    int KWMODE = 1;
    int KRNDMD = 1;
    int KSCRWD = 80;
    int KEXPSW = 1;
    char CEXPCH = 'M';
    int KCHECK = 0;
    int KACCTR = 0;
    int KSUBFL = 0;

    // Machine limits, computed by FMSET.
    double DPIMAX = 0;
    int INTLIM = 0;
    float SPBIG = 0;
    double DPBIG = 0;
    double MBSMAX = 0;
    int MEXPMX = 0;
    int MEXPIN = 0;
    int MEXUNF = 0;
    int MEXOVF = 0;
    int MEXUNK = 0;
    int IUNKNV = 0;
    float RUNKNV = 0;
    double EPSDP = 0;

    // Base-dependent constants, remade by FMBCON when MBASE != MBSAVD.
    double MBSAVD = 0;
    float ALNMB = 0;
    float ALG2MB = 0;
    float ALNMXI = 0;
    float ALG10B = 0;
    int NGRDA = 0;
    int NGRDB = 0;
    int NGRDC = 0;
    int MEXFST = 0;
    double DLNMB = 0;
    double DLN10 = 0;
    double DLN2 = 0;
    double DPI = 0;
    double DLN2PI = 0;
    double DLNPI = 0;
    double DDIGDP = 0;

    // Call level and the six-character name of the routine at each level.
    int KLEVEL = 0;
    char CNAMES[51][7] = {};

    // Input character classes and values, indexed by character code.
    int KHASHT[LHASH2 - LHASH1 + 1] = {};
    int KHASHV[LHASH2 - LHASH1 + 1] = {};

    // The two complex output-form settings (read only by complex text output).
    int ZFORM_STYLE = 1;
    int ZPRINT_STYLE = 1;
};

extern FMSettings FM;

// Set up for NPREC significant decimal digits.
void FMSET(int NPREC);
// Remake the base-dependent constants for the current MBASE.
void FMBCON();

// Put a six-character, blank-padded routine name into CNAMES(KLEVEL).
void FMNAME(const char* name);

// Unit 6: every line of package output goes through this sink.  The default
// writes to standard error; the application may redirect it.
using FMLineSink = void (*)(const char* line, int length, void* context);
void FMSETSINK(FMLineSink sink, void* context);
void FMPUTLINE(const char* line);
void FMPUTLINE(const char* line, int length);

// The orderly stop asked for by KWMODE >= 2.  The default exits the process
// with status 1; the application may replace it.
using FMStopHook = void (*)();
void FMSETSTOP(FMStopHook hook);
[[noreturn]] void FMSTOP();
