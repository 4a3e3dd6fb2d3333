// FMSET and FMBCON: the machine limits, the defaults of the settings record and
// the base-dependent constants.  Also unit 6 and the orderly stop.
#include "fm/fmnumber.h"
#include "fm/savedconst.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

FMSettings FM;

namespace {

void stderr_sink(const char* line, int length, void*) {
    std::fwrite(line, 1, static_cast<size_t>(length), stderr);
    std::fputc('\n', stderr);
}

FMLineSink g_sink = stderr_sink;
void* g_sink_context = nullptr;
FMStopHook g_stop = nullptr;

}  // namespace

void FMSETSINK(FMLineSink sink, void* context) {
    g_sink = sink ? sink : stderr_sink;
    g_sink_context = sink ? context : nullptr;
}

void FMPUTLINE(const char* line, int length) { g_sink(line, length, g_sink_context); }

void FMPUTLINE(const char* line) { FMPUTLINE(line, static_cast<int>(std::strlen(line))); }

void FMSETSTOP(FMStopHook hook) { g_stop = hook; }

void FMSTOP() {
    if (g_stop) g_stop();
    std::exit(1);
}

void FMNAME(const char* name) {
    char* slot = FM.CNAMES[FM.KLEVEL < 0 ? 0 : (FM.KLEVEL > 50 ? 50 : FM.KLEVEL)];
    int k = 0;
    for (; k < 6 && name[k]; ++k) slot[k] = name[k];
    for (; k < 6; ++k) slot[k] = ' ';
    slot[6] = '\0';
}

void FMBCON() {
    // A base out of range is clamped by the argument check before the
    // constants are made; never take logarithms of it here.
    if (!(FM.MBASE >= 2 && FM.MBASE <= FM.MBSMAX)) return;
    FM.MBSAVD = FM.MBASE;
    FM.ALNMB = static_cast<float>(std::log(FM.MBASE));
    FM.ALG2MB = FM.ALNMB / 0.6931472f;
    FM.ALNMXI = static_cast<float>(std::log(FM.DPIMAX));
    FM.ALG10B = FM.ALNMB / 2.3025851f;
    FM.NGRDA = static_cast<int>(2.0f / FM.ALG10B + 1.0f);
    FM.NGRDB = static_cast<int>(5.0f / FM.ALG10B + 2.0f);
    FM.NGRDC = static_cast<int>(2.0f / FM.ALG10B + 2.0f);
    FM.MEXFST = FM.MEXPIN / 5;
    FM.DLNMB = std::log(FM.MBASE);
    FM.DLN10 = 2.302585092994046;
    FM.DLN2 = 0.6931471805599453;
    FM.DPI = 4.0 * std::atan(1.0);
    FM.DLN2PI = std::log(2.0 * FM.DPI);
    FM.DLNPI = std::log(FM.DPI);
    FM.DDIGDP = -std::log(FM.EPSDP) / FM.DLNMB;
}

void FMSET(int NPREC) {
    // 1. The largest whole double: keep doubling while halving gives it back.
    {
        volatile double x = 7;
        for (;;) {
            volatile double y = 2 * x + 1;
            if (std::trunc(y / 2) != x) break;
            x = y;
        }
        FM.DPIMAX = x;
    }
    FM.KUNIT = 6;
    {
        std::int64_t x = 7;
        while (2 * x + 1 <= INT32_MAX && (2 * x + 1) / 2 == x) x = 2 * x + 1;
        FM.INTLIM = static_cast<int>(x);
    }
    FM.SPBIG = 1.0E37f;
    FM.DPBIG = 1.0E74;

    // 2, 3. The radix: the largest power of ten below a quarter of the limit.
    FM.MBSMAX = std::trunc(std::fmin(std::sqrt(FM.DPIMAX), static_cast<double>(FM.INTLIM)));
    const int k = static_cast<int>(std::log10(FM.MBSMAX / 4));
    FM.MBASE = std::pow(10.0, k);

    // 4. Digits for NPREC decimal places.
    FM.NDIG = (NPREC + 2) / k + 2;
    bool out_of_range = false;
    if (FM.NDIG < 2 || FM.NDIG > NDGUSR) {
        out_of_range = true;
        FM.NDIG = FM.NDIG < 2 ? 2 : NDGUSR;
        char line[100];
        FMPUTLINE("");
        FMPUTLINE("");
        std::snprintf(line, sizeof line, " Precision out of range when calling FMSET.  NPREC =%20d", NPREC);
        FMPUTLINE(line);
        std::snprintf(line, sizeof line, " The nearest valid NDIG will be used instead:   NDIG =%6d", FM.NDIG);
        FMPUTLINE(line);
        FMPUTLINE("");
        FMPUTLINE("");
    }

    // 5. Call level, names and the saved constants.
    FM.KTRLVL = 1;
    FM.KFLAG = 0;
    FM.KTRACE = 0;
    FM.KLEVEL = 0;
    for (auto& name : FM.CNAMES) std::memcpy(name, "MAIN  ", 7);
    FMCONS_RESET();

    // 6. Output and mode defaults.
    FM.KOUTFM = 1;
    FM.KANGLE = 1;
    FM.KWMODE = 1;
    FM.KRNDMD = 1;
    FM.KOUTDG = out_of_range ? 0 : NPREC;
    FM.KSCRWD = 80;
    FM.CEXPCH = 'M';
    FM.KEXPSW = 1;

    // 7. Exponent limits and the special-value exponents.
    FM.MEXPMX = static_cast<int>(FM.INTLIM / (2 * std::log(FM.MBSMAX)) - 1);
    FM.MEXPIN = static_cast<int>(2.0 * FM.MEXPMX + FM.MEXPMX / 100.0);
    FM.KACCTR = 0;
    FM.MEXUNF = -FM.MEXPIN - 5 * NDGUSR;
    FM.MEXOVF = -FM.MEXUNF;
    FM.MEXUNK = FM.MEXOVF + 5 * NDGUSR;
    FM.RUNKNV = -1.01f * FM.SPBIG;
    FM.IUNKNV = -FM.MEXPIN;
    FM.KSUBFL = 0;
    FM.KCHECK = 0;

    // 8. Input character tables.
    for (int c = LHASH1; c <= LHASH2; ++c) {
        FM.KHASHT[c - LHASH1] = 5;
        FM.KHASHV[c - LHASH1] = 0;
    }
    const char* chars = "+-0123456789.EDQMedqm";
    for (const char* p = chars; *p; ++p) {
        const int code = static_cast<unsigned char>(*p);
        int cls = 4, val = 0;
        if (*p == '+') cls = 1, val = 1;
        else if (*p == '-') cls = 1, val = -1;
        else if (*p >= '0' && *p <= '9') cls = 2, val = *p - '0';
        else if (*p == '.') cls = 3;
        FM.KHASHT[code - LHASH1] = cls;
        FM.KHASHV[code - LHASH1] = val;
    }

    // 9. Machine epsilon, then the base constants.
    {
        volatile double x = 1;
        while (1 + x > 1) x = x / 128;
        x = x * 128;
        while (1 + x > 1) x = x / 2;
        x = x * 2;
        FM.EPSDP = x;
    }
    FMBCON();
}
