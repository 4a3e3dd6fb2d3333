// The main dialog's buttons through the scripted backend: Open, Save As and
// Save with their questions and file errors, Help, Calculate, and the start-up.
#include "app/main_dialog.h"
#include "platform/platform.h"
#include "platform/scripted.h"
#include "typed/typed.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

namespace fs = std::filesystem;

namespace {

// Each test gets its own temporary folder, the scripted backend installed as the platform, an
// empty FILE_NAME and a main dialog built from its template; TearDown undoes these in reverse
// order.
class MainDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::random_device rd;
        // The random suffix keeps repeated or parallel runs from sharing a folder; a clash is not
        // checked for.
        dir_ = fs::temp_directory_path() / ("quillon_main_" + std::to_string(rd()));
        fs::create_directories(dir_);
        // The backend must be installed before dialog_init so that the dialog is created and
        // recorded by the scripted backend.
        platform::use_backend(&ui);
        // FILE_NAME is global and is shared by Open, Save and start-up, so clearing it keeps one
        // test's name from leaking into the next.
        FILE_NAME.clear();
        dialog = platform::dialog_init(platform::TEMPLATE_MAIN);
    }
    void TearDown() override {
        // The dialog is released while the backend that made it is still installed.
        platform::dialog_release(dialog);
        platform::use_backend(nullptr);
        FILE_NAME.clear();
        // The error_code overload keeps a failed clean-up from throwing out of TearDown.
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    std::string path(const std::string& name) const { return (dir_ / name).string(); }
    void put(const std::string& name, const std::string& bytes) const {
        // The temporary stream is flushed and closed at the end of the statement, so the file is
        // complete before any later read; binary keeps "\n" as one byte.
        std::ofstream(path(name), std::ios::binary) << bytes;
    }
    std::string get(const std::string& name) const {
        std::ifstream in(path(name), std::ios::binary);
        // Reads every byte in binary, so the tests can tell "\n" from "\r\n" in what Save wrote; a
        // missing file reads as "".
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    void type(const std::string& text) { platform::dialog_set_text(dialog, platform::MAIN_EDIT, text); }
    std::string box() { return platform::dialog_get_text(dialog, platform::MAIN_EDIT); }
    // Calls the main dialog's button handler directly, as a click would, without a modal run.
    void press(int control) { ON_MAIN_BUTTON(dialog, control); }
    // The questions asked, in order.
    std::vector<std::string> questions() const {
        std::vector<std::string> q;
        for (const auto& r : ui.shown)
            if (r.template_id == platform::TEMPLATE_QUESTION) q.push_back(r.texts.at(platform::QUESTION_TEXT));
        return q;
    }
    // The messages of the error dialogs shown, in the order they appeared.
    std::vector<std::string> errors() const {
        std::vector<std::string> e;
        for (const auto& r : ui.shown)
            if (r.template_id == platform::TEMPLATE_ERROR) e.push_back(r.texts.at(platform::ERROR_MESSAGE));
        return e;
    }

    fs::path dir_;
    platform::ScriptedBackend ui;
    platform::Dialog* dialog = nullptr;
};

// These are the exact texts the tests expect the questions to carry, so a change in wording must
// be made here too.
const std::string OVERWRITE_WINDOW = "OVERWRITE CONTENTS OF CURRENT WINDOW?";
const std::string OVERWRITE_FILE = "OVERWRITE EXISTING FILE?";

// Open asks before replacing a box that holds anything but line breaks and
// blanks, and only YES goes on to the file dialog.
TEST_F(MainDialogTest, OpenAsksOnlyWhenTheBoxHoldsText) {
    struct Case {
        const char* box;
        // Scripted YES (true) and NO (false) replies, taken one per question in order.
        std::deque<bool> answers;
        bool asked;
        bool loaded;
    };
    const Case cases[] = {
        {"", {}, false, true},
        {"\r\n  \r\n ", {}, false, true},
        {"X = 1", {true}, true, true},
        {"X = 1", {false}, true, false},
        {"\t", {}, true, false},  // a tab is text: the question is closed by its box, which is NO
    };
    // The file has trailing blanks and bare "\n" ends. The expected box shows Open trims the
    // blanks and ends each line with "\r\n": "Y = 2  \n\nY\n" becomes "Y = 2\r\n\r\nY\r\n".
    put("P.CAL", "Y = 2  \n\nY\n");
    for (const Case& c : cases) {
        // The scripted records, counters and queues are reset for each case, so every check
        // reflects only this case.
        ui.shown.clear();
        ui.file_dialogs = 0;
        ui.answers = c.answers;
        ui.files = {path("P.CAL")};
        FILE_NAME.clear();
        type(c.box);
        press(platform::MAIN_OPEN);
        EXPECT_EQ(questions(), c.asked ? std::vector<std::string>{OVERWRITE_WINDOW} : std::vector<std::string>{})
            << c.box;
        // The count of file dialogs shows whether Open got past the question: a NO reply stops
        // before the file dialog.
        EXPECT_EQ(ui.file_dialogs, c.loaded ? 1 : 0) << c.box;
        EXPECT_EQ(box(), c.loaded ? std::string("Y = 2\r\n\r\nY\r\n") : std::string(c.box)) << c.box;
        EXPECT_EQ(FILE_NAME, c.loaded ? path("P.CAL") : std::string()) << c.box;
    }
}

// A cancelled file dialog, or a file that cannot be read or does not fit,
// leaves the box and the current name as they were.
TEST_F(MainDialogTest, OpenFailuresChangeNothing) {
    // 4097 short lines, which this test expects Open to refuse with FILE TOO LONG.
    std::string too_many;
    for (int i = 0; i < 4097; ++i) too_many += "X\n";
    put("BIG.CAL", too_many);
    struct Case {
        // nullopt makes the scripted file dialog report a cancel.
        std::optional<std::string> choice;
        std::string error;
    };
    const Case cases[] = {
        {std::nullopt, ""},
        {path("BIG.CAL"), "FILE TOO LONG: " + path("BIG.CAL")},
        {path("NONE.CAL"), "CANNOT OPEN FILE " + path("NONE.CAL")},
        {dir_.string(), "CANNOT OPEN FILE " + dir_.string()},
    };
    for (const Case& c : cases) {
        ui.shown.clear();
        // A non-empty old name, so any change made by a failed Open would show.
        FILE_NAME = path("OLD.CAL");
        // With an empty box no question is asked, so every case goes straight to the file dialog.
        type("");
        ui.files = {c.choice};
        press(platform::MAIN_OPEN);
        EXPECT_EQ(errors(), c.error.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.error});
        EXPECT_EQ(box(), "");
        EXPECT_EQ(FILE_NAME, path("OLD.CAL"));
    }
}

// When the overwrite question comes, what NO leaves behind, and that a
// plain Save with a known name asks nothing.
TEST_F(MainDialogTest, SaveQuestionsComeExactlyWhenDue) {
    struct Case {
        const char* what;
        std::string current;             // FILE_NAME before
        int button;
        std::optional<std::string> choice;
        std::deque<bool> answers;
        bool file_dialog;
        bool asked;
        std::string written;             // the file that gets the box, or ""
        std::string current_after;
    };
    // A.CAL and B.CAL are rewritten before each case and NEW.CAL is removed, so the overwrite
    // question is due only when the target is a or b.
    const std::string a = path("A.CAL"), b = path("B.CAL"), n = path("NEW.CAL");
    const Case cases[] = {
        {"save as onto an existing file, yes", a, platform::MAIN_SAVE_AS, b, {true}, true, true, b, b},
        {"save as onto an existing file, no", a, platform::MAIN_SAVE_AS, b, {false}, true, true, "", a},
        {"save as to a new file", a, platform::MAIN_SAVE_AS, n, {}, true, false, n, n},
        {"save as cancelled", a, platform::MAIN_SAVE_AS, std::nullopt, {}, true, false, "", a},
        {"save with a name", a, platform::MAIN_SAVE, std::nullopt, {}, false, false, a, a},
        {"save without a name is save as", "", platform::MAIN_SAVE, b, {true}, true, true, b, b},
        {"save without a name, no", "", platform::MAIN_SAVE, b, {false}, true, true, "", ""},
        {"save without a name, cancelled", "", platform::MAIN_SAVE, std::nullopt, {}, true, false, "", ""},
    };
    for (const Case& c : cases) {
        // The files are restored for each case, so a write in one case cannot change what the next
        // case sees.
        put("A.CAL", "OLD A\n");
        put("B.CAL", "OLD B\n");
        fs::remove(n);
        ui.shown.clear();
        ui.file_dialogs = 0;
        ui.files = {c.choice};
        ui.answers = c.answers;
        FILE_NAME = c.current;
        // The box holds "\r\n" while the files are expected to hold "\n", so these cases also
        // check that Save converts line ends.
        type("NEW TEXT\r\n");
        press(c.button);
        EXPECT_EQ(ui.file_dialogs, c.file_dialog ? 1 : 0) << c.what;
        EXPECT_EQ(questions(), c.asked ? std::vector<std::string>{OVERWRITE_FILE} : std::vector<std::string>{})
            << c.what;
        EXPECT_EQ(get("A.CAL"), c.written == a ? "NEW TEXT\n" : "OLD A\n") << c.what;
        EXPECT_EQ(get("B.CAL"), c.written == b ? "NEW TEXT\n" : "OLD B\n") << c.what;
        EXPECT_EQ(fs::exists(n), c.written == n) << c.what;
        EXPECT_EQ(FILE_NAME, c.current_after) << c.what;
        EXPECT_TRUE(errors().empty()) << c.what;
    }
}

TEST_F(MainDialogTest, SaveWritesRecordsAndReportsFailure) {
    FILE_NAME = path("T.CAL");
    // Each tab becomes one blank and trailing blanks are dropped: "X\t= 1   \r\n\tY\r\n" is saved
    // as "X = 1\n Y\n".
    type("X\t= 1   \r\n\tY\r\n");
    press(platform::MAIN_SAVE);
    EXPECT_EQ(get("T.CAL"), "X = 1\n Y\n");

    // Reopening and saving again gives the same file.
    ui.files = {path("T.CAL")};
    // The box holds text, so Open asks before replacing it; YES lets the file load.
    ui.answers = {true};
    press(platform::MAIN_OPEN);
    // Open has set FILE_NAME to T.CAL, so Save writes without a file dialog; getting the same
    // bytes back shows that load and save round-trip.
    press(platform::MAIN_SAVE);
    EXPECT_EQ(get("T.CAL"), "X = 1\n Y\n");

    // The parent folders do not exist, so writing to this path fails.
    const std::string nowhere = path("NO/SUCH/DIR.CAL");
    ui.files = {nowhere};
    // No file exists at that path, so no overwrite question is asked; the failure is reported and
    // T.CAL stays as it was.
    press(platform::MAIN_SAVE_AS);
    EXPECT_EQ(errors(), std::vector<std::string>{"CANNOT SAVE FILE " + nowhere});
    EXPECT_EQ(get("T.CAL"), "X = 1\n Y\n");
}

TEST_F(MainDialogTest, HelpOpensTheFileBesideTheExecutable) {
    press(platform::MAIN_HELP);
    ASSERT_EQ(ui.help_files.size(), 1u);
    // program_directory ends in a separator, so the file name is appended directly.
    EXPECT_EQ(ui.help_files[0], platform::program_directory() + "VERDA.HLP");
    EXPECT_TRUE(errors().empty());

    // The scripted backend still records the attempt, so the error text can name help_files[1].
    ui.help_fails = true;
    press(platform::MAIN_HELP);
    EXPECT_EQ(errors(), std::vector<std::string>{"CANNOT OPEN FILE " + ui.help_files[1]});
}

// Calculate runs the typed text; the box keeps it as typed.
TEST_F(MainDialogTest, CalculateRunsTheBoxAndLeavesItAlone) {
    SETUP_FM(112);
    SETUP_ZM(112);
    type("x = 2\r\nx * 3\r\n");
    press(platform::MAIN_CALCULATE);
    const platform::DialogRecord* r = ui.last(platform::TEMPLATE_RESULTS);
    ASSERT_NE(r, nullptr);
    const std::string& exp_re = r->texts.at(platform::RESULTS_EXP_RE);
    // The exponent text starts with blanks; skipping them and taking 12 characters gives x * 3
    // with x = 2, that is "6.0000000000".
    EXPECT_EQ(exp_re.substr(exp_re.find_first_not_of(' '), 12), "6.0000000000");
    // The base text has a sign place before the digits, which is a blank for a positive 6.
    EXPECT_EQ(r->texts.at(platform::RESULTS_BASE_RE), " 6");
    EXPECT_EQ(box(), "x = 2\r\nx * 3\r\n");

    type("y = @");
    press(platform::MAIN_CALCULATE);
    EXPECT_EQ(errors(), std::vector<std::string>{"ERROR IN LINE  1:  SYNTAX ERROR"});
    EXPECT_EQ(box(), "y = @");
}

TEST_F(MainDialogTest, StartUpLoadsTheFileGivenAndRunsTheMainDialog) {
    put("START.CAL", "Z = 1\n");
    std::string seen;
    // The handler stands in for the user: it reads the box while the main dialog runs and returns
    // MAIN_EXIT, which ends the run.
    ui.handlers[platform::TEMPLATE_MAIN] = [&](platform::ScriptedDialog& d) {
        seen = d.text(platform::MAIN_EDIT);
        return platform::MAIN_EXIT;
    };
    START_CALCULATOR(path("START.CAL"));
    EXPECT_TRUE(ui.frame_minimised);
    EXPECT_TRUE(ui.frame_quiet);
    // The file's "\n" line end reaches the box as "\r\n".
    EXPECT_EQ(seen, "Z = 1\r\n");
    EXPECT_EQ(FILE_NAME, path("START.CAL"));
    EXPECT_EQ(ui.count(platform::TEMPLATE_MAIN), 1);

    FILE_NAME.clear();
    ui.shown.clear();
    // A missing file is reported, but the main dialog still runs; the handler then sees an empty
    // box and FILE_NAME stays empty.
    RUN_MAIN_DIALOG(path("MISSING.CAL"));
    EXPECT_EQ(errors(), std::vector<std::string>{"CANNOT OPEN FILE " + path("MISSING.CAL")});
    EXPECT_EQ(seen, "");
    EXPECT_EQ(FILE_NAME, "");

    ui.missing_templates.insert(platform::TEMPLATE_MAIN);
    RUN_MAIN_DIALOG();
    // Without the main template no dialog can be made, so the message goes to the console as one
    // line.
    EXPECT_EQ(ui.console, std::vector<std::string>{"error: resource not found"});
}

}  // namespace
