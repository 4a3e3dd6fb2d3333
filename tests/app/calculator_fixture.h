// Runs programs through the calculator over the scripted backend, as the
// Calculate button does, and reads back what the dialogs showed.
#pragma once

#include "app/driver.h"
#include "app/evaluator.h"
#include "app/messages.h"
#include "app/results.h"
#include "common/oracle.h"
#include "platform/scripted.h"
#include "typed/typed.h"

#include <gtest/gtest.h>
#include <mpc.h>
#include <mpfr.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <new>
#include <string>
#include <string_view>
#include <vector>

namespace calc_test {

// What one Calculate showed.
struct Outcome {
    std::string error;                    // the error dialog's text, "" for none
    std::string re, im;                   // exponential texts, blanks stripped
    std::string base_name, base_re, base_im;
    int dialogs = 0;                      // error and results dialogs shown
};

inline std::string stripped(std::string_view text) {
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    return std::string(text.substr(first, text.find_last_not_of(' ') - first + 1));
}

// Lines separated by "\n" in the test become carriage return + line feed,
// as the edit box hands them over.
inline std::string edit_box_text(std::string_view program) {
    std::string text;
    for (char c : program) {
        if (c == '\n') text += '\r';
        text += c;
    }
    return text;
}

// The exponential text of v as the results dialog shows it: 100 significant
// digits rounded half away from zero, "d.ddd...E+n".  When `near_tie` is
// given it tells whether v lies within about 1e-120 (relatively) of a
// rounding boundary, where the package may be one unit off.
inline std::string exponential_text(const mpfr_t v, bool* near_tie = nullptr) {
    if (near_tie) *near_tie = false;
    if (mpfr_zero_p(v)) return "0." + std::string(99, '0') + "E+0";
    mpfr_exp_t e = 0;
    char* raw = mpfr_get_str(nullptr, &e, 10, 130, v, MPFR_RNDZ);
    std::string digits = raw[0] == '-' ? raw + 1 : raw;
    const bool negative = raw[0] == '-';
    mpfr_free_str(raw);
    const std::string tail = digits.substr(100, 20);
    if (near_tie)
        *near_tie = (tail[0] == '4' && tail.find_first_not_of('9', 1) == std::string::npos) ||
                    (tail[0] == '5' && tail.find_first_not_of('0', 1) == std::string::npos);
    const bool up = digits[100] >= '5';
    digits.resize(100);
    if (up) {
        int k = 99;
        while (k >= 0 && digits[k] == '9') digits[k--] = '0';
        if (k < 0) {
            digits.insert(digits.begin(), '1');
            digits.resize(100);
            ++e;
        } else {
            ++digits[k];
        }
    }
    const long exponent = static_cast<long>(e) - 1;
    return std::string(negative ? "-" : "") + digits[0] + "." + digits.substr(1) + "E" +
           (exponent < 0 ? "-" : "+") + std::to_string(exponent < 0 ? -exponent : exponent);
}

// The exponential text of a decimal number given exactly as text.
inline std::string exponential_text(const char* decimal) {
    mpfr_t v;
    mpfr_init2(v, 1000);
    mpfr_set_str(v, decimal, 10, MPFR_RNDN);
    std::string text = exponential_text(v);
    mpfr_clear(v);
    return text;
}

class Calculator : public ::testing::Test {
protected:
    platform::ScriptedBackend backend;

    static void SetUpTestSuite() {
        SETUP_FM(112);
        SETUP_ZM(112);
        oracle::init();
    }

    void SetUp() override {
        platform::use_backend(&backend);
        reset_calculator();
    }
    void TearDown() override { platform::use_backend(nullptr); }

    // The state a freshly started program has: two variables, base 10,
    // blank result texts.
    static void reset_calculator() {
        VARIABLE_TABLE.~VariableTable();
        new (&VARIABLE_TABLE) VariableTable();
        DISPLAY_BASE = 10;
        std::memset(RESULT_TEXT_RE, ' ', RESULT_TEXT_LENGTH);
        std::memset(RESULT_TEXT_IM, ' ', RESULT_TEXT_LENGTH);
        ERROR_LINE = 0;
    }

    // Runs the program as Calculate does: into the 32768-character buffer,
    // then RUN_PROGRAM with 4096 lines.
    Outcome run(std::string_view program) {
        const std::size_t first_dialog = backend.shown.size();
        static char text[PROGRAM_TEXT_LENGTH];
        if (FILL_PROGRAM_TEXT(edit_box_text(program), text, PROGRAM_TEXT_LENGTH))
            RUN_PROGRAM(text, PROGRAM_TEXT_LENGTH, PROGRAM_MAX_LINES);
        Outcome outcome;
        for (std::size_t k = first_dialog; k < backend.shown.size(); ++k) {
            const platform::DialogRecord& record = backend.shown[k];
            auto text_of = [&](int control) {
                auto it = record.texts.find(control);
                return it == record.texts.end() ? std::string() : it->second;
            };
            if (record.template_id == platform::TEMPLATE_ERROR) {
                ++outcome.dialogs;
                outcome.error = text_of(platform::ERROR_MESSAGE);
            } else if (record.template_id == platform::TEMPLATE_RESULTS) {
                ++outcome.dialogs;
                outcome.re = stripped(text_of(platform::RESULTS_EXP_RE));
                outcome.im = stripped(text_of(platform::RESULTS_EXP_IM));
                outcome.base_name = text_of(platform::RESULTS_BASE_NAME);
                outcome.base_re = text_of(platform::RESULTS_BASE_RE);
                outcome.base_im = text_of(platform::RESULTS_BASE_IM);
            }
        }
        return outcome;
    }
};

// A scratch directory that is the current directory while it lives, for
// programs whose WRITE lines create files.
class ScratchDirectory {
public:
    ScratchDirectory() {
        namespace fs = std::filesystem;
        old_ = fs::current_path();
        std::string pattern = (fs::temp_directory_path() / "calc-test-XXXXXX").string();
        path_ = mkdtemp(pattern.data());
        fs::current_path(path_);
    }
    ~ScratchDirectory() {
        std::filesystem::current_path(old_);
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path old_, path_;
};

inline std::string file_contents(const std::filesystem::path& name) {
    std::FILE* f = std::fopen(name.c_str(), "rb");
    if (f == nullptr) return "<missing>";
    std::string text;
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;) text.append(buffer, n);
    std::fclose(f);
    return text;
}

}  // namespace calc_test
