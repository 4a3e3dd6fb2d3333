// The Qt backend on its own: templates, modal runs and how they end, the
// keyboard, the scroll bar, the edit box's line ends, the file dialog's
// filters, the help viewer and the frame window.
#include "qt_harness.h"

#include "platform/platform.h"
#include "platform/qt/qt_backend.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTextBrowser>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace qt_harness;

namespace {

// QApplication exists before each test's backend is made; the backend is uninstalled before it is
// destroyed.
class QtDialogs : public ::testing::Test {
protected:
    void SetUp() override {
        app();
        ui = std::make_unique<platform::qt::QtBackend>();
        platform::use_backend(ui.get());
    }
    void TearDown() override {
        platform::use_backend(nullptr);
        ui.reset();
    }
    std::unique_ptr<platform::qt::QtBackend> ui;
};

TEST_F(QtDialogs, TemplatesHaveTheirCaptionsControlsAndDefaults) {
    struct Case {
        int id;
        const char* caption;
        int default_button;
        std::vector<int> controls;
    };
    const Case cases[] = {
        {platform::TEMPLATE_MAIN, "Quillon ver. 1.0", 1, {1, 2, 9, 1000, 1005, 1006, 1007}},
        {platform::TEMPLATE_RESULTS, "Results", 1, {1, 1002, 1003, 1006, 1007, 1011, 1012, 1013}},
        {platform::TEMPLATE_ERROR, "ERROR !", 1, {1, 1004}},
        {platform::TEMPLATE_QUESTION, "?", 1, {1, 2, 1006}},
    };
    for (const Case& c : cases) {
        platform::Dialog* d = platform::dialog_init(c.id);
        ASSERT_NE(d, nullptr) << c.id;
        auto* w = dynamic_cast<platform::qt::TemplateDialog*>(d);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->windowTitle(), QString::fromLatin1(c.caption));
        // Every template's font is at least 9 points.
        EXPECT_GE(w->font().pointSize(), 9) << c.id;
        for (int id : c.controls) {
            QWidget* ctl = w->control(id);
            ASSERT_NE(ctl, nullptr) << c.id << " control " << id;
            // Every control lies inside the dialog.
            EXPECT_TRUE(w->rect().contains(ctl->geometry())) << c.id << " control " << id;
        }
        auto* def = qobject_cast<QPushButton*>(w->control(c.default_button));
        ASSERT_NE(def, nullptr);
        EXPECT_TRUE(def->isDefault()) << c.id;
        platform::dialog_release(d);
    }
    // As with the scripted backend, id 104 gives no dialog.
    EXPECT_EQ(platform::dialog_init(104), nullptr);

    // The results dialog: a fixed-pitch font, the template's texts, read-only
    // single-line boxes wide enough for most of a 120-character text.
    platform::Dialog* d = platform::dialog_init(platform::TEMPLATE_RESULTS);
    auto* w = dynamic_cast<platform::qt::TemplateDialog*>(d);
    EXPECT_TRUE(QFontInfo(w->font()).fixedPitch());
    EXPECT_EQ(platform::dialog_get_text(d, platform::RESULTS_BASE_NUMBER), "36");
    EXPECT_EQ(platform::dialog_get_text(d, platform::RESULTS_BASE_NAME), "DECIMAL");
    for (int id : {1002, 1003, 1006, 1007}) {
        auto* e = qobject_cast<QLineEdit*>(w->control(id));
        ASSERT_NE(e, nullptr);
        EXPECT_TRUE(e->isReadOnly());
        // Each box must be wider than 100 '0' glyphs in the dialog's own fixed-pitch font.
        EXPECT_GT(e->width(), 100 * QFontMetrics(w->font()).horizontalAdvance(QLatin1Char('0')));
    }
    // 14 blanks, "1.", 99 sevens and "E+0" make 118 characters, which must come back whole and not
    // cut off.
    std::string long_text = std::string(14, ' ') + "1." + std::string(99, '7') + "E+0";
    platform::dialog_set_text(d, 1003, long_text);
    EXPECT_EQ(platform::dialog_get_text(d, 1003), long_text);
    platform::dialog_release(d);
}

// How a run ends: by a button without a callback (its id), by the close box
// or Escape (CLOSED_BY_WINDOW); the main dialog ignores Escape.
TEST_F(QtDialogs, RunsEndWithTheClosingButtonsId) {
    struct Case {
        int template_id;
        std::function<void(QWidget*)> act;
        int expected;
    };
    // click(id) builds an action that presses button id in whatever dialog it is given.
    auto click = [](int id) { return [id](QWidget* w) { control<QPushButton>(w, id)->click(); }; };
    auto escape = [](QWidget* w) { key(w, Qt::Key_Escape); };
    const Case cases[] = {
        {platform::TEMPLATE_QUESTION, click(platform::QUESTION_YES), platform::QUESTION_YES},
        {platform::TEMPLATE_QUESTION, click(platform::QUESTION_NO), platform::QUESTION_NO},
        {platform::TEMPLATE_QUESTION, [](QWidget* w) { w->close(); }, platform::CLOSED_BY_WINDOW},
        {platform::TEMPLATE_ERROR, click(platform::ERROR_OK), platform::ERROR_OK},
        {platform::TEMPLATE_ERROR, escape, platform::CLOSED_BY_WINDOW},
        {platform::TEMPLATE_RESULTS, escape, platform::CLOSED_BY_WINDOW},
        {platform::TEMPLATE_RESULTS, [](QWidget* w) { key(w, Qt::Key_Return, Qt::NoModifier, "\r"); },
         platform::RESULTS_OK},
        {platform::TEMPLATE_MAIN,
         [](QWidget* w) {
             // The main dialog ignores Escape, so it is still open 20 ms later when the timer
             // presses Exit; the timer is tied to w and does not fire once w is gone.
             key(w, Qt::Key_Escape);
             QTimer::singleShot(20, w, [w] { control<QPushButton>(w, platform::MAIN_EXIT)->click(); });
         },
         platform::MAIN_EXIT},
    };
    for (const Case& c : cases) {
        platform::Dialog* d = platform::dialog_init(c.template_id);
        // The action must be armed before dialog_run, which blocks until the dialog closes.
        when_modal(c.act);
        EXPECT_EQ(platform::dialog_run(d), c.expected) << c.template_id;
        platform::dialog_release(d);
    }
}

// Callbacks are plain functions with no user data, so the pressed ids are kept in a static vector.
struct Pressed {
    static inline std::vector<int> ids;
    static void record(platform::Dialog*, int control) { ids.push_back(control); }
};

TEST_F(QtDialogs, MainDialogKeyboard) {
    // The static record outlives each test, so it is cleared first.
    Pressed::ids.clear();
    platform::Dialog* d = platform::dialog_init(platform::TEMPLATE_MAIN);
    platform::dialog_set_callback(d, platform::MAIN_CALCULATE, Pressed::record);
    std::string typed;
    when_modal([&](QWidget* w) {
        auto* edit = control<QPlainTextEdit>(w, platform::MAIN_EDIT);
        type(edit, QStringLiteral("X = 1\nX"));
        // Tab moves focus out of the box instead of inserting a tab character.
        key(edit, Qt::Key_Tab, Qt::NoModifier, QStringLiteral("\t"));  // moves on, types nothing
        key(edit, Qt::Key_Return, Qt::ControlModifier, QStringLiteral("\r"));
        // Ctrl+Return in the box and Ctrl+Enter on the dialog each call the Calculate callback
        // once, without closing the dialog or adding text.
        key(w, Qt::Key_Enter, Qt::ControlModifier, QStringLiteral("\r"));
        typed = platform::dialog_get_text(d, platform::MAIN_EDIT);
        control<QPushButton>(w, platform::MAIN_EXIT)->click();
    });
    EXPECT_EQ(platform::dialog_run(d), platform::MAIN_EXIT);
    platform::dialog_release(d);
    // The typed "\n" comes back as "\r\n".
    EXPECT_EQ(typed, "X = 1\r\nX");
    EXPECT_EQ(Pressed::ids, (std::vector<int>{platform::MAIN_CALCULATE, platform::MAIN_CALCULATE}));
}

TEST_F(QtDialogs, EditBoxTextCrossesAsBytesWithCrLf) {
    platform::Dialog* d = platform::dialog_init(platform::TEMPLATE_MAIN);
    struct Case {
        std::string set;
        std::string get;
    };
    const Case cases[] = {
        {"A\r\nB\r\n", "A\r\nB\r\n"},
        {"", ""},
        {"\r\n\r\n", "\r\n\r\n"},
        {"caf\xe9 \xff", "caf\xe9 \xff"},  // every byte stands for one character
    };
    for (const Case& c : cases) {
        platform::dialog_set_text(d, platform::MAIN_EDIT, c.set);
        EXPECT_EQ(platform::dialog_get_text(d, platform::MAIN_EDIT), c.get) << c.set;
    }
    auto* w = dynamic_cast<platform::qt::TemplateDialog*>(d);
    auto* edit = qobject_cast<QPlainTextEdit*>(w->control(platform::MAIN_EDIT));
    // Characters outside the single-byte range become 0x7f, and the Unicode line separator becomes
    // "\r\n"; the emoji, though it is two UTF-16 units, becomes one 0x7f.
    edit->setPlainText(QStringLiteral("\u03bb = 1\u2028X \U0001F600"));
    EXPECT_EQ(platform::dialog_get_text(d, platform::MAIN_EDIT), "\x7f = 1\r\nX \x7f");
    platform::dialog_release(d);
}

struct Scrolled {
    static inline std::vector<int> positions;
    static void record(platform::Dialog* d, int control) {
        positions.push_back(platform::dialog_get_scroll_position(d, control));
    }
};

TEST_F(QtDialogs, ScrollBarCallsBackOnUserMovesOnly) {
    Scrolled::positions.clear();
    platform::Dialog* d = platform::dialog_init(platform::TEMPLATE_RESULTS);
    platform::dialog_set_scroll_range(d, platform::RESULTS_SCROLL, 2, 45);
    platform::dialog_set_scroll_position(d, platform::RESULTS_SCROLL, 10);
    platform::dialog_set_callback(d, platform::RESULTS_SCROLL, Scrolled::record);
    // A position set by code does not call back; only moves made on the widget do.
    platform::dialog_set_scroll_position(d, platform::RESULTS_SCROLL, 12);
    EXPECT_EQ(platform::dialog_get_scroll_position(d, platform::RESULTS_SCROLL), 12);
    EXPECT_TRUE(Scrolled::positions.empty());

    auto* bar = qobject_cast<QScrollBar*>(dynamic_cast<platform::qt::TemplateDialog*>(d)->control(1011));
    bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    bar->setValue(99);  // beyond the range: stops at 45
    bar->triggerAction(QAbstractSlider::SliderToMinimum);
    // One step from 12 gives 13, 99 stops at the maximum of 45, and SliderToMinimum gives 2.
    EXPECT_EQ(Scrolled::positions, (std::vector<int>{13, 45, 2}));
    platform::dialog_release(d);
}

TEST_F(QtDialogs, FileDialogFiltersAndAnswers) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const char* n : {"a.cal", "B.CAL", "c.Cal", "d.txt", "noext"}) {
        QFile f(dir.filePath(QString::fromLatin1(n)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    // How many names a filter shows, once the folder has been read.
    auto shown = [&](QFileDialog* fd) {
        // The file model fills itself asynchronously, so the loop fetches and pumps events (up to
        // 400 rounds of 5 ms) until rows appear, then pumps 20 more rounds so the filter takes
        // effect.
        auto* model = fd->findChild<QFileSystemModel*>();
        QModelIndex root = model->index(dir.path());
        for (int i = 0; i < 400 && (model->canFetchMore(root) || model->rowCount(root) == 0); ++i) {
            if (model->canFetchMore(root)) model->fetchMore(root);
            QApplication::processEvents(QEventLoop::AllEvents, 5);
        }
        for (int i = 0; i < 20; ++i) QApplication::processEvents(QEventLoop::AllEvents, 5);
        return model->rowCount(root);
    };

    int cal_files = -1;
    int all_files = -1;
    QStringList filters;
    when_modal([&](QWidget* w) {
        auto* fd = qobject_cast<QFileDialog*>(w);
        ASSERT_NE(fd, nullptr);
        filters = fd->nameFilters();
        fd->setDirectory(dir.path());
        cal_files = shown(fd);
        // The filter is selected and filterSelected is emitted, as a user's choice of filter would
        // do.
        fd->selectNameFilter(filters.value(1));
        emit fd->filterSelected(filters.value(1));
        all_files = shown(fd);
        // A rejected dialog makes choose_file return false and leaves the name unchanged.
        fd->reject();
    });
    std::string name = "kept";
    EXPECT_FALSE(platform::choose_file(name));
    EXPECT_EQ(name, "kept");
    EXPECT_EQ(filters, (QStringList{QStringLiteral("CALCULATOR files(*.CAL)"), QStringLiteral("All files(*.*)")}));
    // a.cal, B.CAL and c.Cal all match *.CAL, so the match ignores case; 5 under "All files" shows
    // that *.* also lists "noext".
    EXPECT_EQ(cal_files, 3);
    EXPECT_EQ(all_files, 5);

    // A new name may be typed: Save As creates files this way.
    when_modal([&](QWidget* w) {
        auto* fd = qobject_cast<QFileDialog*>(w);
        fd->setDirectory(dir.path());
        // A name that does not yet exist is accepted, and choose_file returns its full path in the
        // folder.
        fd->selectFile(QStringLiteral("NEW.CAL"));
        QMetaObject::invokeMethod(fd, "accept");
    });
    EXPECT_TRUE(platform::choose_file(name));
    EXPECT_EQ(name, dir.filePath(QStringLiteral("NEW.CAL")).toStdString());
}

TEST_F(QtDialogs, HelpViewerShowsTheFileContentsFirst) {
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("VERDA.HLP"));
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // Two hundred paragraphs make the page taller than the window, so a scroll value of 0
        // shows that the viewer opens at the top.
        QByteArray body = "<html><body><h1>Contents</h1>";
        for (int i = 0; i < 200; ++i) body += "<p>line</p>";
        body += "</body></html>";
        f.write(body);
    }
    // A missing file returns false and creates no help window.
    EXPECT_FALSE(platform::show_help(dir.filePath(QStringLiteral("MISSING.HLP")).toStdString()));
    EXPECT_EQ(ui->help_window(), nullptr);
    ASSERT_TRUE(platform::show_help(path.toStdString()));
    ASSERT_NE(ui->help_window(), nullptr);
    EXPECT_TRUE(ui->help_window()->isVisible());
    EXPECT_EQ(ui->help_browser()->source(), QUrl::fromLocalFile(path));
    EXPECT_TRUE(ui->help_browser()->toPlainText().startsWith(QStringLiteral("Contents")));
    EXPECT_EQ(ui->help_browser()->verticalScrollBar()->value(), 0);
}

TEST_F(QtDialogs, FrameWindowCollectsUnitSix) {
    // The frame is shown minimised and set to close quietly before any message arrives.
    platform::frame_show_minimised();
    platform::frame_close_quietly();
    EXPECT_EQ(ui->frame()->windowTitle(), QStringLiteral("Quillon messages"));
    EXPECT_TRUE(ui->frame()->isMinimized());
    platform::console_line("error: resource not found");
    platform::console_line("second");
    // Each console line is appended as its own line in the messages box.
    EXPECT_EQ(ui->messages()->toPlainText(), QStringLiteral("error: resource not found\nsecond"));
    // close_windows leaves the frame hidden.
    ui->close_windows();
    EXPECT_FALSE(ui->frame()->isVisible());
}

}  // namespace
