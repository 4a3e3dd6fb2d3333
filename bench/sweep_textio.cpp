// Sweep of the text conversions over many random cases:
//   1. round trips at NDIG 18 and 256: FMOUT with all digits (forms 0 and 1)
//      read back by FMINP, and FMWRIT records read back by FMREAD, must give
//      the same exponent and digits;
//   2. FMFORM "1PE120.100" must equal the exact decimal value (from GMP)
//      rounded half away from zero to 100 digits, right-justified;
//   3. long random decimal texts must read as their exact value rounded to
//      nearest, ties to an even last word (checked with GMP integers).
// Usage: sweep_textio [cases per check, default 20000].  Exit status 1 on any
// mismatch.
#include <gmp.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "common/decimal.h"
#include "common/fixture.h"
#include "common/oracle.h"
#include "fm/textio.h"

namespace {

using testutil::exact_1pe;
using testutil::rounds_exactly;

void quiet(const char*, int, void*) {}

using testutil::same;

void random_number(oracle::FMRandom& rnd, FMNumber& x, int i) {
    switch (i % 4) {
        case 0: rnd.number(x, FM.NDIG, -FM.MEXPMX, FM.MEXPMX + 1); break;
        case 1: rnd.number(x, FM.NDIG, -3, 3); break;
        default: rnd.magnitude(x, FM.NDIG, -200, 200); break;
    }
}

int round_trips(int nprec, int n) {
    FMSET(nprec);
    FMSETSINK(quiet, nullptr);
    oracle::FMRandom rnd(static_cast<std::uint64_t>(nprec) * 7 + 1);
    const int lb = 7 * FM.NDIG + 30;
    std::vector<char> line(static_cast<size_t>(lb));
    int bad = 0;
    for (int i = 0; i < n; ++i) {
        FMNumber x{}, y{};
        random_number(rnd, x, i);
        for (int form : {0, 1}) {
            FM.KOUTFM = form;
            FM.KOUTDG = 7 * FM.NDIG;
            FMOUT(x, line.data(), lb);
            FMINP(line.data(), y, 1, lb);
            if (FM.KFLAG != 0 || !same(x, y)) {
                if (++bad <= 5)
                    std::printf("round trip NDIG %d form %d: %s\n  read %s\n", FM.NDIG, form,
                                oracle::words(x, FM.NDIG).c_str(), oracle::words(y, FM.NDIG).c_str());
            }
        }
    }
    // Records through a file.
    std::FILE* f = std::tmpfile();
    if (f == nullptr) return bad + 1;
    const int records = n / 10 > 0 ? n / 10 : 1;
    std::vector<FMNumber> xs(static_cast<size_t>(records));
    for (int i = 0; i < records; ++i) {
        random_number(rnd, xs[static_cast<size_t>(i)], i);
        FMWRIT(f, xs[static_cast<size_t>(i)]);
    }
    std::rewind(f);
    for (int i = 0; i < records; ++i) {
        FMNumber y{};
        FMREAD(f, y);
        if (FM.KFLAG != 0 || !same(xs[static_cast<size_t>(i)], y)) {
            if (++bad <= 5) std::printf("FMWRIT/FMREAD NDIG %d record %d differs\n", FM.NDIG, i);
        }
    }
    std::fclose(f);
    std::printf("round trips at NDIG %3d: %d numbers x 2 forms, %d records: %d mismatches\n", FM.NDIG, n,
                records, bad);
    return bad;
}

int formats(int n) {
    FMSET(112);
    FMSETSINK(quiet, nullptr);
    oracle::FMRandom rnd(4242);
    char field[120];
    int bad = 0;
    for (int i = 0; i < n; ++i) {
        FMNumber x{};
        random_number(rnd, x, i);
        // Some values sit on a rounding boundary of the 100th digit.
        if (i % 5 == 0) {
            std::string t = (i % 2 ? "-" : "") + std::string("1.");
            for (int k = 0; k < 98; ++k) t += static_cast<char>('0' + rnd.uniform(0, 9));
            t += i % 3 == 0 ? "4" + std::string(19, '9') : "5" + std::string(19, '0');
            t += "M" + std::to_string(rnd.uniform(-1000, 1000));
            FMST2M(t, x);
        }
        FMFORM("1PE120.100", x, field, 120);
        const std::string got(field, 120);
        const std::string want = exact_1pe(x, 120, 100);
        if (got != want) {
            if (++bad <= 5)
                std::printf("1PE120.100 of %s\n  got  [%s]\n  want [%s]\n", oracle::words(x, FM.NDIG).c_str(),
                            got.c_str(), want.c_str());
        }
    }
    std::printf("1PE120.100 against the exact value: %d cases: %d mismatches\n", n, bad);
    return bad;
}

int readings(int n) {
    FMSET(112);
    FMSETSINK(quiet, nullptr);
    std::mt19937_64 gen(11);
    int bad = 0;
    for (int i = 0; i < n; ++i) {
        std::string text = gen() % 2 ? "-" : "";
        const int int_digits = static_cast<int>(gen() % 200);
        const int frac_digits = static_cast<int>(gen() % 250);
        for (int k = 0; k < int_digits; ++k) text += static_cast<char>('0' + gen() % 10);
        text += '.';
        for (int k = 0; k < frac_digits; ++k) text += static_cast<char>('0' + gen() % 10);
        if (int_digits + frac_digits == 0) text += '3';
        text += "E" + std::to_string(static_cast<int>(gen() % 200001) - 100000);
        FMNumber got{};
        FMST2M(text, got);
        if (FM.KFLAG != 0 || !rounds_exactly(text, got)) {
            if (++bad <= 5) std::printf("reading %s\n  got  %s\n", text.c_str(), oracle::words(got, FM.NDIG).c_str());
        }
    }
    std::printf("reading random texts, exact check: %d cases: %d mismatches\n", n, bad);
    return bad;
}

}  // namespace

int main(int argc, char** argv) {
    const int n = argc > 1 ? std::atoi(argv[1]) : 20000;
    oracle::init();
    int bad = 0;
    bad += round_trips(112, n);
    bad += round_trips(1776, n / 4 > 0 ? n / 4 : 1);
    bad += formats(n);
    bad += readings(n);
    std::printf("%s\n", bad == 0 ? "all cases agree" : "MISMATCHES FOUND");
    return bad == 0 ? 0 : 1;
}
