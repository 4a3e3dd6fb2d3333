// The calculation driver: cuts the program text into lines, runs the one open
// counted loop, writes WRITE lines' files, evaluates ordinary statements and
// shows the last value.
#include "app/driver.h"

#include "app/evaluator.h"
#include "app/messages.h"
#include "app/results.h"
#include "platform/platform.h"
#include "typed/typed.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace {

constexpr char CR = 13;
constexpr int FIELD_LENGTH = 128;

// The line table.  Positions are 1-based and held in full integers, so every
// text that fits the buffer is cut correctly.
int LINE_START[PROGRAM_MAX_LINES + 2];
int LINE_END[PROGRAM_MAX_LINES + 2];

// The one open loop.  LOOP_BODY_LINE 0: no loop is open.
int LOOP_BODY_LINE = 0;
char LOOP_VAR[FIELD_LENGTH];
char LOOP_START_TEXT[FIELD_LENGTH], LOOP_END_TEXT[FIELD_LENGTH], LOOP_STEP_TEXT[FIELD_LENGTH];
FMNumber LOOP_COUNTER, LOOP_END, LOOP_STEP, PREVIOUS_COUNTER;
// VAR=VAR+(STEP), made once at the loop start: the parentheses keep a signed
// step one operand.
char LOOP_INCREMENT[4 * FIELD_LENGTH];
int LOOP_INCREMENT_LENGTH = 0;
// The loop bookkeeping's values go here, never into RESULT_RE and RESULT_IM.
FMNumber SCRATCH_RE, SCRATCH_IM;

int EVAL_STATUS = 0;

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    return text;
}

// text(first : last) into a blank-padded field, cut at its length; an empty
// range (last < first) gives a blank field.
void to_field(std::string_view line, int first, int last, char (&field)[FIELD_LENGTH]) {
    std::memset(field, ' ', FIELD_LENGTH);
    if (last < first) return;
    const int n = std::min(last - first + 1, FIELD_LENGTH);
    std::memcpy(field, line.data() + (first - 1), static_cast<std::size_t>(n));
}

std::string_view field_text(const char (&field)[FIELD_LENGTH]) { return trimmed({field, FIELD_LENGTH}); }

// line(p : p + word length - 1) equals word, inside the line.
bool word_at(std::string_view line, int p, std::string_view word) {
    return static_cast<std::size_t>(p - 1) + word.size() <= line.size() &&
           line.substr(static_cast<std::size_t>(p - 1), word.size()) == word;
}

// 1-based position of the first (or last) character of `set` in line; 0 for none.
int first_of(std::string_view line, std::string_view set) {
    const std::size_t k = line.find_first_of(set);
    return k == std::string_view::npos ? 0 : static_cast<int>(k) + 1;
}
int last_of(std::string_view line, std::string_view set) {
    const std::size_t k = line.find_last_of(set);
    return k == std::string_view::npos ? 0 : static_cast<int>(k) + 1;
}

bool error_at(int line, std::string_view message) {
    ERROR_LINE = line;
    SHOW_ERROR(message);
    return false;
}

// Reads a field as a plain number; anything else gives UNKNOWN.
void read_number(const char (&field)[FIELD_LENGTH], FMNumber& value) {
    CONV_FS(value, field, FIELD_LENGTH);
}

// A loop start at line I.  False when the run stops.
bool start_loop(std::string_view line, int p, int I) {
    LOOP_BODY_LINE = I + 1;
    const int e = first_of(line, "=");
    const int c1 = first_of(line, ",");
    const int cN = last_of(line, ",");
    if (e == 0 || c1 == 0) return error_at(I, "ERROR IN DO STATEMENT");
    const int n = static_cast<int>(line.size());
    to_field(line, p + 2, e - 1, LOOP_VAR);
    to_field(line, e + 1, c1 - 1, LOOP_START_TEXT);
    if (cN > c1) {
        to_field(line, c1 + 1, cN - 1, LOOP_END_TEXT);
        to_field(line, cN + 1, n, LOOP_STEP_TEXT);
    } else {
        to_field(line, c1 + 1, n, LOOP_END_TEXT);
        to_field("1", 1, 1, LOOP_STEP_TEXT);
    }
    read_number(LOOP_START_TEXT, LOOP_COUNTER);

    std::string statement{field_text(LOOP_VAR)};
    statement += '=';
    statement += field_text(LOOP_START_TEXT);
    ERROR_LINE = I;
    EVAL_STATEMENT(statement, SCRATCH_RE, SCRATCH_IM, EVAL_STATUS);
    if (EVAL_STATUS != 0) return false;

    read_number(LOOP_END_TEXT, LOOP_END);
    read_number(LOOP_STEP_TEXT, LOOP_STEP);

    int n_inc = 0;
    auto append = [&](std::string_view part) {
        std::memcpy(LOOP_INCREMENT + n_inc, part.data(), part.size());
        n_inc += static_cast<int>(part.size());
    };
    append(field_text(LOOP_VAR));
    append("=");
    append(field_text(LOOP_VAR));
    append("+(");
    append(field_text(LOOP_STEP_TEXT));
    append(")");
    LOOP_INCREMENT_LENGTH = n_inc;
    return true;
}

// A loop end at line I.  Sets I to the line to run next; false when the run stops.
bool end_loop(int& I) {
    if (LOOP_BODY_LINE == 0) return error_at(I, "NO MATCHING DO STATEMENT");
    ASSIGN_FF(PREVIOUS_COUNTER, LOOP_COUNTER);
    ADD_FF(LOOP_COUNTER, LOOP_COUNTER, LOOP_STEP);
    const bool repeat = (GT_FI(LOOP_STEP, 0) && LE_FF(LOOP_COUNTER, LOOP_END)) ||
                        (LT_FI(LOOP_STEP, 0) && GE_FF(LOOP_COUNTER, LOOP_END));
    if (!repeat) {
        LOOP_BODY_LINE = 0;
        ++I;
        return true;
    }
    // A step lost in the counter's rounding would repeat the body for ever.
    if (LE_FF(LOOP_COUNTER, PREVIOUS_COUNTER) && GE_FF(LOOP_COUNTER, PREVIOUS_COUNTER))
        return error_at(I, "LOOP STEP TOO SMALL");

    ERROR_LINE = I;
    EVAL_STATEMENT({LOOP_INCREMENT, static_cast<std::size_t>(LOOP_INCREMENT_LENGTH)}, SCRATCH_RE, SCRATCH_IM,
                   EVAL_STATUS);
    if (EVAL_STATUS != 0) return false;
    I = LOOP_BODY_LINE;
    return true;
}

// The first match of the package's special values in either text, or null.
const char* special_value_message(std::string_view re, std::string_view im) {
    auto either = [&](std::string_view word) {
        return re.find(word) != std::string_view::npos || im.find(word) != std::string_view::npos;
    };
    if (either("UNKNOWN")) return "DOMAIN OR DIVIDE BY ZERO ERROR";
    if (either("UNDERFLOW")) return "UNDERFLOW";
    if (either("OVERFLOW")) return "OVERFLOW";
    return nullptr;
}

// The package writes the exponent letter "M" and a blank for the sign of a
// zero exponent; the dialog shows "E" and "+".
void exponent_letter_to_e(char* text) {
    char* m = static_cast<char*>(std::memchr(text, 'M', RESULT_TEXT_LENGTH));
    if (m == nullptr) return;
    *m = 'E';
    if (m + 1 < text + RESULT_TEXT_LENGTH && m[1] == ' ') m[1] = '+';
}

void format_result_texts(FMNumber& re, FMNumber& im) {
    static constexpr char FORMAT[] = "1PE120.100";
    FORM_F(FORMAT, sizeof FORMAT - 1, re, RESULT_TEXT_RE, RESULT_TEXT_LENGTH);
    FORM_F(FORMAT, sizeof FORMAT - 1, im, RESULT_TEXT_IM, RESULT_TEXT_LENGTH);
}

// The result texts are read only by WRITE lines and the results dialog, and
// after the run.  A value whose texts are plain digits (so the check for
// special values cannot fire) is kept here and formatted when the texts are
// next read, instead of on every pass of a loop.
bool TEXTS_PENDING = false;
FMNumber PENDING_RE, PENDING_IM;

void settle_result_texts() {
    if (!TEXTS_PENDING) return;
    TEXTS_PENDING = false;
    format_result_texts(PENDING_RE, PENDING_IM);
    exponent_letter_to_e(RESULT_TEXT_RE);
    exponent_letter_to_e(RESULT_TEXT_IM);
}

// An ordinary statement at line I.  False when the run stops.
bool run_statement(std::string_view line, int I, bool& result_exists) {
    const int c = first_of(line, "!");
    const std::string_view statement = c > 0 ? line.substr(0, static_cast<std::size_t>(c - 1)) : line;
    if (statement.find_first_not_of(' ') == std::string_view::npos) return true;
    ERROR_LINE = I;
    EVAL_STATEMENT(statement, RESULT_RE, RESULT_IM, EVAL_STATUS);
    if (EVAL_STATUS != 0) return false;

    if (FORM_F_IS_PLAIN(RESULT_RE) && FORM_F_IS_PLAIN(RESULT_IM)) {
        ASSIGN_FF(PENDING_RE, RESULT_RE);
        ASSIGN_FF(PENDING_IM, RESULT_IM);
        TEXTS_PENDING = true;
        result_exists = true;
        return true;
    }
    TEXTS_PENDING = false;
    format_result_texts(RESULT_RE, RESULT_IM);
    if (const char* message = special_value_message({RESULT_TEXT_RE, RESULT_TEXT_LENGTH},
                                                    {RESULT_TEXT_IM, RESULT_TEXT_LENGTH}))
        return error_at(I, message);
    exponent_letter_to_e(RESULT_TEXT_RE);
    exponent_letter_to_e(RESULT_TEXT_IM);
    result_exists = true;
    return true;
}

// A WRITE line at line I: appends the previous line and the two current
// result texts to the file named between the first and the last quote.
bool write_results(std::string_view text, std::string_view line, int I) {
    settle_result_texts();
    const int q1 = first_of(line, "'\"");
    const int q2 = last_of(line, "'\"");
    if (I == 1 || q2 <= q1) return true;
    const std::string name{line.substr(static_cast<std::size_t>(q1), static_cast<std::size_t>(q2 - q1 - 1))};
    const std::string_view previous =
        trimmed(text.substr(static_cast<std::size_t>(LINE_START[I - 1] - 1),
                            static_cast<std::size_t>(std::max(0, LINE_END[I - 1] - LINE_START[I - 1] + 1))));

    std::string real = "Real: ";
    real += trimmed({RESULT_TEXT_RE, RESULT_TEXT_LENGTH});
    std::string imaginary = "Imag: ";
    imaginary += trimmed({RESULT_TEXT_IM, RESULT_TEXT_LENGTH});

    platform::TextFile file;
    bool stored = file.open(trimmed(name), platform::TextFile::Mode::append);
    if (stored) {
        stored = file.write_line(previous) && file.write_line(real) && file.write_line(imaginary);
        stored = file.close() && stored;
    }
    if (!stored) {
        std::string message = "CANNOT WRITE TO FILE ";
        message += trimmed(name);
        return error_at(I, message);
    }
    return true;
}

}  // namespace

void UPPER_CASE(char* text, int n) {
    for (int k = 0; k < n; ++k)
        if (text[k] >= 'a' && text[k] <= 'z') text[k] = static_cast<char>(text[k] - 'a' + 'A');
}

// Domain: any bytes in text(1 : length).  At most max_lines - 1 lines (and
// never more than the line table's 4096 - 1).
void RUN_PROGRAM(char* text, int length, int max_lines) {
    // Whatever way the run ends, the result texts are those of the last value.
    struct SettleTexts {
        ~SettleTexts() { settle_result_texts(); }
    } settle_texts;
    max_lines = std::clamp(max_lines, 1, PROGRAM_MAX_LINES);
    int NT = length;
    while (NT > 0 && text[NT - 1] == ' ') --NT;
    UPPER_CASE(text, NT);

    int L = 0;
    LINE_START[1] = 1;
    for (int k = 1; k <= NT + 1; ++k) {
        if (k == NT + 1 || text[k - 1] == CR) {
            ++L;
            if (L > max_lines - 1) {
                error_at(L, "TOO MANY LINES");
                return;
            }
            LINE_END[L] = k - 1;
            LINE_START[L + 1] = k + 1;
        } else {
            const auto code = static_cast<unsigned char>(text[k - 1]);
            if (code < 32 || code > 126) text[k - 1] = ' ';
        }
    }

    const std::string_view program{text, static_cast<std::size_t>(NT)};
    bool result_exists = false;
    LOOP_BODY_LINE = 0;
    int I = 1;
    while (I <= L) {
        const std::string_view line = program.substr(
            static_cast<std::size_t>(LINE_START[I] - 1),
            static_cast<std::size_t>(std::max(0, LINE_END[I] - LINE_START[I] + 1)));
        const std::size_t first = line.find_first_not_of(' ');
        if (first == std::string_view::npos) {
            ++I;
            continue;
        }
        const int p = static_cast<int>(first) + 1;
        bool going_on = true;
        if (word_at(line, p, "DO")) {
            going_on = start_loop(line, p, I);
            ++I;
        } else if (word_at(line, p, "END") &&
                   line.find("DO", static_cast<std::size_t>(p + 2)) != std::string_view::npos) {
            going_on = end_loop(I);
        } else if (word_at(line, p, "WRITE")) {
            going_on = write_results(program, line, I);
            ++I;
        } else {
            going_on = run_statement(line, I, result_exists);
            ++I;
        }
        if (!going_on) return;
    }

    if (LOOP_BODY_LINE > 0)
        error_at(L + 1, "END DO STATEMENT NOT FOUND");
    else if (result_exists) {
        settle_result_texts();
        SHOW_RESULTS();
    }
    else
        error_at(L + 1, "NOTHING TO CALCULATE");
}

bool FILL_PROGRAM_TEXT(std::string_view typed, char* text, int length) {
    const std::size_t capacity = static_cast<std::size_t>(std::max(length, 0));
    std::memset(text, ' ', capacity);
    if (typed.size() > capacity && typed.find_first_not_of(' ', capacity) != std::string_view::npos) {
        // The first line that does not fit: the one holding position length + 1.
        const auto cut = typed.substr(0, capacity);
        return error_at(static_cast<int>(std::count(cut.begin(), cut.end(), CR)) + 1, "PROGRAM TEXT TOO LONG");
    }
    std::memcpy(text, typed.data(), std::min(typed.size(), capacity));
    return true;
}
