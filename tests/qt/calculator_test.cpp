// The desktop program as a user meets it: a program typed into the main
// dialog, Calculate, the results dialog and its scroll bar, an error dialog,
// and Help, all in real Qt windows on the offscreen platform.
#include "qt_harness.h"

#include "app/main_dialog.h"
#include "platform/desktop.h"
#include "platform/platform.h"
#include "platform/qt/qt_backend.h"
#include "typed/typed.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTextBrowser>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>

using namespace qt_harness;

namespace {

// The QApplication and both set-ups are made once for the suite; each test gets a new Qt backend,
// installed as the platform and uninstalled before it is destroyed.
class Desktop : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        app();
        SETUP_FM(112);
        SETUP_ZM(112);
    }
    void SetUp() override {
        // The fixture owns the backend, and TearDown uninstalls it before the reset so the
        // platform never points at a destroyed backend.
        ui = std::make_unique<platform::qt::QtBackend>();
        platform::use_backend(ui.get());
        platform::set_program_path(nullptr);
    }
    void TearDown() override {
        platform::use_backend(nullptr);
        ui.reset();
    }
    std::unique_ptr<platform::qt::QtBackend> ui;
};

// The texts of the results dialog that the tests look at.
struct Shown {
    std::string number, name, base_re, base_im, exp_re, exp_im;
    int position = 0;
};

Shown read_results(QWidget* w) {
    // Result fields may be line edits or labels; "?" marks an id that is neither, so a wrong
    // control type fails visibly.
    auto text = [&](int id) -> std::string {
        if (auto* e = control<QLineEdit>(w, id)) return e->text().toStdString();
        if (auto* l = control<QLabel>(w, id)) return l->text().toStdString();
        return "?";
    };
    return {text(platform::RESULTS_BASE_NUMBER), text(platform::RESULTS_BASE_NAME), text(platform::RESULTS_BASE_RE),
            text(platform::RESULTS_BASE_IM),     text(platform::RESULTS_EXP_RE),    text(platform::RESULTS_EXP_IM),
            control<QScrollBar>(w, platform::RESULTS_SCROLL)->value()};
}

std::string trimmed(const std::string& s) {
    std::size_t a = s.find_first_not_of(' ');
    // Trims blanks at both ends; empty or all-blank input gives "".
    return a == std::string::npos ? std::string() : s.substr(a, s.find_last_not_of(' ') - a + 1);
}

TEST_F(Desktop, CalculateShowsResultsAndTheScrollBarChangesTheBase) {
    std::vector<Shown> first;
    Shown second;
    // when_modal arms an action for the next modal window, so each one is armed before the click
    // or key that opens that window.
    when_modal([&](QWidget* main) {
        auto* edit = control<QPlainTextEdit>(main, platform::MAIN_EDIT);
        type(edit, QStringLiteral("x = 255\nx + (0, 0.5)"));
        when_modal([&](QWidget* results) {
            EXPECT_EQ(results->windowTitle(), QStringLiteral("Results"));
            auto* bar = control<QScrollBar>(results, platform::RESULTS_SCROLL);
            EXPECT_EQ(bar->minimum(), 2);
            EXPECT_EQ(bar->maximum(), 45);
            first.push_back(read_results(results));
            // Position 40 lies inside the range 2 to 45, but the expectations show it shown and
            // kept as base 36: positions past 36 are pulled back to 36.
            for (int p : {16, 40, 16}) {
                bar->setValue(p);
                first.push_back(read_results(results));
            }
            control<QPushButton>(results, platform::RESULTS_OK)->click();
        });
        control<QPushButton>(main, platform::MAIN_CALCULATE)->click();
        // The next dialog opens in the base chosen last; Ctrl+Return calculates.
        when_modal([&](QWidget* results) {
            second = read_results(results);
            // This move and the Escape that closes the dialog are not checked; they only end the
            // second run.
            control<QScrollBar>(results, platform::RESULTS_SCROLL)->setValue(10);
            key(results, Qt::Key_Escape);
        });
        // Ctrl+Return in the edit box runs Calculate just as the button does, opening the second
        // results dialog.
        key(edit, Qt::Key_Return, Qt::ControlModifier, QStringLiteral("\r"));
        control<QPushButton>(main, platform::MAIN_EXIT)->click();
    });
    RUN_MAIN_DIALOG();

    ASSERT_EQ(first.size(), 4u);
    // 255 + 0.5i: decimal first, then hexadecimal, base 36 for 40, and back.
    EXPECT_EQ(trimmed(first[0].exp_re).substr(0, 8), "2.550000");
    EXPECT_EQ(trimmed(first[0].exp_im).substr(0, 8), "5.000000");
    struct Expect {
        const char* number;
        const char* name;
        const char* re;
        int position;
    };
    const Expect expect[] = {
        {"10", "DECIMAL", " 255", 10},
        {"16", "HEXADECIMAL", " FF", 16},
        {"36", "BASE 36", " 73", 36},
        {"16", "HEXADECIMAL", " FF", 16},
    };
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(first[i].number, expect[i].number) << i;
        EXPECT_EQ(first[i].name, expect[i].name) << i;
        EXPECT_EQ(first[i].base_re, expect[i].re) << i;
        EXPECT_EQ(first[i].position, expect[i].position) << i;
    }
    // 0.5 in bases 10, 16 and 36: a blank sign place, the point, then digits.
    EXPECT_EQ(first[0].base_im.substr(0, 4), " .50");
    // The whole fractional text is pinned at 102 characters.
    EXPECT_EQ(first[0].base_im.size(), 102u);
    EXPECT_EQ(first[1].base_im.substr(0, 4), " .80");
    EXPECT_EQ(first[2].base_im.substr(0, 4), " .I0");
    EXPECT_EQ(second.number, "16");
    EXPECT_EQ(second.name, "HEXADECIMAL");
    EXPECT_EQ(second.base_re, " FF");
}

TEST_F(Desktop, AnErrorShowsTheErrorDialogAndKeepsTheProgram) {
    std::string message;
    QString caption;
    QString after;
    when_modal([&](QWidget* main) {
        auto* edit = control<QPlainTextEdit>(main, platform::MAIN_EDIT);
        type(edit, QStringLiteral("y = 1\nsin(y\n"));
        when_modal([&](QWidget* error) {
            caption = error->windowTitle();
            message = control<QLabel>(error, platform::ERROR_MESSAGE)->text().toStdString();
            key(error, Qt::Key_Escape);
        });
        control<QPushButton>(main, platform::MAIN_CALCULATE)->click();
        // Read after Calculate returns, to show the error left the typed program alone, still with
        // "\n" line ends as Qt holds them.
        after = edit->toPlainText();
        control<QPushButton>(main, platform::MAIN_EXIT)->click();
    });
    RUN_MAIN_DIALOG();
    EXPECT_EQ(caption, QStringLiteral("ERROR !"));
    EXPECT_EQ(message, "ERROR IN LINE  2:  INVALID FUNCTION ARGUMENT");
    EXPECT_EQ(after, QStringLiteral("y = 1\nsin(y\n"));
}

TEST_F(Desktop, HelpOpensTheFileBesideTheExecutable) {
    QUrl source;
    bool visible = false;
    when_modal([&](QWidget* main) {
        control<QPushButton>(main, platform::MAIN_HELP)->click();
        // The guard turns a help failure into failed expectations instead of a null dereference.
        if (ui->help_browser()) {
            source = ui->help_browser()->source();
            visible = ui->help_window()->isVisible();
        }
        control<QPushButton>(main, platform::MAIN_EXIT)->click();
    });
    RUN_MAIN_DIALOG();
    const std::string expected = platform::program_directory() + "VERDA.HLP";
    EXPECT_EQ(source.toLocalFile().toStdString(), expected);
    EXPECT_TRUE(visible);
}

// Without any display the program says where to turn in one line.
TEST(DesktopStart, WithoutADisplayPointsToTheBatchCommand) {
    // All three variables are unset so that Qt finds no display; the saved values are put back
    // afterwards, and those that were unset before stay unset.
    const char* names[] = {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"};
    QByteArray saved[3];
    for (int i = 0; i < 3; ++i) {
        saved[i] = qgetenv(names[i]);
        qunsetenv(names[i]);
    }
    char exe[] = "quillon";
    char* argv[] = {exe, nullptr};
    testing::internal::CaptureStderr();
    // Expected to return 2 and to print exactly one line on stderr naming the --run option.
    int status = RUN_DESKTOP(1, argv);
    std::string err = testing::internal::GetCapturedStderr();
    for (int i = 0; i < 3; ++i)
        if (!saved[i].isNull()) qputenv(names[i], saved[i]);
    EXPECT_EQ(status, 2);
    EXPECT_NE(err.find("--run"), std::string::npos) << err;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
}

}  // namespace
