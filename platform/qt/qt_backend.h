// The Qt 6 Widgets backend: real windows for the four templates, the file
// dialog, the help viewer and the frame window that shows unit 6.
#pragma once

#include "platform/platform.h"
#include "platform/qt/templates.h"

#include <QDialog>
#include <QMainWindow>
#include <QPointer>
#include <QString>
#include <QTextBrowser>

#include <map>
#include <string>

class QPlainTextEdit;
class QPushButton;
class QScrollBar;
class QWidget;

namespace platform::qt {

// Bytes of the calculator's texts as characters, one for one (codes 0..255).
QString to_qstring(std::string_view bytes);
// Characters as bytes: codes above 255 become 127, which a saved program
// writes as a blank, as any other character outside the printable range.
std::string to_bytes(const QString& text);

// Pixels of one dialog unit in `font`: a quarter of the average character
// width across, an eighth of the character height down.
struct DialogUnits {
    double x;
    double y;
};
DialogUnits dialog_units(const QFont& font);

// A dialog made from a template.  Every control is found by its id, and by
// the object name "control_<id>" for tests and accessibility tools.
class TemplateDialog : public QDialog, public platform::Dialog {
    Q_OBJECT
public:
    TemplateDialog(const TemplateForm& form, QWidget* owner);

    int template_id() const override { return form_.id; }
    void set_text(int control, std::string_view text) override;
    std::string text(int control) const override;
    void set_scroll_range(int control, int minimum, int maximum) override;
    void set_scroll_position(int control, int position) override;
    int scroll_position(int control) const override;
    void set_callback(int control, DialogCallback callback) override;
    int run() override;

    QWidget* control(int id) const;

    // The close box and Escape end the run with CLOSED_BY_WINDOW.
    void reject() override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void button_pressed(int id);
    void scrolled(int id);

    const TemplateForm& form_;
    std::map<int, QWidget*> controls_;
    std::map<int, DialogCallback> callbacks_;
};

class QtBackend : public platform::Backend {
public:
    QtBackend();
    ~QtBackend() override;

    std::unique_ptr<platform::Dialog> make_dialog(int template_id) override;
    bool choose_file(std::string& name) override;
    bool show_help(const std::string& file) override;
    void console_line(std::string_view line) override;
    void frame_show_minimised() override;
    void frame_close_quietly() override;
    void before_stop() override;

    // The frame window ("Quillon messages") and its text window.
    QMainWindow* frame() const { return frame_; }
    QPlainTextEdit* messages() const { return messages_; }
    // The help viewer, once opened.
    QWidget* help_window() const { return help_window_; }
    QTextBrowser* help_browser() const { return help_browser_; }
    // Closes the frame (and the help viewer) without a question.
    void close_windows();

private:
    QMainWindow* frame_ = nullptr;
    QPlainTextEdit* messages_ = nullptr;
    QPointer<QWidget> help_window_;
    QPointer<QTextBrowser> help_browser_;
};

// The owner of a new window: the dialog that runs now, else the active window.
QWidget* owner_window();

}  // namespace platform::qt
