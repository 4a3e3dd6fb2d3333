// The batch command over the scripted backend.
#include "app/batch.h"

#include "app/driver.h"
#include "app/program_file.h"
#include "app/results.h"
#include "platform/scripted.h"
#include "typed/typed.h"

#include <cstring>
#include <string>

namespace {

// The program text buffer, as the main dialog's.
char BATCH_TEXT[PROGRAM_TEXT_LENGTH];

// Returns the text without leading and trailing blanks, or an empty view when it is empty or all
// blanks; "  12.5 " gives first 2, last 5, so substr(2, 4) is "12.5".
std::string_view stripped(std::string_view text) {
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// "LABEL: text" with the text's leading and trailing blanks removed.
void print_line(std::FILE* out, const char* label, const std::map<int, std::string>& texts, int control) {
    auto it = texts.find(control);
    const std::string_view text = it == texts.end() ? std::string_view{} : stripped(it->second);
    // An empty label prints the text alone, with no separating blank; a control missing from the
    // record prints just the label.
    std::fprintf(out, "%s%s%.*s\n", label, *label ? " " : "", static_cast<int>(text.size()), text.data());
}

void usage(std::FILE* to) {
    std::fputs("usage: quillon --run FILE [--base N]   run a program file\n"
               "       quillon --run - [--base N]      read the program from standard input\n"
               "       quillon --version\n"
               "       quillon --help\n"
               "       quillon [FILE.CAL]              the desktop program\n",
               to);
}

// A base argument: a whole number 2..36 and nothing else.
bool parse_base(const char* text, int& base) {
    // Refusing more than three characters keeps the sum from overflowing; "010" still passes and
    // reads as 10.
    if (text == nullptr || *text == '\0' || std::strlen(text) > 3) return false;
    int value = 0;
    for (const char* c = text; *c; ++c) {
        if (*c < '0' || *c > '9') return false;
        value = value * 10 + (*c - '0');
    }
    // For "37" the value is 37, so it is refused and base is left unchanged.
    if (value < 2 || value > 36) return false;
    base = value;
    return true;
}

}  // namespace

int RUN_BATCH(std::string_view file, int base, std::FILE* out, std::FILE* err) {
    // Static: the package's unit 6 may still be routed here after the run.
    static platform::ScriptedBackend scripted;
    // A fresh backend on each call keeps dialogs and console lines from an earlier run out of the
    // last() lookups below.
    scripted = platform::ScriptedBackend{};
    // When err is stderr, console lines are echoed as they are written; otherwise they are copied
    // to err after the run.
    scripted.echo_console = err == stderr;
    platform::use_backend(&scripted);
    SETUP_FM(112);
    SETUP_ZM(112);

    std::string text;
    // "-" is read through the standard-input device path; messages still name the file as given.
    const std::string_view path = file == "-" ? std::string_view{"/dev/stdin"} : file;
    const ProgramFileStatus status = READ_PROGRAM_FILE(path, text);
    if (status != ProgramFileStatus::ok) {
        std::fprintf(err, "%s\n", PROGRAM_FILE_MESSAGE(status, file).c_str());
        return BATCH_USAGE_ERROR;
    }
    if (!FILL_PROGRAM_TEXT(text, BATCH_TEXT, PROGRAM_TEXT_LENGTH)) {
        // Cannot happen for a file the reader accepted; said as it would be.
        std::fprintf(err, "%s\n", PROGRAM_FILE_MESSAGE(ProgramFileStatus::too_long, file).c_str());
        return BATCH_USAGE_ERROR;
    }

    // The base must be set before the run, since the results dialog's texts are made during it.
    DISPLAY_BASE = base;
    RUN_PROGRAM(BATCH_TEXT, PROGRAM_TEXT_LENGTH, PROGRAM_MAX_LINES);

    if (!scripted.echo_console)
        for (const std::string& line : scripted.console) std::fprintf(err, "%s\n", line.c_str());
    // The error dialog is checked first, so any error record gives status 1 even when a results
    // record also exists.
    if (const platform::DialogRecord* error = scripted.last(platform::TEMPLATE_ERROR)) {
        print_line(err, "", error->texts, platform::ERROR_MESSAGE);
        return BATCH_CALCULATOR_ERROR;
    }
    const platform::DialogRecord* results = scripted.last(platform::TEMPLATE_RESULTS);
    // No results record and no error record also gives status 1, with nothing printed.
    if (results == nullptr) return BATCH_CALCULATOR_ERROR;
    print_line(out, "REAL:", results->texts, platform::RESULTS_EXP_RE);
    print_line(out, "IMAGINARY:", results->texts, platform::RESULTS_EXP_IM);
    // The base name line is printed with no label.
    print_line(out, "", results->texts, platform::RESULTS_BASE_NAME);
    print_line(out, "REAL:", results->texts, platform::RESULTS_BASE_RE);
    print_line(out, "IMAGINARY:", results->texts, platform::RESULTS_BASE_IM);
    return BATCH_OK;
}

int BATCH_MAIN(int argc, char** argv) {
    const char* file = nullptr;
    int base = 10;
    bool base_given = false;
    for (int k = 1; k < argc; ++k) {
        const std::string_view arg = argv[k];
        // --version and --help count only as the sole argument; with others they fall to the
        // unknown-option branch.
        if (arg == "--version" && argc == 2) {
            std::puts("Quillon ver. 1.0");
            return BATCH_OK;
        }
        if (arg == "--help" && argc == 2) {
            usage(stdout);
            return BATCH_OK;
        }
        // A second --run, a second --base, or either as the last argument reaches the unknown or
        // incomplete option message.
        if (arg == "--run" && file == nullptr && k + 1 < argc) {
            file = argv[++k];
        } else if (arg == "--base" && !base_given && k + 1 < argc) {
            // argv[++k] moves past the value, so the message quotes the value itself.
            if (!parse_base(argv[++k], base)) {
                std::fprintf(stderr, "quillon: base must be a whole number from 2 to 36: %s\n", argv[k]);
                return BATCH_USAGE_ERROR;
            }
            base_given = true;
        } else {
            std::fprintf(stderr, "quillon: unknown or incomplete option: %s\n", argv[k]);
            return BATCH_USAGE_ERROR;
        }
    }
    if (file == nullptr) {
        std::fputs("quillon: --run FILE is missing\n", stderr);
        return BATCH_USAGE_ERROR;
    }
    // Without --base the base stays 10.
    return RUN_BATCH(file, base, stdout, stderr);
}
