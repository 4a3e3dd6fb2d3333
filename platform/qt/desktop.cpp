// The desktop program: a Qt application around the calculator's start-up.
#include "platform/desktop.h"

#include "app/main_dialog.h"
#include "platform/qt/qt_backend.h"

#include <QApplication>

#include <cstdio>
#include <string>

namespace {

// Without any display Qt would abort; say so in one line instead.
bool display_available() {
    // The display is taken as present when any one of these variables is non-empty;
    // QT_QPA_PLATFORM also covers platforms that need no X or Wayland.
    return !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") || !qEnvironmentVariableIsEmpty("DISPLAY") ||
           !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

}  // namespace

int RUN_DESKTOP(int argc, char** argv) {
    if (argc > 2) {
        std::fputs("usage: quillon [FILE.CAL] | --run FILE|- [--base N] | --version | --help\n", stderr);
        return 2;
    }
    if (!display_available()) {
        std::fputs("quillon: no display to show the windows on; run a program without them: quillon --run FILE\n",
                   stderr);
        return 2;
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quillon"));
    // The event loop must not end when a window closes, because START_CALCULATOR runs the dialogs
    // itself through their exec calls.
    QApplication::setQuitOnLastWindowClosed(false);
    platform::set_program_path(argc > 0 ? argv[0] : nullptr);
    {
        // The scope ends the backend before app. Uninstalling it first sends later unit 6 lines
        // and stops to the fallback rather than to a destroyed object.
        platform::qt::QtBackend ui;
        platform::use_backend(&ui);
        START_CALCULATOR(argc > 1 ? std::string(argv[1]) : std::string());
        ui.close_windows();
        platform::use_backend(nullptr);
    }
    return 0;
}
