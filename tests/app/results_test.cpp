// The results dialog: positional texts in any base, the base scroll bar, and
// the base kept between dialogs.
#include "calculator_fixture.h"

namespace calc_test {
namespace {

std::string repeated(const char* piece, int times) {
    std::string text;
    for (int k = 0; k < times; ++k) text += piece;
    return text;
}

class Results : public Calculator {
protected:
    // The positional text of the value `program` ends with, in `base`, as
    // TO_BASE_TEXT makes it (all 120 characters, trailing blanks removed).
    std::string positional(const std::string& program, int base) {
        FMNumber re, im;
        int status = 0;
        EVAL_STATEMENT(program, re, im, status);
        EXPECT_EQ(status, 0) << program;
        char out[RESULT_TEXT_LENGTH];
        TO_BASE_TEXT(re, out, RESULT_TEXT_LENGTH, base, BASE_WIDTH);
        std::string text(out, RESULT_TEXT_LENGTH);
        // For an all-blank text find_last_not_of gives npos, and npos + 1 wraps to 0, so a zero
        // value yields the empty string.
        return text.substr(0, text.find_last_not_of(' ') + 1);
    }
};

TEST_F(Results, PositionalTexts) {
    struct Case {
        const char* value;
        int base;
        std::string text;
    };
    // 0.1 is 0.0631463146... in base 8; the 101st digit, 4, with more after
    // it, rounds the 100th up.
    const std::string octal_tenth = " .0" + repeated("6314", 24) + "632";
    // Every numeric text here is 102 characters: a sign or blank, the digits, then a fraction
    // padded with zeros, as in ' ZZ.I' plus 97 zeros; when sign and integer digits need more, as
    // 2**101 in binary needs 103, the text is 102 stars.
    const Case cases[] = {
        {"255", 16, " FF"},
        {"255", 2, " 11111111"},
        {"-255", 16, "-FF"},
        {"35", 36, " Z"},
        {"36", 36, " 10"},
        {"1295.5", 36, " ZZ.I" + std::string(97, '0')},
        {"-2.5", 10, "-2.5" + std::string(98, '0')},
        {"0.5", 10, " .5" + std::string(99, '0')},
        {"0.5", 2, " .1" + std::string(99, '0')},
        {"1/3", 3, " .1" + std::string(99, '0')},
        {"0.1", 8, octal_tenth},
        {"0", 10, ""},
        {"-0", 7, ""},
        {"2**101", 2, std::string(102, '*')},
        {"2**101 - 1", 2, " " + std::string(101, '1')},
        {"2**101", 10, " 2535301200456458802993406410752"},
        {"2**101 + 0.5", 10, " 2535301200456458802993406410752." + std::string(69, '0').replace(0, 1, "5")},
        {"1 - 1E-115", 10, " 1." + std::string(99, '0')},
        {"1E-200", 10, " ." + std::string(100, '0')},
        {"1E101", 10, std::string(102, '*')},
        {"1E100", 10, " 1" + std::string(100, '0')},
        {"1E2000", 36, std::string(102, '*')},
        {"-1E2000", 2, std::string(102, '*')},
        {"5", 1, "Error. base < 2 or base > 36"},
        {"5", 37, "Error. base < 2 or base > 36"},
    };
    for (const Case& c : cases) EXPECT_EQ(positional(c.value, c.base), c.text) << c.value << " in base " << c.base;
    // No package warning comes from a part too long for the text.
    EXPECT_TRUE(backend.console.empty()) << backend.console.front();
}

TEST_F(Results, TextIsCutAtTheSmallerOfLengthAndWidth) {
    FMNumber x;
    CONV_FS(x, "2.25", 4);
    char out[8];
    // The 8-character buffer is smaller than BASE_WIDTH, so it sets the cut: a sign blank, 2.25
    // and three padding zeros.
    TO_BASE_TEXT(x, out, 8, 10, BASE_WIDTH);
    EXPECT_EQ(std::string(out, 8), " 2.25000");
    // Width 5 is smaller than 8: 2.25 is 10.01 in binary, and with one fraction digit left it
    // comes out as 10.1; the rest of the buffer is blanks.
    TO_BASE_TEXT(x, out, 8, 2, 5);
    EXPECT_EQ(std::string(out, 8), " 10.1   ");
    // Width 2 cannot hold a sign and two integer digits, so the field is two stars followed by
    // blanks.
    TO_BASE_TEXT(x, out, 8, 2, 2);
    EXPECT_EQ(std::string(out, 8), "**      ");
}

TEST_F(Results, DialogShowsBothFormsAndFollowsTheScrollBar) {
    // Each scripted move yields one after_moves entry; 40 and 45 give base 36 and 1 gives base 2,
    // so positions outside 2 to 36 are held to the nearest valid base although the bar runs to 45.
    backend.scroll_moves.push_back({16, 40, 45, 36, 7, 1});
    const Outcome outcome = run("(255, -0.25)");
    ASSERT_EQ(outcome.error, "");
    const platform::DialogRecord* dialog = backend.last(platform::TEMPLATE_RESULTS);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->scroll_minimum, 2);
    EXPECT_EQ(dialog->scroll_maximum, 45);
    // The bar starts at 10, the base shown before any move.
    EXPECT_EQ(dialog->scroll_position, 10);
    EXPECT_EQ(dialog->texts.at(platform::RESULTS_BASE_NUMBER), "10");
    EXPECT_EQ(dialog->texts.at(platform::RESULTS_BASE_NAME), "DECIMAL");
    EXPECT_EQ(dialog->texts.at(platform::RESULTS_EXP_RE), std::string(16, ' ') + exponential_text("255"));
    EXPECT_EQ(dialog->texts.at(platform::RESULTS_EXP_IM), std::string(15, ' ') + exponential_text("-0.25"));
    EXPECT_EQ(dialog->texts.at(platform::RESULTS_BASE_RE), " 255");
    EXPECT_EQ(dialog->texts.at(platform::RESULTS_BASE_IM), "-.25" + std::string(98, '0'));

    struct After {
        const char* number;
        const char* name;
        std::string re, im;
    };
    // Worked: 255 = 7*36 + 3 is 73 in base 36 and 5*49 + 1*7 + 3 is 513 in base 7; 0.25 is 9/36,
    // and in base 7 it is 0.1515..., 50 pairs filling 100 digits.
    const After after[] = {
        {"16", "HEXADECIMAL", " FF", "-.4" + std::string(99, '0')},
        {"36", "BASE 36", " 73", "-.9" + std::string(99, '0')},
        {"36", "BASE 36", " 73", "-.9" + std::string(99, '0')},  // 45 is still base 36
        {"36", "BASE 36", " 73", "-.9" + std::string(99, '0')},
        {" 7", "BASE  7", " 513", "-." + repeated("15", 50)},
        {" 2", "BINARY", " 11111111", "-.01" + std::string(98, '0')},
    };
    ASSERT_EQ(dialog->after_moves.size(), std::size(after));
    for (std::size_t k = 0; k < std::size(after); ++k) {
        const auto& texts = dialog->after_moves[k];
        EXPECT_EQ(texts.at(platform::RESULTS_BASE_NUMBER), after[k].number) << k;
        EXPECT_EQ(texts.at(platform::RESULTS_BASE_NAME), after[k].name) << k;
        EXPECT_EQ(texts.at(platform::RESULTS_BASE_RE), after[k].re) << k;
        EXPECT_EQ(texts.at(platform::RESULTS_BASE_IM), after[k].im) << k;
    }
    // DISPLAY_BASE keeps the base of the last move, 2, for later dialogs.
    EXPECT_EQ(DISPLAY_BASE, 2);
}

TEST_F(Results, BaseNames) {
    const std::pair<int, const char*> names[] = {{2, "BINARY"}, {8, "OCTAL"}, {10, "DECIMAL"},
                                                 {16, "HEXADECIMAL"}, {3, "BASE  3"}, {36, "BASE 36"}};
    for (const auto& [base, name] : names) {
        // The field is 20 characters, blank-padded with no terminator, so all 20 are compared;
        // bases without a name read BASE and the number in two right-aligned characters.
        char field[20];
        BASE_NAME(base, field);
        EXPECT_EQ(std::string(field, 20), name + std::string(20 - std::strlen(name), ' '));
    }
}

TEST_F(Results, TheChosenBaseIsKeptForTheNextDialog) {
    // The single move to 40 sets base 36 in the first dialog; the second run opens at 36 with no
    // move, and 71 = 1*36 + 35 shows as 1Z, with an empty imaginary text for zero.
    backend.scroll_moves.push_back({40});
    run("35");
    const Outcome again = run("71");
    const platform::DialogRecord* dialog = backend.last(platform::TEMPLATE_RESULTS);
    EXPECT_EQ(dialog->scroll_position, 36);
    EXPECT_EQ(dialog->texts.at(platform::RESULTS_BASE_NUMBER), "36");
    EXPECT_EQ(again.base_name, "BASE 36");
    EXPECT_EQ(again.base_re, " 1Z");
    EXPECT_EQ(again.base_im, "");
}

TEST_F(Results, MissingTemplateIsReportedOnTheConsole) {
    // Without the results template nothing opens, and exactly one console line reports it.
    backend.missing_templates.insert(platform::TEMPLATE_RESULTS);
    const Outcome outcome = run("1");
    EXPECT_EQ(outcome.dialogs, 0);
    ASSERT_EQ(backend.console.size(), 1u);
    EXPECT_EQ(backend.console[0], "error: resource not found");
}

}  // namespace
}  // namespace calc_test
