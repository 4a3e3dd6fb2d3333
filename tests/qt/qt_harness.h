// Driving real Qt dialogs from a test: one QApplication for the whole
// program (offscreen), and a way to act on a modal dialog once it shows.
#pragma once

#include "platform/qt/qt_backend.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

namespace qt_harness {

inline QApplication& app() {
    static int argc = 1;
    static char name[] = "test_qt";
    static char* argv[] = {name, nullptr};
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication* instance = new QApplication(argc, argv);
    return *instance;
}

// Runs `act` on the next modal dialog that shows (the event loop of the
// dialog that runs now keeps polling).  A dialog that never comes fails the
// test, and whatever modal dialog is open then is closed so the test ends.
inline void when_modal(std::function<void(QWidget*)> act) {
    QPointer<QWidget> before = QApplication::activeModalWidget();
    auto* timer = new QTimer;
    auto ticks = std::make_shared<int>(0);
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [timer, before, act, ticks] {
        QWidget* now = QApplication::activeModalWidget();
        if (now && now != before.data() && now->isVisible()) {
            timer->stop();
            timer->deleteLater();
            act(now);
        } else if (++*ticks > 2000) {
            timer->stop();
            timer->deleteLater();
            ADD_FAILURE() << "no new modal dialog appeared";
            if (now) now->close();
        }
    });
    timer->start();
}

template <class T = QWidget>
T* control(QWidget* dialog, int id) {
    return dialog->findChild<T*>(QStringLiteral("control_%1").arg(id));
}

inline void key(QWidget* target, int code, Qt::KeyboardModifiers mods = Qt::NoModifier, const QString& text = {}) {
    QKeyEvent press(QEvent::KeyPress, code, mods, text);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, code, mods, text);
    QApplication::sendEvent(target, &release);
}

// Types `text` key by key; "\n" is the Return key.
inline void type(QWidget* target, const QString& text) {
    for (QChar c : text) {
        if (c == QLatin1Char('\n')) key(target, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
        else key(target, c.toUpper().unicode(), Qt::NoModifier, QString(c));
    }
}

}  // namespace qt_harness
