// The Qt backend: template dialogs, the file dialog, the help viewer and the
// frame window.
#include "platform/qt/qt_backend.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace platform::qt {

namespace {

// The templates' fonts: a sans-serif face for the dialogs, a fixed-pitch one
// for the results, never below 9 points so that the texts stay readable.
QFont template_font(const TemplateForm& form) {
    // The system font supplies the platform's defaults; the family list is tried in order, with
    // the generic names as the last resort.
    QFont font = QFontDatabase::systemFont(form.monospace ? QFontDatabase::FixedFont : QFontDatabase::GeneralFont);
    font.setFamilies({form.monospace ? QStringLiteral("DejaVu Sans Mono") : QStringLiteral("DejaVu Sans"),
                      form.monospace ? QStringLiteral("monospace") : QStringLiteral("sans-serif")});
    font.setStyleHint(form.monospace ? QFont::Monospace : QFont::SansSerif);
    font.setFixedPitch(form.monospace);
    // A template asking for 8 points gets 9.
    font.setPointSize(std::max(form.points, 9));
    return font;
}

// Turns the edit box's '\n'-joined lines into the carriage return + line feed bytes the calculator
// expects; the reserve allows one extra byte per 16.
std::string crlf_from_lines(const QString& plain) {
    std::string bytes = to_bytes(plain);
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 16);
    for (char c : bytes) {
        if (c == '\n') out += "\r\n";
        else out += c;
    }
    return out;
}

// Drops each '\r' that comes just before '\n' and keeps a lone '\r': "A\r\nB" becomes "A\nB".
QString lines_from_crlf(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t k = 0; k < text.size(); ++k) {
        if (text[k] == '\r' && k + 1 < text.size() && text[k + 1] == '\n') continue;
        out += text[k];
    }
    return to_qstring(out);
}

bool is_ctrl_return(const QKeyEvent* key) {
    return (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && (key->modifiers() & Qt::ControlModifier);
}

}  // namespace

// Each byte becomes the code point of the same value, so to_bytes gives back every byte from 0 to
// 255 unchanged.
QString to_qstring(std::string_view bytes) {
    QString s;
    s.reserve(static_cast<qsizetype>(bytes.size()));
    for (char c : bytes) s.append(QChar(static_cast<unsigned char>(c)));
    return s;
}

// Line and paragraph separators become '\n', and code points up to 255 become that byte. Anything
// above becomes one '\x7f': U+00E9 gives byte 0xE9, while U+20AC and a surrogate pair each give
// '\x7f'.
std::string to_bytes(const QString& text) {
    std::string out;
    out.reserve(static_cast<std::size_t>(text.size()));
    for (qsizetype k = 0; k < text.size(); ++k) {
        char16_t u = text.at(k).unicode();
        if (u == QChar::LineSeparator || u == QChar::ParagraphSeparator) {
            out += '\n';
        } else if (u <= 255) {
            out += static_cast<char>(u);
        } else {
            // A surrogate pair is one character.
            if (QChar::isHighSurrogate(u) && k + 1 < text.size() && text.at(k + 1).isLowSurrogate()) ++k;
            out += '\x7f';
        }
    }
    return out;
}

// Average width as the classic dialog manager measures it: the 52 letters
// A..Z a..z, divided by 52.
DialogUnits dialog_units(const QFont& font) {
    QFontMetricsF fm(font);
    // One dialog unit is a quarter of the average width across and an eighth of the height down:
    // an average of 7 px and a height of 16 px give 1.75 px and 2 px.
    double average = fm.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz")) / 52.0;
    return {average / 4.0, fm.height() / 8.0};
}

// New dialogs stack over the modal dialog that is running; when none is running, the result is
// null and they are top-level windows.
QWidget* owner_window() { return QApplication::activeModalWidget(); }

// ---- TemplateDialog

TemplateDialog::TemplateDialog(const TemplateForm& form, QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      form_(form) {
    setWindowTitle(QString::fromLatin1(form.caption));
    setObjectName(QStringLiteral("template_%1").arg(form.id));
    QFont font = template_font(form);
    setFont(font);
    const DialogUnits u = dialog_units(font);
    auto px = [&](int dlu, double unit) { return static_cast<int>(std::lround(dlu * unit)); };
    setFixedSize(px(form.width, u.x), px(form.height, u.y));
    // An offset of (0, 0) leaves placement to the window system. Any other offset counts from the
    // owner's top-left corner, or else from the primary screen's available area.
    if (form.x != 0 || form.y != 0) {
        QPoint base;
        if (owner) base = owner->mapToGlobal(QPoint(0, 0));
        else if (QScreen* screen = QGuiApplication::primaryScreen()) base = screen->availableGeometry().topLeft();
        move(base + QPoint(px(form.x, u.x), px(form.y, u.y)));
    }

    // A control with a negative id is built and placed but not registered, so no text, scroll or
    // callback call can reach it.
    for (const ControlForm& c : form.controls) {
        QWidget* w = nullptr;
        const QString text = QString::fromLatin1(c.text);
        switch (c.kind) {
        case ControlKind::button: {
            auto* b = new QPushButton(text, this);
            b->setDefault(c.is_default);
            const int id = c.id;
            // The id is captured by value; button_pressed decides between calling the callback and
            // closing the dialog.
            connect(b, &QPushButton::clicked, this, [this, id] { button_pressed(id); });
            w = b;
            break;
        }
        case ControlKind::edit_multi: {
            auto* e = new QPlainTextEdit(this);
            e->setTabChangesFocus(true);
            e->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
            e->setLineWrapMode(QPlainTextEdit::WidgetWidth);
            // The filter lets eventFilter see Ctrl+Return before the edit box turns it into a
            // line.
            e->installEventFilter(this);
            w = e;
            break;
        }
        case ControlKind::edit_single: {
            auto* e = new QLineEdit(text, this);
            // The single-line boxes only show the results.
            e->setReadOnly(true);
            w = e;
            break;
        }
        case ControlKind::label: {
            auto* l = new QLabel(text, this);
            l->setTextFormat(Qt::PlainText);
            l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
            // Labels taller than 10 units wrap; shorter ones stay on one line.
            l->setWordWrap(c.height > 10);
            w = l;
            break;
        }
        case ControlKind::scroll: {
            auto* s = new QScrollBar(Qt::Horizontal, this);
            s->setSingleStep(1);
            s->setPageStep(1);
            const int id = c.id;
            // valueChanged also fires for moves made by the program, but set_scroll_range and
            // set_scroll_position block it, so only the user's moves reach the callback.
            connect(s, &QScrollBar::valueChanged, this, [this, id] { scrolled(id); });
            w = s;
            break;
        }
        }
        w->setGeometry(px(c.x, u.x), px(c.y, u.y), px(c.width, u.x), px(c.height, u.y));
        if (c.id >= 0) {
            w->setObjectName(QStringLiteral("control_%1").arg(c.id));
            controls_[c.id] = w;
        }
    }
    if (form.id == TEMPLATE_MAIN) {
        // The main dialog blocks no other window: the help viewer and the
        // messages stay usable beside it.
        setWindowModality(Qt::WindowModal);
        if (QWidget* edit = control(MAIN_EDIT)) edit->setFocus();
    }
}

QWidget* TemplateDialog::control(int id) const {
    auto it = controls_.find(id);
    return it == controls_.end() ? nullptr : it->second;
}

void TemplateDialog::set_text(int id, std::string_view text) {
    QWidget* w = control(id);
    // The action depends on the widget's class; an unknown id or a scroll bar ignores the text.
    if (auto* e = qobject_cast<QPlainTextEdit*>(w)) {
        e->setPlainText(lines_from_crlf(text));
    } else if (auto* e = qobject_cast<QLineEdit*>(w)) {
        e->setText(to_qstring(text));
        // The end in view: the exponential texts are right-aligned in 120
        // places, a few more than the box shows, and their leading blanks
        // matter less than the exponent.
        e->setCursorPosition(static_cast<int>(e->text().size()));
    } else if (auto* l = qobject_cast<QLabel*>(w)) {
        l->setText(to_qstring(text));
    } else if (auto* b = qobject_cast<QPushButton*>(w)) {
        b->setText(to_qstring(text));
    }
}

std::string TemplateDialog::text(int id) const {
    QWidget* w = control(id);
    // The multi-line box's text goes back as carriage return + line feed. An unknown id or a
    // scroll bar gives "".
    if (auto* e = qobject_cast<QPlainTextEdit*>(w)) return crlf_from_lines(e->toPlainText());
    if (auto* e = qobject_cast<QLineEdit*>(w)) return to_bytes(e->text());
    if (auto* l = qobject_cast<QLabel*>(w)) return to_bytes(l->text());
    if (auto* b = qobject_cast<QPushButton*>(w)) return to_bytes(b->text());
    return std::string();
}

void TemplateDialog::set_scroll_range(int id, int minimum, int maximum) {
    if (auto* s = qobject_cast<QScrollBar*>(control(id))) {
        QSignalBlocker quiet(s);
        // A maximum below the minimum is raised to it, so (5, 2) gives 5..5. The block also keeps
        // the value that the range clamps from calling the callback.
        s->setRange(minimum, std::max(minimum, maximum));
    }
}

// Setting the position from the program does not call the callback; only the
// user's moves do.
void TemplateDialog::set_scroll_position(int id, int position) {
    if (auto* s = qobject_cast<QScrollBar*>(control(id))) {
        QSignalBlocker quiet(s);
        s->setValue(position);
    }
}

int TemplateDialog::scroll_position(int id) const {
    auto* s = qobject_cast<QScrollBar*>(control(id));
    return s ? s->value() : 0;
}

// Replaces any earlier callback; storing null makes the button close the dialog again.
void TemplateDialog::set_callback(int id, DialogCallback callback) { callbacks_[id] = callback; }

int TemplateDialog::run() {
    int id = exec();
    // exec returns the code passed to done(); 0 is QDialog's rejected code and is reported as a
    // close by the window.
    return id == 0 ? CLOSED_BY_WINDOW : id;
}

// The close box and Escape arrive here; finishing with CLOSED_BY_WINDOW keeps run()'s answer the
// same for both.
void TemplateDialog::reject() { done(CLOSED_BY_WINDOW); }

void TemplateDialog::button_pressed(int id) {
    auto it = callbacks_.find(id);
    // A callback leaves the dialog open and exec running.
    if (it != callbacks_.end() && it->second) {
        it->second(this, id);
        return;
    }
    // The button's id becomes what exec, and so run(), returns.
    done(id);
}

void TemplateDialog::scrolled(int id) {
    auto it = callbacks_.find(id);
    if (it != callbacks_.end() && it->second) it->second(this, id);
}

void TemplateDialog::keyPressEvent(QKeyEvent* event) {
    if (form_.id == TEMPLATE_MAIN) {
        if (is_ctrl_return(event)) {
            // click() sends the clicked signal, so Calculate's callback, or its closing of the
            // dialog, happens as for a mouse press.
            if (auto* b = qobject_cast<QPushButton*>(control(MAIN_CALCULATE))) b->click();
            return;
        }
        // Escape would end the program and lose the typed text.
        if (event->key() == Qt::Key_Escape) return;
    }
    // Other keys, and every key in other templates, get QDialog's handling, where Escape calls
    // reject.
    QDialog::keyPressEvent(event);
}

// Ctrl+Return in the edit box presses Calculate instead of making a line.
bool TemplateDialog::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress && form_.id == TEMPLATE_MAIN && watched == control(MAIN_EDIT) &&
        is_ctrl_return(static_cast<QKeyEvent*>(event))) {
        if (auto* b = qobject_cast<QPushButton*>(control(MAIN_CALCULATE))) b->click();
        // Returning true consumes the key, so no new line is inserted.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

// ---- QtBackend

QtBackend::QtBackend() {
    // The frame has no parent and the destructor deletes it; messages_ is its child and goes with
    // it.
    frame_ = new QMainWindow;
    frame_->setWindowTitle(QStringLiteral("Quillon messages"));
    frame_->setObjectName(QStringLiteral("quillon_frame"));
    messages_ = new QPlainTextEdit(frame_);
    messages_->setReadOnly(true);
    // Beyond 20000 lines, the oldest are dropped.
    messages_->setMaximumBlockCount(20000);
    messages_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    frame_->setCentralWidget(messages_);
    frame_->resize(640, 300);
}

QtBackend::~QtBackend() {
    close_windows();
    // A help window made with an owner is that owner's child and is deleted with it; only one
    // without a parent is deleted here.
    if (help_window_ && !help_window_->parent()) delete help_window_.data();
    delete frame_;
}

std::unique_ptr<platform::Dialog> QtBackend::make_dialog(int template_id) {
    const TemplateForm* form = find_template(template_id);
    // An unknown template id gives null, which dialog_init passes on.
    if (!form) return nullptr;
    return std::make_unique<TemplateDialog>(*form, owner_window());
}

// One dialog for opening and saving: any name may be typed, Qt asks no
// overwrite question (the calculator asks its own), and "All files" shows
// every name, with or without a dot.
bool QtBackend::choose_file(std::string& name) {
    QFileDialog dialog(owner_window(), QStringLiteral("Open"));
    dialog.setObjectName(QStringLiteral("quillon_file_dialog"));
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    // Without case sensitivity, "*.CAL" also matches names such as "x.cal".
    dialog.setFilter(dialog.filter() & ~QDir::CaseSensitive);
    const QString all = QStringLiteral("All files(*.*)");
    dialog.setNameFilters({QStringLiteral("CALCULATOR files(*.CAL)"), all});
    auto* model = dialog.findChild<QFileSystemModel*>();
    // Choosing "All files" sets the model's filter to "*", because "*.*" would hide names without
    // a dot.
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, [model, all](const QString& filter) {
        if (model && filter == all) model->setNameFilters({QStringLiteral("*")});
    });
    if (dialog.exec() != QDialog::Accepted) return false;
    const QStringList chosen = dialog.selectedFiles();
    if (chosen.isEmpty() || chosen.first().isEmpty()) return false;
    // encodeName gives the bytes the local file system uses for the name.
    name = QFile::encodeName(chosen.first()).toStdString();
    return true;
}

bool QtBackend::show_help(const std::string& file) {
    QFileInfo info(QFile::decodeName(file.c_str()));
    // A missing or unreadable file returns false before any window is made.
    if (!info.isFile() || !info.isReadable()) return false;
    if (!help_window_) {
        // The window is made on the first call only and is kept across closes, since it is not
        // deleted on close.
        help_window_ = new QWidget(owner_window(), Qt::Window);
        help_window_->setObjectName(QStringLiteral("quillon_help"));
        help_window_->setWindowTitle(QStringLiteral("Quillon help"));
        help_window_->setAttribute(Qt::WA_DeleteOnClose, false);
        auto* layout = new QVBoxLayout(help_window_);
        layout->setContentsMargins(0, 0, 0, 0);
        help_browser_ = new QTextBrowser(help_window_);
        help_browser_->setOpenExternalLinks(false);
        layout->addWidget(help_browser_);
        help_window_->resize(760, 640);
    }
    help_browser_->setSource(QUrl::fromLocalFile(info.absoluteFilePath()), QTextDocument::HtmlResource);
    // An empty document counts as a help file that could not be shown.
    if (help_browser_->document()->isEmpty()) return false;
    // The contents come first.
    help_browser_->moveCursor(QTextCursor::Start);
    help_browser_->verticalScrollBar()->setValue(0);
    help_window_->show();
    help_window_->raise();
    help_window_->activateWindow();
    return true;
}

void QtBackend::console_line(std::string_view line) {
    // Every line also goes to standard error, so it stays visible when the frame is minimised or
    // closed.
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fputc('\n', stderr);
    if (messages_) messages_->appendPlainText(to_qstring(line));
}

void QtBackend::frame_show_minimised() {
    frame_->move(0, 0);
    frame_->showMinimized();
}

// The frame never asks before closing, so there is nothing to switch off.
void QtBackend::frame_close_quietly() {}

void QtBackend::close_windows() {
    // close() only hides these windows, so before_stop and the destructor can both call this.
    if (help_window_) help_window_->close();
    if (frame_) frame_->close();
}

// stop_program calls this before exit, which skips the backend's destructor, so the windows close
// here.
void QtBackend::before_stop() { close_windows(); }

}  // namespace platform::qt
