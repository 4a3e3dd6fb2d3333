// Renders the main dialog with a program, and the results dialog it gives, to
// PNG files, on Qt's offscreen platform unless another is chosen.
//
//   quillon_screenshot [OUTPUT_DIR]      (default: docs)
//
// Writes main_dialog.png and results_dialog.png (base 10) and
// results_dialog_base16.png.
#include "app/main_dialog.h"
#include "platform/platform.h"
#include "platform/qt/qt_backend.h"
#include "typed/typed.h"

#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>

#include <cstdio>
#include <functional>

namespace {

// The program text placed in the main dialog's edit control; its lines end in "\r\n".
const char* const PROGRAM =
    "! The roots of z**2 + z + 1 = 0\r\n"
    "A = 1\r\n"
    "B = 1\r\n"
    "C = 1\r\n"
    "D = SQRT(B**2 - 4*A*C)\r\n"
    "Z1 = (-B + D) / (2*A)\r\n"
    "Z2 = (-B - D) / (2*A)\r\n"
    "Z1\r\n";

// Counts dialogs that never appeared and images that could not be written; any nonzero count makes
// main return 1.
int failures = 0;

// Calls `act` on the next modal dialog to show; gives up after ten seconds.
void when_modal(std::function<void(QWidget*)> act) {
    // Remembers the modal widget active now, so the poll waits for a different one. QPointer turns
    // null if that widget is destroyed, so the comparison never uses a dangling address.
    QPointer<QWidget> before = QApplication::activeModalWidget();
    // The timer and the tick counter live on the heap because the lambda outlives this call. The
    // lambda frees both when it stops. The counter is reached through a captured pointer, so each
    // timeout increments the same int.
    auto* timer = new QTimer;
    auto* ticks = new int(0);
    // Polls every 10 ms, so the limit of 1000 ticks below is about ten seconds.
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [=] {
        QWidget* now = QApplication::activeModalWidget();
        bool ready = now && now != before.data() && now->isVisible();
        // Stops on a new, visible modal widget, or on the 1001st tick without one.
        if (ready || ++*ticks > 1000) {
            timer->stop();
            // deleteLater, not delete, because this code runs inside the timer's own timeout
            // signal.
            timer->deleteLater();
            delete ticks;
            if (ready) {
                // The timer is already stopped, so `act` may itself call when_modal, or block in a
                // nested modal loop, without this poll firing again.
                act(now);
            } else {
                ++failures;
                std::fputs("quillon_screenshot: the expected dialog did not appear\n", stderr);
                // Closes whatever modal widget is active on a timeout, so the run does not stay
                // blocked in it.
                if (now) now->close();
            }
        }
    });
    timer->start();
}

// Finds the child named "control_<id>" of type T; findChild returns nullptr when there is none.
template <class T = QWidget>
T* control(QWidget* dialog, int id) {
    return dialog->findChild<T*>(QStringLiteral("control_%1").arg(id));
}

void save(QWidget* w, const QString& path) {
    // Handles pending events first, so layout and painting are up to date before grab() renders
    // the widget.
    QApplication::processEvents();
    if (!w->grab().save(path, "PNG")) {
        ++failures;
        std::fprintf(stderr, "quillon_screenshot: cannot write %s\n", qPrintable(path));
    } else {
        // Each file written is printed on stdout, one path per line.
        std::printf("%s\n", qPrintable(path));
    }
}

}  // namespace

int main(int argc, char** argv) {
    // The platform is chosen when QApplication is built, so the offscreen default must be set
    // before it. A platform the caller already set is left alone.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QDir out(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("docs"));
    // mkpath also creates missing parent directories.
    if (!out.exists() && !QDir().mkpath(out.path())) {
        std::fprintf(stderr, "quillon_screenshot: cannot make %s\n", qPrintable(out.path()));
        return 1;
    }
    platform::set_program_path(argv[0]);
    platform::qt::QtBackend ui;
    platform::use_backend(&ui);
    // Sets 112 digits. SETUP_ZM sets the complex form and print styles and calls FMSET again.
    SETUP_FM(112);
    SETUP_ZM(112);

    // Registered before RUN_MAIN_DIALOG. The timer can only fire once the event loop runs, which
    // happens inside that dialog's modal loop.
    when_modal([&](QWidget* main) {
        platform::dialog_set_text(dynamic_cast<platform::Dialog*>(main), platform::MAIN_EDIT, PROGRAM);
        save(main, out.filePath(QStringLiteral("main_dialog.png")));
        // Registered before Calculate is clicked. The click opens the results dialog and blocks in
        // its loop, where this poll fires. `before` is then the main dialog, so only the results
        // dialog satisfies it.
        when_modal([&](QWidget* results) {
            save(results, out.filePath(QStringLiteral("results_dialog.png")));
            // A scroll bar value of 16 gives the base-16 view saved next. The value is put back to
            // 10 before OK.
            control<QScrollBar>(results, platform::RESULTS_SCROLL)->setValue(16);
            save(results, out.filePath(QStringLiteral("results_dialog_base16.png")));
            control<QScrollBar>(results, platform::RESULTS_SCROLL)->setValue(10);
            // OK closes the results dialog, which lets the Calculate click below return.
            control<QPushButton>(results, platform::RESULTS_OK)->click();
        });
        // Returns only after the results handler has clicked OK. Exit then ends the main dialog,
        // so RUN_MAIN_DIALOG returns.
        control<QPushButton>(main, platform::MAIN_CALCULATE)->click();
        control<QPushButton>(main, platform::MAIN_EXIT)->click();
    });
    RUN_MAIN_DIALOG();
    ui.close_windows();
    // The backend is detached before `ui` is destroyed at the end of main.
    platform::use_backend(nullptr);
    return failures == 0 ? 0 : 1;
}
