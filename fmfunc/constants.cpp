// pi, e and the logarithms of 2, 3, 5 and 7: the stored 150-place strings,
// the refresh rule that keeps the saved copies current, FMPI and its series.
#include "fmfunc/constants.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "fm/arith.h"
#include "fm/machine.h"
#include "fm/messages.h"
#include "fm/protocol.h"
#include "fm/special.h"
#include "fm/textio.h"
#include "fmfunc/exp.h"
#include "fmfunc/log.h"

// Each holds the first 150 decimals (truncated, not rounded), then three blanks.
const char FMSTRING_PI[156] =
    "3.141592653589793238462643383279502884197169399375105820974944592307816406286208998628034825"
    "342117067982148086513282306647093844609550582231725359408128   ";
const char FMSTRING_E[156] =
    "2.718281828459045235360287471352662497757247093699959574966967627724076630353547594571382178"
    "525166427427466391932003059921817413596629043572900334295260   ";
const char FMSTRING_LN2[156] =
    "0.693147180559945309417232121458176568075500134360255254120680009493393621969694715605863326"
    "996418687542001481020570685733685520235758130557032670751635   ";
const char FMSTRING_LN3[156] =
    "1.098612288668109691395245236922525704647490557822749451734694333637494293218608966873615754"
    "813732088787970029065957865742368004225930519821052801870767   ";
const char FMSTRING_LN5[156] =
    "1.609437912434100374600759333226187639525601354268517721912647891474178987707657764630133878"
    "093179610799966303021715562899724005229324676199633616617463   ";
const char FMSTRING_LN7[156] =
    "1.945910149055313305105352743443179729637084729581861188459390149937579862752069267787658498"
    "587871526993061694205851140911723752257677786843148958095163   ";

namespace {

// Radix digits that 150 decimal places supply: 150 ln 10 / ln MBASE.
int string_digits() { return static_cast<int>(345.38773f / FM.ALNMB); }

// The precision a refresh runs at for a request at the current NDIG, and
// whether the stored string is long enough for it.
int refresh_precision(bool& from_string) {
    const int S = string_digits();
    from_string = S >= FM.NDIG;
    return from_string ? std::min(S, NDG2MX) : std::min(FM.NDIG + 2, NDG2MX);
}

double fresh_accuracy() { return std::nearbyint(FM.NDIG * static_cast<double>(FM.ALG2MB)); }

// A refresh that ended far from the constant's size (UNKNOWN, a failed
// conversion) must not be kept.
bool plausible(const FMNumber& x) { return std::fabs(x[0]) <= 10; }

void from_string(const char* text, FMNumber& x) { FMST2M(text, 155, x); }

}  // namespace

// Domain: any radix, NDIG <= NDG2MX.  Brings the saved pi to at least the
// current NDIG: string conversion up to 150 decimal places, else FMPIS at two
// extra digits.  The saved value is then correct to its last digit or so.
void FMCONS_PI() {
    if (FM.MBASE != FM.MBSAVD) FMBCON();
    const int ndsave = FM.NDIG;
    bool use_string = false;
    FM.NDIG = refresh_precision(use_string);
    if (use_string) {
        from_string(FMSTRING_PI, FM_SAVED_PI.value);
    } else {
        FMPIS(FM_SAVED_PI.value);
    }
    FM_SAVED_PI.value[-1] = fresh_accuracy();
    FM_SAVED_PI.radix = FM.MBASE;
    FM_SAVED_PI.ndig = plausible(FM_SAVED_PI.value) ? FM.NDIG : 0;
    FM.NDIG = ndsave;
}

// Domain: as FMCONS_PI.  The saved e, from its string or from the series of
// sum 1/j! (FMEXPS of exactly 1).
void FMCONS_E() {
    if (FM.MBASE != FM.MBSAVD) FMBCON();
    const int ndsave = FM.NDIG;
    bool use_string = false;
    FM.NDIG = refresh_precision(use_string);
    if (use_string) {
        from_string(FMSTRING_E, FM_SAVED_E.value);
    } else {
        FMNumber one;
        FMI2M(1, one);
        FMEXPS(one, FM_SAVED_E.value);
    }
    FM_SAVED_E.value[-1] = fresh_accuracy();
    FM_SAVED_E.radix = FM.MBASE;
    FM_SAVED_E.ndig = plausible(FM_SAVED_E.value) ? FM.NDIG : 0;
    FM.NDIG = ndsave;
}

// Domain: as FMCONS_PI.  ln 2, ln 3, ln 5, ln 7 together, from their strings or
// from four fast series S(k) = ln(1 - 1/k) with k = 126, 225, 2401, 4375
// (each gains at least 2 decimal places per term); the combinations below are
// exact identities, so the error is a few units of the last digit.
void FMCONS_LOGS() {
    if (FM.MBASE != FM.MBSAVD) FMBCON();
    const int ndsave = FM.NDIG;
    bool use_string = false;
    FM.NDIG = refresh_precision(use_string);
    FMSavedSmallLogs& L = FM_SAVED_LOGS;
    if (use_string) {
        from_string(FMSTRING_LN2, L.ln2);
        from_string(FMSTRING_LN3, L.ln3);
        from_string(FMSTRING_LN5, L.ln5);
        from_string(FMSTRING_LN7, L.ln7);
    } else {
        FMNumber s126, s225, s2401, s4375, t;
        FMLNIS(1, 126, s126);
        FMLNIS(1, 225, s225);
        FMLNIS(1, 2401, s2401);
        FMLNIS(1, 4375, s4375);
        // ln 2 = -72 S(126) - 27 S(225) + 19 S(2401) - 31 S(4375)
        FMMPYI(s126, -72, L.ln2);
        FMMPYI(s225, -27, t);
        FMADD(L.ln2, t, L.ln2);
        FMMPYI(s2401, 19, t);
        FMADD(L.ln2, t, L.ln2);
        FMMPYI(s4375, -31, t);
        FMADD(L.ln2, t, L.ln2);
        // ln 3 = (19 ln 2 - 3 S(225) - S(2401) + S(4375)) / 12
        FMMPYI(L.ln2, 19, L.ln3);
        FMMPYI(s225, -3, t);
        FMADD(L.ln3, t, L.ln3);
        FMSUB(L.ln3, s2401, L.ln3);
        FMADD(L.ln3, s4375, L.ln3);
        FMDIVI(L.ln3, 12, L.ln3);
        // ln 5 = (27 ln 3 - ln 2 + S(2401) - 4 S(4375)) / 18
        FMMPYI(L.ln3, 27, L.ln5);
        FMSUB(L.ln5, L.ln2, L.ln5);
        FMADD(L.ln5, s2401, L.ln5);
        FMMPYI(s4375, -4, t);
        FMADD(L.ln5, t, L.ln5);
        FMDIVI(L.ln5, 18, L.ln5);
        // ln 7 = ln 2 + 7 ln 3 - 4 ln 5 - S(4375)
        FMMPYI(L.ln3, 7, t);
        FMADD(L.ln2, t, L.ln7);
        FMMPYI(L.ln5, -4, t);
        FMADD(L.ln7, t, L.ln7);
        FMSUB(L.ln7, s4375, L.ln7);
    }
    const double acc = fresh_accuracy();
    L.ln2[-1] = acc;
    L.ln3[-1] = acc;
    L.ln5[-1] = acc;
    L.ln7[-1] = acc;
    L.radix = FM.MBASE;
    const bool ok = plausible(L.ln2) && plausible(L.ln3) && plausible(L.ln5) && plausible(L.ln7);
    L.ndig = ok ? FM.NDIG : 0;
    FM.NDIG = ndsave;
}

namespace {

// Multiplies (divide = false) or divides X by the product of FACTORS, the
// factors grouped into machine integers below LIMIT so that each group costs
// one short operation.
void apply_factors(FMNumber& X, const std::int64_t* factors, int count, std::int64_t limit,
                   bool divide) {
    std::int64_t group = 1;
    for (int i = 0; i < count; ++i) {
        if (group > 1 && group * factors[i] >= limit) {
            if (divide) FMDIVI(X, static_cast<int>(group), X);
            else FMMPYI(X, static_cast<int>(group), X);
            group = 1;
        }
        group *= factors[i];
    }
    if (group > 1) {
        if (divide) FMDIVI(X, static_cast<int>(group), X);
        else FMMPYI(X, static_cast<int>(group), X);
    }
}

}  // namespace

// Domain: any radix, at the current NDIG (internal, no entry protocol).
// Method: Ramanujan's series 1/pi = sqrt(8)/9801 sum (4k)! (1103 + 26390 k) /
// ((k!)^4 396^(4k)); each term gains about 8 decimal places and is formed from
// the last by short multiplications and divisions at shrinking precision.
// Accuracy: a few units in the last digit.
void FMPIS(FMNumber& MA) {
    ++FM.KLEVEL;  // FMSQRT and the short operations act as nested calls
    const int P = FM.NDIG;
    const std::int64_t mbsmax = static_cast<std::int64_t>(FM.MBSMAX);
    const std::int64_t num_limit =
        std::min(static_cast<std::int64_t>(FM.MBSMAX * FM.MBSMAX / FM.MBASE),
                 static_cast<std::int64_t>(FM.MEXPIN));
    // 396^4 = 4 x 1296 x 2178 x 2178; the 4 cancels against (4k + 4) / (k + 1).
    std::int64_t den_const[2] = {2178, 2178};
    int n_den_const = 2;
    if (2178LL * 2178LL < mbsmax) {
        den_const[0] = 2178LL * 2178LL;
        n_den_const = 1;
    }

    FMNumber ratio, sum, term;
    FMI2M(1, ratio);  // (4k)! / ((k!)^4 396^(4k)) for k = 0
    FMI2M(1103, sum);
    FMI2M(1103, term);
    for (std::int64_t k = 0;; ++k) {
        // The precision follows the last term, ratio x (1103 + 26390 k),
        // which is larger than the ratio itself.
        FMSTRM(sum, term, P);
        // One word more for the ratio: the factor 1103 + 26390 k magnifies
        // its last-place error.
        FM.NDIG = std::min(FM.NDIG + 1, P);
        // ratio(k+1) = ratio(k) (4k+1)(4k+2)(4k+3) / ((k+1)^3 1296 2178 2178),
        // divisions first so that no intermediate outgrows that precision.
        std::int64_t den[6] = {k + 1, k + 1, k + 1, 1296, den_const[0], den_const[1]};
        apply_factors(ratio, den, 4 + n_den_const, mbsmax, true);
        const std::int64_t num[3] = {4 * k + 1, 4 * k + 2, 4 * k + 3};
        apply_factors(ratio, num, 3, num_limit, false);
        const std::int64_t linear = 1103 + 26390 * (k + 1);
        if (linear <= FM.INTLIM) {
            FMMPYI(ratio, static_cast<int>(linear), term);
        } else {
            FMNumber lin;
            FMDPM(static_cast<double>(linear), lin);
            FMMPY(ratio, lin, term);
        }
        if (FMSADD(sum, term, P) || FM.KFLAG != 0 || ratio[1] == 0) break;
    }
    FM.NDIG = P;
    // pi = 9801 / (sqrt(8) sum)
    FMNumber root8, n9801;
    FMI2M(8, root8);
    FMSQRT(root8, root8);
    FMMPY(root8, sum, root8);
    FMI2M(9801, n9801);
    FMDIV(n9801, root8, MA);
    FM.KFLAG = 0;
    --FM.KLEVEL;
}

// Domain: any radix and NDIG.  Result: pi correctly rounded in all but rare
// cases (the saved value carries NGRDB guard digits at the outermost call).
// Method: the saved pi, refreshed by FMCONS_PI when the radix changed or it is
// too short.  One level below a CNAMES entry "NOEQ  " only the refresh runs.
void FMPI(FMNumber& MA) {
    if (FM.MBASE != FM.MBSAVD) FMBCON();
    FMENTER("FMPI");
    FMNAME("FMPI");
    FM.KFLAG = 0;
    const bool noeq = FM.KLEVEL >= 2 && std::strncmp(FM.CNAMES[FM.KLEVEL - 1], "NOEQ  ", 6) == 0;
    const int kasave = FM.KACCTR;
    FM.KACCTR = 0;
    const int ndsave = FM.NDIG;
    if (FM.KLEVEL == 1) {
        const int raised = std::max(FM.NDIG + FM.NGRDB, 2);
        if (raised > NDG2MX) {
            FMSETSPECIAL(MA, KSP_UNKNOWN, std::nearbyint(ndsave * static_cast<double>(FM.ALG2MB)));
            FM.KFLAG = -9;
            FMWMSG();
            FM.KACCTR = kasave;
            FMLEAVE(MA);
            return;
        }
        FM.NDIG = raised;
    }
    if (!FM_SAVED_PI.valid()) FMCONS_PI();
    if (!noeq) {
        FMEQU(FM_SAVED_PI.value, MA, FM_SAVED_PI.ndig, ndsave);
        if (&MA == &FM_SAVED_PI.value) {
            // Rounded in place: the record now holds ndsave digits.
            FM_SAVED_PI.ndig = FM_SAVED_PI.ndig > 0 ? ndsave : 0;
        } else if (MA[1] != 0 && std::fabs(MA[0]) < FM.MEXOVF) {
            MA[-1] = std::nearbyint(ndsave * static_cast<double>(FM.ALG2MB));
        }
    }
    FM.NDIG = ndsave;
    FM.KACCTR = kasave;
    if (FM.KFLAG == 1) FM.KFLAG = 0;
    FMLEAVE(MA);
}
