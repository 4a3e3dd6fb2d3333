// CONV_FS: a text read as a real number.  A loop reads the same few number
// texts on every pass, so the last clean readings are kept and handed back
// when the same text is read again under the same settings.  A kept reading
// repeats everything the package's reading leaves behind: the digits (words
// -1..NDIG, no more), KFLAG 0, the text in CMBUFF and the two entries of the
// name stack.  Only readings that ended with KFLAG 0 are kept, so no warning
// is ever skipped; a base that is not a power of ten is never kept, since
// that reading goes through the arithmetic and its many settings.
#include "typed/typed.h"

#include "fm/textio.h"

#include <cstring>

namespace {

constexpr int KEPT_READINGS = 8;
constexpr int KEPT_TEXT_LENGTH = 128;

// Everything the reading of a number in a power-of-ten base looks at, apart
// from the character classes of the text's own characters (kept per reading).
struct ReadingSettings {
    double MBASE, MBSAVD, MBSMAX;
    int NDIG, KEXPSW, KLEVEL, INTLIM, MEXPMX, MEXOVF, MEXUNF, MEXUNK, NGRDB;
    float ALG2MB;

    static ReadingSettings now() {
        return {FM.MBASE,  FM.MBSAVD, FM.MBSMAX, FM.NDIG,   FM.KEXPSW, FM.KLEVEL, FM.INTLIM,
                FM.MEXPMX, FM.MEXOVF, FM.MEXUNF, FM.MEXUNK, FM.NGRDB,  FM.ALG2MB};
    }
    bool operator==(const ReadingSettings&) const = default;
};

struct KeptReading {
    int length = 0;  // 0: an empty slot
    char text[KEPT_TEXT_LENGTH];
    // The characters the reading classified (blanks are skipped unread), with
    // their KHASHT and KHASHV entries.
    int read_count = 0;
    unsigned char read[KEPT_TEXT_LENGTH];
    int classes[KEPT_TEXT_LENGTH];
    int values[KEPT_TEXT_LENGTH];
    ReadingSettings settings;
    FMNumber value;
};

KeptReading KEPT[KEPT_READINGS];
int NEXT_SLOT = 0;

bool power_of_ten_base() {
    double p = 10;
    for (int c = 1; c <= 9; ++c, p *= 10)
        if (FM.MBASE == p) return true;
    return false;
}

bool same_classes(const KeptReading& kept) {
    for (int k = 0; k < kept.read_count; ++k) {
        const int t = kept.read[k] - LHASH1;
        if (FM.KHASHT[t] != kept.classes[k] || FM.KHASHV[t] != kept.values[k]) return false;
    }
    return true;
}

// The search starts at the slot found last time: a loop reads its texts in
// the same order on every pass.
const KeptReading* find(const char* text, int length, const ReadingSettings& settings) {
    static int last_found = 0;
    for (int n = 0; n < KEPT_READINGS; ++n) {
        const int slot = (last_found + n) % KEPT_READINGS;
        const KeptReading& kept = KEPT[slot];
        if (kept.length == length && std::memcmp(kept.text, text, static_cast<std::size_t>(length)) == 0 &&
            kept.settings == settings && same_classes(kept)) {
            last_found = slot;
            return &kept;
        }
    }
    return nullptr;
}

void keep(const char* text, int length, const FMNumber& value) {
    KeptReading& kept = KEPT[NEXT_SLOT];
    NEXT_SLOT = (NEXT_SLOT + 1) % KEPT_READINGS;
    kept.length = length;
    std::memcpy(kept.text, text, static_cast<std::size_t>(length));
    kept.read_count = 0;
    for (int k = 0; k < length; ++k) {
        const auto c = static_cast<unsigned char>(text[k]);
        if (c == ' ') continue;
        const int n = kept.read_count++;
        kept.read[n] = c;
        kept.classes[n] = FM.KHASHT[c - LHASH1];
        kept.values[n] = FM.KHASHV[c - LHASH1];
    }
    kept.settings = ReadingSettings::now();
    for (int k = -1; k <= FM.NDIG; ++k) kept.value[k] = value[k];
}

}  // namespace

FMNumber& CONV_FS(FMNumber& result, const char* text, int length) {
    const bool keepable = text != nullptr && length > 0 && length <= KEPT_TEXT_LENGTH &&
                          FM.NDIG >= 2 && FM.NDIG <= NDG2MX && FM.MBASE == FM.MBSAVD && power_of_ten_base();
    if (!keepable) {
        FMST2M(text, length, result);
        return result;
    }
    if (const KeptReading* kept = find(text, length, ReadingSettings::now())) {
        std::memmove(CMBUFF, text, static_cast<std::size_t>(length));
        FM.KLEVEL += 1;
        FMNAME("FMINP");
        FM.KLEVEL += 1;
        FMNAME("FMINP");
        FM.KLEVEL -= 2;
        FM.KFLAG = 0;
        for (int k = -1; k <= FM.NDIG; ++k) result[k] = kept->value[k];
        return result;
    }
    FMST2M(text, length, result);
    if (FM.KFLAG == 0) keep(text, length, result);
    return result;
}
