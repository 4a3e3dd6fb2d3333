// The scripted backend, which every calculator test relies on: dialogs are
// recorded as they were shown, buttons with callbacks keep the dialog open,
// scroll moves reach the callback, and unit 6 reaches the console record.
#include "fm/fmnumber.h"
#include "platform/platform.h"
#include "platform/scripted.h"

#include <gtest/gtest.h>

namespace {

// Installs a fresh scripted backend for one test and puts the default back.
class ScriptedTest : public ::testing::Test {
protected:
    void SetUp() override { platform::use_backend(&ui); }
    void TearDown() override { platform::use_backend(nullptr); }
    platform::ScriptedBackend ui;
};

// A stand-in for the results dialog's scroll callback: it clamps the
// position to 36 as the calculator does and shows it.
void show_position(platform::Dialog* d, int control) {
    int p = platform::dialog_get_scroll_position(d, control);
    if (p > 36) platform::dialog_set_scroll_position(d, control, 36);
    platform::dialog_set_text(d, platform::RESULTS_BASE_NUMBER, std::to_string(p > 36 ? 36 : p));
}

TEST_F(ScriptedTest, ResultsDialogScrollMovesReachTheCallback) {
    ui.scroll_moves.push_back({16, 40, 99, 10});
    platform::Dialog* d = platform::dialog_init(platform::TEMPLATE_RESULTS);
    ASSERT_NE(d, nullptr);
    platform::dialog_set_scroll_range(d, platform::RESULTS_SCROLL, 2, 45);
    platform::dialog_set_scroll_position(d, platform::RESULTS_SCROLL, 10);
    platform::dialog_set_callback(d, platform::RESULTS_SCROLL, show_position);
    EXPECT_EQ(platform::dialog_run(d), platform::RESULTS_OK);
    platform::dialog_release(d);

    ASSERT_EQ(ui.shown.size(), 1u);
    const platform::DialogRecord& r = ui.shown[0];
    EXPECT_EQ(r.texts.at(platform::RESULTS_BASE_NUMBER), "36");  // the template's own text
    EXPECT_EQ(r.texts.at(platform::RESULTS_BASE_NAME), "DECIMAL");
    EXPECT_EQ(r.scroll_minimum, 2);
    EXPECT_EQ(r.scroll_maximum, 45);
    EXPECT_EQ(r.scroll_position, 10);
    ASSERT_EQ(r.after_moves.size(), 4u);
    const char* seen[] = {"16", "36", "36", "10"};  // 99 is beyond the range and stops at 45
    for (int i = 0; i < 4; ++i) EXPECT_EQ(r.after_moves[i].at(platform::RESULTS_BASE_NUMBER), seen[i]) << i;
}

// A callback that opens another dialog while the first one runs, as
// Calculate opens the results dialog.
void nested_question(platform::Dialog* d, int) {
    platform::Dialog* q = platform::dialog_init(platform::TEMPLATE_QUESTION);
    platform::dialog_set_text(q, platform::QUESTION_TEXT, "SURE?");
    int id = platform::dialog_run(q);
    platform::dialog_release(q);
    platform::dialog_set_text(d, platform::MAIN_EDIT, id == platform::QUESTION_YES ? "yes" : "no");
}

TEST_F(ScriptedTest, ButtonsWithCallbacksKeepTheDialogOpenAndNestedRunsAreRecorded) {
    ui.answers = {true, false};
    std::vector<std::string> after;
    ui.handlers[platform::TEMPLATE_MAIN] = [&](platform::ScriptedDialog& d) {
        d.press(platform::MAIN_CALCULATE);
        after.push_back(d.text(platform::MAIN_EDIT));
        d.press(platform::MAIN_CALCULATE);
        after.push_back(d.text(platform::MAIN_EDIT));
        d.press(platform::MAIN_CALCULATE);  // no answer left: the box closes it, which is NO
        after.push_back(d.text(platform::MAIN_EDIT));
        EXPECT_FALSE(d.closed());
        d.press(platform::MAIN_EXIT);  // no callback: closes
        d.press(platform::MAIN_CALCULATE);  // ignored once closed
        return 0;
    };
    platform::Dialog* d = platform::dialog_init(platform::TEMPLATE_MAIN);
    platform::dialog_set_callback(d, platform::MAIN_CALCULATE, nested_question);
    EXPECT_EQ(platform::dialog_run(d), platform::MAIN_EXIT);
    platform::dialog_release(d);

    EXPECT_EQ(after, (std::vector<std::string>{"yes", "no", "no"}));
    ASSERT_EQ(ui.shown.size(), 4u);
    EXPECT_EQ(ui.shown[0].template_id, platform::TEMPLATE_MAIN);
    EXPECT_EQ(ui.shown[0].closed_by, platform::MAIN_EXIT);
    EXPECT_EQ(ui.count(platform::TEMPLATE_QUESTION), 3);
    EXPECT_EQ(ui.shown[1].texts.at(platform::QUESTION_TEXT), "SURE?");
    EXPECT_EQ(ui.shown[1].closed_by, platform::QUESTION_YES);
    EXPECT_EQ(ui.shown[2].closed_by, platform::QUESTION_NO);
    EXPECT_EQ(ui.shown[3].closed_by, platform::CLOSED_BY_WINDOW);
}

TEST_F(ScriptedTest, MissingTemplatesAndNullDialogsAreHarmless) {
    ui.missing_templates.insert(platform::TEMPLATE_ERROR);
    platform::Dialog* d = platform::dialog_init(platform::TEMPLATE_ERROR);
    EXPECT_EQ(d, nullptr);
    EXPECT_EQ(platform::dialog_init(104), nullptr);
    platform::dialog_set_text(d, platform::ERROR_MESSAGE, "x");
    platform::dialog_set_callback(d, 1, nullptr);
    platform::dialog_set_scroll_position(d, 1011, 3);
    EXPECT_EQ(platform::dialog_get_text(d, platform::ERROR_MESSAGE), "");
    EXPECT_EQ(platform::dialog_get_scroll_position(d, 1011), 0);
    EXPECT_EQ(platform::dialog_run(d), platform::CLOSED_BY_WINDOW);
    platform::dialog_release(d);
    EXPECT_TRUE(ui.shown.empty());
}

TEST_F(ScriptedTest, FileDialogAnswersInOrderThenCancels) {
    ui.files = {std::string("/tmp/A.CAL"), std::nullopt};
    std::string name = "old";
    EXPECT_TRUE(platform::choose_file(name));
    EXPECT_EQ(name, "/tmp/A.CAL");
    EXPECT_FALSE(platform::choose_file(name));
    EXPECT_FALSE(platform::choose_file(name));
    EXPECT_EQ(name, "/tmp/A.CAL");
    EXPECT_EQ(ui.file_dialogs, 3);
}

TEST_F(ScriptedTest, UnitSixReachesTheConsole) {
    FMPUTLINE("first line");
    FMPUTLINE("cut here", 3);
    platform::console_line("error: resource not found");
    EXPECT_EQ(ui.console, (std::vector<std::string>{"first line", "cut", "error: resource not found"}));
}

TEST(ProgramDirectory, IsTheRunningExecutablesFolder) {
    std::string dir = platform::program_directory();
    ASSERT_FALSE(dir.empty());
    EXPECT_EQ(dir.back(), '/');
    EXPECT_TRUE(platform::file_exists(dir + "test_platform"));
}

}  // namespace
